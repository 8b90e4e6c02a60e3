// Every clean-up on a document of one long line (16 MB: each works line by line in
// one pass, so the size only stretches the run under the sanitizers): nothing lost,
// nothing cut.
#include "core/text/lines.h"
#include "core/textprep/contents.h"
#include "core/textprep/foreign_words.h"
#include "core/textprep/names.h"
#include "core/textprep/notes.h"
#include "core/textprep/paragraphs.h"
#include "core/textprep/spaced_words.h"

#include <gtest/gtest.h>

using namespace akc;

TEST(TextPrepOnAHugeLine, EveryCommandKeepsTheLine) {
    std::string line;
    const std::string piece = "слово за словом идёт Москва, ";
    line.reserve((16u << 20) + 64);
    while (line.size() < (16u << 20))
        line += piece;
    line += "и Hello р а з р я д к а[1]";

    std::string phrase;
    EXPECT_FALSE(isHeadingLine(line, phrase));
    EXPECT_EQ(BuildContents(Lines{line}).size(), 1u);
    EXPECT_EQ(AbzacText(line), line);
    EXPECT_EQ(NoWrapText(line), line);
    EXPECT_EQ(separateParagraphText(line, 500), line);

    const auto foreign = FindForeignWords(line);
    ASSERT_EQ(foreign.size(), 1u);
    const std::string mended = MendForeignWords(line, foreign, {true}).text;
    EXPECT_EQ(mended.size(), line.size() + 3); // H, e, o became two-byte letters
    const auto rows = FindSpacedRows(line);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(CloseUpSpacedRows(line, rows, {true}).text.size(), line.size() - 7);
    EXPECT_EQ(PrepareNotes(line).status, NotesStatus::NoSection);
    EXPECT_EQ(NameList(line), (std::vector<std::string>{"Hello", "Москва"}));
}

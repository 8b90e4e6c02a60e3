// Rows of letter-spaced type and their closing up.
#include "core/text/encoding.h"
#include "core/textprep/spaced_words.h"

#include <gtest/gtest.h>

using namespace akc;

namespace {
std::vector<std::string> texts(const std::vector<SpacedRow>& rows) {
    std::vector<std::string> out;
    for (const auto& r : rows)
        out.push_back(r.text);
    return out;
}
using V = std::vector<std::string>;
} // namespace

TEST(SpacedWords, RowsOfALine) {
    struct Case {
        const char* line;
        V rows; // before the list's filter
    };
    const Case cases[] = {
        {"Это р а з р я д к а текста.", {" р а з р я д к а "}},
        {"в и слово", {}},                     // two letters are no row
        {"а б в слово", {" а б в "}},          // three are
        {"р а - з р дальше", {" р а - з р "}}, // a lone dash does not end a row
        {"* * *", {" * * *"}},                 // to the line's end
        {"к о н е ц", {" к о н е ц"}},
        {"ж и в, о й конец и а б", {" ж и в, о й ", " и а б"}}, // separators belong to the row
        {"", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(texts(spacedRowsOfLine(c.line)), c.rows) << c.line;
}

TEST(SpacedWords, ListDropsStarsAndDashes) {
    const std::string text = "Это р а з р я д к а текста.\r\n"
                             "р а - з р дальше\r\n"
                             "* * *\r\n"
                             "— а б —\r\n"
                             "с л о в о на краю";
    const auto rows = FindSpacedRows(text);
    EXPECT_EQ(texts(rows), (V{" р а з р я д к а ", " с л о в о "}));
    for (const auto& r : rows)
        EXPECT_EQ(r.charPos, codePointCount(std::string_view(text).substr(0, r.bytePos)));
    EXPECT_EQ(rows[1].line, 4u);
}

TEST(SpacedWords, ClosingUpTheTickedRows) {
    const std::string text = "Это р а з р я д к а текста.\r\nс л о в о на краю, до о ч е н ь";
    const auto rows = FindSpacedRows(text);
    ASSERT_EQ(rows.size(), 3u);
    auto r = CloseUpSpacedRows(text, rows, {true, true, true});
    EXPECT_EQ(r.text, "Это разрядка текста.\r\nслово на краю, до очень");

    // Отмена on the second row leaves the first closed up and the rest untouched;
    // the position asked about is where the row stands after the earlier closings.
    std::vector<std::size_t> at;
    r = CloseUpSpacedRows(text, rows, {true, true, true}, [&](const EditPrompt& p) {
        at.push_back(p.charPos);
        return at.size() == 1 ? PromptAnswer::Yes : PromptAnswer::Cancel;
    });
    EXPECT_EQ(r.text, "Это разрядка текста.\r\nс л о в о на краю, до о ч е н ь");
    EXPECT_EQ(at, (std::vector<std::size_t>{4, 22}));
    // A row no longer at its place is passed over.
    r = CloseUpSpacedRows("Это другой текст.", rows, {true, false, false});
    EXPECT_EQ(r.text, "Это другой текст.");
    EXPECT_EQ(r.skipped, 1u);
}

// The chapters and metadata of the open document: a text's from the contents headings,
// an FB2's from what its conversion recorded.
#include "core/document/document.h"
#include "core/textprep/book_info.h"
#include "core/textprep/contents.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace akc;

namespace {

using Starts = std::vector<std::pair<std::string, std::size_t>>;

Starts starts(const std::vector<Chapter>& chapters) {
    Starts out;
    for (const auto& c : chapters)
        out.emplace_back(c.title, c.line);
    return out;
}

// The chapters a text must get: the contents command's entries after the first line,
// the first of them starting at line 0.
Starts chaptersOfContents(const Lines& lines) {
    const auto entries = BuildContents(lines);
    Starts chapters;
    for (std::size_t k = 1; k < entries.size(); ++k)
        chapters.emplace_back(entries[k].text, k == 1 ? 0 : entries[k].line);
    return chapters;
}

} // namespace

TEST(BookInfo, TextChaptersAreTheContentsHeadings) {
    const Lines lines = {"Лев Толстой", "",          "Глава 1. Детство", "Текст.", "XII",
                         "Текст.",      "IV Начало", "Глава 1. Детство", "Текст.", "* * *",
                         "Текст."};
    const BookInfo info = bookInfoFor("/книги/Война и мир.txt", lines);
    EXPECT_EQ(info.metadata.title, "Война и мир");
    EXPECT_TRUE(info.metadata.authors.empty());
    EXPECT_TRUE(info.metadata.cover.bytes.empty());
    // The author's line before the first heading belongs to the first chapter; two
    // headings of the same text are both kept.
    EXPECT_EQ(starts(info.chapters), (Starts{{"Глава 1", 0}, {"XII", 4}, {"Глава 1", 7}, {"* * *", 9}}));
    EXPECT_EQ(starts(info.chapters), chaptersOfContents(lines));
}

TEST(BookInfo, BooksWithoutHeadings) {
    const BookInfo plain = bookInfoFor("dir.v2/Рассказ", Lines{"Просто текст.", "Ещё текст."});
    EXPECT_EQ(plain.metadata.title, "Рассказ");
    EXPECT_EQ(starts(plain.chapters), (Starts{{"Рассказ", 0}}));
    EXPECT_TRUE(bookInfoFor("пусто.txt", Lines{}).chapters.empty());
    EXPECT_EQ(starts(bookInfoFor("пусто.txt", Lines{""}).chapters), (Starts{{"пусто", 0}}));
}

TEST(BookInfo, ManyLongAndOddHeadings) {
    Lines lines;
    for (int i = 0; i < 2000; ++i) {
        lines.push_back("Глава " + std::to_string(i));
        lines.push_back("Текст.");
    }
    std::string longHeading = "Глава ";
    while (longHeading.size() < 600)
        longHeading += "с/косой \"кавычками\" «ёлочками» ";
    longHeading += "конец";
    lines.push_back(longHeading);
    const BookInfo info = bookInfoFor("book.txt", lines);
    ASSERT_EQ(info.chapters.size(), 2001u);
    EXPECT_EQ(info.chapters[1999].title, "Глава 1999");
    EXPECT_EQ(info.chapters[1999].line, 3998u);
    // The heading's phrase ends at its first full stop, comma and the like, not at "/".
    EXPECT_EQ(info.chapters.back().title, longHeading);
    EXPECT_EQ(starts(info.chapters), chaptersOfContents(lines));
}

TEST(BookInfo, FromWhatTheFb2ConversionRecorded) {
    BookInfo recorded;
    recorded.metadata.authors = {"Лев Толстой"};
    recorded.metadata.cover = {"image/png", "PNG"};
    recorded.chapters = {{"Часть первая", 3}, {"Глава 1", 5}, {"Примечания", 9}};
    const Lines lines(8, "текст");
    // A heading in the text does not count: the sections do.
    const BookInfo info =
        bookInfoFor("/x/Книга.fb2", Lines{"Глава 9", "", "", "", "", "", "", ""}, &recorded);
    EXPECT_EQ(info.metadata.authors, recorded.metadata.authors);
    EXPECT_EQ(info.metadata.cover.bytes, "PNG");
    EXPECT_EQ(info.metadata.title, "Книга"); // the book had no title
    // The header before the first section starts the first chapter; a chapter past the
    // end of an edited document is gone.
    EXPECT_EQ(starts(info.chapters), (Starts{{"Часть первая", 0}, {"Глава 1", 5}}));

    recorded.metadata.title = "Война и мир";
    recorded.chapters.clear();
    EXPECT_EQ(starts(bookInfoFor("/x/Книга.fb2", lines, &recorded).chapters), (Starts{{"Война и мир", 0}}));
}

TEST(BookInfo, CorpusBooks) {
    const std::filesystem::path corpus = std::filesystem::path(AKC_SHARED_DIR) / "corpus";
    if (!std::filesystem::is_directory(corpus))
        GTEST_SKIP() << "no corpus at " << corpus;
    for (const char* name :
         {"tolstoy-war-and-peace-vol1-2.utf8bom.txt", "pushkin-evgeny-onegin.cp1251.crlf.txt",
          "dostoevsky-crime-and-punishment-excerpt.utf8.txt"}) {
        const std::string file = (corpus / "txt" / name).string();
        const Lines lines = openDocument(file).viewLines;
        const BookInfo info = bookInfoFor(file, lines);
        ASSERT_FALSE(info.chapters.empty()) << name;
        if (BuildContents(lines).size() > 1)
            EXPECT_EQ(starts(info.chapters), chaptersOfContents(lines)) << name;
        else
            EXPECT_EQ(starts(info.chapters), (Starts{{info.metadata.title, 0}})) << name;
    }
    const std::string fb2 = (corpus / "fb2" / "gribov-example-war-and-peace.fb2").string();
    const OpenedDocument doc = openDocument(fb2);
    const BookInfo info = bookInfoFor(fb2, doc.viewLines, &doc.book);
    EXPECT_EQ(info.metadata.title, doc.book.metadata.title);
    ASSERT_EQ(info.chapters.size(), doc.book.chapters.size());
    EXPECT_EQ(info.chapters.front().line, 0u);
    EXPECT_EQ(info.chapters.back().title, "Сноски");
}

// The chapters and metadata of the open document: a text's from the contents headings,
// an FB2's from what its conversion recorded.
#include "core/document/document.h"
#include "core/textprep/book_chapters.h"
#include "core/textprep/contents.h"

#include <gtest/gtest.h>

#include <algorithm>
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
    const std::string prose = "Текст абзаца, достаточно длинный, чтобы не сойти за строку стихотворения.";
    const Lines lines = {"Лев Толстой", "",          "Глава 1. Детство", prose, "XII",
                         prose,         "IV Начало", "Глава 1. Детство", prose, "* * *",
                         prose};
    const BookInfo info = bookInfoFor("/книги/Война и мир.txt", lines);
    EXPECT_EQ(info.metadata.title, "Война и мир");
    EXPECT_TRUE(info.metadata.authors.empty());
    EXPECT_TRUE(info.metadata.cover.bytes.empty());
    // The author's line before the first heading belongs to the first chapter; two
    // headings of the same text are both kept; a scene carries its chapter.
    EXPECT_EQ(starts(info.chapters),
              (Starts{{"Глава 1", 0}, {"XII", 4}, {"Глава 1", 7}, {"Глава 1. * * *", 9}}));
}

// A nested heading carries its parents; a heading with nothing of its own before its
// first child starts that child instead of being a chapter of a few seconds.
TEST(BookInfo, NestedTitlesAndEmptyParents) {
    const std::string prose = "Текст главы, достаточно длинный, чтобы его было что послушать.";
    const Lines lines = {"Том 1",
                         "",
                         "Часть первая",
                         "",
                         "I",
                         prose,
                         "II",
                         prose,
                         "Часть вторая",
                         "Эпиграф части, её собственный текст.",
                         "I",
                         prose,
                         "Эпилог",
                         prose};
    const std::vector<Chapter> fb2 = {{"Том 1", 0, 0},  {"Часть первая", 2, 1}, {"I", 4, 2},
                                      {"II", 6, 2},     {"Часть вторая", 8, 1}, {"I", 10, 2},
                                      {"Эпилог", 12, 0}};
    const Starts expected{{"Том 1. Часть первая. I", 0},
                          {"Том 1. Часть первая. II", 6},
                          {"Том 1. Часть вторая", 8},
                          {"Том 1. Часть вторая. I", 10},
                          {"Эпилог", 12}};
    EXPECT_EQ(starts(listenerChapters(lines, fb2)), expected);
    // The same book as a text: the depths come from the headings' words.
    EXPECT_EQ(starts(bookInfoFor("kniga.txt", lines).chapters), expected);
    // A level left out joins what there is; a title ending a phrase takes no second stop.
    EXPECT_EQ(starts(listenerChapters(Lines(4, prose), {{"Книга первая!", 0, 0}, {"Глава", 2, 2}})),
              (Starts{{"Книга первая!", 0}, {"Книга первая! Глава", 2}}));
}

// The numbers of a poem's stanzas and its lines that begin with a heading's word are not
// chapters; numbered chapters of prose with short lines of dialogue are.
TEST(BookInfo, VerseIsNotChapters) {
    const Lines poem = {"Глава первая",
                        "",
                        "I",
                        "",
                        "\t\tМой дядя самых честных правил,",
                        "\t\tКогда не в шутку занемог,",
                        "\t\tОн уважать себя заставил",
                        "\t\tИ лучше выдумать не мог.",
                        "",
                        "II",
                        "",
                        "\t\tТак думал молодой повеса,",
                        "\t\tГлава халдейских мудрецов,",
                        "\t\tНаследник всех своих родных",
                        "\t\tВсевышней волею Зевеса.",
                        "",
                        "Глава вторая",
                        "",
                        "I",
                        "",
                        "\t\tДеревня, где скучал Евгений,",
                        "\t\tБыла прелестный уголок;",
                        "\t\tТам друг невинных наслаждений",
                        "\t\tМог бы благословить и рок."};
    EXPECT_EQ(starts(bookInfoFor("onegin.txt", poem).chapters),
              (Starts{{"Глава первая", 0}, {"Глава вторая", 16}}));
    const Lines dialogue = {"I.",  "", "— Да.", "— Нет.",     "— Почему же?", "— Потому.",
                            "II.", "", "— Ну.", "— Вот как!", "— Так.",       "— Хорошо."};
    EXPECT_EQ(starts(bookInfoFor("razgovor.txt", dialogue).chapters), (Starts{{"I", 0}, {"II", 6}}));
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

// The corpus books: War and Peace's chapters carry their volume and part, Onegin's are its
// eight chapters and what follows them, never a stanza or a line of verse.
TEST(BookInfo, CorpusBooks) {
    const std::filesystem::path corpus = std::filesystem::path(AKC_SHARED_DIR) / "corpus";
    if (!std::filesystem::is_directory(corpus))
        GTEST_SKIP() << "no corpus at " << corpus;
    auto chaptersOf = [&](const char* name) {
        const std::string file = (corpus / "txt" / name).string();
        return bookInfoFor(file, openDocument(file).viewLines).chapters;
    };
    const std::vector<Chapter> tolstoy = chaptersOf("tolstoy-war-and-peace-vol1-2.utf8bom.txt");
    ASSERT_GT(tolstoy.size(), 100u);
    EXPECT_EQ(tolstoy[0].title, "Том первый. ЧАСТЬ ПЕРВАЯ. I");
    EXPECT_EQ(tolstoy[1].title, "Том первый. ЧАСТЬ ПЕРВАЯ. II");
    const auto secondVolume = std::find_if(tolstoy.begin(), tolstoy.end(),
                                           [](const Chapter& c) { return c.title.starts_with("Том 2. "); });
    ASSERT_NE(secondVolume, tolstoy.end());
    EXPECT_EQ(secondVolume->title, "Том 2. ЧАСТЬ ПЕРВАЯ. I");
    for (const Chapter& c : tolstoy)
        EXPECT_TRUE(c.title.starts_with("Том ")) << c.title;

    const std::vector<Chapter> onegin = chaptersOf("pushkin-evgeny-onegin.cp1251.crlf.txt");
    EXPECT_GE(onegin.size(), 8u);
    EXPECT_LE(onegin.size(), 16u);
    std::size_t glavy = 0;
    for (const Chapter& c : onegin) {
        glavy += c.title.starts_with("Глава ") && c.title.find('.') == std::string::npos;
        EXPECT_FALSE(CheckRomanNumber(c.title.substr(c.title.rfind(' ') + 1))) << c.title;
        EXPECT_EQ(c.title.find("халдейских"), std::string::npos);
        EXPECT_EQ(c.title.find("повес"), std::string::npos);
    }
    EXPECT_EQ(glavy, 8u);

    EXPECT_EQ(chaptersOf("dostoevsky-crime-and-punishment-excerpt.utf8.txt").size(), 1u);

    const std::string fb2 = (corpus / "fb2" / "gribov-example-war-and-peace.fb2").string();
    const OpenedDocument doc = openDocument(fb2);
    const BookInfo info = bookInfoFor(fb2, doc.viewLines, &doc.book);
    EXPECT_EQ(info.metadata.title, doc.book.metadata.title);
    ASSERT_FALSE(info.chapters.empty());
    EXPECT_EQ(info.chapters.front().line, 0u);
    EXPECT_EQ(info.chapters.back().title, "Сноски");
}

// What an FB2 conversion records beside the text: the chapters of its sections, where
// they start in the lines shown, and the book's authors, title and cover.
#include "core/document/document.h"
#include "core/document/fb2.h"
#include "core/text/base64.h"
#include "core/text/lines.h"
#include "core/text/trim.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace akc;

namespace {

std::string book(const std::string& titleInfo, const std::string& body, const std::string& binaries = "") {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<FictionBook xmlns=\"http://www.gribuser.ru/xml/fictionbook/2.0\" "
           "xmlns:l=\"http://www.w3.org/1999/xlink\">\n"
           "<description>\n<title-info>\n" +
           titleInfo + "</title-info>\n</description>\n" + body + binaries + "</FictionBook>\n";
}

const std::string kAnnotation = "<annotation><p>О книге.</p></annotation>\n";

// The lines shown and the chapters on them, as opening the book gives them.
struct Shown {
    Lines lines;
    BookInfo info;
};
Shown open(const std::string& bytes) {
    Fb2Book b = readFb2Book(bytes);
    Shown s;
    s.lines = collapseFb2BlankLines(std::move(b.workLines), b.chapterStarts, b.info.chapters);
    s.info = std::move(b.info);
    return s;
}

std::vector<std::string> titlesOf(const std::vector<Chapter>& chapters) {
    std::vector<std::string> titles;
    for (const auto& c : chapters)
        titles.push_back(c.title);
    return titles;
}

// The blank-line rule as written: the work lines joined with CR LF after each, split
// again, runs of blank lines shortened.
Lines literalCollapse(const Lines& work) {
    std::string text;
    for (const auto& l : work)
        text += l + "\r\n";
    Lines out;
    int run = 0;
    for (const auto& line : splitLines(text)) {
        if (!isBlankLine(line)) {
            run = 0;
            out.push_back(line);
        } else if (++run > 1 && run <= 3) {
            out.emplace_back();
        }
    }
    return out;
}

} // namespace

TEST(Fb2Chapters, SectionsNestedTitledAndNot) {
    const std::string body =
        "<body>\n<title>\n<p>Книга</p>\n</title>\n<epigraph>\n<p>Эпиграф.</p>\n</epigraph>\n"
        "<section>\n<title>\n<p>Часть первая</p>\n<empty-line/>\n<p>Начало</p>\n</title>\n"
        "<section>\n<title>\n<p>Глава 1.</p>\n<p><strong>Детство</strong></p>\n</title>\n<p>Текст.</p>\n"
        "<poem>\n<title>\n<p>Стих</p>\n</title>\n<stanza>\n<title>\n<p>Строфа</p>\n</title>\n"
        "<v>Строка</v>\n</stanza>\n</poem>\n</section>\n"
        "<section>\n<p>Раздел без заголовка.</p>\n</section>\n"
        "<section>\n<title>\n<p>Том &amp; Джерри<a l:href=\"#n1\" type=\"note\">1</a></p>\n</title>\n"
        "<p>Текст.</p>\n</section>\n</section>\n</body>\n"
        "<body name=\"notes\">\n<section "
        "id=\"n1\">\n<title>\n<p>1</p>\n</title>\n<p>Сноска.</p>\n</section>\n"
        "</body>\n<body name=\"comments\">\n<section>\n<title><p>Коммент</p></title>\n<p>Текст.</p>\n"
        "</section>\n</body>\n";
    std::string bodyOnOneLine = body;
    std::erase(bodyOnOneLine, '\n');
    std::string bookOnOneLine = book(kAnnotation, body);
    std::erase(bookOnOneLine, '\n');
    struct Layout {
        std::string name, bytes;
        std::vector<std::string> startLines; // where each chapter starts, trimmed
    };
    // The conversion takes the lines as they stand (the whole body on one of them
    // gives one work line holding many), but lays out a last line holding text.
    const Layout layouts[] = {
        {"a block a line",
         book(kAnnotation, body),
         {"Часть первая", "Глава 1.", "Том &amp; Джерри[1]", "notes", "Коммент"}},
        {"the body on one line",
         book(kAnnotation, bodyOnOneLine + "\n"),
         {"Часть первая    Начало", "Глава 1.    Детство", "Том &amp; Джерри[1]", "1", "Коммент"}},
        {"the book on one line",
         bookOnOneLine,
         {"Часть первая", "Глава 1.", "Том &amp; Джерри[1]", "notes", "Коммент"}},
    };
    for (const auto& layout : layouts) {
        const Shown s = open(layout.bytes);
        // The main body's own title and epigraph open the first chapter, a poem's and a
        // stanza's title name none, the notes are one chapter, named as they are not.
        EXPECT_EQ(titlesOf(s.info.chapters),
                  (std::vector<std::string>{"Часть первая. Начало", "Глава 1. Детство", "Том & Джерри",
                                            "Примечания", "Комментарии"}))
            << layout.name;
        // Each starts at the line shown where its title's text begins (a further body:
        // its first text).
        ASSERT_EQ(s.info.chapters.size(), layout.startLines.size()) << layout.name;
        for (std::size_t k = 0; k < layout.startLines.size(); ++k) {
            ASSERT_LT(s.info.chapters[k].line, s.lines.size()) << layout.name;
            EXPECT_EQ(trimText(s.lines[s.info.chapters[k].line]), layout.startLines[k])
                << layout.name << " " << k;
        }
        // Recording the chapters changes nothing in the text.
        EXPECT_EQ(s.lines, collapseFb2BlankLines(OpenFb2Bytes(layout.bytes))) << layout.name;
    }
}

TEST(Fb2Chapters, TheBlankLineRuleIsTheSameLineByLine) {
    const std::vector<Lines> cases = {
        {},
        {""},
        {"a", "", "", "", "", "", "b"},
        {"\r\n\r\n", "a\r\n", "\r", "\n", " \r\n \t", "b", "c\r\rd", "\r\n"},
        {"    x", "", "", "\r\n\r\nтекст\r\n\r\n", "   ", "", "y\r"},
    };
    for (const auto& work : cases)
        EXPECT_EQ(collapseFb2BlankLines(work), literalCollapse(work)) << joinLines(work, "|");
    // A chapter starts at the first line with text at or after its place; one with no
    // text after it is dropped.
    std::vector<Chapter> chapters = {{"a", 0}, {"b", 0}, {"c", 0}, {"d", 0}, {"e", 0}};
    const std::vector<WorkLinePlace> starts = {{0, 1}, {1, 0}, {3, 1}, {3, 2}, {4, 0}};
    const Lines shown =
        collapseFb2BlankLines(Lines{"x\r\ny", "\r\n", "", "\r\nтекст\r\nещё", "   "}, starts, chapters);
    EXPECT_EQ(shown, (Lines{"x", "y", "", "", "текст", "ещё"}));
    ASSERT_EQ(chapters.size(), 4u);
    EXPECT_EQ(chapters[0].line, 1u);
    EXPECT_EQ(chapters[1].line, 4u);
    EXPECT_EQ(chapters[2].line, 4u);
    EXPECT_EQ(chapters[3].line, 5u);
}

TEST(Fb2Chapters, ManyLongAndRepeatedTitles) {
    std::string longTitle;
    while (longTitle.size() < 600) // 300 characters of Cyrillic
        longTitle += "Глава/\"кавычки\" и «ёлочки» ";
    std::string body = "<body>\n";
    for (int i = 0; i < 2000; ++i)
        body += "<section>\n<title>\n<p>" +
                std::string(i < 2 ? "Одно и то же" : "Глава " + std::to_string(i)) +
                "</p>\n</title>\n<p>Текст.</p>\n</section>\n";
    body +=
        "<section>\n<title>\n<p>" + longTitle + "&quot;&#1105;&#x451;</p>\n</title>\n</section>\n</body>\n";
    const Shown s = open(book(kAnnotation, body));
    ASSERT_EQ(s.info.chapters.size(), 2001u);
    EXPECT_EQ(s.info.chapters[0].title, "Одно и то же");
    EXPECT_EQ(s.info.chapters[1].title, "Одно и то же");
    EXPECT_LT(s.info.chapters[0].line, s.info.chapters[1].line);
    EXPECT_EQ(s.info.chapters[1999].title, "Глава 1999");
    EXPECT_EQ(s.info.chapters[2000].title, squeezeSpaces(longTitle) + " \"ёё");
    for (std::size_t k = 1; k < s.info.chapters.size(); ++k)
        ASSERT_LT(s.info.chapters[k - 1].line, s.info.chapters[k].line) << k;
    EXPECT_LT(s.info.chapters.back().line, s.lines.size());
}

TEST(Fb2Chapters, BooksWithoutTitledSections) {
    for (const std::string& body :
         {std::string("<body>\n<section>\n<p>Текст.</p>\n</section>\n</body>\n"),
          std::string("<body>\n<title>\n<p>Только у книги</p>\n</title>\n<p>Текст.</p>\n</body>\n"),
          std::string("<body>\n<section>\n<title>\n<empty-line/>\n<p> </p>\n</title>\n</section>\n</body>\n"),
          // An empty section opens nothing: a title after it is still the body's.
          std::string("<body>\n<section/>\n<title>\n<p>Книга</p>\n</title>\n</body>\n")}) {
        EXPECT_TRUE(open(book(kAnnotation, body)).info.chapters.empty()) << body;
    }
}

TEST(Fb2Metadata, AuthorsAndTitle) {
    const std::string info =
        "<author><first-name>Лев</first-name> <middle-name>Николаевич</middle-name>\n"
        "<last-name> Толстой </last-name></author>\n"
        "<author><nickname>Аноним</nickname></author>\n<author><email>a@b</email></author>\n"
        "<book-title>Война\u00A0\u00A0<emphasis>и</emphasis>\n мир</book-title>\n";
    // The metadata needs no annotation, which the header lines do.
    const Fb2Book b = readFb2Book(book(info, "<body>\n<p>Текст.</p>\n</body>\n"));
    EXPECT_EQ(b.info.metadata.authors, (std::vector<std::string>{"Лев Николаевич Толстой", "Аноним"}));
    EXPECT_EQ(b.info.metadata.title, "Война и мир");
    EXPECT_TRUE(b.info.metadata.cover.bytes.empty());
    EXPECT_TRUE(readFb2Book(book("", "<body>\n</body>\n")).info.metadata.authors.empty());
}

TEST(Fb2Metadata, TheCoverFromItsBinary) {
    struct Case {
        std::string coverpage, binaries, mimeType;
        std::size_t bytes;
    };
    const std::string png = "iVBORw0KGgoAAAAN\r\n  SUhEUi1waWN0dXJl\n"; // broken into lines, as books do
    const Case cases[] = {
        {"<image l:href=\"#c.png\"/>", "<binary id=\"c.png\" content-type=\"image/png\">" + png + "</binary>",
         "image/png", 24},
        // The bytes tell the type when the declaration is wrong or unusual.
        {"<image xlink:href=\"#c\"/>",
         "<binary content-type=\"image/jpg\" id=\"c\">/9j/4EpGSUYtcGljdHVyZQ==</binary>", "image/jpeg", 16},
        {"<image l:href=\"#c\"/>",
         "<binary id=\"c\" content-type=\"image/gif\">R0lGODlhLXBpY3R1cmU=</binary>", "image/gif", 14},
        // No cover, and the book still opens: no binary of that name, not base64, empty,
        // no link at all.
        {"<image l:href=\"#none.jpg\"/>", "<binary id=\"c.jpg\">/9j/4EpGSUYtcGljdHVyZQ==</binary>", "", 0},
        {"<image l:href=\"#c\"/>", "<binary id=\"c\" content-type=\"image/png\">не base64!</binary>", "", 0},
        {"<image l:href=\"#c\"/>", "<binary id=\"c\" content-type=\"image/png\">iVBO=RAAA</binary>", "", 0},
        {"<image l:href=\"#c\"/>", "<binary id=\"c\" content-type=\"image/png\"></binary>", "", 0},
        {"<image/>", "<binary id=\"\">R0lGODlhLXBpY3R1cmU=</binary>", "", 0},
    };
    for (const auto& c : cases) {
        const std::string bytes = book(kAnnotation + "<coverpage>" + c.coverpage + "</coverpage>\n",
                                       "<body>\n<p>Текст.</p>\n</body>\n", c.binaries + "\n");
        const Fb2Book b = readFb2Book(bytes);
        EXPECT_EQ(b.info.metadata.cover.mimeType, c.mimeType) << c.binaries;
        EXPECT_EQ(b.info.metadata.cover.bytes.size(), c.bytes) << c.binaries;
        EXPECT_EQ(b.workLines, OpenFb2Bytes(bytes));
        EXPECT_EQ(b.workLines.end()[-2], "    Текст.");
    }
}

TEST(Base64, DecodesWhatBooksEmbed) {
    struct Case {
        std::string text;
        bool ok;
        std::string bytes;
    };
    const Case cases[] = {
        {"", true, ""},
        {"QUJD", true, "ABC"},
        {"QUI=", true, "AB"},
        {"QQ==", true, "A"},
        {"QQ", true, "A"},
        {" Q U\r\nJ D\t", true, "ABC"},
        {"QUJDRA==\n", true, "ABCD"},
        {"Q", false, ""},
        {"QU=J", false, ""},
        {"QUJD!", false, ""},
        {"QUJ\xD0\x94", false, ""},
    };
    for (const auto& c : cases) {
        std::string out;
        EXPECT_EQ(decodeBase64(c.text, out), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(out, c.bytes) << c.text;
        }
    }
}

TEST(Fb2Chapters, CorpusBooks) {
    const std::filesystem::path dir = std::filesystem::path(AKC_SHARED_DIR) / "corpus" / "fb2";
    if (!std::filesystem::is_directory(dir))
        GTEST_SKIP() << "no corpus at " << dir;
    std::size_t books = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        if (entry.path().extension() != ".fb2")
            continue;
        ++books;
        const std::string file = entry.path().string();
        const OpenedDocument doc = openDocument(file);
        EXPECT_EQ(doc.viewLines, collapseFb2BlankLines(OpenFb2(file))) << file;
        const auto& chapters = doc.book.chapters;
        ASSERT_FALSE(chapters.empty()) << file;
        EXPECT_FALSE(doc.book.metadata.title.empty()) << file;
        EXPECT_FALSE(doc.book.metadata.authors.empty()) << file;
        for (std::size_t k = 0; k < chapters.size(); ++k) {
            ASSERT_LT(chapters[k].line, doc.viewLines.size()) << file;
            if (k > 0) {
                EXPECT_LT(chapters[k - 1].line, chapters[k].line) << file << " " << chapters[k].title;
            }
            // The line starts with the title's first word (the title has its note marks
            // dropped); a further body starts with its "notes" line or its title.
            const std::string line = squeezeSpaces(doc.viewLines[chapters[k].line]);
            const std::string& title = chapters[k].title;
            const std::string first = title.substr(0, title.find_first_of(". "));
            EXPECT_TRUE(line.starts_with(first) || line == "notes")
                << file << ": " << title << " at " << line;
        }
    }
    EXPECT_GE(books, 4u);

    const OpenedDocument gribov = openDocument((dir / "gribov-fb21-test.cp1251.fb2").string());
    EXPECT_EQ(
        titlesOf(gribov.book.chapters),
        (std::vector<std::string>{
            "Часть I. Типа пролог", "Глава I. Типа начало", "Глава II. Типа процесс пошел",
            "Глава III. Процесс идет полным ходом", "Глава IV. Неожиданный поворот", "Неожиданный поворот 1",
            "Неожиданный поворот 2", "Неожиданный поворот 3", "Часть II. Типа текст", "Глава I. Текст начало",
            "Глава II. Текст середина", "Глава III. Текст конец", "Часть II. Типа эпилог", "Примечания"}));
    const OpenedDocument kaz = openDocument((dir / "kaznelson-test-book.fb2").string());
    EXPECT_EQ(kaz.book.metadata.authors,
              (std::vector<std::string>{"Иван Иванович Иванов", "Пётр Петрович Петров",
                                        "Сидор Сидорович Сидоров"}));
    EXPECT_EQ(kaz.book.metadata.title, "Тестовая книга");
    EXPECT_EQ(kaz.book.metadata.cover.mimeType, "image/jpeg");
    EXPECT_GT(kaz.book.metadata.cover.bytes.size(), 1000u);
    EXPECT_EQ(kaz.book.chapters.front().title, "Эпиграф. Текст. Ударения.");
    EXPECT_EQ(kaz.book.chapters.back().title, "Комментарии");
}

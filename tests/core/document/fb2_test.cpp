#include "core/document/document.h"
#include "core/document/fb2.h"
#include "core/text/encoding.h"
#include "core/text/error.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include <unicode/ucnv.h>

using namespace akc;

namespace {

// UTF-8 text in another character set, through ICU, for building books.
bool charsetFromUtf8(const std::string& utf8, const std::string& charset, std::string& out) {
    UErrorCode st = U_ZERO_ERROR;
    std::vector<char> buf(utf8.size() * 4 + 16);
    const int32_t n = ucnv_convert(charset.c_str(), "UTF-8", buf.data(), static_cast<int32_t>(buf.size()),
                                   utf8.data(), static_cast<int32_t>(utf8.size()), &st);
    if (U_FAILURE(st))
        return false;
    out.assign(buf.data(), static_cast<std::size_t>(n));
    return true;
}

const std::string kAnnotation = "<annotation><p>О книге.</p></annotation>\n";

// A book laid out the usual way: one element a line.
std::string book(const std::string& titleInfo, const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<FictionBook xmlns=\"http://www.gribuser.ru/xml/fictionbook/2.0\" "
           "xmlns:l=\"http://www.w3.org/1999/xlink\">\n"
           "<description>\n<title-info>\n" +
           titleInfo + "</title-info>\n</description>\n" + body + "</FictionBook>\n";
}

// What the window shows: the work lines after the blank-line rule.
Lines shown(const std::string& bytes) {
    return collapseFb2BlankLines(OpenFb2Bytes(bytes));
}

// The body part of what is shown (after the header and its trailing empty lines).
Lines bodyOf(const std::string& body) {
    Lines all = shown(book(kAnnotation, body));
    // Header: authors, title, annotation lines with one empty line between them after collapsing.
    auto it = std::find(all.begin(), all.end(), "    О книге.");
    EXPECT_NE(it, all.end());
    return Lines(it + 1, all.end());
}

} // namespace

TEST(Fb2Header, AuthorsTitleAnnotation) {
    const std::string info =
        "<genre>prose</genre>\n"
        "<author><first-name>Лев</first-name><nickname>граф</nickname><middle-name>Николаевич</middle-name>"
        "<last-name>Толстой</last-name></author>\n"
        "<author>\n<last-name>Иванов</last-name>\n<first-name>Пётр</first-name>\n</author>\n"
        "<book-title>Черновик</book-title>\n<book-title>Война <emphasis>и</emphasis> мир</book-title>\n"
        "<annotation>\n<p>Первый <strong>абзац</strong>.</p>\n<empty-line/>\n<p>Второй &amp; последний.</p>\n"
        "</annotation>\n";
    Lines work = OpenFb2Bytes(book(info, ""));
    ASSERT_EQ(work.size(), 9u);
    EXPECT_EQ(work[0], "    Лев Николаевич Толстой, Иванов Пётр");
    // Every child of the title is followed by a space: inline markup leaves double spaces.
    EXPECT_EQ(work[3], "    Война  и  мир");
    // Header text comes from the parsed tree, so its entities are decoded.
    EXPECT_EQ(work[6], "    Первый абзац.\r\n    \r\n    Второй & последний.");
    for (int i : {1, 2, 4, 5, 7, 8})
        EXPECT_EQ(work[i], "") << i;
}

TEST(Fb2Header, NoAnnotationMeansNoHeaderAtAll) {
    const std::string body = "<body>\n<section>\n<p>Текст.</p>\n</section>\n</body>\n";
    for (const std::string annotation :
         {"", "<annotation/>\n", "<annotation>  </annotation>\n", "<annotation><p> </p></annotation>\n"}) {
        Lines work = shown(book("<author><last-name>Автор</last-name></author>\n"
                                "<book-title>Название</book-title>\n" +
                                    annotation,
                                body));
        // The <body>, <section> lines leave blank lines: two of them collapse into one.
        EXPECT_EQ(work, (Lines{"", "    Текст.", ""})) << annotation;
    }
}

TEST(Fb2Header, HelpersOnNodes) {
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string("<r><author><email>a@b</email><last-name> Пушкин </last-name>"
                                "<first-name>Александр</first-name></author>"
                                "<t>Евгений <i>Онегин</i></t>"
                                "<a>Текст<p>Абзац <b>жирный</b></p><empty-line/><p>Ещё</p></a></r>"));
    auto r = doc.child("r");
    EXPECT_EQ(AddAuthors(r.child("author")), "Пушкин  Александр");
    EXPECT_EQ(AddBookTitle(r.child("t")), "Евгений  Онегин");
    std::string annotation;
    ReadAnnotation(r.child("a"), annotation);
    EXPECT_EQ(annotation, "Текст\r\n    Абзац жирный\r\n    \r\n    Ещё");
}

TEST(Fb2Header, DeepNestingDoesNotExhaustTheStack) {
    std::string deep;
    for (int i = 0; i < 200000; ++i)
        deep += "<emphasis>";
    deep += "глубоко";
    for (int i = 0; i < 200000; ++i)
        deep += "</emphasis>";
    Lines work = OpenFb2Bytes(
        book("<book-title>" + deep + "</book-title>\n<annotation><p>" + deep + "</p></annotation>\n", ""));
    ASSERT_EQ(work.size(), 9u);
    EXPECT_EQ(work[3], "    глубоко");
    EXPECT_EQ(work[6], "    глубоко");
}

TEST(Fb2Body, ParagraphsNotesEntitiesPoems) {
    const std::string body =
        "<body>\n<section>\n"
        "<p>Начало<a l:href=\"#n_1\" type=\"note\">1</a> и <A l:href=\"#n_12\" type=\"note\">12</A>.</p>\n"
        "<p>Том &amp; Джерри &lt;b&gt;</p>\n"
        "<poem>\n<stanza>\n<v>Строка один</v>\n<v>Строка два</v>\n</stanza>\n"
        "<stanza>\n<v>Строка три</v>\n</stanza>\n</poem>\n"
        "<p>После стихов.</p>\n"
        "</section>\n</body>\n";
    EXPECT_EQ(bodyOf(body),
              (Lines{"", "", "    Начало[1] и [12].", "    Том &amp; Джерри &lt;b&gt;", "     Строка один",
                     "     Строка два", "", "", "     Строка три", "", "", "    После стихов.", ""}));
}

TEST(Fb2Body, APoemConvertsAsItIsLaidOut) {
    // Each line is converted as it stands: a poem on one line opens with two empty
    // lines, a bare <poem> or <stanza> line gives none, so the pauses depend on the layout.
    struct Case {
        const char* layout;
        std::string poem;
        Lines shown;
    };
    const Case cases[] = {
        {"a poem on one line",
         "<poem><stanza><v>Первая строка,</v><v>вторая строка.</v></stanza></poem>\n",
         {"", "    Перед стихами.", "", "", "     Первая строка,", "     вторая строка.", "", "",
          "    После стихов.", ""}},
        {"a stanza a line",
         "<poem>\n<stanza><v>Первая строка,</v><v>вторая строка.</v></stanza>\n"
         "<stanza><v>Третья.</v></stanza>\n</poem>\n",
         {"", "    Перед стихами.", "", "     Первая строка,", "     вторая строка.", "", "", "     Третья.",
          "", "", "    После стихов.", ""}},
        {"an element a line",
         "<poem>\n<stanza>\n<v>Первая строка,</v>\n<v>вторая строка.</v>\n</stanza>\n"
         "<stanza>\n<v>Третья.</v>\n</stanza>\n</poem>\n",
         {"", "    Перед стихами.", "     Первая строка,", "     вторая строка.", "", "", "     Третья.", "",
          "", "    После стихов.", ""}},
    };
    const std::string noHeader = "<book-title>Стихи</book-title>\n";
    for (const auto& c : cases) {
        const std::string body = "<body>\n<section>\n<p>Перед стихами.</p>\n" + c.poem +
                                 "<p>После стихов.</p>\n</section>\n</body>\n";
        EXPECT_EQ(shown(book(noHeader, body)), c.shown) << c.layout;
    }
    // A book on one line converts as the same book with each poem on a line of its
    // own, the way library books are laid out, so its poems keep their pauses too.
    std::string oneLine = book(noHeader, "<body>\n<section>\n<p>Перед стихами.</p>\n" + cases[0].poem +
                                             "<p>После стихов.</p>\n</section>\n</body>\n");
    std::erase(oneLine, '\n');
    EXPECT_EQ(shown(oneLine), cases[0].shown);
}

TEST(Fb2Body, TitlesSubtitlesEpigraphsNotes) {
    const std::string body =
        "<body>\n<section>\n<title>\n<p>Глава первая</p>\n</title>\n"
        "<epigraph>\n<p>Эпиграф.</p>\n</epigraph>\n"
        "<subtitle>Подзаголовок</subtitle>\n"
        "<p>Абзац.</p>\n<empty-line/>\n<p>Ещё абзац.</p>\n"
        "</section>\n</body>\n"
        "<body name=\"notes\">\n<section id=\"n_1\">\n<p>Сноска.</p>\n</section>\n</body>\n";
    Lines lines = bodyOf(body);
    EXPECT_EQ(lines, (Lines{"", "", "    Глава первая", "", "", "    Эпиграф.", "", "", "Подзаголовок", "",
                            "", "    Абзац.", "", "    Ещё абзац.", "", "notes", "    Сноска.", ""}));
}

TEST(Fb2Body, WhereTheBodyStartsAndStops) {
    // Text before "<body>" on its line is dropped; "<binary" ends the conversion.
    const std::string bytes =
        book(kAnnotation, "<x>мусор</x><body>\n<p>Один.</p>\n</body>\n"
                          "<binary id=\"i.png\">QUJD</binary>\n<p>После картинки.</p>\n");
    Lines lines = shown(bytes);
    EXPECT_EQ(lines.back(), "    Один.");
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "мусор"), 0);

    // A <body> with attributes is no start of the body.
    Lines named = OpenFb2Bytes(book(kAnnotation, "<body name=\"main\">\n<p>Текст.</p>\n</body>\n"));
    EXPECT_EQ(named.size(), 9u);

    // A book written on one line converts as the same book laid out the usual way, and
    // text sharing the last line with the end of the body is kept.
    const std::string body = "<body>\n<section>\n<title>\n<p>Глава</p>\n</title>\n<p>Текст.</p>\n"
                             "<empty-line/>\n<p>Ещё <emphasis>текст</emphasis>.</p>\n</section>\n</body>\n";
    std::string oneLine = book(kAnnotation, body);
    std::erase(oneLine, '\n');
    EXPECT_EQ(shown(oneLine), shown(book(kAnnotation, body)));
    EXPECT_EQ(bodyOf(body).end()[-2], "    Ещё текст.");
    Lines lastLine = OpenFb2Bytes(book(kAnnotation, "<body>\n<p>Видно.</p>\n<p>Тоже видно.</p></body>"));
    EXPECT_EQ(lastLine.end()[-2], "    Тоже видно.");
}

// A body written on one line that is not the file's last converts as that one line:
// every block tag gets its indent and line breaks in the one pass over it.
TEST(Fb2Body, ABodyOnOneLineOfItsOwn) {
    const std::string body = "<body><section><title><p>Глава</p></title><epigraph><p>Эпиграф.</p></epigraph>"
                             "<subtitle>Под</subtitle><p>Абзац.</p><poem><title><p>Стих</p></title><stanza>"
                             "<v>Раз,</v><v>два.</v></stanza></poem>"
                             "<p>Конец.</p></section></body>\n";
    EXPECT_EQ(bodyOf(body), (Lines{"", "", "    Глава", "    Эпиграф.", "", "Под", "", "    Абзац.", "", "",
                                   "    Стих", "", "", "     Раз,", "     два.", "", "    Конец."}));
}

TEST(Fb2Encoding, TheDeclaredEncodingWhateverItIs) {
    const std::string content =
        "<FictionBook><description><title-info><annotation><p>Аннотация</p></annotation>"
        "</title-info></description>\n<body>\n<p>Привет</p>\n</body>\n</FictionBook>";
    struct Case {
        std::string declaration, charset;
    };
    const Case cases[] = {
        {"<?xml version=\"1.0\" encoding=\"windows-1251\"?>", "windows-1251"},
        {"<?xml version='1.0' encoding='Windows-1251'?>", "windows-1251"},
        {"<?xml version=\"1.0\" encoding=\"koi8-r\"?>", "koi8-r"},
        {"<?xml version=\"1.0\" encoding=\"UTF-16\"?>", "UTF-16LE"},
    };
    for (const auto& c : cases) {
        std::string bytes;
        ASSERT_TRUE(charsetFromUtf8(c.declaration + "\n" + content, c.charset, bytes)) << c.charset;
        if (c.charset == "UTF-16LE")
            bytes = "\xFF\xFE" + bytes;
        Lines work = OpenFb2Bytes(bytes);
        ASSERT_GE(work.size(), 9u) << c.charset;
        EXPECT_EQ(work[6], "    Аннотация") << c.charset;
        EXPECT_EQ(work.end()[-2], "    Привет") << c.charset;
    }
    // The root element on the declaration's line is kept.
    std::string sameLine = "<?xml version=\"1.0\" encoding=\"windows-1251\"?>" + utf8ToCp1251(content);
    EXPECT_EQ(OpenFb2Bytes(sameLine)[6], "    Аннотация");
}

TEST(Fb2Encoding, ByteOrderMarkBeforeTheDeclaration) {
    Lines work = OpenFb2Bytes("\xEF\xBB\xBF" + book(kAnnotation, "<body>\n<p>Текст.</p>\n</body>\n"));
    ASSERT_GE(work.size(), 9u);
    EXPECT_EQ(work[6], "    О книге.");
}

TEST(Fb2Errors, NotWellFormed) {
    std::string koi8;
    ASSERT_TRUE(
        charsetFromUtf8("<FictionBook><body><p>Версия &Version;</p></body></FictionBook>", "koi8-r", koi8));
    for (const std::string& bytes :
         {std::string(), std::string("просто текст"),
          std::string("<FictionBook><body><p>нет конца</body></FictionBook>"),
          "<?xml version=\"1.0\" encoding=\"koi8-r\"?>\n" + koi8,
          std::string("<?xml version=\"1.0\" encoding=\"x-no-such-set\"?>\n<FictionBook/>"),
          std::string("<FictionBook><body><p>a & b</p></body></FictionBook>")}) {
        try {
            OpenFb2Bytes(bytes);
            ADD_FAILURE() << bytes;
        } catch (const UserError& e) {
            EXPECT_EQ(std::string(e.what()), "Ошибка: файл не является fb2-файлом.");
        }
    }
}

TEST(Fb2Corpus, RealBooks) {
    const std::filesystem::path dir = std::filesystem::path(AKC_SHARED_DIR) / "corpus" / "fb2";
    if (!std::filesystem::is_directory(dir))
        GTEST_SKIP() << "no corpus at " << dir;
    OpenedDocument kaz = openDocument((dir / "kaznelson-test-book.fb2").string());
    ASSERT_FALSE(kaz.viewLines.empty());
    EXPECT_EQ(kaz.viewLines[0], "    Иван Иванович Иванов, Пётр Петрович Петров, Сидор Сидорович Сидоров");
    EXPECT_EQ(std::count(kaz.viewLines.begin(), kaz.viewLines.end(), "notes"), 1);
    OpenedDocument gribov = openDocument((dir / "gribov-fb21-test.cp1251.fb2").string());
    EXPECT_EQ(gribov.format, DocumentFormat::Fb2);
    for (const auto& line : gribov.viewLines)
        EXPECT_TRUE(isValidUtf8(line)) << line;
}

TEST(Fb2Corpus, PoemsOnOneLineKeepTheirPauses) {
    // The LitRes book writes each poem on one line: every stanza that opens with a
    // verse comes after two empty lines, a pause in a recording.
    const std::filesystem::path book =
        std::filesystem::path(AKC_SHARED_DIR) / "corpus" / "fb2" / "litres-hell-example-large.fb2";
    if (!std::filesystem::exists(book))
        GTEST_SKIP() << "no corpus book " << book;
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file(book.c_str()));
    const Lines shownLines = openDocument(book.string()).viewLines;
    std::size_t from = 0, stanzas = 0;
    for (const auto& hit : doc.select_nodes("//*[local-name()='stanza']/*[1][local-name()='v']")) {
        std::string verse = "     ";
        for (const auto& text : hit.node().select_nodes(".//text()"))
            verse += text.node().value();
        const auto at =
            std::find(shownLines.begin() + static_cast<std::ptrdiff_t>(from), shownLines.end(), verse);
        ASSERT_NE(at, shownLines.end()) << verse;
        from = static_cast<std::size_t>(at - shownLines.begin()) + 1;
        ASSERT_GE(from, 3u);
        EXPECT_EQ(shownLines[from - 3] + shownLines[from - 2], "") << verse;
        ++stanzas;
    }
    EXPECT_EQ(stanzas, 17u);
}

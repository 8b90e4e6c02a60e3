/*
 * Builds EPUB archives in a temporary directory, opens them through openDocument and compares the
 * resulting lines, chapters and metadata with expected values. A well-formed book goes from
 * EpubBuilder through openBook, while the refusal tests mostly take the builder's list of ZIP
 * parts, change one thing and write the archive themselves, expecting a UserError with a
 * particular text. The last test needs no hand-written expectations: it opens each FB2 book of a
 * corpus, converts the same bytes to EPUB and compares the two results. The tests share only the
 * helpers here, as each makes its own TempDir.
 */
#include "core/document/document.h"
#include "core/document/epub.h"
#include "core/text/encoding.h"
#include "core/text/error.h"
#include "core/text/fileio.h"
#include "core/text/trim.h"
#include "epub_writer.h"
#include "fb2_to_epub.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

using namespace akc;
using namespace akc::test;

namespace {

std::vector<std::string> titlesOf(const std::vector<Chapter>& chapters) {
    std::vector<std::string> titles;
    for (const auto& c : chapters)
        titles.push_back(c.title);
    return titles;
}

// The line a chapter starts on, for reading a failure.
std::vector<std::string> chapterLines(const OpenedDocument& doc) {
    // A line number past the end becomes "?", so a wrong chapter position shows up as a readable
    // mismatch instead of an out-of-range read.
    std::vector<std::string> lines;
    for (const auto& c : doc.book.chapters)
        lines.push_back(c.line < doc.viewLines.size() ? std::string(trimText(doc.viewLines[c.line])) : "?");
    return lines;
}

// Calls that leave the name at its default write to the same path in dir, so a test that opens
// several books one after another reuses one file. Pass a name to keep the files apart.
OpenedDocument openBook(const TempDir& dir, const EpubBuilder& book, const std::string& name = "book.epub") {
    const std::string path = dir.path(name);
    book.write(path);
    return openDocument(path);
}

// The fixture for both the good and the refused books. Its title has two spaces in a row and the
// literal characters &nbsp;; the test expects the spaces to become one and the &nbsp; to stay as
// written.
EpubBuilder storyBook(int version) {
    EpubBuilder book;
    book.version = version;
    book.title = "Повесть  о&nbsp;ключе";
    book.authors = {"Иван Петров", "Пётр Иванов"};
    // The first document has inline markup inside a sentence, numeric references for NBSP and the
    // ellipsis, and a paragraph broken across two source lines, which must come out as one line.
    // In the second the ids sit on the sections, not on the headings, and one section is nested in
    // the other.
    book.documents = {
        {"one.xhtml",
         xhtmlDocument("<h1 id=\"c1\">Глава первая</h1>\n<p>Он взял <em>ключ</em> и&#160;ушёл&#x2026;</p>\n"
                       "<p>Второй   абзац\nна двух строках.</p>")},
        {"two.xhtml",
         xhtmlDocument("<section id=\"c2\"><h2>Глава вторая</h2><p>Текст главы.</p>"
                       "<section id=\"c2a\"><h3>Часть</h3><p>Вложенная часть.</p></section></section>")},
    };
    // The third entry is a child of the second, yet the tests expect a flat list of three chapters
    // in reading order.
    book.toc = {{"Глава первая", "one.xhtml#c1", {}},
                {"Глава вторая", "two.xhtml#c2", {{"Часть", "two.xhtml#c2a", {}}}}};
    return book;
}

} // namespace

// The expected values stand once, inside the loop over versions, so a difference between EPUB 2
// and EPUB 3 fails one of the two passes. In the expected lines a heading has two blank lines
// after it and one before it, except at the very start of the book.
TEST(Epub, Epub2AndEpub3GiveTheSameTextChaptersAndTags) {
    TempDir dir;
    for (int version : {2, 3}) {
        SCOPED_TRACE(version);
        EpubBuilder book = storyBook(version);
        book.coverName = "images/cover.jpg";
        // A JPEG start and 100 filler bytes, not a picture that could be decoded. The type must
        // still be image/jpeg and the 104 bytes must come back unchanged.
        book.coverBytes = std::string("\xFF\xD8\xFF\xE0", 4) + std::string(100, 'x');
        const OpenedDocument doc = openBook(dir, book);
        EXPECT_EQ(doc.format, DocumentFormat::Epub);
        EXPECT_TRUE(doc.encodingLabel.empty());
        // Headings keep the blank lines of an FB2 title; NBSP, the ellipsis and the
        // entities are normalised as in any opened file.
        EXPECT_EQ(doc.viewLines,
                  (Lines{"    Глава первая", "", "", "    Он взял ключ и ушёл...",
                         "    Второй абзац на двух строках.", "", "    Глава вторая", "", "",
                         "    Текст главы.", "", "    Часть", "", "", "    Вложенная часть."}));
        EXPECT_EQ(titlesOf(doc.book.chapters),
                  (std::vector<std::string>{"Глава первая", "Глава вторая", "Часть"}));
        // Titles come from the navigation and lines from the text, so this second check proves
        // that each chapter points at its own heading and not merely that the names are right.
        EXPECT_EQ(chapterLines(doc), (std::vector<std::string>{"Глава первая", "Глава вторая", "Часть"}));
        EXPECT_EQ(doc.book.metadata.title, "Повесть о&nbsp;ключе");
        EXPECT_EQ(doc.book.metadata.authors, (std::vector<std::string>{"Иван Петров", "Пётр Иванов"}));
        EXPECT_EQ(doc.book.metadata.cover.mimeType, "image/jpeg");
        EXPECT_EQ(doc.book.metadata.cover.bytes, book.coverBytes);
        EXPECT_EQ(doc.viewLines, doc.preparedLines);
        // An empty cover part (found by the EPUB fuzz target) is no cover, not a JPEG
        // without bytes.
        book.coverBytes.clear();
        // The builder still names the cover part, only its bytes are gone. Both fields of the
        // result must be empty: a type without bytes would look like a cover to a caller that
        // tests the type alone.
        const CoverImage empty = openBook(dir, book, "empty cover.epub").book.metadata.cover;
        EXPECT_TRUE(empty.bytes.empty() && empty.mimeType.empty()) << empty.mimeType;
    }
}

TEST(Epub, NotesPoemsLinksAndWhatGivesNoText) {
    TempDir dir;
    EpubBuilder book;
    // The script and the alt text of the image must leave no trace, and <br/> splits the div into
    // lines without a blank one for the trailing <br/>. Both links become bracketed numbers, [1]
    // and [2], though only the first is marked as a noteref and the second points into a document
    // this book does not have. Soft hyphens vanish from inside a word.
    book.documents = {
        {"a.xhtml",
         xhtmlDocument("<h1>Сти<b>хи</b></h1><script>var x = 1;</script><img src=\"p.png\" alt=\"картинка\"/>"
                       "<div>Мороз и солнце;<br/>день чудесный!<br/></div>"
                       "<p>Сноска<a epub:type=\"noteref\" href=\"#n1\"><sup>1</sup></a> и ещё<a "
                       "href=\"b.xhtml#n2\">2</a>.</p>"
                       "<aside epub:type=\"footnote\" id=\"n1\"><p>1 Первая заметка.</p></aside>"
                       "<p>По\xC2\xAD"
                       "лу\xC2\xAD"
                       "чил.</p><ul><li>один</li><li>два</li></ul>")},
    };
    const OpenedDocument doc = openBook(dir, book);
    // The aside goes after the text, under the notes heading that the notes command finds.
    EXPECT_EQ(doc.viewLines, (Lines{"    Стихи", "", "", "    Мороз и солнце;", "    день чудесный!",
                                    "    Сноска[1] и ещё[2].", "    Получил.", "    один", "    два", "notes",
                                    "", "    Примечания", "", "", "    1 Первая заметка."}));
    // No navigation: the headings, and the notes part.
    EXPECT_EQ(titlesOf(doc.book.chapters), (std::vector<std::string>{"Стихи", "Примечания"}));
    // The notes chapter starts on the marker line "notes", not on its visible heading two lines
    // below, so here the chapter's title and the text of its line differ.
    EXPECT_EQ(chapterLines(doc), (std::vector<std::string>{"Стихи", "notes"}));
}

// Each row of the replacement table applies to a paragraph as to a line of a text file,
// also where the row's pattern is cut by inline markup or the paragraph has no trigger.
TEST(Epub, ParagraphsAreNormalisedAsTextFileLines) {
    // Each pair holds the text as a text file would have it and the same text as markup. For
    // example "Что?…" and "Что?<em>…</em>" must give the same line, which fails if replacements
    // are made on each piece between tags instead of on the whole paragraph.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"Конец…", "Конец…"},
        {"Что?...", "Что?..."},
        {"Как?!...", "Как?!..."},
        {"Ох!....", "Ох!...."},
        {"да,-нет", "да,-нет"},
        {"Что?…", "Что?<em>…</em>"},
        {"два\xC2\xA0слова", "два&#160;слова"},
        {"а,-б", "а,<b>-</b>б"},
        {"Без знаков", "Без знаков"},
        {"Эх\xC2\xADма!...", "Эх\xC2\xADма!<i>...</i>"},
    };
    TempDir dir;
    EpubBuilder book;
    std::string body;
    for (const auto& [text, markup] : cases)
        body += "<p>" + markup + "</p>";
    // All cases share one document and each paragraph gives one line, so line i belongs to case i.
    // The size check below must stop the test before that indexing if a paragraph was split or
    // lost.
    book.documents = {{"a.xhtml", xhtmlDocument(body)}};
    const OpenedDocument doc = openBook(dir, book);
    ASSERT_EQ(doc.viewLines.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        // The expected line is computed by the text file decoder, not written out, so this test
        // follows the replacement table when it changes. The soft hyphens, two bytes each in
        // UTF-8, are taken out first because the EPUB line must not contain them.
        std::string plain = cases[i].first;
        for (auto shy = plain.find("\xC2\xAD"); shy != std::string::npos; shy = plain.find("\xC2\xAD"))
            plain.erase(shy, 2);
        EXPECT_EQ(doc.viewLines[i], "    " + decodeTxtBytes(plain).lines.at(0)) << cases[i].second;
    }
}

TEST(Epub, ContentThatIsNotXmlOrNotUtf8IsReadAsItSays) {
    TempDir dir;
    const std::string body = "<p>Привет, мир.</p>";
    const std::string utf8 =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><html><body>" + body + "</body></html>";
    // A byte order mark for little-endian UTF-16. The units after it must keep that order, low
    // byte first.
    std::string utf16 = "\xFF\xFE";
    for (char32_t cp : decodeCodePoints("<?xml version=\"1.0\" encoding=\"UTF-16\"?><html><body>" + body +
                                        "</body></html>")) {
        // One 16-bit unit for each code point is enough because this text has none above U+FFFF; a
        // character beyond that would need a surrogate pair. The letter П, U+041F, becomes the
        // bytes 1F 04.
        utf16 += static_cast<char>(cp & 0xFF);
        utf16 += static_cast<char>(cp >> 8);
    }
    // The first two cases declare their encoding in the XML prolog, and all three must give the
    // same first line. The label is used for the trace and to pick out the HTML case, which has a
    // second paragraph to check.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"cp1251", "<?xml version=\"1.0\" encoding=\"windows-1251\"?><html><body>" + utf8ToCp1251(body) +
                       "</body></html>"},
        {"utf-16", utf16},
        // HTML, not XML: unclosed elements and an HTML entity; read by the HTML parser.
        {"html", "<html><body><p>Привет,&nbsp;мир.<br><p><b>Второй</p></body></html>"},
    };
    for (const auto& [what, bytes] : cases) {
        SCOPED_TRACE(what);
        EpubBuilder book;
        book.documents = {{"a.xhtml", bytes}};
        const OpenedDocument doc = openBook(dir, book);
        ASSERT_FALSE(doc.viewLines.empty());
        EXPECT_EQ(doc.viewLines[0], "    Привет, мир.");
        if (what == "html")
            EXPECT_EQ(doc.viewLines.back(), "    Второй");
    }
}

TEST(Epub, SpineOrderAndNavigationGaps) {
    TempDir dir;
    EpubBuilder book;
    // The appendix comes first in the list but carries false, and its text is expected after that
    // of the main document.
    book.documents = {{"appendix.xhtml", xhtmlDocument("<p>Приложение.</p>"), false},
                      {"main.xhtml", xhtmlDocument("<p>Начало.</p><p id=\"here\">Середина.</p>")}};
    // An anchor that is not there starts its chapter at its document; a part that is not
    // in the book gives no chapter.
    book.toc = {{"Нет якоря", "main.xhtml#missing", {}},
                {"Есть якорь", "main.xhtml#here", {}},
                {"Нет файла", "gone.xhtml", {}},
                {"Приложение", "appendix.xhtml", {}}};
    // Four navigation entries give three chapters. "Нет якоря" falls back to the first line of
    // main.xhtml, "Есть якорь" starts one line later at its anchor, and "Нет файла" is dropped
    // without an error.
    OpenedDocument doc = openBook(dir, book);
    EXPECT_EQ(doc.viewLines, (Lines{"    Начало.", "    Середина.", "    Приложение."}));
    EXPECT_EQ(titlesOf(doc.book.chapters),
              (std::vector<std::string>{"Нет якоря", "Есть якорь", "Приложение"}));
    EXPECT_EQ(chapterLines(doc), (std::vector<std::string>{"Начало.", "Середина.", "Приложение."}));
}

TEST(Epub, DeepNesting) {
    TempDir dir;
    // 100 000 nested elements cost no stack in XML; HTML that deep is refused, as the HTML
    // parser's time grows faster than the depth.
    std::string deep;
    // 7919 and 100003 have no common factor and i stays below 100003, so all the ids differ,
    // though not in ascending order: i = 12 gives 95028 and i = 13 gives 2944. The largest product
    // is about 792 million, which fits in a 32-bit int.
    for (int i = 0; i < 100000; ++i)
        deep += "<div id=\"d" + std::to_string(i * 7919 % 100003) + "\">";
    deep += "глубоко";
    for (int i = 0; i < 100000; ++i)
        deep += "</div>";
    EpubBuilder nested;
    nested.documents = {{"deep.xhtml", xhtmlDocument(deep)}};
    OpenedDocument doc = openBook(dir, nested);
    // The nested elements must not add lines of their own: one piece of text gives one line,
    // whatever the depth around it.
    ASSERT_EQ(doc.viewLines.size(), 1u);
    EXPECT_EQ(trimText(doc.viewLines[0]), "глубоко");
    // The same nesting, but &nbsp; is not defined in plain XML, so the document fails as XML and
    // goes on to the HTML path, where the depth limit applies. Without the entity it would be read
    // as XML and open.
    nested.documents = {{"deep.xhtml", "<html><body>" + deep + "&nbsp;</body></html>"}};
    try {
        openBook(dir, nested);
        ADD_FAILURE() << "opened";
    } catch (const UserError& e) {
        EXPECT_NE(std::string(e.what()).find(
                      "«OEBPS/deep.xhtml» не является правильным XML, а как HTML её элементы "
                      "вложены глубже 1000 уровней"),
                  std::string::npos)
            << e.what();
    }
}

TEST(Epub, TenThousandParts) {
    TempDir dir;
    EpubBuilder many;
    many.stored = true;
    for (int i = 0; i < 10000; ++i)
        many.documents.push_back(
            {"p" + std::to_string(i) + ".xhtml", xhtmlDocument("<p>Часть " + std::to_string(i) + ".</p>")});
    // Each part gives one line, so the count shows that no part was lost or doubled and the last
    // index shows that the final part is in its place.
    const OpenedDocument doc = openBook(dir, many);
    ASSERT_EQ(doc.viewLines.size(), 10000u);
    EXPECT_EQ(doc.viewLines[9999], "    Часть 9999.");
}

// Each damaged or hostile book is refused with a message naming the book and the part.
TEST(Epub, BadBooksAreRefusedNamingTheBookAndThePart) {
    TempDir dir;
    const EpubBuilder good = storyBook(3);
    // patch is a pair of byte strings, old and new, applied to the archive after it is written. It
    // stays empty for cases that can be expressed as a list of parts.
    struct Case {
        std::string what;
        std::vector<ZipPart> parts;
        std::string expected; // a part of the message besides the book's name
        std::pair<std::string, std::string> patch = {};
    };
    // Works on a fresh copy of the good book's parts at each call, so every case differs from a
    // readable book in one respect and changes do not add up.
    auto with = [&](auto change) {
        std::vector<ZipPart> parts = good.parts();
        change(parts);
        return parts;
    };
    // A name that matches no part changes nothing. The book would then open and the case would
    // fail with "opened", so a misspelt name cannot pass unnoticed. The same holds for without
    // below.
    auto replacing = [&](const std::string& name, const std::string& bytes) {
        return with([&](std::vector<ZipPart>& parts) {
            for (auto& p : parts)
                if (p.name == name)
                    p.bytes = bytes;
        });
    };
    auto without = [&](const std::string& name) {
        return with([&](std::vector<ZipPart>& parts) {
            std::erase_if(parts, [&](const ZipPart& p) { return p.name == name; });
        });
    };
    auto adding = [&](ZipPart part) {
        return with([&](std::vector<ZipPart>& parts) { parts.push_back(part); });
    };
    // Lists OEBPS/two.xhtml as encrypted with a real cipher. The part itself stays plain text, so
    // the refusal must come from this list and not from unreadable content.
    const std::string encryption =
        "<encryption xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\" "
        "xmlns:enc=\"http://www.w3.org/2001/04/xmlenc#\"><enc:EncryptedData>"
        "<enc:EncryptionMethod Algorithm=\"http://www.w3.org/2001/04/xmlenc#aes128-cbc\"/>"
        "<enc:CipherData><enc:CipherReference "
        "URI=\"OEBPS/two.xhtml\"/></enc:CipherData></enc:EncryptedData></encryption>";
    // The two size cases are chosen to meet different limits. 100 MB of spaces also packs very
    // tightly, but is over 32 MB and must be reported for its size. The 20 MB of letters stays
    // under that limit, so only the ratio of unpacked to packed size, above 200, can refuse it.
    const std::vector<Case> cases = {
        {"a ZIP that is no EPUB",
         {{"readme.txt", "привет"}},
         "не является книгой EPUB: в архиве нет META-INF/container.xml"},
        {"broken container", replacing("META-INF/container.xml", "<container><rootfiles>"),
         "META-INF/container.xml не является правильным XML"},
        {"container without a package", replacing("META-INF/container.xml", "<container/>"),
         "не указывает на описание книги"},
        {"package missing", without("OEBPS/content.opf"), "нет описания книги «OEBPS/content.opf»"},
        {"broken package", replacing("OEBPS/content.opf", "<package><manifest>"),
         "«OEBPS/content.opf» не является правильным XML"},
        {"spine item missing", without("OEBPS/two.xhtml"), "нет части «OEBPS/two.xhtml» из списка чтения"},
        {"content of 100 MB", replacing("OEBPS/two.xhtml", std::string(100 << 20, ' ')),
         "«OEBPS/two.xhtml» больше 32 МБ"},
        {"ZIP bomb", replacing("OEBPS/two.xhtml", xhtmlDocument(std::string(20 << 20, 'a'))),
         "«OEBPS/two.xhtml» при распаковке больше своего сжатого размера более чем в 200 раз"},
        {"DRM", adding({"META-INF/encryption.xml", encryption}),
         "защищена от копирования (DRM): часть «OEBPS/two.xhtml»"},
        {"climbing name", adding({"../evil.txt", "x"}), "недопустимое имя в архиве «../evil.txt»"},
        {"absolute name", adding({"/etc/evil", "x"}), "недопустимое имя в архиве «/etc/evil»"},
        {"backslash name", adding({"OEBPS\\evil.xhtml", "x"}),
         "недопустимое имя в архиве «OEBPS\\evil.xhtml»"},
        {"duplicate entry",
         adding({"OEBPS/twX.xhtml", "x"}),
         "часть «OEBPS/two.xhtml» встречается в архиве дважды",
         {"OEBPS/twX.xhtml", "OEBPS/two.xhtml"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = dir.path("bad book.epub");
        writeZip(path, c.parts);
        // Makes the duplicate entry: the archive is written with twX and renamed to two
        // afterwards. Both names are 15 bytes long, so the lengths and offsets stored in the ZIP
        // remain right and the repeated name is the only fault.
        if (!c.patch.first.empty())
            patchBytes(path, c.patch.first, c.patch.second);
        // Returning normally is the failure here. An exception of another type is not caught and
        // fails the test too, since a refusal must arrive as a UserError.
        try {
            openDocument(path);
            ADD_FAILURE() << "opened";
        } catch (const UserError& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find(path), std::string::npos) << message;
            EXPECT_NE(message.find(c.expected), std::string::npos) << message;
        }
    }
    // Not a ZIP at all, and a font that is only obfuscated (no DRM).
    writeBytes(dir.path("text.epub"), "просто текст");
    // The inner handler checks the message and then throws again, so that EXPECT_THROW still sees
    // the exception. If nothing is thrown, the outer check fails.
    EXPECT_THROW(
        {
            try {
                openDocument(dir.path("text.epub"));
            } catch (const UserError& e) {
                EXPECT_NE(std::string(e.what()).find("это не ZIP-архив"), std::string::npos) << e.what();
                throw;
            }
        },
        UserError);
    std::string fonts = encryption;
    // 43 is the length of the cipher's identifier, so exactly the attribute value is exchanged.
    // The namespace declared earlier begins the same way but lacks the ending, so find passes over
    // it. The entry still refers to two.xhtml: the algorithm alone turns the refusal into
    // acceptance.
    fonts.replace(fonts.find("http://www.w3.org/2001/04/xmlenc#aes128-cbc"), 43,
                  "http://www.idpf.org/2008/embedding");
    writeZip(dir.path("fonts.epub"), adding({"META-INF/encryption.xml", fonts}));
    EXPECT_NO_THROW(openDocument(dir.path("fonts.epub")));

    // Damaged packed bytes of a part (inflated ahead of its turn): refused, naming it.
    for (const std::string part : {"OEBPS/one.xhtml", "OEBPS/two.xhtml"}) {
        SCOPED_TRACE(part);
        const std::string path = dir.path("damaged.epub");
        good.write(path);
        std::string bytes = readWholeFile(path);
        const std::size_t name = bytes.find(part); // its local header comes first
        ASSERT_NE(name, std::string::npos);
        // Reads an n-byte little-endian number, starting from the highest byte: 2C 01 gives
        // 0x012C, that is 300. The cast to unsigned char keeps bytes from 0x80 up from being
        // sign-extended and spoiling the higher bits.
        auto le = [&](std::size_t at, int n) {
            std::size_t v = 0;
            for (int i = n - 1; i >= 0; --i)
                v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
            return v;
        };
        // A ZIP local header has 30 fixed bytes and then the name, so the header starts 30 bytes
        // before the match. The packed size is at offset 18; a zero there, as when the size is
        // stored after the data, is stopped by the check below.
        const std::size_t header = name - 30, packed = le(header + 18, 4);
        ASSERT_GT(packed, 8u);
        // The data follows the name and the extra field, whose lengths are at offsets 26 and 28.
        // Both are added to the position of the name, which already lies past the fixed bytes.
        const std::size_t data = name + le(header + 26, 2) + le(header + 28, 2);
        // Changes four bytes a third of the way in: for 300 packed bytes, those at 100 to 103.
        // With at least 9 bytes the four stay inside the part, so the headers are untouched and
        // only unpacking can fail. XOR with a nonzero value changes each of them.
        for (std::size_t i = packed / 3; i < packed / 3 + 4; ++i)
            bytes[data + i] = static_cast<char>(bytes[data + i] ^ 0x5A);
        writeBytes(path, bytes);
        try {
            openDocument(path);
            ADD_FAILURE() << "opened";
        } catch (const UserError& e) {
            EXPECT_NE(std::string(e.what()).find("часть «" + part + "» не распаковывается"),
                      std::string::npos)
                << e.what();
        }
    }
}

namespace {

// The words of a text as the status bar separates them, with what the opening of a
// text file normalises (NBSP, the ellipsis) and XML's entities, which an FB2 book keeps
// as written, made the same on both sides. The line "notes" is left out: the FB2
// conversion writes it only where <body name="notes"> stands alone on its line.
std::vector<std::string> wordsOf(const Lines& lines, std::size_t from, std::size_t to) {
    std::vector<std::string> words;
    // The range is half-open, and an end beyond the last line is cut to the text. A start at or
    // past the end gives no words.
    for (std::size_t i = from; i < to && i < lines.size(); ++i) {
        if (lines[i] == "notes")
            continue;
        std::string line = lines[i];
        // The pairs are applied in order, so &amp;lt; first becomes &lt; and then <. Within one
        // pair the search goes on after the inserted text, so &amp;amp; is reduced once, to &amp;,
        // and not to a bare &.
        for (const auto& [a, b] : std::vector<std::pair<std::string, std::string>>{{"\xC2\xA0", " "},
                                                                                   {"\xE2\x80\xA6", "..."},
                                                                                   {"&amp;", "&"},
                                                                                   {"&lt;", "<"},
                                                                                   {"&gt;", ">"},
                                                                                   {"&quot;", "\""},
                                                                                   {"&apos;", "'"}})
            for (auto at = line.find(a); at != std::string::npos; at = line.find(a, at + b.size()))
                line.replace(at, a.size(), b);
        std::string word;
        // The added space ends the last word of the line, which would otherwise be lost.
        for (char c : line + " ") {
            const auto u = static_cast<unsigned char>(c);
            // Going byte by byte does not cut a character, as every byte of a multi-byte UTF-8
            // character is 0x80 or above and the separators are all ASCII. Without the unsigned
            // cast such bytes could be negative and count as spaces. The three dots made from an
            // ellipsis are separators too, so they drop out.
            if (u <= 0x20 || std::string_view("\"'(),./:;[\\]`{}?!-").find(c) != std::string_view::npos) {
                if (!word.empty())
                    words.push_back(std::move(word));
                // A moved-from string has no specified content, so it must be cleared before the
                // next word is collected.
                word.clear();
            } else {
                word += c;
            }
        }
    }
    return words;
}

// The words run together: the FB2 conversion glues the lines of a poem that its book
// writes on one line ("стихиВ этой строфе"), which the EPUB keeps apart.
std::vector<std::string> lettersOf(const Lines& lines, std::size_t from, std::size_t to) {
    // One element for each UTF-8 character, with the borders between words gone: "стихи" and "В"
    // give the same six letters as "стихиВ". Punctuation and spaces were already removed by
    // wordsOf, so a difference in those alone is not found.
    std::vector<std::string> letters;
    for (const auto& word : wordsOf(lines, from, to)) {
        std::size_t i = 0;
        while (i < word.size()) {
            const std::size_t start = i;
            // Called only to move i past one character; its result is not used. The loop ends only
            // if i moves forward at each call.
            decodeUtf8(word, i);
            letters.push_back(word.substr(start, i - start));
        }
    }
    return letters;
}

// Where two word lists part, with the words around: empty when they are the same.
std::string firstDifference(const std::vector<std::string>& epub, const std::vector<std::string>& fb2) {
    // Stops at the first unequal element or at the end of the shorter list. Only when both lists
    // end there are they the same, so a list that is merely a beginning of the other still counts
    // as different.
    std::size_t i = 0;
    while (i < epub.size() && i < fb2.size() && epub[i] == fb2[i])
        ++i;
    if (i == epub.size() && i == fb2.size())
        return {};
    auto around = [i](const std::vector<std::string>& words) {
        std::string out;
        // Shows up to five elements before the difference and seven after it, with "|" before the
        // differing one. The test against 5 keeps the unsigned subtraction from wrapping near the
        // start. A list that has already ended shows just its last elements and no mark.
        for (std::size_t k = i >= 5 ? i - 5 : 0; k < words.size() && k < i + 8; ++k)
            out += (k == i ? "|" : "") + words[k] + " ";
        return out;
    };
    return "word " + std::to_string(i) + ": EPUB " + around(epub) + " / FB2 " + around(fb2);
}

} // namespace

// The corpus FB2 books written as EPUB 2 and EPUB 3 read with the same words in the
// same order, chapter by chapter, with the same chapter titles and tags.
TEST(EpubCorpus, SameBookAsFb2AndAsEpub) {
    const std::filesystem::path corpus = std::filesystem::path(AKC_SHARED_DIR) / "corpus" / "fb2";
    if (!std::filesystem::is_directory(corpus))
        GTEST_SKIP() << "no corpus at " << corpus;
    TempDir dir;
    for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
        const OpenedDocument fb2 = openDocument(entry.path().string());
        // A book without chapters would leave little to compare, so it counts as a failure of the
        // corpus or of the FB2 reading.
        ASSERT_FALSE(fb2.book.chapters.empty());
        for (int version : {2, 3}) {
            SCOPED_TRACE(entry.path().filename().string() + " EPUB " + std::to_string(version));
            const OpenedDocument epub =
                openBook(dir, Fb2ToEpub::convert(readBytes(entry.path().string()), version));
            EXPECT_EQ(epub.book.metadata.title, fb2.book.metadata.title);
            EXPECT_EQ(epub.book.metadata.authors, fb2.book.metadata.authors);
            EXPECT_EQ(epub.book.metadata.cover.bytes, fb2.book.metadata.cover.bytes);
            // This must stop the test, not just report: equal title lists mean equal numbers of
            // chapters, and the loop below indexes the EPUB's bounds with a count taken from the
            // FB2 book.
            ASSERT_EQ(firstDifference(titlesOf(epub.book.chapters), titlesOf(fb2.book.chapters)), "");
            // The text before the first chapter, then each chapter's.
            auto bounds = [](const OpenedDocument& d) {
                std::vector<std::size_t> b{0};
                for (const auto& c : d.book.chapters)
                    b.push_back(c.line);
                b.push_back(d.viewLines.size());
                return b;
            };
            const auto fb2Bounds = bounds(fb2), epubBounds = bounds(epub);
            // Range 0 is the text before the first chapter and range k belongs to chapter k - 1,
            // which is why the trace below takes its title from there. Comparing range by range
            // also catches text that has moved across a chapter border.
            for (std::size_t k = 0; k + 1 < fb2Bounds.size(); ++k) {
                SCOPED_TRACE(k == 0 ? std::string("before the chapters") : fb2.book.chapters[k - 1].title);
                EXPECT_EQ(firstDifference(lettersOf(epub.viewLines, epubBounds[k], epubBounds[k + 1]),
                                          lettersOf(fb2.viewLines, fb2Bounds[k], fb2Bounds[k + 1])),
                          "");
            }
        }
    }
}

// Inputs built to hurt: nesting, entities, a huge file, a huge line; and the inputs the
// fuzz targets found (their fixtures are under tests/data/document).
#include "big_input.h"
#include "core/document/document.h"
#include "core/document/fb2.h"
#include "core/text/encoding.h"
#include "core/text/error.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

using namespace akc;
using akc::test::TempDir;

namespace {

std::string fixture(const std::string& name) {
    return std::string(AKC_TEST_DATA_DIR) + "/document/" + name;
}

std::string messageOf(const std::string& path) {
    try {
        openDocument(path);
    } catch (const UserError& e) {
        return e.what();
    }
    return "(no error)";
}

} // namespace

// Nesting far deeper than any stack could recurse through opens, on one line or many.
TEST(InputLimits, DeepFb2NestingDoesNotRecurse) {
    constexpr int kDepth = 200'000;
    for (const char* sep : {"", "\n"}) {
        std::string book =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<FictionBook><description><title-info>"
            "<annotation>";
        for (int i = 0; i < kDepth; ++i)
            (book += "<p>") += sep;
        book += "глубоко";
        for (int i = 0; i < kDepth; ++i)
            (book += "</p>") += sep;
        book +=
            "</annotation></title-info></description>\n<body>\n<section><p>Текст.</p></section>\n</body>\n"
            "</FictionBook>\n";
        Lines lines = OpenFb2Bytes(book);
        std::string text = joinLines(lines);
        EXPECT_NE(text.find("глубоко"), std::string::npos) << "separator size " << std::strlen(sep);
    }
}

// Entities of a document type are not expanded: ten levels of ten-fold references stay
// a few hundred bytes instead of ten thousand million.
TEST(InputLimits, EntityExpansionCannotBlowUp) {
    std::string book = "<?xml version=\"1.0\"?>\n<!DOCTYPE FictionBook [\n<!ENTITY a0 \"ха\">\n";
    for (int level = 1; level <= 10; ++level) {
        book += "<!ENTITY a" + std::to_string(level) + " \"";
        for (int k = 0; k < 10; ++k)
            book += "&a" + std::to_string(level - 1) + ";";
        book += "\">\n";
    }
    book += "]>\n<FictionBook>\n<body>\n<section><p>&a10;</p></section>\n</body>\n</FictionBook>\n";
    try {
        Lines lines = OpenFb2Bytes(book);
        EXPECT_LT(joinLines(lines).size(), book.size());
    } catch (const UserError& e) {
        EXPECT_EQ(std::string(e.what()), kNotFb2Message);
    }
}

// A 1 GB book of either kind is refused by its size, stated in the message, and never
// read into memory.
TEST(InputLimits, HugeBookRefusedBeforeItIsRead) {
    TempDir dir;
    const long before = akc::test::peakRssMb();
    for (const char* name : {"книга.txt", "книга.fb2"}) {
        const std::string path = dir.write(name, "");
        akc::test::makeSparseFile(path, std::uint64_t(1) << 30);
        EXPECT_EQ(messageOf(path),
                  "Файл " + path + " слишком велик: программа читает файлы размером не более 256 МБ.");
    }
    EXPECT_LT(akc::test::peakRssMb() - before, 100);
}

// A line of 50 MB is cut without losing a byte (bench_open_document's
// BM_PrepareTextOneLine shows the time growing linearly up to this size).
TEST(InputLimits, FiftyMegabyteLineCutWhole) {
    std::string line;
    line.reserve((50u << 20) + 64);
    while (line.size() < (50u << 20))
        line += "Князь Андрей, не глядя на неё, сказал; она молчала. ";
    const Lines pieces = PrepareText(Lines{line}, true);
    std::size_t bytes = 0, longest = 0;
    for (const auto& p : pieces) {
        bytes += p.size();
        longest = std::max(longest, codePointCount(p));
    }
    EXPECT_EQ(bytes, line.size());
    EXPECT_LE(longest, 1024u);
    EXPECT_EQ(pieces.front(), line.substr(0, pieces.front().size()));
    EXPECT_EQ(pieces.back(), line.substr(line.size() - pieces.back().size()));
}

// Found by the document fuzz target: big-endian UTF-16 was kept as raw bytes, NULs between
// the letters; saved and opened again it no longer was the same text.
TEST(FuzzFound, BigEndianUtf16DecodedAndReopensTheSame) {
    OpenedDocument doc = openDocument(fixture("ucs2be.txt"));
    EXPECT_EQ(doc.encodingLabel, "ucs2be");
    EXPECT_EQ(doc.viewLines, Lines{"Замок на двери."});
    TempDir dir;
    const std::string saved = dir.path("saved.txt");
    saveDocument(saved, joinLines(doc.viewLines), chooseSaveEncoding(1, doc.encodingLabel));
    EXPECT_EQ(openDocument(saved).viewLines, doc.viewLines);
}

// Found by the EPUB fuzz target: the archive's directory stated a packed size of 3.7 GB
// for a part of a 2.5 KB book, and that much was allocated to read it.
TEST(FuzzFound, PackedSizeBeyondTheArchiveIsDamage) {
    EXPECT_NE(messageOf(fixture("packed-size-beyond-archive.epub"))
                  .find("часть «OEBPS/content.opf» не распаковывается"),
              std::string::npos);
}

// Found by the document fuzz target: a UTF-16 text holding NUL characters opened, but
// once saved its NULs sat near the start and the saved file was refused. A NUL anywhere
// (in an 8-bit file past its first 8 KB too) now refuses the file when it is opened.
TEST(FuzzFound, NulCharacterAnywhereRefusesTheFile) {
    TempDir dir;
    std::string late(10'000, 'a');
    late += '\0';
    for (const std::string& path : {fixture("utf16be-nul.txt"), dir.write("late.txt", late),
                                    dir.write("u16.txt", std::string("\xFF\xFE"
                                                                     "a\0\0\0b\0",
                                                                     8))})
        EXPECT_NE(messageOf(path).find("не похож на текстовый: в нём есть нулевые байты"), std::string::npos)
            << path;
    // A NUL byte that is half of a UTF-16 letter is not a NUL character.
    EXPECT_EQ(openDocument(dir.write("ok.txt", std::string("\xFF\xFE"
                                                           "a\0\x00\x04",
                                                           6)))
                  .viewLines,
              Lines{"aЀ"});
}

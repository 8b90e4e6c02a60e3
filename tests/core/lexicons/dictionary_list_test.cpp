// Dictionary list files.
#include "core/lexicons/dictionary_list.h"
#include "core/text/error.h"

#include "temp_dir.h"

#include <gtest/gtest.h>

using namespace akc;
using akc::test::TempDir;

TEST(DictionaryList, WrittenWithCrLfAndReadBackInEveryEncoding) {
    TempDir dir;
    const Lines paths{"/home/u/Словари/ru.pls", "/home/u/b c.pls"};
    writeDictionaryList(dir.path("a.lst"), paths);
    EXPECT_EQ(TempDir::read(dir.path("a.lst")), "/home/u/Словари/ru.pls\r\n/home/u/b c.pls\r\n");
    EXPECT_EQ(readDictionaryList(dir.path("a.lst")), paths);

    struct Case {
        const char* what;
        std::string bytes;
        Lines expected;
    };
    const std::string utf16 = std::string("\xFF\xFE/\0\x44\x04\r\0\n\0x\0", 12);
    const Case cases[] = {
        {"byte-order mark", "\xEF\xBB\xBF/a.pls\n/b.pls", {"/a.pls", "/b.pls"}},
        {"UTF-16LE", utf16, {"/ф", "x"}},
        {"Windows-1251", "/\xF4.pls\r/b.pls\r\n", {"/ф.pls", "/b.pls"}},
        {"blank lines give no entry", "\r\n/a.pls\r\n  \r\n\r\n", {"/a.pls"}},
        {"empty file", "", {}},
        // Found by the list fuzz target: the bytes after a UTF-8 mark were kept unchecked,
        // so the list gave a path that was not text and read back as another path.
        {"mark before Windows-1251", "\xEF\xBB\xBF/\xF4.pls", {"/ф.pls"}},
        // ... and a mark repeated after the first stayed in the first path until saved.
        {"two UTF-8 marks", "\xEF\xBB\xBF\xEF\xBB\xBF/a.pls", {"/a.pls"}},
        {"two UTF-16 marks", std::string("\xFF\xFE\xFF\xFE/\0", 6), {"/"}},
        {"marks on later lines", "/a.pls\n\xEF\xBB\xBF/b.pls\n\xEF\xBB\xBF\n", {"/a.pls", "/b.pls"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parseDictionaryList(c.bytes), c.expected) << c.what;

    EXPECT_THROW(readDictionaryList(dir.path("missing.lst")), UserError);
}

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
    };
    for (const auto& c : cases)
        EXPECT_EQ(parseDictionaryList(c.bytes), c.expected) << c.what;

    EXPECT_THROW(readDictionaryList(dir.path("missing.lst")), UserError);
}

/*
 * Checks path-name helpers on literal strings, then whole-file reading and atomic writing on real
 * files in a temporary directory. The second test runs in order on one file: later steps rely on
 * what earlier writes left there.
 */
#include "core/text/error.h"
#include "core/text/fileio.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

using namespace akc;
using akc::test::TempDir;

TEST(FileNames, ExtensionsAndNames) {
    struct Case {
        // Only the last dot of the final component counts: "/a.b/book" has no extension, while
        // ".hidden" is all extension and becomes ".omo".
        std::string path, omo, name, ext;
    } cases[] = {
        {"/книги/Война.TXT", "/книги/Война.omo", "Война.TXT", ".txt"},
        {"/книги/book", "/книги/book.omo", "book", ""},
        {"/a.b/book", "/a.b/book.omo", "book", ""},
        {"book.tar.fb2", "book.tar.omo", "book.tar.fb2", ".fb2"},
        {"/x/.hidden", "/x/.omo", ".hidden", ".hidden"},
        {"/x/Книга.FB2", "/x/Книга.omo", "Книга.FB2", ".fb2"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(changeFileExt(c.path, ".omo"), c.omo) << c.path;
        EXPECT_EQ(extractFileName(c.path), c.name) << c.path;
        EXPECT_EQ(lowerFileExt(c.path), c.ext) << c.path;
    }
}

TEST(FileIo, ReadWriteAndErrors) {
    TempDir dir;
    const std::string file = dir.path("данные.bin");
    // The explicit length 5 keeps the zero byte; without it the string would end after "a".
    const std::string bytes = std::string("a\0b\r\n", 5) + std::string(200000, 'z');
    writeFileAtomic(file, bytes);
    EXPECT_TRUE(fileExists(file));
    EXPECT_EQ(readWholeFile(file), bytes);
    writeFileAtomic(file, "");
    EXPECT_EQ(readWholeFile(file), "");

    EXPECT_FALSE(fileExists(dir.path("")));
    EXPECT_FALSE(fileExists(dir.path("нет")));
    EXPECT_THROW(readWholeFile(dir.path("нет")), UserError);
    EXPECT_THROW(readWholeFile(dir.path("")), UserError);
    EXPECT_THROW(writeFileAtomic(dir.path("нет/файл.txt"), "x"), UserError);
    EXPECT_THROW(writeFileAtomic(dir.path(""), "x"), UserError);

    // A name at the length limit leaves no room for a suffix on the temporary file.
    const std::string longName = dir.path(std::string(250, 'n') + ".txt");
    // The name is 250 + 4 = 254 bytes, and common file systems allow 255.
    writeFileAtomic(longName, "длинное имя");
    EXPECT_EQ(readWholeFile(longName), "длинное имя");

    // A symbolic link stays a link; the file it names gets the new text.
    std::filesystem::create_symlink(file, dir.path("link.txt"));
    writeFileAtomic(dir.path("link.txt"), "через ссылку");
    EXPECT_TRUE(std::filesystem::is_symlink(dir.path("link.txt")));
    // Read by its own path, since replacing the link itself would leave this file empty from the
    // earlier write.
    EXPECT_EQ(readWholeFile(file), "через ссылку");
}

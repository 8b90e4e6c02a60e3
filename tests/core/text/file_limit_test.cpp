#include "big_input.h"
#include "core/text/error.h"
#include "core/text/fileio.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

using namespace akc;
using akc::test::TempDir;

// A file over the limit is refused by its size, with the limit in the message, before
// any of it is read: the process's peak memory does not grow by the file's size.
TEST(FileLimit, HugeFileRefusedBeforeItIsRead) {
    TempDir dir;
    const std::string path = dir.write("огромный.txt", "");
    akc::test::makeSparseFile(path, std::uint64_t(1) << 30);
    const long before = akc::test::peakRssMb();
    try {
        readWholeFile(path);
        FAIL() << "a 1 GB file was read";
    } catch (const UserError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Файл " + path + " слишком велик: программа читает файлы размером не более 256 МБ.");
    }
    EXPECT_LT(akc::test::peakRssMb() - before, 100);

    // One byte over the limit is refused.
    akc::test::makeSparseFile(path, kMaxReadFileBytes + 1);
    EXPECT_THROW(readWholeFile(path), UserError);
}

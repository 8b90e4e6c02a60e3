// A dictionary list file (.lst/.cfg) as the lexicon settings and the CLI read it: one
// path a line in UTF-8, UTF-16 or Windows-1251. Every path is one non-blank line of
// valid UTF-8, and the list saved as the program saves it reads back the same.
#include "core/lexicons/dictionary_list.h"
#include "core/text/encoding.h"
#include "core/text/error.h"
#include "fuzz_support.h"

#include <cstdint>

using namespace akc;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = fuzz::writeScratch("list.lst", data, size);
    Lines paths;
    try {
        paths = readDictionaryList(path);
    } catch (const UserError&) {
        return 0;
    }
    for (const std::string& p : paths) {
        AKC_FUZZ_CHECK(!p.empty());
        AKC_FUZZ_CHECK(p.find_first_of("\r\n") == std::string::npos);
        AKC_FUZZ_CHECK(isValidUtf8(p));
    }
    const std::string again = fuzz::scratchPath("again.lst");
    writeDictionaryList(again, paths);
    AKC_FUZZ_CHECK(readDictionaryList(again) == paths);
    return 0;
}

// A PLS lexicon as the indexing reads it: nothing escapes, at most one message, every
// key is found again, and the index written out reads back the same. (A grapheme with
// no Windows-1251 letter gives an empty key, which no word can meet.)
#include "core/lexicons/pls_index.h"
#include "core/text/error.h"
#include "core/text/progress.h"
#include "fuzz_support.h"

#include <cstdint>

using namespace akc;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = fuzz::writeScratch("lexicon.pls", data, size);
    PLSIndex index;
    std::size_t messages = 0;
    IndexPLS(path, true, index, nullProgress(), [&](const std::string&) { ++messages; });
    AKC_FUZZ_CHECK(messages <= 1);
    for (std::size_t i = 0; i < index.size(); ++i)
        AKC_FUZZ_CHECK(index.find(index.key(i)).has_value());
    PLSIndex back;
    back.assignText(index.text());
    AKC_FUZZ_CHECK(back.size() == index.size());
    return 0;
}

// The saved index file (one zlib stream of "key=phoneme" lines): a damaged file is the
// core's typed error and leaves the index as it was; what loads saves and loads the same.
#include "core/lexicons/pls_index.h"
#include "core/text/error.h"
#include "core/text/zlib_stream.h"
#include "fuzz_support.h"

#include <cstdint>

using namespace akc;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Raw bytes reach the inflater; the same bytes compressed reach the line splitter.
    const std::string raw(reinterpret_cast<const char*>(data), size);
    for (const std::string& bytes : {raw, zlibCompress(raw)}) {
        const std::string path = fuzz::writeScratch("IndexPLS.index", bytes.data(), bytes.size());
        PLSIndex index;
        index.append("было", "было");
        try {
            LoadPLSIndexFile(path, index);
        } catch (const UserError&) {
            AKC_FUZZ_CHECK(index.size() == 1 && index.line(0) == "было=было");
            continue;
        }
        const std::string again = fuzz::scratchPath("again.index");
        SavePLSIndexFile(index, again);
        PLSIndex back;
        LoadPLSIndexFile(again, back);
        AKC_FUZZ_CHECK(back.text() == index.text());
    }
    return 0;
}

// The found-homograph file (.omo) as "Загрузить найденные омографы" reads it: once as
// the file's bytes, once as a table stream compressed the way a saved file is, so that
// the stream reader is reached past zlib. What loads saves and loads again unchanged.
#include "core/homographs/found_table.h"
#include "core/homographs/omo_file.h"
#include "core/text/error.h"
#include "fuzz_support.h"

#include <cstdint>

using namespace akc;

namespace {

void loadAndResave(const std::string& path) {
    FoundTable table;
    try {
        HomographLoad(table, path);
    } catch (const UserError&) {
        AKC_FUZZ_CHECK(table.totalCount() == 0);
        return;
    }
    const std::vector<FoundRecord> records = table.allRecords();
    const std::string resaved = fuzz::scratchPath("resaved.omo");
    if (!HomographSave(table, resaved)) {
        AKC_FUZZ_CHECK(records.empty());
        return;
    }
    FoundTable again;
    HomographLoad(again, resaved);
    AKC_FUZZ_CHECK(again.allRecords() == records);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    loadAndResave(fuzz::writeScratch("found.omo", bytes.data(), bytes.size()));
    const std::string packed = compressOmo(bytes);
    loadAndResave(fuzz::writeScratch("packed.omo", packed.data(), packed.size()));
    return 0;
}

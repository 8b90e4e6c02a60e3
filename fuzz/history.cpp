// The recent-files list (History.ini) as read at start and written at close.
#include "core/document/recent_files.h"
#include "core/text/encoding.h"
#include "core/text/error.h"
#include "fuzz_support.h"

#include <cstdint>
#include <set>

using namespace akc;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = fuzz::writeScratch("History.ini", data, size);
    RecentFiles recent;
    recent.load(path);
    const auto items = recent.items();
    AKC_FUZZ_CHECK(items.size() <= RecentFiles::kMaxItems);
    std::set<std::string> seen;
    for (const auto& item : items) {
        AKC_FUZZ_CHECK(!item.empty() && item.find_first_of("\r\n") == std::string::npos);
        AKC_FUZZ_CHECK(seen.insert(toLowerUtf8(item)).second);
    }
    // Written at close over the same file (other sections kept) and read again.
    recent.save(path);
    RecentFiles again;
    again.load(path);
    AKC_FUZZ_CHECK(again.items() == items);
    return 0;
}

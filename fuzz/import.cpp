// The homograph list exported by the other reader program, imported into a table that
// already holds a record, as "Импорт из txt-файла" does.
#include "core/homographs/cleanup.h"
#include "core/homographs/found_table.h"
#include "core/text/error.h"
#include "core/text/progress.h"
#include "fuzz_support.h"

#include <cstdint>

using namespace akc;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = fuzz::writeScratch("list.txt", data, size);
    FoundTable table;
    FoundRecord kept;
    kept.omograph = "замок";
    kept.phrase = "Он открыл замок.";
    table.assign({kept});
    const ImportResult result = importHomographList(table, path, nullProgress());
    AKC_FUZZ_CHECK(result.errorMessage.empty());
    const auto& records = table.allRecords();
    // The earlier record stays first; every record left still holds its homograph.
    AKC_FUZZ_CHECK(!records.empty() && records[0] == kept);
    AKC_FUZZ_CHECK(result.FoundEntries.size() == records.size());
    for (std::size_t i = 0; i < records.size(); ++i) {
        AKC_FUZZ_CHECK(!isProcessed(records[i]));
        AKC_FUZZ_CHECK(result.FoundEntries[i] == records[i].omograph);
        AKC_FUZZ_CHECK(records[i].omograph.size() <= kOmographBytes &&
                       records[i].phrase.size() <= kPhraseBytes);
    }
    AKC_FUZZ_CHECK(result.statusText == "Необработано: " + std::to_string(records.size()));
    return 0;
}

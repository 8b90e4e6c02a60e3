// The homograph dictionary (.hmg) as the program loads it, then a search with it over a
// text made of its own keys, so that every key also goes through the search.
#include "core/homographs/dictionary.h"
#include "core/homographs/found_table.h"
#include "core/homographs/search.h"
#include "core/text/encoding.h"
#include "core/text/error.h"
#include "core/text/progress.h"
#include "fuzz_support.h"

#include <algorithm>
#include <cstdint>
#include <set>

using namespace akc;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = fuzz::writeScratch("dict.hmg", data, size);
    HomographDictionary dict;
    const DictionaryLoadResult loaded = LoadHomographsList(dict, path);
    // A file that can be read always loads.
    AKC_FUZZ_CHECK(loaded.ok && loaded.errorMessage.empty());

    std::set<std::string> keys;
    std::string text;
    const auto& entries = dict.entries();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        AKC_FUZZ_CHECK(entries[i].find('=') != std::string::npos);
        if (i > 0)
            AKC_FUZZ_CHECK(toLowerUtf8(entries[i - 1]) < toLowerUtf8(entries[i]));
        const std::string key(homographKey(entries[i]));
        keys.insert(std::string(cutToBytes(key, kOmographBytes))); // as a record holds it
        text += key + " и " + key + ".\r\n";
    }

    FoundTable table;
    try {
        for (SearchMode mode : {SearchMode::All, SearchMode::OnePass}) {
            SearchCommandResult found = runHomographSearch(dict, text, mode, 3, table, nullProgress());
            AKC_FUZZ_CHECK(!found.cancelled);
            for (const auto& r : table.allRecords()) {
                AKC_FUZZ_CHECK(keys.count(r.omograph) == 1);
                AKC_FUZZ_CHECK(r.phrase.size() <= kPhraseBytes);
            }
        }
    } catch (const UserError&) {
    }
    return 0;
}

// The XML settings file as the program reads it at start; what loads is written and
// read back unchanged.
#include "core/settings/settings_store.h"
#include "core/text/error.h"
#include "fuzz_support.h"

#include <cstdint>

using namespace akc;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = fuzz::writeScratch("akcentum.xml", data, size);
    SettingsStore store;
    if (!store.loadFromFile(path)) {
        AKC_FUZZ_CHECK(store.empty());
        return 0;
    }
    // Every typed getter copes with whatever text an entry holds.
    for (const auto& name : store.sectionNames()) {
        for (const auto& [key, value] : *store.section(name)) {
            (void)store.getInt(name, key);
            (void)store.getBool(name, key);
            (void)store.getColor(name, key);
            // An entry without text reads as an empty list too.
            AKC_FUZZ_CHECK(store.getList(name, key).has_value() == (value.isList || value.text.empty()));
        }
    }
    const std::string xml = store.toXml();
    SettingsStore again;
    AKC_FUZZ_CHECK(again.loadFromString(xml));
    AKC_FUZZ_CHECK(again.toXml() == xml);
    return 0;
}

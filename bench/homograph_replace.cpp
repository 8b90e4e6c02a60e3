// Replacement mode "все" over one homograph with thousands of occurrences: the time
// must grow linearly with the text.
#include "core/homographs/dictionary.h"
#include "core/homographs/found_table.h"
#include "core/homographs/pattern_template.h"
#include "core/homographs/replace.h"
#include "core/homographs/search.h"
#include "core/text/progress.h"

#include <benchmark/benchmark.h>

#include "support/warm_heap_main.h"

namespace {

// n paragraphs, each holding "замок" twice among other words.
std::string bookOf(std::size_t paragraphs) {
    std::string text;
    for (std::size_t i = 0; i < paragraphs; ++i) {
        if (i)
            text += "\r\n";
        text += "Князь Андрей подошёл к воротам, где висел старый замок, и долго смотрел на него. ";
        text += "Потом он открыл замок ключом № " + std::to_string(i) + " и вошёл в тёмный двор усадьбы.";
    }
    return text;
}

void BM_ReplaceAll(benchmark::State& state) {
    const auto paragraphs = static_cast<std::size_t>(state.range(0));
    const std::string text = bookOf(paragraphs);
    akc::HomographDictionary dict;
    dict.assign({"замок=за́мок,замо́к", "ключом=ключо́м"});
    akc::FoundTable searched;
    akc::SearchHomographs(dict, text, true, 3, searched, akc::nullProgress());
    akc::CalcRange(searched);
    searched.setFilter({true, "замок", akc::FrequencyRule::None, 0});
    searched.setFiltered(true);
    const auto variants = dict.variants("замок");
    const akc::PatternParts pattern = akc::splitPatternTemplate(akc::DefaultPatternTemplate);
    std::size_t records = searched.recordCount();
    for (auto _ : state) {
        state.PauseTiming();
        akc::FoundTable table = searched;
        std::string doc = text;
        state.ResumeTiming();
        akc::ReplaceCommand(doc, table, pattern, variants, akc::ReplaceMode::All, 2, false,
                            akc::nullProgress());
        benchmark::DoNotOptimize(doc.data());
    }
    state.counters["records"] = static_cast<double>(records);
    state.counters["MB"] = static_cast<double>(text.size()) / 1e6;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ReplaceAll)->Arg(2500)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return akc::bench::runWarmHeap(argc, argv);
}

// The suggested variants on War and Peace against the homograph search they follow:
// the search with the default dictionary, the records' places, the whole suggestion run
// (Apertium's analyser and grammar as child processes), and the fixed cost of starting
// the two programs, which is all that running them in our process would save.
#include "core/homographs/suggest.h"
#include "core/document/document.h"
#include "core/homographs/dictionary.h"
#include "core/homographs/search.h"
#include "core/text/progress.h"

#include <benchmark/benchmark.h>

#include "support/warm_heap_main.h"
#include <filesystem>

namespace {

// Times the steps from finding homographs in the novel to suggesting a variant for each, and the
// start of the external programs on its own. The dictionary, the stressed forms and the found
// records are prepared once and shared, so locating and suggesting are measured without the search
// that supplies their records. Every benchmark passes through ready(), which makes that
// preparation happen before the timed loop.
const std::string kBook =
    std::string(AKC_SHARED_DIR) + "/corpus/txt/tolstoy-war-and-peace-vol1-2.utf8bom.txt";
const std::string kData = std::string(AKC_DATA_DIR) + "/";

struct Inputs {
    bool ok = false;
    std::string text;
    akc::HomographDictionary dict;
    akc::StressedForms forms;
    std::vector<akc::FoundRecord> records;
};

const Inputs& inputs() {
    static Inputs in = [] {
        Inputs i;
        if (!std::filesystem::exists(kBook))
            return i;
        i.text = akc::joinLines(akc::openDocument(kBook).viewLines);
        // ok takes the outcome of the dictionary load, so a book without a readable dictionary is
        // skipped as well.
        i.ok = akc::LoadHomographsList(i.dict, kData + "all_omographs.hmg").ok;
        i.forms = akc::loadStressedForms(kData);
        akc::FoundTable table;
        // The benchmarks below that take these records pass the same true and 3 along with them,
        // and the values should be changed together.
        akc::SearchHomographs(i.dict, i.text, true, 3, table, akc::nullProgress());
        i.records = table.allRecords();
        return i;
    }();
    return in;
}

// An empty reason means that Apertium can be used. The test guards all the benchmarks, so the
// plain search is skipped too where the programs are unavailable.
bool ready(benchmark::State& state) {
    if (!inputs().ok) {
        state.SkipWithError("no corpus book or dictionary");
        return false;
    }
    if (const auto why = akc::ApertiumAnalyser(akc::defaultApertiumSetup()).unavailableReason();
        !why.empty()) {
        state.SkipWithError(why.c_str());
        return false;
    }
    return true;
}

void BM_SearchHomographs(benchmark::State& state) {
    if (!ready(state))
        return;
    for (auto _ : state) {
        akc::FoundTable table;
        akc::runHomographSearch(inputs().dict, inputs().text, akc::SearchMode::All, 3, table,
                                akc::nullProgress());
        benchmark::DoNotOptimize(table.totalCount());
    }
    // Counts the records of the shared inputs, not those of the tables filled in the loop.
    state.counters["records"] = static_cast<double>(inputs().records.size());
}
BENCHMARK(BM_SearchHomographs)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LocateRecords(benchmark::State& state) {
    if (!ready(state))
        return;
    for (auto _ : state)
        benchmark::DoNotOptimize(akc::locateRecords(inputs().text, inputs().records, true, 3));
}
BENCHMARK(BM_LocateRecords)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SuggestVariants(benchmark::State& state) {
    if (!ready(state))
        return;
    // Made before the loop, so constructing the analyser object is not timed.
    const akc::ApertiumAnalyser analyser(akc::defaultApertiumSetup());
    std::size_t given = 0;
    for (auto _ : state) {
        auto run = akc::suggestVariants(inputs().dict, inputs().forms, inputs().text, inputs().records, true,
                                        3, analyser, akc::nullProgress());
        // Reset on each pass, so the counter shows one run and not the sum of three. A suggestion
        // with variant 0 is not counted: variants 0, 2 and 1 give 2.
        given = 0;
        for (const auto& s : run.suggestions)
            given += s.variant != 0;
        if (!run.unavailable.empty())
            state.SkipWithError(run.unavailable.c_str());
    }
    state.counters["suggested"] = static_cast<double>(given);
}
BENCHMARK(BM_SuggestVariants)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// Both programs started on one short sentence: loading the analyser's transducer and
// the grammar, and the pipes.
void BM_AnalyserStart(benchmark::State& state) {
    if (!ready(state))
        return;
    const akc::ApertiumAnalyser analyser(akc::defaultApertiumSetup());
    for (auto _ : state) {
        auto analysed = analyser.analyse({"Из дома вышли все."}, akc::nullProgress());
        // The grammar step takes the analyser's output streams, so the two run one after the other
        // and the time is their sum.
        auto chosen = analyser.disambiguate(analysed.streams, akc::nullProgress());
        benchmark::DoNotOptimize(chosen.streams.size());
    }
}
BENCHMARK(BM_AnalyserStart)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

} // namespace

int main(int argc, char** argv) {
    // The heap settings are made before any benchmark runs, and so before inputs() loads the book
    // and the dictionary. BENCHMARK_MAIN would leave them out.
    return akc::bench::runWarmHeap(argc, argv);
}

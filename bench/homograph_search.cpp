// The homograph search on the corpus book with the 10,757-entry dictionary, against
// the plain line scan it replaces and against one tokenising pass over the book.
#include "core/document/document.h"
#include "core/homographs/dictionary.h"
#include "core/homographs/search.h"
#include "core/text/delimiters.h"
#include "core/text/encoding.h"
#include "core/text/progress.h"
#include "core/text/words.h"
#include "search_reference.h"

#include <benchmark/benchmark.h>

#include "support/warm_heap_main.h"
#include <filesystem>

namespace {

// Times a homograph search, a reference search and three plainer passes over one shared text held
// in memory. Each benchmark calls ready() before its loop, which makes inputs() load the book and
// dictionary on first use, so file reading and parsing stay out of the measured time. The two
// paths below are built from this string, so it must stay above them: these constants are
// initialised in order of definition.
const std::string kCorpus = std::string(AKC_SHARED_DIR) + "/corpus";
const std::string kBook = kCorpus + "/txt/tolstoy-war-and-peace-vol1-2.utf8bom.txt";
const std::string kDict = kCorpus + "/hmg/homographs-russian_g2p.hmg";

// ok stays false unless both files exist and the dictionary loads; text and dict are meant to be
// read only after ready() has returned true.
struct Inputs {
    bool ok = false;
    std::string text;
    akc::HomographDictionary dict;
};

const Inputs& inputs() {
    // A function-local static runs its initialiser once, so all benchmarks share this copy and
    // must leave it unchanged.
    static Inputs in = [] {
        Inputs i;
        if (!std::filesystem::exists(kBook) || !std::filesystem::exists(kDict))
            return i;
        i.text = akc::joinLines(akc::openDocument(kBook).viewLines);
        i.ok = akc::LoadHomographsList(i.dict, kDict).ok;
        return i;
    }();
    return in;
}

// On false the caller has to return at once; the missing corpus then shows as an error instead of
// a very fast time on empty text.
bool ready(benchmark::State& state) {
    if (inputs().ok)
        return true;
    state.SkipWithError("no corpus book or dictionary");
    return false;
}

void BM_SearchHomographs(benchmark::State& state) {
    if (!ready(state))
        return;
    const bool ignoreCase = state.range(0) != 0;
    std::size_t records = 0;
    for (auto _ : state) {
        // A new table each round keeps records from adding up across iterations; building and
        // freeing it counts in the time.
        akc::FoundTable table;
        akc::SearchHomographs(inputs().dict, inputs().text, ignoreCase, 3, table, akc::nullProgress());
        records = table.totalCount();
        benchmark::DoNotOptimize(records);
    }
    state.counters["records"] = static_cast<double>(records);
}
BENCHMARK(BM_SearchHomographs)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_SearchHomographsReference(benchmark::State& state) {
    if (!ready(state))
        return;
    const bool ignoreCase = state.range(0) != 0;
    std::size_t records = 0;
    for (auto _ : state) {
        // Takes the same text, case flag and 3 as BM_SearchHomographs, so times and record counts
        // can be compared for equal arguments.
        auto r = akc::SearchHomographsReference(inputs().dict, inputs().text, ignoreCase, 3);
        records = r.size();
        benchmark::DoNotOptimize(records);
    }
    state.counters["records"] = static_cast<double>(records);
}
// Two fixed iterations bound the run time, whatever one scan costs.
BENCHMARK(BM_SearchHomographsReference)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(2);

// One tokenising pass: the distinct words of the book into a sorted set (ExtractAllWords).
void BM_ExtractAllWords(benchmark::State& state) {
    if (!ready(state))
        return;
    // Declared outside the loop because its size is reported afterwards.
    akc::WordSet words;
    for (auto _ : state) {
        std::size_t n = akc::ExtractAllWords(inputs().text, akc::WordDelimiters(), words);
        benchmark::DoNotOptimize(n);
    }
    state.counters["distinct"] = static_cast<double>(words.size());
}
BENCHMARK(BM_ExtractAllWords)->Unit(benchmark::kMillisecond);

// The bare split into words, nothing kept: a lower bound.
void BM_SplitWords(benchmark::State& state) {
    if (!ready(state))
        return;
    for (auto _ : state) {
        std::size_t n = 0;
        akc::forEachWord(inputs().text, akc::WordDelimiters(),
                         [&](std::string_view w, std::size_t) { n += w.size(); });
        benchmark::DoNotOptimize(n);
    }
}
BENCHMARK(BM_SplitWords)->Unit(benchmark::kMillisecond);

void BM_LowerCaseBook(benchmark::State& state) {
    if (!ready(state))
        return;
    for (auto _ : state) {
        std::string low = akc::toLowerUtf8(inputs().text);
        benchmark::DoNotOptimize(low.data());
    }
}
BENCHMARK(BM_LowerCaseBook)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return akc::bench::runWarmHeap(argc, argv);
}

// Replacement mode "все" over one homograph with thousands of occurrences: the time
// must grow linearly with the text, on a made-up book and on copies of the corpus novel.
#include "core/document/document.h"
#include "core/homographs/dictionary.h"
#include "core/homographs/found_table.h"
#include "core/homographs/pattern_template.h"
#include "core/homographs/replace.h"
#include "core/homographs/search.h"
#include "core/text/lines.h"
#include "core/text/progress.h"
#include "core/text/text_change.h"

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

// The whole command as the program runs it on a searched table: the records found
// again in the text, the edits made.
void runReplace(benchmark::State& state, const std::string& text, const akc::HomographDictionary& dict,
                const std::string& homograph, int variant) {
    akc::FoundTable searched;
    akc::SearchHomographs(dict, text, true, 3, searched, akc::nullProgress());
    akc::CalcRange(searched);
    searched.setFilter({true, homograph, akc::FrequencyRule::None, 0});
    searched.setFiltered(true);
    searched.first();
    const auto variants = dict.variants(homograph);
    const akc::PatternParts pattern = akc::splitPatternTemplate(akc::DefaultPatternTemplate);
    std::size_t records = searched.recordCount(), written = 0;
    akc::FoundTable table;
    std::string doc;
    for (auto _ : state) {
        // A fresh table, and last round's results freed, outside the time.
        state.PauseTiming();
        table = searched;
        doc = std::string();
        state.ResumeTiming();
        auto r = akc::ReplaceCommand(text, table, pattern, variants, akc::ReplaceMode::All, variant, false,
                                     akc::nullProgress());
        doc = akc::applyTextChanges(text, r.edits);
        written = r.written;
        benchmark::DoNotOptimize(doc.data());
    }
    state.counters["records"] = static_cast<double>(records);
    state.counters["written"] = static_cast<double>(written);
    state.counters["MB"] = static_cast<double>(text.size()) / 1e6;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

void BM_ReplaceAll(benchmark::State& state) {
    akc::HomographDictionary dict;
    dict.assign({"замок=за́мок,замо́к", "ключом=ключо́м"});
    runReplace(state, bookOf(static_cast<std::size_t>(state.range(0))), dict, "замок", 2);
}
BENCHMARK(BM_ReplaceAll)->Arg(2500)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond);

// "все" of the default dictionary over N copies of War and Peace (vol. 1-2, 1.8 MB):
// 28 copies are the 50 MB book.
void BM_ReplaceNovelAll(benchmark::State& state) {
    const std::string book =
        std::string(AKC_SHARED_DIR) + "/corpus/txt/tolstoy-war-and-peace-vol1-2.utf8bom.txt";
    const std::string dictFile = std::string(AKC_SOURCE_DIR) + "/data/all_omographs.hmg";
    akc::HomographDictionary dict;
    if (!akc::LoadHomographsList(dict, dictFile).ok) {
        state.SkipWithError("no dictionary");
        return;
    }
    std::string one;
    try {
        one = akc::joinLines(akc::openDocument(book).viewLines);
    } catch (const std::exception&) {
        state.SkipWithError("no corpus book");
        return;
    }
    std::string text;
    for (int k = 0; k < state.range(0); ++k)
        text += one + "\r\n";
    runReplace(state, text, dict, "все", 2);
}
BENCHMARK(BM_ReplaceNovelAll)->Arg(1)->Arg(7)->Arg(14)->Arg(28)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv) {
    return akc::bench::runWarmHeap(argc, argv);
}

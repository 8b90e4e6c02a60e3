// Each text-preparation command on the corpus book, once as it is and once four times
// over (Arg 1 and 4), beside one ExtractAllWords pass over the same text: every command
// must grow linearly with the text and stay within 20 times the tokenising pass.
#include "core/document/document.h"
#include "core/text/delimiters.h"
#include "core/text/words.h"
#include "core/textprep/contents.h"
#include "core/textprep/foreign_words.h"
#include "core/textprep/names.h"
#include "core/textprep/notes.h"
#include "core/textprep/paragraphs.h"
#include "core/textprep/spaced_words.h"

#include <benchmark/benchmark.h>

#include "support/warm_heap_main.h"
#include <filesystem>

namespace {

// Runs each text command over the novel and over four copies of it, to show how its time grows
// with length. The benchmarks differ only in the lambda they give to run(), which picks the text
// by the benchmark's argument, skips when there is none, and reports throughput. The word
// extraction is the yardstick for the others.
const std::string kBook =
    std::string(AKC_SHARED_DIR) + "/corpus/txt/tolstoy-war-and-peace-vol1-2.utf8bom.txt";

// The book's text (lines joined with CR LF) repeated n times.
const std::string& text(int n) {
    static std::string one =
        std::filesystem::exists(kBook) ? akc::joinLines(akc::openDocument(kBook).viewLines) : std::string();
    // The CR LF between copies keeps the last line of one from running into the first line of the
    // next. A missing book must leave this empty too, or the separators alone would get past the
    // check in run(). A text of 1,000 bytes gives 4,006.
    static std::string four = one.empty() ? one : one + "\r\n" + one + "\r\n" + one + "\r\n" + one;
    return n == 4 ? four : one;
}

// Both texts are built by the call to text() before the loop, so neither loading nor copying is
// timed.
template <class F> void run(benchmark::State& state, F&& f) {
    const std::string& t = text(static_cast<int>(state.range(0)));
    if (t.empty()) {
        state.SkipWithError(("no corpus book " + kBook).c_str());
        return;
    }
    for (auto _ : state)
        f(t);
    // Throughput makes the growth easy to read: a command that is linear shows about the same
    // bytes per second for Arg 1 and Arg 4, while a quadratic one drops to about a quarter.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * t.size()));
}

void BM_ExtractAllWords(benchmark::State& state) {
    run(state, [](const std::string& t) {
        // A new set for each pass; a kept one would already hold every word after the first.
        akc::WordSet words;
        benchmark::DoNotOptimize(akc::ExtractAllWords(t, akc::WordDelimiters(), words));
    });
}

void BM_Contents(benchmark::State& state) {
    run(state,
        [](const std::string& t) { benchmark::DoNotOptimize(akc::BuildContents(std::string_view(t))); });
}

void BM_Abzac(benchmark::State& state) {
    run(state, [](const std::string& t) { benchmark::DoNotOptimize(akc::AbzacText(t)); });
}

void BM_NoWrap(benchmark::State& state) {
    run(state, [](const std::string& t) { benchmark::DoNotOptimize(akc::NoWrapText(t)); });
}

void BM_SeparateParagraphs(benchmark::State& state) {
    run(state, [](const std::string& t) { benchmark::DoNotOptimize(akc::separateParagraphText(t, 500)); });
}

// Finding and mending every foreign word, as "Замена" with every entry ticked.
void BM_ForeignWords(benchmark::State& state) {
    run(state, [](const std::string& t) {
        const auto hits = akc::FindForeignWords(t);
        benchmark::DoNotOptimize(akc::MendForeignWords(t, hits, std::vector<bool>(hits.size(), true)));
    });
}

void BM_SpacedRows(benchmark::State& state) {
    run(state, [](const std::string& t) {
        const auto rows = akc::FindSpacedRows(t);
        // The flags run parallel to rows, one for each, so the vector is sized from what was just
        // found. Finding and closing up are timed together.
        benchmark::DoNotOptimize(akc::CloseUpSpacedRows(t, rows, std::vector<bool>(rows.size(), true)));
    });
}

void BM_Notes(benchmark::State& state) {
    run(state, [](const std::string& t) {
        // The plan is made from the same text it is then applied to, and both steps count in the
        // time.
        const auto plan = akc::PrepareNotes(t);
        benchmark::DoNotOptimize(akc::InsertNotes(t, plan, 1));
    });
}

void BM_NameList(benchmark::State& state) {
    run(state, [](const std::string& t) { benchmark::DoNotOptimize(akc::NameList(t)); });
}

} // namespace

// Only 1 and 4 are meaningful arguments here: text() answers any other number with a single copy,
// so Arg(2) would be labelled 2 but measure one book.
BENCHMARK(BM_ExtractAllWords)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Contents)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Abzac)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NoWrap)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SeparateParagraphs)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ForeignWords)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SpacedRows)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Notes)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NameList)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    return akc::bench::runWarmHeap(argc, argv);
}

// Opening a document against the floor of reading its bytes and checking their UTF-8.
#include "core/document/document.h"
#include "core/document/fb2.h"
#include "core/text/encoding.h"
#include "core/text/fileio.h"

#include <benchmark/benchmark.h>

#include "support/warm_heap_main.h"
#include <filesystem>

namespace {

const std::string kBook =
    std::string(AKC_SHARED_DIR) + "/corpus/txt/tolstoy-war-and-peace-vol1-2.utf8bom.txt";

bool haveBook(benchmark::State& state) {
    if (std::filesystem::exists(kBook))
        return true;
    state.SkipWithError(("no corpus book " + kBook).c_str());
    return false;
}

// The floor: read the whole file and validate its UTF-8.
void BM_ReadAndValidate(benchmark::State& state) {
    if (!haveBook(state))
        return;
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::string data = akc::readWholeFile(kBook);
        bool valid = akc::isValidUtf8(data);
        benchmark::DoNotOptimize(valid);
        bytes = data.size();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_ReadAndValidate)->Unit(benchmark::kMillisecond);

// What opening does: read, detect the encoding, normalise, PrepareText, blank lines,
// status-bar counts.
void BM_OpenDocument(benchmark::State& state) {
    if (!haveBook(state))
        return;
    std::size_t bytes = std::filesystem::file_size(kBook);
    for (auto _ : state) {
        akc::OpenedDocument doc = akc::openDocument(kBook);
        benchmark::DoNotOptimize(doc.counts.chars);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_OpenDocument)->Unit(benchmark::kMillisecond);

// One huge line of Russian prose: PrepareText must stay linear in its length.
void BM_PrepareTextOneLine(benchmark::State& state) {
    std::string line;
    const auto size = static_cast<std::size_t>(state.range(0));
    line.reserve(size + 64);
    while (line.size() < size)
        line += "Князь Андрей, не глядя на неё, сказал; она молчала. ";
    const akc::Lines lines{line};
    for (auto _ : state) {
        akc::Lines pieces = akc::PrepareText(lines, true);
        benchmark::DoNotOptimize(pieces.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * line.size()));
    state.SetComplexityN(static_cast<int64_t>(line.size()));
}
BENCHMARK(BM_PrepareTextOneLine)
    ->Arg(5 << 20)
    ->Arg(20 << 20)
    ->Arg(50 << 20)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

// An FB2 book written on one line (as many libraries give them): N paragraphs.
void BM_OpenFb2OneLine(benchmark::State& state) {
    std::string book = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><FictionBook><description><title-info>"
                       "<annotation><p>О книге.</p></annotation></title-info></description><body><section>";
    for (std::int64_t i = 0; i < state.range(0); ++i)
        book += "<p>Князь Андрей, не глядя на неё, сказал; она <emphasis>молчала</emphasis>.</p>";
    book += "</section></body></FictionBook>";
    for (auto _ : state) {
        akc::Lines lines = akc::OpenFb2Bytes(book);
        benchmark::DoNotOptimize(lines.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * book.size()));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_OpenFb2OneLine)
    ->Arg(50000)
    ->Arg(200000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

// An FB2 book whose body is written on one line between lines of its own, so that the
// line is converted as it stands (a book on one line is laid out a block a line first):
// its block tags must be replaced in one pass over the line.
void BM_OpenFb2OneBodyLine(benchmark::State& state) {
    std::string book = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<FictionBook><description><title-info>"
                       "<annotation><p>О книге.</p></annotation></title-info></description>\n<body><section>";
    for (std::int64_t i = 0; i < state.range(0); ++i)
        book += "<p>Князь Андрей, не глядя на неё, сказал; она <emphasis>молчала</emphasis>.</p>";
    book += "</section></body>\n</FictionBook>\n";
    for (auto _ : state) {
        akc::Lines lines = akc::OpenFb2Bytes(book);
        benchmark::DoNotOptimize(lines.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * book.size()));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_OpenFb2OneBodyLine)
    ->Arg(50000)
    ->Arg(200000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

// A real FB2 book with many nested titled sections, opened as the window opens it:
// conversion, the blank-line rule and the status-bar counts.
void BM_OpenFb2Book(benchmark::State& state) {
    const std::string book = std::string(AKC_SHARED_DIR) + "/corpus/fb2/kaznelson-test-book.fb2";
    if (!std::filesystem::exists(book)) {
        state.SkipWithError(("no corpus book " + book).c_str());
        return;
    }
    for (auto _ : state) {
        akc::OpenedDocument doc = akc::openDocument(book);
        benchmark::DoNotOptimize(doc.counts.chars);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * std::filesystem::file_size(book)));
}
BENCHMARK(BM_OpenFb2Book)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return akc::bench::runWarmHeap(argc, argv);
}

// Opening a document against the floor of reading its bytes and checking their UTF-8.
#include "core/document/document.h"
#include "core/document/fb2.h"
#include "core/text/encoding.h"
#include "core/text/fileio.h"

#include <benchmark/benchmark.h>

#include "fb2_to_epub.h"
#include "support/warm_heap_main.h"
#include <chrono>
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

// The same book of about 3 MB as FB2 and as EPUB 2 and EPUB 3 (written by the tests'
// converter, deflated as shops ship them): War and Peace, volumes 1-2, in sections of
// 60 paragraphs with titles, poems and notes as FB2 books have them.
struct SameBook {
    std::string fb2, epub2, epub3;
};

const SameBook* sameBook() {
    static const SameBook* book = []() -> const SameBook* {
        if (!std::filesystem::exists(kBook))
            return nullptr;
        const akc::Lines lines = akc::readTxtFile(kBook).lines;
        std::string fb2 =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<FictionBook xmlns=\"http://www.gribuser.ru/"
            "xml/fictionbook/2.0\" xmlns:l=\"http://www.w3.org/1999/xlink\">\n<description><title-info>"
            "<author><first-name>Лев</first-name><last-name>Толстой</last-name></author>"
            "<book-title>Война и мир</book-title></title-info></description>\n<body>\n";
        std::size_t paragraph = 0, section = 0, notes = 0;
        while (fb2.size() < (std::size_t(3) << 20)) {
            for (const auto& line : lines) {
                if (line.empty())
                    continue;
                if (paragraph++ % 60 == 0) {
                    if (section++ > 0)
                        fb2 += "</section>\n";
                    fb2 += "<section>\n<title><p>Глава " + std::to_string(section) + "</p></title>\n";
                    fb2 += "<poem><stanza><v>Мороз и солнце; день чудесный!</v><v>Еще ты дремлешь, друг "
                           "прелестный</v></stanza></poem>\n";
                }
                fb2 += "<p>" + akc::test::EpubBuilder::escape(line);
                if (paragraph % 25 == 0) {
                    const std::string n = std::to_string(++notes);
                    fb2 += "<a l:href=\"#n" + n + "\" type=\"note\">" + n + "</a>";
                }
                fb2 += "</p>\n";
                if (fb2.size() >= (std::size_t(3) << 20))
                    break;
            }
        }
        fb2 += "</section>\n</body>\n<body name=\"notes\">\n<title><p>Примечания</p></title>\n";
        for (std::size_t n = 1; n <= notes; ++n)
            fb2 += "<section id=\"n" + std::to_string(n) + "\"><title><p>" + std::to_string(n) +
                   "</p></title><p>Примечание переводчика.</p></section>\n";
        fb2 += "</body>\n</FictionBook>\n";
        const std::string folder = std::filesystem::temp_directory_path() / "akc-bench-epub";
        std::filesystem::create_directories(folder);
        auto* made = new SameBook{folder + "/book.fb2", folder + "/book2.epub", folder + "/book3.epub"};
        akc::test::writeBytes(made->fb2, fb2);
        akc::test::Fb2ToEpub::convert(fb2, 2).write(made->epub2);
        akc::test::Fb2ToEpub::convert(fb2, 3).write(made->epub3);
        return made;
    }();
    return book;
}

// Opening the book as the window opens it; the argument: 0 FB2, 2 EPUB 2, 3 EPUB 3.
void BM_OpenSameBook(benchmark::State& state) {
    const SameBook* book = sameBook();
    if (!book) {
        state.SkipWithError(("no corpus book " + kBook).c_str());
        return;
    }
    const std::string& file = state.range(0) == 0   ? book->fb2
                              : state.range(0) == 2 ? book->epub2
                                                    : book->epub3;
    std::size_t words = 0;
    for (auto _ : state) {
        akc::OpenedDocument doc = akc::openDocument(file);
        words = doc.counts.words;
        benchmark::DoNotOptimize(doc.counts.chars);
    }
    state.counters["file_kb"] = static_cast<double>(std::filesystem::file_size(file) / 1024);
    state.counters["words"] = static_cast<double>(words);
}
BENCHMARK(BM_OpenSameBook)->Arg(0)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);

// The three opened in turn within each iteration, each timed by the wall clock (an EPUB
// is inflated on a second thread): on a shared machine the load changes between
// benchmarks, so the ratio is taken here.
void BM_OpenSameBookRatio(benchmark::State& state) {
    const SameBook* book = sameBook();
    if (!book) {
        state.SkipWithError(("no corpus book " + kBook).c_str());
        return;
    }
    auto now = [] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    };
    double spent[3] = {};
    for (auto _ : state) {
        const std::string* files[3] = {&book->fb2, &book->epub2, &book->epub3};
        for (int i = 0; i < 3; ++i) {
            const double start = now();
            akc::OpenedDocument doc = akc::openDocument(*files[i]);
            benchmark::DoNotOptimize(doc.counts.chars);
            spent[i] += now() - start;
        }
    }
    state.counters["epub2_to_fb2"] = spent[1] / spent[0];
    state.counters["epub3_to_fb2"] = spent[2] / spent[0];
}
BENCHMARK(BM_OpenSameBookRatio)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    return akc::bench::runWarmHeap(argc, argv);
}

// The phoneme substitution on the corpus book with an index of more than 100,000
// entries made from the book's own words (phonemes made up) and the corpus lexicons:
// the fast substitution against the literal one and against one ExtractAllWords pass;
// and the index build from a lexicon file, its save and its load.
#include "core/lexicons/phonemes.h"
#include "core/document/document.h"
#include "core/lexicons/pls_index.h"
#include "core/text/delimiters.h"
#include "core/text/encoding.h"
#include "core/text/progress.h"
#include "core/text/words.h"
#include "pls_search_reference.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

// Times phoneme substitution over a whole novel, and the building, saving and loading of the index
// it uses. The benchmarks share one set of inputs made on first use: the book's words become a
// large generated lexicon, which is indexed with the corpus lexicons and saved in a temporary
// directory. Each benchmark calls ready() before its loop, so this preparation is not timed and a
// missing corpus skips the run. The literal substitution also serves as a check on the fast one.
const std::string kCorpus = std::string(AKC_SHARED_DIR) + "/corpus";
const std::string kBook = kCorpus + "/txt/tolstoy-war-and-peace-vol1-2.utf8bom.txt";
const std::string kPls = kCorpus + "/pls/";

struct Inputs {
    // The error_code overload keeps a failed removal from throwing out of the destructor. dir is
    // still empty when the corpus was missing, and then there is nothing to remove.
    ~Inputs() {
        std::error_code ec;
        if (!dir.empty())
            std::filesystem::remove_all(dir, ec);
    }
    bool ok = false;
    std::string dir; // the files below live here for the run
    std::string text;
    std::string lexicon; // the made-up lexicon as a .pls file
    akc::Lines lexicons; // it, then the corpus lexicons
    akc::PLSIndex index;
    std::string indexFile; // the saved index
};

// Makes a word fit to stand as XML element text. Each character is looked at once, so the
// ampersand of an entity just added is not escaped again. Quotes stay as they are, which would not
// do inside an attribute.
std::string xmlEscape(std::string_view s) {
    std::string out;
    for (char c : s) {
        if (c == '&')
            out += "&amp;";
        else if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else
            out += c;
    }
    return out;
}

// The function-local static is filled by the first call and reused by later ones. An early return
// leaves ok false, which ready() turns into a skip.
const Inputs& inputs() {
    static Inputs in = [] {
        Inputs i;
        if (!std::filesystem::exists(kBook) || !std::filesystem::exists(kPls))
            return i;
        i.text = akc::joinLines(akc::openDocument(kBook).viewLines);
        const std::string cp = akc::utf8ToCp1251(i.text);
        akc::WordSet words, parts;
        akc::ExtractAllWords(cp, akc::WordDelimitersKeepHyphen(), words);
        akc::ExtractAllWords(cp, akc::WordDelimiters(), parts);
        words.insert(parts.begin(), parts.end());
        // Gathered in a set of its own, so that the loop does not add to the set it is walking.
        akc::WordSet lower;
        for (const auto& w : words)
            lower.insert(akc::utf8ToCp1251(akc::toLowerUtf8(akc::cp1251ToUtf8(w))));
        words.insert(lower.begin(), lower.end());
        // Each word once, then again with another phoneme (the later one wins), until
        // there are 100,000 entries.
        std::string pls = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<lexicon version=\"1.0\">\n";
        std::size_t entries = 0;
        // The count is tested only between rounds, so the last round always runs to its end:
        // 40,000 words would give three rounds and 120,000 entries. The round number alone makes a
        // repeated word's phoneme differ: the first word would get "p 0 0", then "p 1 920", as
        // 40,000 % 977 is 920.
        for (int round = 0; entries < 100000; ++round)
            for (const auto& w : words) {
                pls += "<lexeme><grapheme>" + xmlEscape(akc::cp1251ToUtf8(w)) + "</grapheme><phoneme>p " +
                       std::to_string(round) + " " + std::to_string(entries % 977) + "</phoneme></lexeme>\n";
                ++entries;
            }
        pls += "</lexicon>\n";
        // The process id keeps two runs at the same time out of each other's directory.
        i.dir = std::filesystem::temp_directory_path() / ("akc-bench-" + std::to_string(getpid()));
        const std::string& dir = i.dir;
        std::filesystem::create_directories(dir);
        i.lexicon = dir + "/book.pls";
        // The temporary stream is closed at the end of this statement, so the whole lexicon is on
        // disk before IndexingPLS opens it.
        std::ofstream(i.lexicon, std::ios::binary) << pls;
        i.lexicons = {i.lexicon};
        for (const auto& e : std::filesystem::directory_iterator(kPls))
            if (e.path().extension() == ".pls")
                i.lexicons.push_back(e.path().string());
        bool ready = false;
        akc::IndexingPLS(i.lexicons, i.index, ready, akc::nullProgress(), [](const std::string&) {});
        i.indexFile = dir + "/IndexPLS.index";
        akc::SavePLSIndexFile(i.index, i.indexFile);
        i.ok = true;
        return i;
    }();
    return in;
}

bool ready(benchmark::State& state) {
    if (inputs().ok)
        return true;
    state.SkipWithError("no corpus book or lexicons");
    return false;
}

void BM_SearchPLSWords(benchmark::State& state) {
    if (!ready(state))
        return;
    std::size_t lines = 0;
    for (auto _ : state) {
        auto r = akc::SearchPLSWords(inputs().text, 5, false, inputs().index, akc::nullProgress());
        lines = r.TextLines.size();
        benchmark::DoNotOptimize(lines);
        state.counters["passes"] = r.passesRun;
    }
    state.counters["entries"] = static_cast<double>(inputs().index.size());
}
BENCHMARK(BM_SearchPLSWords)->Unit(benchmark::kMillisecond);

// Comparing the results happens after the loop and is not timed. It must pass the same text, index
// and 5 as the loop does, or the two outputs could differ for reasons other than the algorithm.
void BM_SearchPLSWordsReference(benchmark::State& state) {
    if (!ready(state))
        return;
    akc::Lines lines;
    for (auto _ : state) {
        lines = akc::SearchPLSWordsReference(inputs().text, 5, inputs().index);
        benchmark::DoNotOptimize(lines.size());
    }
    // The whole book gives the same lines both ways.
    if (lines != akc::SearchPLSWords(inputs().text, 5, false, inputs().index, akc::nullProgress()).TextLines)
        state.SkipWithError("the fast substitution differs from the literal one");
}
BENCHMARK(BM_SearchPLSWordsReference)->Unit(benchmark::kMillisecond)->Iterations(1);

// One tokenising pass: the distinct words of the book into a sorted set.
void BM_ExtractAllWords(benchmark::State& state) {
    if (!ready(state))
        return;
    for (auto _ : state) {
        akc::WordSet words;
        std::size_t n = akc::ExtractAllWords(inputs().text, akc::WordDelimiters(), words);
        benchmark::DoNotOptimize(n);
    }
}
BENCHMARK(BM_ExtractAllWords)->Unit(benchmark::kMillisecond);

void BM_IndexBuild(benchmark::State& state) {
    if (!ready(state))
        return;
    for (auto _ : state) {
        akc::PLSIndex index;
        // Hides the function ready() from here on, so the check above has to come first.
        bool ready = false;
        akc::IndexingPLS(inputs().lexicons, index, ready, akc::nullProgress(), [](const std::string&) {});
        benchmark::DoNotOptimize(index.size());
    }
}
BENCHMARK(BM_IndexBuild)->Unit(benchmark::kMillisecond);

void BM_IndexSave(benchmark::State& state) {
    if (!ready(state))
        return;
    // A separate file, so that the one BM_IndexLoad reads is left alone. It lies in the same
    // directory and is removed with it.
    const std::string path = inputs().indexFile + ".again";
    for (auto _ : state)
        akc::SavePLSIndexFile(inputs().index, path);
}
BENCHMARK(BM_IndexSave)->Unit(benchmark::kMillisecond);

void BM_IndexLoad(benchmark::State& state) {
    if (!ready(state))
        return;
    for (auto _ : state) {
        // A fresh index for each iteration, so every load starts from an empty one.
        akc::PLSIndex index;
        akc::LoadPLSIndexFile(inputs().indexFile, index);
        benchmark::DoNotOptimize(index.size());
    }
}
BENCHMARK(BM_IndexLoad)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

// Recording a chapter of the corpus book to WAV through espeak-ng three ways: our engine
// over libespeak-ng, espeak-ng's own program as a long-running command voice, and the
// same program started once per piece. The shipped templates are used as they are.
#include "core/voices/command_voice.h"
#include "core/audio/wav_writer.h"
#include "core/document/document.h"
#include "core/recording/recording.h"
#include "core/recording/recording_parts.h"
#include "core/speech/espeak_engine.h"
#include "core/speech/reading.h"
#include "core/text/progress.h"
#include "core/voices/command_engine.h"
#include "support/warm_heap_main.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>

namespace {

using namespace akc;
using namespace akc::speech;

const std::string kBook =
    std::string(AKC_SHARED_DIR) + "/corpus/txt/tolstoy-war-and-peace-vol1-2.utf8bom.txt";
const std::string kDir = (std::filesystem::temp_directory_path() / "akc-bench-command-voice").string();
constexpr int kPauseMs = 500;

// Chapter V of the first part: from its "V." to the line before "VI.".
Lines chapter() {
    const Lines all = openDocument(kBook).viewLines;
    Lines out;
    bool in = false;
    for (const auto& l : all) {
        if (l == "VI.")
            break;
        in = in || l == "V.";
        if (in)
            out.push_back(l);
    }
    return out;
}

// The pieces a command voice gets for the chapter, as the recording hands it over.
std::size_t pieceCount(const Lines& lines) {
    ParagraphPauses pauses(kPauseMs);
    std::size_t n = 0;
    for (const auto& l : lines)
        n += prepareCommandText(pauses.spoken(l), true, StressStyle::None, nullptr).pieces.size();
    return n;
}

CommandVoice example(bool longRunning) {
    for (const CommandVoice& v : commandVoiceExamples())
        if (v.command.starts_with("espeak-ng") && v.longRunning() == longRunning)
            return v;
    std::abort();
}

void record(benchmark::State& state, Engine& engine) {
    const Lines lines = chapter();
    if (lines.empty()) {
        state.SkipWithError("no corpus book");
        return;
    }
    if (const std::string e = engine.initError(); !e.empty()) {
        state.SkipWithError(e.c_str());
        return;
    }
    std::filesystem::create_directories(kDir);
    Recorder rec(engine, nullptr, nullProgress());
    double audio = 0;
    std::chrono::duration<double, std::milli> wall{};
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        rec.SaveTextToWav(lines, kDir + "/run.wav", kPauseMs);
        wall += std::chrono::steady_clock::now() - start;
        const WavInfo info = readWavInfo(kDir + "/run.wav");
        audio += info.dataBytes / 2.0 / info.format.sampleRate;
    }
    const auto runs = static_cast<double>(state.iterations());
    const auto pieces = static_cast<double>(pieceCount(lines));
    state.counters["audio_s"] = audio / runs;
    state.counters["pieces"] = pieces;
    state.counters["ms_per_piece"] = wall.count() / runs / pieces;
}

bool haveProgram() {
    return std::system("command -v espeak-ng > /dev/null 2>&1") == 0;
}

void BM_Library(benchmark::State& state) {
    EspeakEngine engine(EspeakEngine::Options{false});
    record(state, engine);
}
BENCHMARK(BM_Library)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Program(benchmark::State& state, bool longRunning) {
    if (!haveProgram()) {
        state.SkipWithError("the espeak-ng program is not installed");
        return;
    }
    CommandEngine engine(example(longRunning), {false});
    record(state, engine);
}
BENCHMARK_CAPTURE(BM_Program, LongRunning, true)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_Program, PerPiece, false)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    return akc::bench::runWarmHeap(argc, argv);
}

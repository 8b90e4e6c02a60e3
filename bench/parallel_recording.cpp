// A recording on 1 and on 2 speech workers: the beginning of the corpus novel (about
// `chars` characters, the headings found as the command line finds them) to one WAV, one
// MP3, MP3 by chapters and one M4B, through the Recorder as the window and the command
// line drive it. One iteration each: wall time, CPU time of this process and its helpers
// (getrusage), and the audio written as times real time. Peak memory: run one case alone
// under /usr/bin/time -v (see README).
#include "core/audio/lame_layer.h"
#include "core/document/document.h"
#include "core/recording/recording.h"
#include "core/recording/recording_parts.h"
#include "core/speech/espeak_engine.h"
#include "core/text/encoding.h"
#include "core/textprep/book_chapters.h"
#include "support/cpu_time.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>

namespace {

using namespace akc;
using namespace akc::speech;
namespace fs = std::filesystem;

const std::string kBook =
    std::string(AKC_SHARED_DIR) + "/corpus/txt/tolstoy-war-and-peace-vol1-2.utf8bom.txt";
const fs::path kDir = fs::temp_directory_path() / "akc-bench-parallel";

// The book's first lines up to about chars characters (all of it for 0).
Lines text(std::size_t chars) {
    const Lines all = openDocument(kBook).viewLines;
    Lines out;
    std::size_t n = 0;
    for (const auto& l : all) {
        if (chars > 0 && n > chars)
            break;
        out.push_back(l);
        n += codePointCount(l);
    }
    return out;
}

double cpuSeconds() {
    return bench::cpuSeconds(RUSAGE_SELF) + bench::cpuSeconds(RUSAGE_CHILDREN);
}

LameLibrary& lame() {
    static LameLibrary lib;
    if (!lib.loaded())
        lib.load();
    return lib;
}

enum Format { Wav, Mp3, Mp3Chapters, M4b };

// range(0): format, range(1): workers, range(2): characters (0: the whole book).
void BM_Record(benchmark::State& state) {
    if (!fs::exists(kBook)) {
        state.SkipWithError("the corpus book is missing");
        return;
    }
    const auto format = static_cast<Format>(state.range(0));
    const Lines lines = text(static_cast<std::size_t>(state.range(2)));
    RecordingOptions o;
    o.jobs = static_cast<int>(state.range(1));
    o.book = bookInfoFor(kBook, lines);
    o.format = format == Mp3 || format == Mp3Chapters ? AudioFileFormat::Mp3 : AudioFileFormat::Wav;
    o.byChapters = format == Mp3Chapters;
    o.partLimit = recordingPartLimit(false, 0);
    o.encoderConfig = BuildEncoderConfig({});
    EspeakEngine engine(EspeakEngine::Options{false});
    double audio = 0, cpu = 0;
    for (auto _ : state) {
        fs::remove_all(kDir);
        fs::create_directories(kDir);
        Recorder rec(engine, &lame(), nullProgress());
        const double cpuBefore = cpuSeconds();
        RecordingResult r;
        if (format == M4b)
            r = rec.recordAudiobook(lines, (kDir / "book.m4b").string(), o);
        else if (format == Mp3Chapters)
            r = rec.splitByContents(lines, (kDir / "book.wav").string(), o, {});
        else
            r = rec.recordWhole(joinLines(lines), (kDir / "book.wav").string(), o);
        cpu = cpuSeconds() - cpuBefore;
        state.PauseTiming();
        // The audio's length from the WAV, or from the characters a second of this voice.
        std::uintmax_t bytes = 0;
        for (const auto& f : r.files)
            bytes += fs::file_size(f);
        audio = format == Wav ? double(bytes - 44) / 2 / engine.audioFormat().sampleRate : 0;
        state.counters["files"] = double(r.files.size());
        state.ResumeTiming();
    }
    std::size_t chars = 0;
    for (const auto& l : lines)
        chars += codePointCount(l);
    state.counters["chars"] = double(chars);
    state.counters["cpu_s"] = cpu;
    if (audio > 0)
        state.counters["audio_s"] = audio;
    fs::remove_all(kDir);
}

void cases(benchmark::internal::Benchmark* b) {
    for (int format : {Wav, Mp3, Mp3Chapters, M4b})
        for (int jobs : {1, 2})
            b->Args({format, jobs, 200000});
    // A whole novel to a chaptered M4B.
    for (int jobs : {1, 2})
        b->Args({M4b, jobs, 0});
}
BENCHMARK(BM_Record)->Apply(cases)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();

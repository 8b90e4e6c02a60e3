// Our MP3 path (LAME loaded at run time, through our encoder layer) against the `lame`
// program, and our M4B path (FFmpeg's libraries, AAC) against the `ffmpeg` program, on the
// same WAV of synthesised speech with the same settings, one encoder each. Each iteration
// runs ours and then the program, so a change of the machine's load falls on both; the
// CPU time of ours is the process's own, the program's is its children's. The same runs
// give what an hour of audio costs: CPU seconds and megabytes.
#include "core/audio/audio_encoder.h"
#include "core/audio/audio_sink.h"
#include "core/audio/encoder_config.h"
#include "core/audio/lame_layer.h"
#include "core/document/document.h"
#include "core/speech/espeak_engine.h"
#include "support/cpu_time.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace {

using namespace akc;
using namespace akc::speech;
namespace fs = std::filesystem;

const std::string kBook =
    std::string(AKC_SHARED_DIR) + "/corpus/txt/tolstoy-war-and-peace-vol1-2.utf8bom.txt";
const fs::path kDir = fs::temp_directory_path() / "akc-bench-encoders";
constexpr int kRate = 22050;

struct Samples : AudioSink {
    std::vector<std::int16_t> data;
    void begin(const AudioFormat&) override {}
    void write(const std::int16_t* s, std::size_t n) override { data.insert(data.end(), s, s + n); }
    bool realTime() const override { return false; }
};

struct Wav {
    std::string path;
    double seconds = 0;
};

// The book's opening (about 4,000 characters, some five minutes of speech) spoken once
// into a WAV that every case reads.
const Wav& speechWav() {
    static const Wav wav = [] {
        fs::create_directories(kDir);
        const Lines all = openDocument(kBook).viewLines;
        EspeakEngine engine(EspeakEngine::Options{false});
        auto sink = std::make_shared<Samples>();
        engine.setAudioOutputStream(sink);
        std::size_t chars = 0;
        for (const auto& line : all) {
            if (chars > 4000)
                break;
            engine.Speak(line, SpeakFlags::Default);
            chars += line.size() / 2; // Cyrillic: two bytes a letter
        }
        engine.setAudioOutputStream(nullptr);
        Wav w{(kDir / "speech.wav").string(), double(sink->data.size()) / kRate};
        auto encoder = makeWavEncoder();
        encoder->open(w.path, {kRate, 1, 16}, {});
        encoder->write(sink->data.data(), sink->data.size());
        encoder->finish();
        return w;
    }();
    return wav;
}

// The WAV's samples into the encoder as the recording hands them over, read from the file
// in blocks as a program reads its input.
void encodeWav(AudioEncoder& encoder, const std::string& wav, const std::string& out) {
    std::ifstream in(wav, std::ios::binary);
    char header[44];
    in.read(header, sizeof header); // ours: a plain 44-byte header
    encoder.open(out, {kRate, 1, 16}, {});
    std::vector<std::int16_t> block(8192);
    while (in) {
        in.read(reinterpret_cast<char*>(block.data()), static_cast<std::streamsize>(block.size() * 2));
        const auto n = static_cast<std::size_t>(in.gcount()) / 2;
        if (n > 0)
            encoder.write(block.data(), n);
    }
    encoder.finish();
}

// Runs the program to its end, its output thrown away; false when it failed.
bool runProgram(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    for (const auto& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return false;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

LameLibrary& lame() {
    static LameLibrary lib;
    if (!lib.loaded())
        lib.load();
    return lib;
}

Mp3Settings mp3Settings(int kbps, int quality) {
    Mp3Settings s; // 22,050 Hz, mono, CBR: the page's defaults
    const auto at = std::find(Bitrates.begin(), Bitrates.end(), kbps) - Bitrates.begin();
    s.bitrateIndex = s.bitrateMaxIndex = static_cast<int>(at);
    s.qualityIndex = quality;
    return s;
}

// Ours against the program over the iterations; the figures per hour of audio are ours.
template <typename Ours>
void against(benchmark::State& state, Ours ours, const std::vector<std::string>& program,
             const std::string& outOurs, const std::string& outProgram) {
    if (!fs::exists(kBook)) {
        state.SkipWithError("no corpus book");
        return;
    }
    const Wav& wav = speechWav();
    double oursCpu = 0, programCpu = 0;
    for (auto _ : state) {
        const double self = bench::cpuSeconds(RUSAGE_SELF);
        ours();
        oursCpu += bench::cpuSeconds(RUSAGE_SELF) - self;
        const double children = bench::cpuSeconds(RUSAGE_CHILDREN);
        if (!runProgram(program)) {
            state.SkipWithError(("failed: " + program[0]).c_str());
            return;
        }
        programCpu += bench::cpuSeconds(RUSAGE_CHILDREN) - children;
    }
    const double n = double(state.iterations());
    const double hours = wav.seconds / 3600;
    state.counters["audio_s"] = wav.seconds;
    state.counters["ours_cpu_s"] = oursCpu / n;
    state.counters["prog_cpu_s"] = programCpu / n;
    state.counters["ours_to_prog"] = programCpu > 0 ? oursCpu / programCpu : 0;
    state.counters["cpu_s_per_h"] = oursCpu / n / hours;
    state.counters["mb_per_h"] = double(fs::file_size(outOurs)) / 1e6 / hours;
    state.counters["prog_mb_per_h"] = double(fs::file_size(outProgram)) / 1e6 / hours;
}

void BM_Mp3AgainstLame(benchmark::State& state) {
    if (!lame().loaded()) {
        state.SkipWithError("no libmp3lame");
        return;
    }
    const int kbps = static_cast<int>(state.range(0)), quality = static_cast<int>(state.range(1));
    const std::string ours = (kDir / "ours.mp3").string(), theirs = (kDir / "lame.mp3").string();
    const std::string wav = (kDir / "speech.wav").string();
    against(
        state,
        [&] {
            auto e = makeMp3Encoder(lame(), BuildEncoderConfig(mp3Settings(kbps, quality)));
            encodeWav(*e, wav, ours);
        },
        {"lame", "--quiet", "-m", "m", "--cbr", "-b", std::to_string(kbps), "-q", std::to_string(quality),
         wav, theirs},
        ours, theirs);
}
// kbps, LAME's quality (2, the MP3 page's default; 5 and 7 the faster choices)
BENCHMARK(BM_Mp3AgainstLame)
    ->Args({32, 2})
    ->Args({64, 2})
    ->Args({128, 2})
    ->Args({64, 5})
    ->Args({64, 7})
    ->Iterations(3)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

void BM_M4bAgainstFfmpeg(benchmark::State& state) {
    const int kbps = static_cast<int>(state.range(0));
    const std::string ours = (kDir / "ours.m4b").string(), theirs = (kDir / "ffmpeg.m4b").string();
    const std::string wav = (kDir / "speech.wav").string();
    // Our encoder's settings: FFmpeg's AAC with its fast coder, mono at the voice's rate.
    against(
        state,
        [&] {
            auto e = makeM4bEncoder(kbps);
            encodeWav(*e, wav, ours);
        },
        {"ffmpeg",
         "-nostdin",
         "-v",
         "error",
         "-y",
         "-threads",
         "1",
         "-i",
         wav,
         "-c:a",
         "aac",
         "-aac_coder",
         "fast",
         "-b:a",
         std::to_string(kbps) + "k",
         "-ac",
         "1",
         "-ar",
         std::to_string(kRate),
         theirs},
        ours, theirs);
}
BENCHMARK(BM_M4bAgainstFfmpeg)
    ->Arg(32)
    ->Arg(64)
    ->Arg(128)
    ->Iterations(3)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

} // namespace

BENCHMARK_MAIN();

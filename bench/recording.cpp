// Recording a chapter of the corpus book: seconds of audio made per second of wall time
// into WAV, and the MP3 conversion through our encoder layer against libmp3lame called
// directly on the same WAV (64 kbit/s mono).
#include "core/recording/recording.h"
#include "core/audio/encoder_config.h"
#include "core/audio/lame_layer.h"
#include "core/audio/mp3_encode.h"
#include "core/audio/wav_writer.h"
#include "core/document/document.h"
#include "core/speech/espeak_engine.h"
#include "core/text/progress.h"

#include <benchmark/benchmark.h>
#include <lame/lame.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

using namespace akc;
using namespace akc::speech;

// Measures how fast a chapter is spoken into a WAV, and how long turning such a WAV into MP3 takes
// by two routes. The recording benchmark speaks the chapter itself, while both MP3 benchmarks take
// their input from chapterWav(), which records it once and hands out the same path afterwards.
// They ask for it before their loops, so speech synthesis is not part of the MP3 times. The work
// files go to one temporary directory.
const std::string kBook =
    std::string(AKC_SHARED_DIR) + "/corpus/txt/tolstoy-war-and-peace-vol1-2.utf8bom.txt";
const std::string kDir = (std::filesystem::temp_directory_path() / "akc-bench-recording").string();

// The first ~12,000 characters of the book: a chapter.
Lines chapter() {
    const Lines all = openDocument(kBook).viewLines;
    Lines out;
    std::size_t chars = 0;
    for (const auto& l : all) {
        out.push_back(l);
        chars += l.size() / 2; // Cyrillic: two bytes a letter
        // Tested after the line is added, so the line that crosses the limit is kept whole, and a
        // book shorter than this is taken in full.
        if (chars > 12000)
            break;
    }
    return out;
}

// The static makes the recording happen on the first call only. It also creates kDir, which the
// MP3 benchmarks rely on for their own output files.
const std::string& chapterWav() {
    static const std::string wav = [] {
        std::filesystem::create_directories(kDir);
        EspeakEngine engine(EspeakEngine::Options{false});
        Recorder rec(engine, nullptr, nullProgress());
        const std::string path = kDir + "/chapter.wav";
        rec.SaveTextToWav(chapter(), path, 500);
        return path;
    }();
    return wav;
}

void BM_RecordChapterToWav(benchmark::State& state) {
    if (!std::filesystem::exists(kBook)) {
        state.SkipWithError("no corpus book");
        return;
    }
    const Lines lines = chapter();
    EspeakEngine engine(EspeakEngine::Options{false});
    Recorder rec(engine, nullptr, nullProgress());
    std::filesystem::create_directories(kDir);
    double audio = 0;
    for (auto _ : state) {
        rec.SaveTextToWav(lines, kDir + "/run.wav", 500);
        const WavInfo info = readWavInfo(kDir + "/run.wav");
        // Two bytes a sample in one channel: 44,100 bytes of data at 22,050 Hz are one second of
        // audio.
        audio += info.dataBytes / 2.0 / info.format.sampleRate;
    }
    // kIsRate divides the total by the elapsed time, which is wall time here because of
    // UseRealTime. A value of 50 means 50 seconds of speech made in one second.
    state.counters["audio_s_per_s"] = benchmark::Counter(audio, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RecordChapterToWav)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

void BM_Mp3ThroughOurLayer(benchmark::State& state) {
    if (!std::filesystem::exists(kBook)) {
        state.SkipWithError("no corpus book");
        return;
    }
    const std::string& wav = chapterWav();
    LameLibrary lame;
    if (lame.load() != LameLibrary::LoadResult::Loaded) {
        state.SkipWithError("no libmp3lame");
        return;
    }
    int result = 0;
    for (auto _ : state)
        EncodeWavToMP3(lame, wav, kDir + "/layer.mp3", BuildEncoderConfig({}), nullProgress(), true, result);
    // The result of the last iteration only, as each call is given the same variable.
    state.counters["result"] = result;
}
BENCHMARK(BM_Mp3ThroughOurLayer)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same conversion with libmp3lame's own calls and no layer in between.
void BM_Mp3LameDirect(benchmark::State& state) {
    if (!std::filesystem::exists(kBook)) {
        state.SkipWithError("no corpus book");
        return;
    }
    const std::string& wav = chapterWav();
    std::ifstream in(wav, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    const WavInfo info = readWavInfo(wav);
    // Points into bytes, which must therefore outlive the loop. The WAV is read once up here, so
    // reading it is not part of this time.
    const auto* samples = reinterpret_cast<const short*>(bytes.data() + info.dataOffset);
    const int count = static_cast<int>(info.dataBytes / 2);
    for (auto _ : state) {
        lame_global_flags* gf = lame_init();
        lame_set_in_samplerate(gf, info.format.sampleRate);
        lame_set_out_samplerate(gf, 22050);
        lame_set_num_channels(gf, 1);
        lame_set_mode(gf, MONO);
        lame_set_brate(gf, 64);
        lame_set_quality(gf, 2);
        // No VBR information frame is written, so nothing has to be filled in at the start of the
        // file afterwards.
        lame_set_bWriteVbrTag(gf, 0);
        lame_init_params(gf);
        std::FILE* out = std::fopen((kDir + "/direct.mp3").c_str(), "wb");
        // The frame size is known only after lame_init_params has settled the output format.
        const int chunk = lame_get_framesize(gf);
        // LAME's worst case of 1.25 times the samples plus 7200 bytes: a 576-sample frame needs
        // 576 + 144 + 7200 = 7920.
        std::vector<unsigned char> buf(static_cast<std::size_t>(chunk + chunk / 4 + 7200));
        for (int at = 0; at < count; at += chunk) {
            const int n = std::min(chunk, count - at);
            const int w = lame_encode_buffer(gf, samples + at, samples + at, n, buf.data(),
                                             static_cast<int>(buf.size()));
            // LAME reports errors as negative numbers; cast to size_t, one would become a huge
            // length, so it is written as zero bytes.
            std::fwrite(buf.data(), 1, static_cast<std::size_t>(std::max(w, 0)), out);
        }
        // The encoder holds back samples between calls, and without the flush the end of the
        // chapter would be lost.
        const int w = lame_encode_flush(gf, buf.data(), static_cast<int>(buf.size()));
        std::fwrite(buf.data(), 1, static_cast<std::size_t>(std::max(w, 0)), out);
        std::fclose(out);
        lame_close(gf);
    }
}
BENCHMARK(BM_Mp3LameDirect)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();

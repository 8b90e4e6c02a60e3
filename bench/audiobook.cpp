// The audiobook outputs on a recorded chapter of the corpus book: M4B (AAC) against our MP3
// path on the same samples, what the ID3 tags and the LAME info frame add to the MP3 path,
// and the peak memory of recording 1× and 4× a text to M4B (run each alone, see README).
#include "core/audio/audio_encoder.h"
#include "core/audio/encoder_config.h"
#include "core/audio/lame_layer.h"
#include "core/document/document.h"
#include "core/recording/recording.h"
#include "core/speech/espeak_engine.h"
#include "core/text/progress.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <vector>

namespace {

using namespace akc;
using namespace akc::speech;

const std::string kBook =
    std::string(AKC_SHARED_DIR) + "/corpus/txt/tolstoy-war-and-peace-vol1-2.utf8bom.txt";
const std::string kDir = (std::filesystem::temp_directory_path() / "akc-bench-audiobook").string();

// The book's first lines up to about chars characters.
Lines text(std::size_t chars) {
    const Lines all = openDocument(kBook).viewLines;
    Lines out;
    std::size_t n = 0;
    for (const auto& l : all) {
        if (n > chars)
            break;
        out.push_back(l);
        n += l.size() / 2; // Cyrillic: two bytes a letter
    }
    return out;
}

// The engine's samples for a chapter of about 12,000 characters, kept in memory.
struct Samples : AudioSink {
    std::vector<std::int16_t> data;
    void begin(const AudioFormat&) override {}
    void write(const std::int16_t* s, std::size_t n) override { data.insert(data.end(), s, s + n); }
    bool realTime() const override { return false; }
};

const std::vector<std::int16_t>& chapterSamples() {
    static const std::vector<std::int16_t> samples = [] {
        EspeakEngine engine(EspeakEngine::Options{false});
        auto sink = std::make_shared<Samples>();
        engine.setAudioOutputStream(sink);
        for (const auto& line : text(12000))
            engine.Speak(line, SpeakFlags::Default);
        engine.setAudioOutputStream(nullptr);
        return sink->data;
    }();
    return samples;
}

AudioMetadata bookMetadata() {
    AudioMetadata m;
    m.title = "Том 1. Часть 1. Глава I";
    m.artist = "Лев Толстой";
    m.album = "Война и мир";
    m.track = 1;
    m.trackCount = 40;
    m.cover = {"image/jpeg", std::string("\xFF\xD8\xFF\xE0", 4) + std::string(200 * 1024, 'x')};
    return m;
}

void encode(benchmark::State& state, AudioEncoder& encoder, const AudioMetadata& metadata) {
    if (!std::filesystem::exists(kBook)) {
        state.SkipWithError("no corpus book");
        return;
    }
    const auto& s = chapterSamples();
    std::filesystem::create_directories(kDir);
    for (auto _ : state) {
        encoder.open(kDir + "/chapter.out", {22050, 1, 16}, metadata);
        for (std::size_t at = 0; at < s.size(); at += 4096)
            encoder.write(s.data() + at, std::min<std::size_t>(4096, s.size() - at));
        encoder.finish();
    }
    const double audio = static_cast<double>(s.size()) / 22050.0;
    state.counters["audio_s"] = audio;
    state.counters["x_real_time"] =
        benchmark::Counter(audio * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

LameLibrary& lame() {
    static LameLibrary lib;
    if (!lib.loaded())
        lib.load();
    return lib;
}

void BM_ChapterToM4b(benchmark::State& state) {
    auto e = makeM4bEncoder(static_cast<int>(state.range(0)));
    encode(state, *e, bookMetadata());
}
BENCHMARK(BM_ChapterToM4b)->Arg(64)->Arg(32)->Arg(128)->Unit(benchmark::kMillisecond)->UseRealTime();

// Our MP3 path as the recorder drives it: tags with a 200 KB cover, the LAME info frame.
void BM_ChapterToMp3(benchmark::State& state) {
    auto e = makeMp3Encoder(lame(), BuildEncoderConfig({}));
    encode(state, *e, bookMetadata());
}
BENCHMARK(BM_ChapterToMp3)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same samples through the encoder layer alone: no tags, no info frame.
void BM_ChapterToMp3Bare(benchmark::State& state) {
    const auto& s = chapterSamples();
    auto fields = readEncoderConfig(BuildEncoderConfig({}));
    fields.mode = 3;
    fields.inSampleRate = 22050;
    const EncoderConfig config = writeEncoderConfig(fields);
    for (auto _ : state) {
        unsigned long chunk = 0, size = 0;
        BeStream stream = 0;
        lame().beInitStream(config, &chunk, &size, &stream);
        std::vector<std::uint8_t> buffer(size);
        std::ofstream out(kDir + "/bare.mp3", std::ios::binary);
        unsigned long written = 0;
        for (std::size_t at = 0; at < s.size(); at += chunk) {
            const auto n = static_cast<unsigned long>(std::min<std::size_t>(chunk, s.size() - at));
            lame().beEncodeChunk(stream, n, s.data() + at, buffer.data(), &written);
            out.write(reinterpret_cast<const char*>(buffer.data()), static_cast<std::streamsize>(written));
        }
        lame().beDeinitStream(stream, buffer.data(), &written);
        out.write(reinterpret_cast<const char*>(buffer.data()), static_cast<std::streamsize>(written));
        lame().beCloseStream(stream);
    }
}
BENCHMARK(BM_ChapterToMp3Bare)->Unit(benchmark::kMillisecond)->UseRealTime();

long peakRssKb() {
    std::ifstream status("/proc/self/status");
    std::string key;
    long value = 0;
    while (status >> key)
        if (key == "VmHWM:" && status >> value)
            return value;
    return 0;
}

// Recording N × 12,000 characters of the book to M4B through the engine. Run alone
// (--benchmark_filter=BM_RecordM4b/N) so that the peak is this case's own.
void BM_RecordM4b(benchmark::State& state) {
    if (!std::filesystem::exists(kBook)) {
        state.SkipWithError("no corpus book");
        return;
    }
    const Lines lines = text(12000 * static_cast<std::size_t>(state.range(0)));
    EspeakEngine engine(EspeakEngine::Options{false});
    Recorder recorder(engine, nullptr, nullProgress());
    RecordingOptions options;
    options.book.metadata.title = "Война и мир";
    std::filesystem::create_directories(kDir);
    for (auto _ : state)
        recorder.recordAudiobook(lines, kDir + "/book.m4b", options);
    state.counters["peak_rss_mb"] = static_cast<double>(peakRssKb()) / 1024.0;
    state.counters["m4b_mb"] = static_cast<double>(std::filesystem::file_size(kDir + "/book.m4b")) / 1e6;
}
BENCHMARK(BM_RecordM4b)->Arg(1)->Arg(4)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

} // namespace

BENCHMARK_MAIN();

#include "core/audio/mp3_encode.h"

#include "core/audio/wav_writer.h"
#include "core/text/error.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

namespace akc::speech {

namespace {

struct FileCloser {
    void operator()(std::FILE* f) const {
        if (f)
            std::fclose(f);
    }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// Closes the encoder stream unless it was closed on the way.
struct StreamGuard {
    LameLibrary& lame;
    BeStream stream;
    bool open = true;
    void close() {
        if (open)
            lame.beCloseStream(stream);
        open = false;
    }
    ~StreamGuard() { close(); }
};

} // namespace

void EncodeWavToMP3(LameLibrary& lame, const std::string& wav, const std::string& mp3, EncoderConfig config,
                    Progress& progress, bool progressInBar, int& LastEncodeResult) {
    LastEncodeResult = EncodeRunning;
    struct ProgressReset {
        Progress& progress;
        bool inBar;
        ~ProgressReset() {
            if (inBar) {
                progress.status("");
                progress.setPosition(0);
            }
        }
    } reset{progress, progressInBar};
    File in(std::fopen(wav.c_str(), "rb"));
    if (!in) {
        LastEncodeResult = EncodeWavNotOpened;
        return;
    }
    std::string head(44, '\0');
    const std::size_t got = std::fread(head.data(), 1, head.size(), in.get());
    const auto header = parseWavHeader(std::string_view(head).substr(0, got));
    if (!header)
        throw UserError("Ошибка чтения файла " + wav);
    // The MP3 takes its name only when it is complete.
    const std::string part = mp3 + ".part";
    File out(std::fopen(part.c_str(), "wb"));
    if (!out) {
        LastEncodeResult = EncodeMp3NotCreated;
        return;
    }
    struct PartGuard {
        const std::string& part;
        bool done = false;
        ~PartGuard() {
            std::error_code ec;
            if (!done)
                std::filesystem::remove(part, ec);
        }
    } partGuard{part};

    // The channels of the recording decide, whatever the settings chose.
    EncoderConfigFields fields = readEncoderConfig(config);
    fields.mode = header->format.channels == 1 ? 3 : 0;
    // The recording's own rate goes in; the rate chosen on the page is what comes out
    // (the encoder resamples), so a recording never plays at the wrong speed.
    fields.inSampleRate = static_cast<std::uint32_t>(header->format.sampleRate);
    config = writeEncoderConfig(fields);

    unsigned long samplesPerChunk = 0, outSize = 0;
    BeStream stream = 0;
    if (int e = lame.beInitStream(config, &samplesPerChunk, &outSize, &stream)) {
        LastEncodeResult = e;
        return;
    }
    StreamGuard guard{lame, stream};
    std::vector<std::int16_t> samples(samplesPerChunk);
    std::vector<std::uint8_t> buffer(outSize);

    // The sample data: the data chunk's size, bounded by what the RIFF size promises.
    const std::uint64_t total =
        std::min<std::uint64_t>(header->dataBytes, header->riffSize >= 36 ? header->riffSize - 36 : 0);
    std::uint64_t done = 0, chunks = 0;
    const std::uint64_t chunkBytes = std::uint64_t{samplesPerChunk} * 2;
    while (done < total) {
        const std::uint64_t n = std::min(chunkBytes, total - done);
        const std::size_t read = std::fread(samples.data(), 1, static_cast<std::size_t>(n), in.get());
        if (read < n && std::ferror(in.get()))
            throw UserError("Ошибка чтения файла " + wav);
        // A file shorter than its header says ends the data; half a sample is dropped.
        unsigned long written = 0;
        if (read >= 2) {
            if (int e = lame.beEncodeChunk(stream, static_cast<unsigned long>(read / 2), samples.data(),
                                           buffer.data(), &written)) {
                LastEncodeResult = e;
                throw UserError(" Ошибка кодирования MP3. ");
            }
            if (written && std::fwrite(buffer.data(), 1, written, out.get()) != written)
                throw UserError(" Ошибка записи в файл " + mp3);
        }
        done += read < n ? total - done : n;
        if (++chunks % 64 == 0) {
            const auto pct = static_cast<std::int64_t>(
                std::llround(static_cast<double>(done) * 100.0 / static_cast<double>(total)));
            if (progressInBar)
                progress.setPosition(pct);
            else
                progress.status("Преобразование в " + mp3 + " " + std::to_string(pct) + "%");
        }
        if (progress.cancelled())
            break;
    }
    unsigned long written = 0;
    if (lame.beDeinitStream(stream, buffer.data(), &written))
        throw UserError(" Ошибка завершения MP3-потока");
    if (written && std::fwrite(buffer.data(), 1, written, out.get()) != written)
        throw UserError(" Ошибка записи " + mp3);
    guard.close();
    if (std::fclose(out.release()) != 0)
        throw UserError(" Ошибка записи " + mp3);
    std::error_code ec;
    std::filesystem::rename(part, mp3, ec);
    if (ec)
        throw UserError(" Ошибка записи " + mp3);
    partGuard.done = true;
    LastEncodeResult = 0;
}

} // namespace akc::speech

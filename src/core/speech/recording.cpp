#include "core/speech/recording.h"

#include "core/speech/mp3_encode.h"
#include "core/speech/reading.h"
#include "core/speech/recording_parts.h"
#include "core/speech/wav_writer.h"
#include "core/text/error.h"

#include <filesystem>
#include <system_error>

namespace akc::speech {

namespace {

std::string withExtension(const std::string& name, const char* extension) {
    return std::filesystem::path(name).replace_extension(extension).string();
}

void removeFile(const std::string& name) {
    std::error_code ec;
    std::filesystem::remove(name, ec);
}

} // namespace

Recorder::Recorder(Engine& engine, LameLibrary* lame, Progress& progress)
    : m_engine(engine), m_lame(lame), m_progress(progress) {}

void Recorder::SaveTextToWav(const Lines& partLines, const std::string& wav, int pauseMs) {
    auto sink = std::make_shared<WavFileSink>(wav);
    // A file that cannot be created fails before anything is spoken.
    sink->open(m_engine.audioFormat());
    const auto previous = m_engine.audioOutputStream();
    m_engine.setAudioOutputStream(sink);
    struct Restore {
        Recorder& r;
        std::shared_ptr<AudioSink> previous;
        ~Restore() {
            r.m_engine.setAudioOutputStream(previous);
            r.m_progress.setPosition(0);
            r.m_progress.setRange(100);
        }
    } restore{*this, previous};

    m_progress.setRange(static_cast<std::int64_t>(partLines.size()));
    for (const auto& line : partLines) {
        m_progress.pumpEvents();
        ReadText(m_engine, recordingLineText(line, pauseMs), true);
        // A short wait at a time, so that the window answers Stop while a line is spoken.
        while (!m_engine.WaitUntilDone(50)) {
            m_progress.pumpEvents();
            if (m_progress.cancelled())
                m_engine.Speak("", SpeakFlags::PurgeBeforeSpeak);
        }
        m_progress.step();
        takeNotice();
        if (m_progress.cancelled())
            break;
    }
    sink->close(m_engine.audioFormat());
}

void Recorder::takeNotice() {
    if (!m_notice.empty())
        return;
    m_notice = m_engine.takeNotice();
    if (!m_notice.empty())
        m_progress.inner().status(m_notice);
}

void Recorder::startRecording() {
    m_progress.restart();
    m_stoppedConversion.clear();
}

std::string Recorder::endStatus(bool failed) const {
    if (failed)
        return m_progress.last() + " не удалась.";
    if (!m_stoppedConversion.empty())
        return "Преобразование в файл " + m_stoppedConversion + " прервано.";
    return m_progress.last() + (m_progress.cancelled() ? " прервана." : " завершена.");
}

void Recorder::SaveWav(const std::string& text, const std::string& wav, int pauseMs) {
    SaveTextToWav(splitLines(text), wav, pauseMs);
}

void Recorder::convertPart(const std::string& wav, const RecordingOptions& options, bool inBar,
                           RecordingResult& result) {
    const std::string mp3 = withExtension(wav, ".mp3");
    if (!m_lame || !m_lame->loaded())
        throw UserError("Невозможно загрузить " + std::string(LameLibraryName));
    try {
        EncodeWavToMP3(*m_lame, wav, mp3, options.encoderConfig, m_progress, inBar, result.LastEncodeResult);
    } catch (...) {
        removeFile(mp3);
        throw;
    }
    if (result.LastEncodeResult != 0) {
        // No MP3 came of it: the WAV stays, it is the only copy of the recording.
        removeFile(mp3);
        throw UserError("Ошибка кодирования MP3 (результат кодировщика " +
                        std::to_string(result.LastEncodeResult) + "): " + wav);
    }
    if (m_progress.cancelled()) {
        // Stopped: the MP3 holds only the head of the recording, the WAV all of it.
        removeFile(mp3);
        m_stoppedConversion = mp3;
        return;
    }
    result.files.push_back(mp3);
    if (!options.saveWav) {
        removeFile(wav);
        std::erase(result.files, wav);
    }
}

RecordingResult
Recorder::SpliteFileWithBookList(const Lines& lines, const std::string& fileName,
                                 const RecordingOptions& options,
                                 const std::function<void(const std::string&)>& onConversionError) {
    startRecording();
    RecordingResult result;
    const std::string base = recordingBaseName(fileName, options.outputFolder);
    const auto parts = recordingParts(lines, options.partLimit);
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const bool last = i + 1 == parts.size();
        const std::string wav = numberedPartName(base, static_cast<int>(i + 1), ".wav");
        m_progress.status("Запись файла " + wav + "...");
        m_progress.pumpEvents();
        SaveTextToWav(parts[i], wav, options.pauseMs);
        result.files.push_back(wav);
        m_progress.pumpEvents();
        if (m_progress.cancelled()) {
            m_progress.status("Преобразование в файл прервано...");
            m_progress.pumpEvents();
            result.stopped = true;
            return result;
        }
        if (!options.mp3)
            continue;
        const std::string mp3 = withExtension(wav, ".mp3");
        m_progress.status((last ? "Запись файла " : "Преобразование в файл ") + mp3 + "...");
        m_progress.pumpEvents();
        try {
            convertPart(wav, options, !last && options.loopConversionInBar, result);
        } catch (const std::exception& e) {
            if (!last && onConversionError)
                onConversionError(e.what());
        }
        m_progress.pumpEvents();
        // Stop during a conversion ends the recording before the next part starts.
        if (m_progress.cancelled() && !last) {
            result.stopped = true;
            return result;
        }
    }
    result.stopped = m_progress.cancelled();
    return result;
}

RecordingResult Recorder::recordWhole(const std::string& text, const std::string& wav,
                                      const RecordingOptions& options) {
    startRecording();
    RecordingResult result;
    m_progress.status("Запись в файл " + wav + "...");
    SaveWav(text, wav, options.pauseMs);
    if (m_progress.cancelled()) {
        removeFile(wav);
        result.stopped = true;
        return result;
    }
    result.files.push_back(wav);
    if (!options.mp3)
        return result;
    const std::string mp3 = withExtension(wav, ".mp3");
    m_progress.status("Запись в файл " + mp3 + "...");
    m_progress.pumpEvents();
    convertPart(wav, options, true, result);
    if (m_progress.cancelled()) {
        // A single recording stopped leaves nothing but the WAV asked to be kept.
        if (!options.saveWav) {
            removeFile(wav);
            std::erase(result.files, wav);
        }
        result.stopped = true;
    }
    return result;
}

} // namespace akc::speech

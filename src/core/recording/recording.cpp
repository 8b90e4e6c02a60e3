/*
 * Speaks lines of text through the engine and writes the sound into one file, a row of part files
 * or one audiobook with chapter marks. record() picks the way by the options; each way resets the
 * counters with startRecording(), learns the voice's audio format before it opens an encoder, and
 * passes its lines to speakInto(). That feeds an EncoderSink from the recorder's own engine or
 * from several workers, and lineDone() moves the progress on after each line. A stop comes back as
 * false, while a failure is thrown and reaches the caller of record() as a RecordingError with the
 * files written so far.
 */
#include "core/recording/recording.h"

#include "core/recording/audiobook_parts.h"
#include "core/recording/recording_parts.h"
#include "core/speech/reading.h"
#include "core/text/encoding.h"
#include "core/text/error.h"
#include "core/text/fileio.h"
#include "core/text/times.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>

namespace akc::speech {

namespace {

// recordParts() shows this line and endStatus() compares the last status with it, so both have to
// use the one constant.
constexpr const char* kPartsStopped = "Преобразование в файл прервано...";

// The time left is told once the voice's speed has been measured this long.
constexpr auto kMeasuringTime = std::chrono::seconds(3);

// Only the last extension goes: "dir/a.b.wav" gives "dir/a.b". recordPart() then adds the
// extension of the format it really writes.
std::string withoutExtension(const std::string& name) {
    const std::filesystem::path p(name);
    return (p.parent_path() / p.stem()).string();
}

// The separator depends on what has been gathered so far, not on the index, so empty items at the
// front leave no separator behind: "", "a", "b" gives "a, b".
std::string joined(const std::vector<std::string>& items, const char* separator) {
    std::string out;
    for (const auto& s : items)
        out += (out.empty() ? "" : separator) + s;
    return out;
}

// The error, then exactly what is on the disk and what is not.
std::string errorText(const std::string& what, const RecordingResult& r) {
    std::string text = what;
    if (!r.files.empty())
        text += "\nЗаписаны файлы: " + joined(r.files, ", ");
    if (!r.notWritten.empty())
        text += "\nНе записаны: " + joined(r.notWritten, ", ");
    return text;
}

void opened(AudioEncoder& encoder, const std::string& path, const AudioFormat& format,
            const AudioMetadata& metadata, const RecordingOptions& options) {
    // The opener has to be in place before open(), which creates the output.
    encoder.setOutputOpener(options.openOutput);
    encoder.open(path, format, metadata);
}

} // namespace

Recorder::Recorder(Engine& engine, LameLibrary* lame, Progress& progress)
    : m_engine(engine), m_lame(lame), m_progress(progress) {}

// Speaks the lines into the sink and returns with the sink drained. True means that all the lines
// were spoken whole, false that a stop cut them short; a fault of the voice or of an encoder is
// thrown. `beforeLine`, when given, gets each line's index before any of that line's samples go to
// the sink.
bool Recorder::speakInto(const Lines& lines, int pauseMs, EncoderSink& sink,
                         const std::function<void(std::size_t)>& beforeLine) {
    if (m_jobs > 1 && !m_workersTried) {
        // Set before the attempt, so that an empty answer is remembered too: the next file then
        // goes straight to the recorder's own engine instead of asking again.
        m_workersTried = true;
        m_workers = makePieceSynthesisers(m_engine, m_jobs, m_workerProgram);
    }
    // The encoders are the caller's again once everything queued has been encoded, on
    // whatever way this ends.
    struct Drain {
        EncoderSink& sink;
        ~Drain() { sink.drain(); }
    } drain{sink};
    // The sink counts the samples of one file only, so the count of the files before is kept as a
    // base for lineDone(): 1000 samples before and 200 in this sink make 1200.
    m_fileSamples = m_audioSamples;
    const bool complete = m_workers.empty() ? speakInProcess(lines, pauseMs, sink, beforeLine)
                                            : speakInParallel(lines, pauseMs, sink, beforeLine);
    // Drained here as well as in Drain, because an error in the last queued samples can be seen
    // only once they have been encoded.
    sink.drain();
    if (const std::string e = sink.error(); !e.empty())
        throw UserError(e);
    return complete;
}

// Counts the code points of the line as written, without what ParagraphPauses adds, since the
// recording's total is counted from the written text too.
void Recorder::lineDone(const std::string& line, const EncoderSink& sink) {
    m_progress.step();
    m_doneChars += codePointCount(line);
    m_audioSamples = m_fileSamples + sink.written();
    showWhereItStands();
}

// Speaks the lines one at a time on the recorder's own engine, which writes into the sink itself.
// The engine's former output is put back on every way out, exceptions included.
bool Recorder::speakInProcess(const Lines& lines, int pauseMs, EncoderSink& sink,
                              const std::function<void(std::size_t)>& beforeLine) {
    // Taken before the output is replaced; Restore gives it back.
    const auto previous = m_engine.audioOutputStream();
    // The engine holds the sink only while these lines are spoken.
    m_engine.setAudioOutputStream(std::shared_ptr<AudioSink>(&sink, [](AudioSink*) {}));
    // Without this an exception would leave the engine with a pointer to a sink that belongs to
    // the caller and is soon gone.
    struct Restore {
        Recorder& r;
        std::shared_ptr<AudioSink> previous;
        ~Restore() { r.m_engine.setAudioOutputStream(previous); }
    } restore{*this, previous};

    bool complete = true;
    ParagraphPauses pauses(pauseMs);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (beforeLine)
            beforeLine(i);
        ReadText(m_engine, pauses.spoken(lines[i]), true);
        // A short wait at a time, so that Stop is answered while a line is spoken.
        while (!m_engine.WaitUntilDone(50)) {
            if (m_progress.cancelled()) {
                m_engine.Speak("", SpeakFlags::PurgeBeforeSpeak);
                complete = false; // the line was cut off
            }
        }
        lineDone(lines[i], sink);
        takeNotice();
        // A fault of the voice (a speech program that failed): the part is not complete.
        if (const std::string e = m_engine.takeError(); !e.empty())
            throw UserError(e);
        if (const std::string e = sink.error(); !e.empty())
            throw UserError(e);
        if (m_progress.cancelled()) {
            // A stop noticed after the last line was spoken to its end still leaves the text
            // complete. Of three lines, a stop seen after the third gives true, after the second
            // false, and a line cut off gives false wherever it stood.
            complete = complete && i + 1 == lines.size();
            break;
        }
    }
    return complete;
}

// Does the same work as speakInProcess() with the workers' samples: they are made out of order,
// but next() hands them back in the order of the lines, and only this thread writes them to the
// sink.
bool Recorder::speakInParallel(const Lines& lines, int pauseMs, EncoderSink& sink,
                               const std::function<void(std::size_t)>& beforeLine) {
    std::vector<std::string> texts;
    texts.reserve(lines.size());
    // All the lines pass through one ParagraphPauses, in order and before any worker starts, just
    // as speakInProcess() passes them.
    ParagraphPauses pauses(pauseMs);
    for (const std::string& line : lines) {
        std::string spoken = pauses.spoken(line);
        // As ReadText takes it.
        if (spoken.starts_with("\xEF\xBB\xBF"))
            spoken.erase(0, 3);
        texts.push_back(std::move(spoken));
    }
    // Two batches ahead per worker keep them busy; more would only hold samples.
    ParallelSynthesis synthesis(m_workers, std::move(texts), 2 * m_workers.size() * m_batchBytes,
                                m_batchBytes);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (beforeLine)
            beforeLine(i);
        PieceAudio audio;
        if (!synthesis.next(audio, [this] { return m_progress.cancelled(); }))
            return false; // the line was not spoken
        // Checked before the write, so that nothing of a failed piece gets into the file. The
        // message quotes the start of the line, at most 80 bytes of it, to show where the text
        // failed.
        if (!audio.error.empty())
            throw UserError("Не удалось озвучить текст со строки \"" + std::string(cutToBytes(lines[i], 80)) +
                            (lines[i].size() > 80 ? "..." : "") + "\": " + audio.error);
        sink.write(audio.samples.data(), audio.samples.size());
        lineDone(lines[i], sink);
        takeNotice(audio.notice);
        if (const std::string e = sink.error(); !e.empty())
            throw UserError(e);
        if (m_progress.cancelled())
            return i + 1 == lines.size();
    }
    return true;
}

// The encoder is declared before the sink, which holds a bare pointer to it and so must be
// destroyed first. The file is finished after a stop as well and then holds what was spoken until
// then.
void Recorder::SaveTextToWav(const Lines& partLines, const std::string& wav, int pauseMs) {
    auto encoder = makeWavEncoder();
    encoder->open(wav, m_engine.audioFormat(), {});
    EncoderSink sink({encoder.get()});
    speakInto(partLines, pauseMs, sink);
    encoder->finish();
}

// False when the user stopped while the format was being found out; the callers then leave before
// they open any file.
bool Recorder::formatLearned() {
    return m_engine.prepareAudioFormat([this] { return m_progress.cancelled(); });
}

// Once a notice is held, the engine is not asked for another.
void Recorder::takeNotice() {
    if (m_notice.empty())
        takeNotice(m_engine.takeNotice());
}

// Keeps the first notice of a recording and passes over the later ones, so that a word read
// otherwise on every page does not fill the status; startRecording() makes room for a new one.
void Recorder::takeNotice(const std::string& notice) {
    if (!m_notice.empty() || notice.empty())
        return;
    m_notice = notice;
    m_progress.inner().status(m_notice);
}

// Must come before anything that sets m_file, m_files or m_sampleRate, as it clears them all. A
// rate of 0 keeps the audio's length out of the progress line until the format is known.
void Recorder::startRecording(std::size_t totalChars, const RecordingOptions& options) {
    // 0 jobs become 1 and 100 become kMaxSynthesisJobs; with 1, speakInto() makes no workers.
    m_jobs = std::clamp(options.jobs, 1, kMaxSynthesisJobs);
    m_workerProgram = options.workerProgram;
    m_batchBytes = std::max<std::size_t>(options.batchBytes, 1);
    m_progress.restart();
    m_notice.clear();
    m_totalChars = totalChars;
    m_doneChars = 0;
    m_audioSamples = m_fileSamples = 0;
    m_sampleRate = 0;
    m_started = std::chrono::steady_clock::now();
    m_shownAt = m_started;
    m_file = m_files = 0;
    // One bar for the whole recording, whatever number of files it makes.
    m_progress.setRange(static_cast<std::int64_t>(std::max<std::size_t>(totalChars, 1)));
}

// The average since the recording began, over all its files; 0 means that nothing has been
// measured yet.
double Recorder::charsPerSecond() const {
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - m_started).count();
    return seconds > 0 && m_doneChars > 0 ? double(m_doneChars) / seconds : 0;
}

// The share done, the audio written and how much faster than real time it is made,
// and from the speed measured so far (after the first seconds) the time left; the file
// among the files.
void Recorder::showWhereItStands() {
    // The bar moves with every line; the words below change at most once a second.
    m_progress.setPosition(static_cast<std::int64_t>(std::min(m_doneChars, m_totalChars)));
    const auto now = std::chrono::steady_clock::now();
    // The first test also guards the division by m_totalChars below.
    if (m_totalChars == 0 || now - m_started < kMeasuringTime || now - m_shownAt < std::chrono::seconds(1))
        return;
    m_shownAt = now;
    std::string detail;
    if (m_files > 1)
        detail += " Файл " + std::to_string(m_file) + " из " + std::to_string(m_files) + ".";
    const std::size_t done = std::min(m_doneChars, m_totalChars);
    detail += " " + std::to_string(done * 100 / m_totalChars) + "%";
    if (m_sampleRate > 0) {
        // m_sampleRate already includes the channels, because samples are counted over all of
        // them: at 22050 Hz stereo it is 44100, so 441000 samples are 10 seconds. Made in 4
        // seconds, they show as ×2.5.
        const double audio = double(m_audioSamples) / m_sampleRate;
        const double wall = std::chrono::duration<double>(now - m_started).count();
        char speed[32];
        std::snprintf(speed, sizeof speed, "%.1f", wall > 0 ? audio / wall : 0.0);
        detail += ", записано " + clockTime(static_cast<long long>(audio)) + " звука, ×" + speed;
    }
    const double speed = charsPerSecond();
    if (speed > 0) {
        // With 500 of 2000 characters done in 10 seconds the speed is 50 a second, and the 1500
        // left take about 30 seconds.
        const auto left = static_cast<long long>(double(m_totalChars - done) / speed);
        detail += ", осталось ~ " + clockTime(left);
    }
    m_progress.detail(detail);
}

std::string Recorder::endStatus(bool failed) const {
    if (failed)
        return m_progress.last() + " не удалась.";
    // The parts' own line says it was stopped already.
    if (m_progress.last() == kPartsStopped)
        return m_progress.last();
    return m_progress.last() + (m_progress.cancelled() ? " прервана." : " завершена.");
}

void Recorder::SaveWav(const std::string& text, const std::string& wav, int pauseMs) {
    SaveTextToWav(splitLines(text), wav, pauseMs);
}

// A cover that cannot be used does not end the recording: the reason is shown and kept in
// `result.messages`.
AudioMetadata Recorder::bookMetadata(const RecordingOptions& options, RecordingResult& result) {
    AudioMetadata m;
    m.artist = joined(options.book.metadata.authors, ", ");
    m.album = options.book.metadata.title;
    m.cover = options.book.metadata.cover;
    if (const std::string why = usableCover(m.cover); !why.empty()) {
        result.messages.push_back(why);
        m_progress.status(why);
    }
    return m;
}

EncoderChoice Recorder::encoderChoice(const RecordingOptions& options) const {
    return EncoderChoice{m_lame, options.encoderConfig, options.m4bKbps};
}

// Records one part into the chosen format, a WAV or both, all from a single speaking of the text.
// False means stopped. An encoder that cannot be had is no failure here: the reason goes to
// `conversionError` and the part is written as WAV.
bool Recorder::recordPart(const Part& part, const RecordingOptions& options, RecordingResult& result,
                          std::string* conversionError) {
    if (!formatLearned())
        return false; // stopped before anything was written
    const AudioFormat format = m_engine.audioFormat();
    // Samples per second over all channels; a channel count of 0 is taken as 1.
    m_sampleRate = format.sampleRate * std::max(format.channels, 1);
    const std::string wavName = part.base + formatInfo(AudioFileFormat::Wav).extension;
    std::unique_ptr<AudioEncoder> encoded, wav;
    if (options.format != AudioFileFormat::Wav) {
        try {
            encoded = makeEncoder(options.format, encoderChoice(options));
            if (encoded)
                opened(*encoded, part.base + formatInfo(options.format).extension, format, part.metadata,
                       options);
            else
                *conversionError = "Невозможно загрузить " + std::string(LameLibraryName);
        } catch (const EncoderError& e) {
            // Nothing encoded comes of it: the WAV is written instead, the only copy of the
            // recording.
            encoded.reset();
            result.LastEncodeResult = e.code();
            *conversionError = std::string(e.what()) + ": " + wavName;
        }
    }
    // For MP3 this gives the MP3 alone, the MP3 and a WAV with saveWav, or the WAV alone when the
    // MP3 could not be started. For WAV `encoded` is empty, so saveWav changes nothing.
    if (!encoded || options.saveWav) {
        wav = makeEncoder(AudioFileFormat::Wav, {});
        opened(*wav, wavName, format, part.metadata, options);
    }

    std::vector<AudioEncoder*> encoders;
    for (AudioEncoder* e : {encoded.get(), wav.get()})
        if (e)
            encoders.push_back(e);
    EncoderSink sink(encoders);
    // Touches only the encoders still open, so a file already finished stays on the disk and in
    // `result.files` when the next one fails.
    auto dropUnfinished = [&] {
        for (AudioEncoder* e : encoders)
            if (e->isOpen()) {
                e->abort();
                result.notWritten.push_back(e->path());
            }
    };
    try {
        // speakInto() has drained the sink by the time it returns or throws, so the encoders may
        // be finished or aborted from this thread.
        if (!speakInto(part.lines, options.pauseMs, sink)) {
            dropUnfinished();
            return false;
        }
        for (AudioEncoder* e : encoders) {
            // Read before finish(), so the name does not depend on the state finish() leaves
            // behind.
            const std::string path = e->path();
            try {
                e->finish();
            } catch (...) {
                result.notWritten.push_back(path);
                throw;
            }
            result.files.push_back(path);
        }
    } catch (...) {
        dropUnfinished();
        throw;
    }
    return true;
}

// Records the parts one after another and ends at the first that is stopped or fails. The files
// finished before it remain and are listed in the result, or in the RecordingError.
RecordingResult Recorder::recordParts(const std::vector<Part>& parts, const RecordingOptions& options,
                                      const std::function<void(const std::string&)>& onConversionError) {
    RecordingResult result;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const bool last = i + 1 == parts.size();
        m_file = static_cast<int>(i + 1);
        m_progress.status("Запись файла " + parts[i].base + formatInfo(options.format).extension + "...");
        std::string conversionError;
        bool complete = false;
        try {
            complete = recordPart(parts[i], options, result, &conversionError);
        } catch (const std::exception& e) {
            throw RecordingError(errorText(e.what(), result), result);
        }
        // Called between two parts: the next one does not begin until the callback returns.
        if (!conversionError.empty() && !last && onConversionError)
            onConversionError(conversionError);
        // A stop that came after the part was complete keeps its file but still ends the recording
        // as stopped.
        if (!complete || m_progress.cancelled()) {
            m_progress.status(kPartsStopped);
            result.stopped = true;
            return result;
        }
    }
    return result;
}

RecordingResult Recorder::splitByContents(const Lines& lines, const std::string& fileName,
                                          const RecordingOptions& options,
                                          const std::function<void(const std::string&)>& onConversionError) {
    // The metadata is needed for the parts before recordParts() makes the real result, so a
    // message about the cover waits here and is moved over at the end.
    RecordingResult early;
    const AudioMetadata book = bookMetadata(options, early);
    const std::string base = recordingBaseName(fileName, options.outputFolder);
    std::vector<Part> parts;
    if (options.byChapters) {
        const std::filesystem::path folder = std::filesystem::path(base).parent_path();
        const std::size_t limit = options.partLimit > 0 ? options.partLimit : recordingPartLimit(false, 0);
        for (const ChapterPart& c : chapterParts(lines, options.book.chapters, book.album, limit)) {
            const int n = static_cast<int>(parts.size() + 1);
            const std::string name = chapterPartName(n, c.title, c.piece, ".wav");
            // The name is made with ".wav" and loses those 4 characters again, as recordPart()
            // expects a base without an extension.
            Part p{(folder / name.substr(0, name.size() - 4)).string(), c.lines, book};
            // A chapter cut by the size limit has its later pieces numbered: "Глава", then "Глава
            // (2)".
            p.metadata.title = c.piece > 1 ? c.title + " (" + std::to_string(c.piece) + ")" : c.title;
            parts.push_back(std::move(p));
        }
    } else {
        for (const Lines& l : recordingParts(lines, options.partLimit)) {
            const int n = static_cast<int>(parts.size() + 1);
            Part p{numberedPartName(base, n, ""), l, book};
            p.metadata.title = "Часть " + std::to_string(n);
            parts.push_back(std::move(p));
        }
    }
    // The track count can be filled in only now that all the parts are known; the same pass adds
    // up the characters for the one progress bar.
    std::size_t total = 0;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        parts[i].metadata.track = static_cast<int>(i + 1);
        parts[i].metadata.trackCount = static_cast<int>(parts.size());
        for (const std::string& line : parts[i].lines)
            total += codePointCount(line);
    }
    startRecording(total, options);
    EndWorkers endWorkers{*this};
    // After startRecording(), which sets it to 0. recordWhole() leaves it so, and no file number
    // is shown there.
    m_files = static_cast<int>(parts.size());
    RecordingResult result = recordParts(parts, options, onConversionError);
    result.messages = early.messages;
    return result;
}

// Unlike recordParts(), reports an encoder that could not be started as a RecordingError, though
// only after the WAV has been recorded in its place; the error's result lists that WAV.
RecordingResult Recorder::recordWhole(const std::string& text, const std::string& wav,
                                      const RecordingOptions& options) {
    startRecording(codePointCount(text), options);
    EndWorkers endWorkers{*this};
    RecordingResult result;
    Part part{withoutExtension(wav), splitLines(text), bookMetadata(options, result)};
    part.metadata.title =
        part.metadata.album.empty() ? std::filesystem::path(wav).stem().string() : part.metadata.album;
    m_progress.status("Запись в файл " + part.base + formatInfo(options.format).extension + "...");
    std::string conversionError;
    bool complete = false;
    try {
        complete = recordPart(part, options, result, &conversionError);
    } catch (const std::exception& e) {
        throw RecordingError(errorText(e.what(), result), result);
    }
    result.stopped = !complete || m_progress.cancelled();
    if (!conversionError.empty())
        throw RecordingError(errorText(conversionError, result), result);
    return result;
}

// A format that holds the whole book goes first: with it neither split nor byChapters has an
// effect.
RecordingResult Recorder::record(const Lines& lines, const std::string& fileName,
                                 const RecordingOptions& options,
                                 const std::function<void(const std::string&)>& onConversionError) {
    if (formatInfo(options.format).wholeBook)
        return recordAudiobook(lines, fileName, options);
    if (options.split || options.byChapters)
        return splitByContents(lines, fileName, options, onConversionError);
    return recordWhole(joinLines(lines), fileName, options);
}

RecordingResult Recorder::recordAudiobook(const Lines& lines, const std::string& m4b,
                                          const RecordingOptions& options) {
    std::size_t total = 0;
    for (const std::string& line : lines)
        total += codePointCount(line);
    startRecording(total, options);
    EndWorkers endWorkers{*this};
    RecordingResult result;
    AudioMetadata metadata = bookMetadata(options, result);
    metadata.title = metadata.album.empty() ? std::filesystem::path(m4b).stem().string() : metadata.album;
    // Each chapter's mark goes before its first line; the first one opens the book.
    std::map<std::size_t, std::string> marks;
    for (const Chapter& c : options.book.chapters)
        marks.emplace(marks.empty() ? 0 : c.line, c.title);
    m_progress.status("Запись в файл " + m4b + "...");
    if (!formatLearned()) {
        result.stopped = true;
        result.notWritten.push_back(m4b);
        return result;
    }
    const AudioFormat format = m_engine.audioFormat();
    m_sampleRate = format.sampleRate * std::max(format.channels, 1);
    auto encoder = makeEncoder(AudioFileFormat::M4b, encoderChoice(options));
    try {
        encoder->setOutputOpener(options.openOutput);
        encoder->open(m4b, format, metadata);
        EncoderSink sink({encoder.get()});
        // The mark goes in on the encoding thread, after the samples before it.
        const bool complete = speakInto(lines, options.pauseMs, sink, [&](std::size_t line) {
            if (auto it = marks.find(line); it != marks.end())
                sink.post([&encoder, title = it->second] { encoder->markChapter(title); });
        });
        if (complete)
            encoder->finish();
        else
            encoder->abort();
        // A stop noticed after the last line does not count here: the book is whole, so it is
        // finished and listed as written.
        result.stopped = !complete;
        (complete ? result.files : result.notWritten).push_back(m4b);
    } catch (const std::exception& e) {
        encoder->abort();
        result.notWritten.push_back(m4b);
        throw RecordingError(errorText(e.what(), result), result);
    }
    return result;
}

} // namespace akc::speech

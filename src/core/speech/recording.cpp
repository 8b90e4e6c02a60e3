/*
 * Speaks lines through the engine into audio encoders and keeps account of which files were
 * finished and which were not. All recording passes through speakInto, which lends the engine an
 * EncoderSink as its output. recordPart opens the encoders for one part; recordParts runs it over
 * many parts and recordWhole over one, while recordAudiobook drives a single M4B encoder with
 * chapter marks. These learn the audio format before opening an encoder, and a failure while
 * recording leaves as a RecordingError that carries the RecordingResult so far.
 */
#include "core/speech/recording.h"

#include "core/speech/audiobook_parts.h"
#include "core/speech/reading.h"
#include "core/speech/recording_parts.h"
#include "core/text/error.h"

#include <algorithm>
#include <filesystem>
#include <map>

namespace akc::speech {

namespace {

// Only the last extension goes: "books/a.b.wav" becomes "books/a.b".
std::string withoutExtension(const std::string& name) {
    const std::filesystem::path p(name);
    return (p.parent_path() / p.stem()).string();
}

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

// The opener is set before open(), which is where the output is needed. If open() throws, the
// encoder is destroyed with its unique_ptr.
std::unique_ptr<AudioEncoder> opened(std::unique_ptr<AudioEncoder> encoder, const std::string& path,
                                     const AudioFormat& format, const AudioMetadata& metadata,
                                     const RecordingOptions& options) {
    encoder->setOutputOpener(options.openOutput);
    encoder->open(path, format, metadata);
    return encoder;
}

} // namespace

Recorder::Recorder(Engine& engine, LameLibrary* lame, Progress& progress)
    : m_engine(engine), m_lame(lame), m_progress(progress) {}

// Speaks line by line and waits for each one. The result is true only if every line was spoken to
// its end; faults of the voice or the sink are thrown as UserError.
bool Recorder::speakInto(const Lines& lines, int pauseMs, EncoderSink& sink,
                         const std::function<void(std::size_t)>& beforeLine) {
    const auto previous = m_engine.audioOutputStream();
    // The engine holds the sink only while these lines are spoken.
    m_engine.setAudioOutputStream(std::shared_ptr<AudioSink>(&sink, [](AudioSink*) {}));
    // Gives the engine its former output back on every way out, a throw included; the sink belongs
    // to the caller and may be gone soon after.
    struct Restore {
        Recorder& r;
        std::shared_ptr<AudioSink> previous;
        ~Restore() {
            r.m_engine.setAudioOutputStream(previous);
            r.m_progress.setPosition(0);
            r.m_progress.setRange(100);
        }
    } restore{*this, previous};

    m_progress.setRange(static_cast<std::int64_t>(lines.size()));
    bool complete = true;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Runs before the line is queued, so a chapter mark set here precedes the sound of the
        // line.
        if (beforeLine)
            beforeLine(i);
        ReadText(m_engine, recordingLineText(lines[i], pauseMs), true);
        // A short wait at a time, so that Stop is answered while a line is spoken.
        while (!m_engine.WaitUntilDone(50)) {
            // The purge cuts the line off, but the loop goes on until the engine reports that it
            // is done, so that it is finished with the sink before this method returns.
            if (m_progress.cancelled()) {
                m_engine.Speak("", SpeakFlags::PurgeBeforeSpeak);
                complete = false; // the line was cut off
            }
        }
        m_progress.step();
        takeNotice();
        // A fault of the voice (a speech program that failed): the part is not complete.
        if (const std::string e = m_engine.takeError(); !e.empty())
            throw UserError(e);
        // Checked after each line, so a sink that failed ends the recording there and not after
        // the whole text.
        if (const std::string e = sink.error(); !e.empty())
            throw UserError(e);
        if (m_progress.cancelled()) {
            // Stopping after the last line was spoken whole still counts as complete. With 3
            // lines, a stop seen after the second gives false; one seen after an uncut third gives
            // true.
            complete = complete && i + 1 == lines.size();
            break;
        }
    }
    return complete;
}

void Recorder::SaveTextToWav(const Lines& partLines, const std::string& wav, int pauseMs) {
    auto encoder = makeWavEncoder();
    encoder->open(wav, m_engine.audioFormat(), {});
    EncoderSink sink({encoder.get()});
    speakInto(partLines, pauseMs, sink);
    encoder->finish();
}

// The engine can ask during the preparation whether to give up. Callers treat false as a stop by
// the user.
bool Recorder::formatLearned() {
    return m_engine.prepareAudioFormat([this] { return m_progress.cancelled(); });
}

// Keeps the first notice of a recording and shows it once; after that it returns early until
// startRecording clears m_notice.
void Recorder::takeNotice() {
    if (!m_notice.empty())
        return;
    m_notice = m_engine.takeNotice();
    if (!m_notice.empty())
        m_progress.inner().status(m_notice);
}

// Comes first in a recording, so that the cancelled state and notice of the one before do not
// carry over.
void Recorder::startRecording() {
    m_progress.restart();
    m_notice.clear();
}

// Builds on the last status shown. A failure takes precedence over a stop.
std::string Recorder::endStatus(bool failed) const {
    if (failed)
        return m_progress.last() + " не удалась.";
    return m_progress.last() + (m_progress.cancelled() ? " прервана." : " завершена.");
}

void Recorder::SaveWav(const std::string& text, const std::string& wav, int pauseMs) {
    SaveTextToWav(splitLines(text), wav, pauseMs);
}

AudioMetadata Recorder::bookMetadata(const RecordingOptions& options, RecordingResult& result) {
    AudioMetadata m;
    m.artist = joined(options.book.metadata.authors, ", ");
    m.album = options.book.metadata.title;
    m.cover = options.book.metadata.cover;
    // A cover that cannot be used does not end the recording: the reason goes to the messages and
    // the status line.
    if (const std::string why = usableCover(m.cover); !why.empty()) {
        result.messages.push_back(why);
        m_progress.status(why);
    }
    return m;
}

// Returns false when stopped and throws when the recording fails. A missing MP3 is neither:
// *conversionError gets the reason, the WAV takes its place, and the result can still be true.
// conversionError must not be null.
bool Recorder::recordPart(const Part& part, const RecordingOptions& options, RecordingResult& result,
                          std::string* conversionError) {
    if (!formatLearned())
        return false; // stopped before anything was written
    const AudioFormat format = m_engine.audioFormat();
    const std::string wavName = part.base + ".wav";
    std::unique_ptr<AudioEncoder> mp3, wav;
    if (options.mp3 && (!m_lame || !m_lame->loaded())) {
        *conversionError = "Невозможно загрузить " + std::string(LameLibraryName);
    } else if (options.mp3) {
        // Only an EncoderError leads to the WAV instead; other exceptions pass on to the caller.
        try {
            mp3 = opened(makeMp3Encoder(*m_lame, options.encoderConfig), part.base + ".mp3", format,
                         part.metadata, options);
        } catch (const EncoderError& e) {
            // No MP3 comes of it: the WAV is written instead, the only copy of the recording.
            result.LastEncodeResult = e.code();
            *conversionError = std::string(e.what()) + ": " + wavName;
        }
    }
    // The WAV is written when it is asked for, when no MP3 was wanted, or when the MP3 could not
    // be opened.
    if (!mp3 || options.saveWav)
        wav = opened(makeWavEncoder(), wavName, format, {}, options);

    // Plain pointers in the order MP3, WAV; the unique_ptrs above own the encoders and outlive the
    // sink.
    std::vector<AudioEncoder*> encoders;
    for (AudioEncoder* e : {mp3.get(), wav.get()})
        if (e)
            encoders.push_back(e);
    EncoderSink sink(encoders);
    // Only encoders still open are aborted and listed, so a file that was finished stays on the
    // disk and in result.files.
    auto dropUnfinished = [&] {
        for (AudioEncoder* e : encoders)
            if (e->isOpen()) {
                e->abort();
                result.notWritten.push_back(e->path());
            }
    };
    try {
        if (!speakInto(part.lines, options.pauseMs, sink)) {
            dropUnfinished();
            return false;
        }
        // Each file joins result.files only after its own finish(). If the MP3 fails here, the WAV
        // is still open, and the outer catch aborts it and lists it as not written.
        for (AudioEncoder* e : encoders) {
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
        // Faults thrown by speakInto arrive here too, with every encoder still open.
        dropUnfinished();
        throw;
    }
    return true;
}

// One result gathers the files of all parts, so an error in the third part still names what the
// first two wrote. The first part that is stopped ends the loop.
RecordingResult Recorder::recordParts(const std::vector<Part>& parts, const RecordingOptions& options,
                                      const std::function<void(const std::string&)>& onConversionError) {
    RecordingResult result;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const bool last = i + 1 == parts.size();
        m_progress.status("Запись файла " + parts[i].base + (options.mp3 ? ".mp3" : ".wav") + "...");
        std::string conversionError;
        bool complete = false;
        try {
            complete = recordPart(parts[i], options, result, &conversionError);
        } catch (const std::exception& e) {
            throw RecordingError(errorText(e.what(), result), result);
        }
        // Called only when another part follows, before that part is begun.
        if (!conversionError.empty() && !last && onConversionError)
            onConversionError(conversionError);
        // A stop can come after the part was finished; its files then stay in the result, but no
        // further part is begun.
        if (!complete || m_progress.cancelled()) {
            m_progress.status("Преобразование в файл прервано...");
            result.stopped = true;
            return result;
        }
    }
    return result;
}

// Builds the whole list of parts first, by chapters or by size, and records them afterwards,
// because each file carries the total number of tracks.
RecordingResult
Recorder::SpliteFileWithBookList(const Lines& lines, const std::string& fileName,
                                 const RecordingOptions& options,
                                 const std::function<void(const std::string&)>& onConversionError) {
    startRecording();
    RecordingResult early;
    const AudioMetadata book = bookMetadata(options, early);
    const std::string base = recordingBaseName(fileName, options.outputFolder);
    std::vector<Part> parts;
    if (options.byChapters) {
        const std::filesystem::path folder = std::filesystem::path(base).parent_path();
        // Chapters need a limit above 0, so recordingPartLimit supplies one when the options give
        // none.
        const std::size_t limit = options.partLimit > 0 ? options.partLimit : recordingPartLimit(false, 0);
        for (const ChapterPart& c : chapterParts(lines, options.book.chapters, book.album, limit)) {
            // Counts from 1 through all chapters and their pieces, without starting again at a new
            // chapter.
            const int n = static_cast<int>(parts.size() + 1);
            const std::string name = chapterPartName(n, c.title, c.piece, ".wav");
            // The name is made with ".wav" and loses those four characters again, since recordPart
            // adds the extension of each format to the base.
            Part p{(folder / name.substr(0, name.size() - 4)).string(), c.lines, book};
            // The first piece of a chapter has the plain title, the second has " (2)" after it.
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
    // A second pass, as trackCount is known only once all parts exist.
    for (std::size_t i = 0; i < parts.size(); ++i) {
        parts[i].metadata.track = static_cast<int>(i + 1);
        parts[i].metadata.trackCount = static_cast<int>(parts.size());
    }
    RecordingResult result = recordParts(parts, options, onConversionError);
    // recordParts starts a result of its own, so the messages about the cover are brought over
    // here.
    result.messages = early.messages;
    return result;
}

// Records the text as a single part. A failed MP3 conversion is thrown at the end, when the WAV
// written instead is already listed in the result, so the caller learns of both.
RecordingResult Recorder::recordWhole(const std::string& text, const std::string& wav,
                                      const RecordingOptions& options) {
    startRecording();
    RecordingResult result;
    // The base goes without its extension because recordPart appends ".mp3" or ".wav".
    Part part{withoutExtension(wav), splitLines(text), bookMetadata(options, result)};
    part.metadata.title =
        part.metadata.album.empty() ? std::filesystem::path(wav).stem().string() : part.metadata.album;
    m_progress.status("Запись в файл " + part.base + (options.mp3 ? ".mp3" : ".wav") + "...");
    std::string conversionError;
    bool complete = false;
    try {
        complete = recordPart(part, options, result, &conversionError);
    } catch (const std::exception& e) {
        throw RecordingError(errorText(e.what(), result), result);
    }
    // Set before the throw below, so that the error's result also tells whether the recording was
    // stopped.
    result.stopped = !complete || m_progress.cancelled();
    if (!conversionError.empty())
        throw RecordingError(errorText(conversionError, result), result);
    return result;
}

RecordingResult Recorder::recordAudiobook(const Lines& lines, const std::string& m4b,
                                          const RecordingOptions& options) {
    startRecording();
    RecordingResult result;
    AudioMetadata metadata = bookMetadata(options, result);
    metadata.title = metadata.album.empty() ? std::filesystem::path(m4b).stem().string() : metadata.album;
    // Each chapter's mark goes before its first line; the first one opens the book.
    std::map<std::size_t, std::string> marks;
    for (const Chapter& c : options.book.chapters)
        marks.emplace(marks.empty() ? 0 : c.line, c.title);
    m_progress.status("Запись в файл " + m4b + "...");
    // Stopped before an encoder exists, so there is nothing to abort; the book is only listed as
    // not written.
    if (!formatLearned()) {
        result.stopped = true;
        result.notWritten.push_back(m4b);
        return result;
    }
    auto encoder = makeM4bEncoder(options.m4bKbps);
    try {
        encoder->setOutputOpener(options.openOutput);
        encoder->open(m4b, m_engine.audioFormat(), metadata);
        EncoderSink sink({encoder.get()});
        // Looks each line index up in marks and sets the chapter mark before that line is spoken.
        const bool complete = speakInto(lines, options.pauseMs, sink, [&](std::size_t line) {
            if (auto it = marks.find(line); it != marks.end())
                encoder->markChapter(it->second);
        });
        // A stopped book is aborted and listed as not written; unlike a recording in parts, it
        // leaves no finished files from before the stop.
        if (complete)
            encoder->finish();
        else
            encoder->abort();
        result.stopped = !complete;
        (complete ? result.files : result.notWritten).push_back(m4b);
    } catch (const std::exception& e) {
        // Reached when opening, speaking or finishing fails; the book is listed before errorText
        // builds the message from the result.
        encoder->abort();
        result.notWritten.push_back(m4b);
        throw RecordingError(errorText(e.what(), result), result);
    }
    return result;
}

} // namespace akc::speech

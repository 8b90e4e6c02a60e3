#pragma once
// Recording a text through the speech engine straight into the chosen encoders: WAV,
// MP3 (with the WAV beside it when the user keeps it), or one M4B with chapter marks;
// whole, in numbered parts by minutes, or one part per chapter. The caller's progress
// stands for the window: cancelled() is the user's Stop. A file appears under its
// name only when it is complete.
#include "core/audio/audio_encoder.h"
#include "core/audio/audio_file_format.h"
#include "core/audio/encoder_config.h"
#include "core/audio/lame_layer.h"
#include "core/document/book_info.h"
#include "core/recording/parallel_synthesis.h"
#include "core/speech/engine.h"
#include "core/text/lines.h"
#include "core/text/progress.h"

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace akc::speech {

struct RecordingOptions {
    int pauseMs = 500;         // before paragraph lines
    std::size_t partLimit = 0; // characters a part may hold (recordingPartLimit)
    AudioFileFormat format = AudioFileFormat::Wav;
    bool split = false;   // in parts (by partLimit, or with byChapters by chapter); else whole
    bool saveWav = false; // keep the WAV beside its encoded file
    EncoderConfig encoderConfig{};
    std::string outputFolder; // where parts go; empty: beside the named file
    bool byChapters = false;  // splitByContents: one part per chapter
    int m4bKbps = kDefaultM4bKbps;
    BookInfo book;           // chapters, authors, title and cover for tags and marks
    OutputOpener openOutput; // tests: a disk that fills
    // Workers synthesising at once (1: the engine alone); their helper program (empty:
    // the one beside this program).
    int jobs = 1;
    std::string workerProgram;
    // Text bytes a worker takes at a time (tests: small, for many batches).
    std::size_t batchBytes = ParallelSynthesis::kBatchBytes;
};

struct RecordingResult {
    std::vector<std::string> files;      // every file left on disk, in order
    std::vector<std::string> notWritten; // the files that were begun and are not there
    std::vector<std::string> messages;   // what the user should know (a cover left out)
    bool stopped = false;
    int LastEncodeResult = 0;
};

// A recording that ended on an error; what it wrote is in result.
class RecordingError : public UserError {
public:
    RecordingError(const std::string& message, RecordingResult result)
        : UserError(message), result(std::move(result)) {}
    RecordingResult result;
};

// The files an earlier recording left where splitByContents(…, fileName, options)
// writes its parts: the numbered parts of that name ("ИМЯ_001.wav", …), or with
// options.byChapters every chapter file of that folder ("001 Заголовок.mp3", …); WAV and
// MP3 alike, sorted. A new recording beside them would leave a set mixing two recordings.
std::vector<std::string> earlierRecordingFiles(const std::string& fileName, const RecordingOptions& options);
// Removes them; throws UserError naming the first that cannot be removed.
void removeRecordingFiles(const std::vector<std::string>& files);

class Recorder {
public:
    // lame may be null when the library is missing (MP3 is then never asked for).
    Recorder(Engine& engine, LameLibrary* lame, Progress& progress);

    // Speaks the part lines into a new WAV file, a pause before every empty line or line
    // starting with a blank. The engine's output is given back even on failure.
    void SaveTextToWav(const Lines& partLines, const std::string& wav, int pauseMs);
    // The text split at its line breaks, then SaveTextToWav.
    void SaveWav(const std::string& text, const std::string& wav, int pauseMs);

    // The recording lines in numbered parts named after fileName (see recordingBaseName),
    // or with options.byChapters one part per chapter ("NNN Заголовок.ext" in the same
    // folder). An MP3 that cannot be made leaves the part's WAV and goes to
    // onConversionError (the window shows it) unless it is the last part's. Stop keeps the
    // complete parts and drops the one being spoken. Throws RecordingError.
    RecordingResult splitByContents(const Lines& lines, const std::string& fileName,
                                    const RecordingOptions& options,
                                    const std::function<void(const std::string&)>& onConversionError);

    // The lines in options.format: one whole book (M4B) under fileName, parts named after
    // it (splitByContents) when options split, else the whole text into fileName
    // (recordWhole). Throws RecordingError.
    RecordingResult record(const Lines& lines, const std::string& fileName, const RecordingOptions& options,
                           const std::function<void(const std::string&)>& onConversionError);

    // The whole text into one file (no split), WAV or in options.format; a stopped
    // recording leaves nothing. Throws RecordingError.
    RecordingResult recordWhole(const std::string& text, const std::string& wav,
                                const RecordingOptions& options);

    // The whole book into one M4B with a chapter mark at each chapter's first sample.
    // Throws RecordingError.
    RecordingResult recordAudiobook(const Lines& lines, const std::string& m4b,
                                    const RecordingOptions& options);

    // The status line the last recording ends with, built from the line it showed last
    // (whatever else wrote to the status bar meanwhile): " завершена.", " прервана." or,
    // when it threw (`failed`), " не удалась." appended.
    std::string endStatus(bool failed) const;
    // Why a word was read otherwise than written, as the engine told it during the
    // recording (also shown in the status line then); empty when nothing was.
    const std::string& notice() const { return m_notice; }
    // The characters a second the last recording was made at, measured on this machine
    // with this voice; 0 before anything was spoken.
    double charsPerSecond() const;

private:
    struct Part {
        std::string base; // the file's name without its extension
        Lines lines;
        AudioMetadata metadata;
    };
    struct Outputs;

    RecordingResult recordParts(const std::vector<Part>& parts, const RecordingOptions& options,
                                const std::function<void(const std::string&)>& onConversionError);
    // Writes one part; false when Stop came before its last line was spoken.
    bool recordPart(const Part& part, const RecordingOptions& options, RecordingResult& result,
                    std::string* conversionError);
    // Speaks the lines into the encoders; beforeLine(i) runs before line i is spoken.
    // False when Stop came before the last line was spoken; throws the sink's failure.
    bool speakInto(const Lines& lines, int pauseMs, EncoderSink& sink,
                   const std::function<void(std::size_t)>& beforeLine = {});
    bool speakInProcess(const Lines& lines, int pauseMs, EncoderSink& sink,
                        const std::function<void(std::size_t)>& beforeLine);
    // The lines spoken on the workers, their samples taken in order.
    bool speakInParallel(const Lines& lines, int pauseMs, EncoderSink& sink,
                         const std::function<void(std::size_t)>& beforeLine);
    // A piece's notice or failure, from the engine or a worker.
    void takeNotice(const std::string& notice);
    // A line was spoken into the sink: the bar, the figures.
    void lineDone(const std::string& line, const EncoderSink& sink);
    AudioMetadata bookMetadata(const RecordingOptions& options, RecordingResult& result);
    EncoderChoice encoderChoice(const RecordingOptions& options) const;
    // The caller's progress, remembering the status line the recording showed last.
    class TrackedProgress : public Progress {
    public:
        explicit TrackedProgress(Progress& inner) : m_inner(inner) {}
        void status(const std::string& text) override {
            m_last = text;
            m_inner.status(text);
        }
        // The last line with more said after it; endStatus goes on from the line alone.
        void detail(const std::string& more) { m_inner.status(m_last + more); }
        void setRange(std::int64_t max) override { m_inner.setRange(max); }
        void setPosition(std::int64_t value) override { m_inner.setPosition(value); }
        void step() override { m_inner.step(); }
        bool cancelled() const override { return m_inner.cancelled(); }
        Progress& inner() { return m_inner; }
        const std::string& last() const { return m_last; }
        void restart() { m_last.clear(); }

    private:
        Progress& m_inner;
        std::string m_last;
    };

    // The voice's audio format, learned first where that runs the voice; false when the
    // user stopped meanwhile.
    bool formatLearned();
    void takeNotice();
    // A recording of totalChars characters begins: the bar and the speed start over.
    void startRecording(std::size_t totalChars, const RecordingOptions& options);
    void showWhereItStands();

    Engine& m_engine;
    LameLibrary* m_lame;
    TrackedProgress m_progress;
    std::string m_notice;
    std::size_t m_totalChars = 0; // of the whole recording, every file's
    std::size_t m_doneChars = 0;
    std::uint64_t m_audioSamples = 0; // written, of every file
    std::uint64_t m_fileSamples = 0;  // written before the file being written
    int m_sampleRate = 0;
    std::chrono::steady_clock::time_point m_started, m_shownAt;
    int m_file = 0, m_files = 0; // the file being written, of how many
    int m_jobs = 1;
    std::string m_workerProgram;
    std::size_t m_batchBytes = ParallelSynthesis::kBatchBytes;
    // The workers of the recording being made, started with its first file.
    std::vector<std::unique_ptr<PieceSynthesiser>> m_workers;
    bool m_workersTried = false;
    struct EndWorkers {
        Recorder& r;
        ~EndWorkers() {
            r.m_workers.clear();
            r.m_workersTried = false;
            r.m_jobs = 1;
        }
    };
};

} // namespace akc::speech

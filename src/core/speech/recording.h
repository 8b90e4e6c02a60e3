#pragma once
// Recording a text into WAV files through the speech engine, whole or in numbered parts,
// each part optionally converted to MP3. The caller's progress stands for the window:
// cancelled() is the user's Stop (the recording is no longer active), pumpEvents()
// lets the window breathe between lines and chunks.
#include "core/speech/encoder_config.h"
#include "core/speech/engine.h"
#include "core/speech/lame_layer.h"
#include "core/text/lines.h"
#include "core/text/progress.h"

#include <functional>
#include <string>
#include <vector>

namespace akc::speech {

struct RecordingOptions {
    int pauseMs = 500;         // before paragraph lines
    std::size_t partLimit = 0; // characters a part may hold (recordingPartLimit)
    bool mp3 = false;
    bool saveWav = false; // keep the WAV beside its MP3
    EncoderConfig encoderConfig{};
    std::string outputFolder; // where parts go; empty: beside the named file
    // The conversions inside the part loop report in the progress bar (batch) or in the
    // status line (a single document); the last part always reports in the status line.
    bool loopConversionInBar = false;
};

struct RecordingResult {
    std::vector<std::string> files; // every file left on disk, in order
    bool stopped = false;
    int LastEncodeResult = 0;
};

class Recorder {
public:
    // lame may be null when the library is missing (MP3 is then never asked for).
    Recorder(Engine& engine, LameLibrary* lame, Progress& progress);

    // Speaks the part lines into a new WAV file, a pause before every empty line or line
    // starting with a blank. The engine's output is given back even on failure.
    void SaveTextToWav(const Lines& partLines, const std::string& wav, int pauseMs);
    // The text split at its line breaks, then SaveTextToWav.
    void SaveWav(const std::string& text, const std::string& wav, int pauseMs);

    // The recording lines in numbered parts named after fileName (see recordingBaseName).
    // A conversion error of a part inside the loop goes to onConversionError (the
    // window shows it) and the recording goes on; one of the last part is ignored.
    RecordingResult SpliteFileWithBookList(const Lines& lines, const std::string& fileName,
                                           const RecordingOptions& options,
                                           const std::function<void(const std::string&)>& onConversionError);

    // The whole text into one file (no split): a stopped recording deletes its WAV; with
    // MP3 the conversion follows, reporting in the progress bar. Conversion errors throw.
    RecordingResult recordWhole(const std::string& text, const std::string& wav,
                                const RecordingOptions& options);

    // The status line the last recording ends with, built from the line it showed last
    // (whatever else wrote to the status bar meanwhile): " завершена.", " прервана." or,
    // when it threw (`failed`), " не удалась." appended; a conversion the user stopped
    // is named instead.
    std::string endStatus(bool failed) const;
    // Why a word was read otherwise than written, as the engine told it during the
    // recording (also shown in the status line then); empty when nothing was.
    const std::string& notice() const { return m_notice; }

private:
    // The caller's progress, remembering the status line the recording showed last.
    class TrackedProgress : public Progress {
    public:
        explicit TrackedProgress(Progress& inner) : m_inner(inner) {}
        void status(const std::string& text) override {
            m_last = text;
            m_inner.status(text);
        }
        void setRange(std::int64_t max) override { m_inner.setRange(max); }
        void setPosition(std::int64_t value) override { m_inner.setPosition(value); }
        void step() override { m_inner.step(); }
        void pumpEvents() override { m_inner.pumpEvents(); }
        bool cancelled() const override { return m_inner.cancelled(); }
        Progress& inner() { return m_inner; }
        const std::string& last() const { return m_last; }
        void restart() { m_last.clear(); }

    private:
        Progress& m_inner;
        std::string m_last;
    };

    void convertPart(const std::string& wav, const RecordingOptions& options, bool inBar,
                     RecordingResult& result);
    void takeNotice();
    void startRecording();

    Engine& m_engine;
    LameLibrary* m_lame;
    TrackedProgress m_progress;
    std::string m_stoppedConversion; // the MP3 whose conversion Stop ended
    std::string m_notice;
};

} // namespace akc::speech

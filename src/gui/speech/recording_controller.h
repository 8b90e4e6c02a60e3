#pragma once
// Recording the document or its selection into WAV parts (and MP3 through the encoder
// library), and the batch recording of text files ("Запись аудиофайлов"). The speech
// controller holds the engine and the recording state its Stop button ends.
#include "app/controller.h"
#include "core/speech/lame_layer.h"
#include "core/speech/recording.h"

#include <QString>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QFileDialog;

namespace akc::gui {

class DocumentController;
class SpeechController;
class TAudioForm;

class RecordingController : public Controller {
    Q_OBJECT
public:
    RecordingController(WindowServices& services, SpeechController& speech, DocumentController& document,
                        QObject* parent);
    ~RecordingController() override;

    TAudioForm* AudioForm = nullptr;
    // The encoder library; loaded by CheckLame.
    speech::LameLibrary& lame() { return m_lame; }

    void CheckLame();
    void SaveAudioButtonClick();
    void AudioMenuItemClick();

    void firstActivation() override;
    void releaseRun() override;

private:
    bool mp3Allowed(bool wanted, speech::RecordingOptions& options);
    bool chooseRecordingLines(bool mp3, Lines& lines);
    QString askWavName();
    // What a recording on the worker hands back to the window.
    struct RecordingOutcome {
        std::string error;                         // what ended it
        std::vector<std::string> conversionErrors; // parts left without their MP3
        std::string ending;                        // the status line it ends with
        std::string notice;                        // a word read otherwise than written
        bool stopped = false;
    };
    // Runs record on the window's worker (Stop asks first), then `then` on the window's
    // thread; false when another command runs.
    bool runRecording(std::function<void(speech::Recorder&, RecordingOutcome&)> record,
                      std::function<void(RecordingOutcome&)> then);
    void showConversionErrors(const RecordingOutcome& out);
    void recordDocument(const Lines& lines, const QString& name, speech::RecordingOptions options);
    // The batch: one file after another, each on the worker.
    struct BatchRun;
    void recordBatchFile(const std::shared_ptr<BatchRun>& run);
    void finishBatch(const BatchRun& run);
    void setRecordingControls(bool recording);
    speech::RecordingOptions baseOptions() const;

    SpeechController& m_speech;
    DocumentController& m_document;
    speech::LameLibrary m_lame;
    bool m_mp3Available = false;
    QString m_documentName; // the open document's file
};

} // namespace akc::gui

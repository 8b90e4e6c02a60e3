#pragma once
// Recording the document or its selection into WAV parts (and MP3 through the encoder
// library), and the batch recording of text files ("Запись аудиофайлов"). The speech
// controller holds the engine and the recording state its Stop button ends.
#include "app/controller.h"
#include "common/busy_guard.h"
#include "core/speech/lame_layer.h"
#include "core/speech/recording.h"

#include <QString>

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
    void recordDocument(const Lines& lines, const QString& name, speech::RecordingOptions options);
    void setRecordingControls(bool recording);
    speech::RecordingOptions baseOptions() const;

    SpeechController& m_speech;
    DocumentController& m_document;
    speech::LameLibrary m_lame;
    bool m_mp3Available = false;
    QString m_documentName; // the open document's file
    BusyFlag m_busy;
};

} // namespace akc::gui

#pragma once
// Recording the document or its selection into WAV or MP3 (through the encoder library)
// files, whole, by minutes or by chapters, or into one M4B audiobook with chapter marks;
// and the batch recording of text files ("Запись аудиофайлов"). The format and the
// split are the recording settings', chosen beside "Аудиофайл", in the batch dialog or
// on the settings' "WAV MP3" page. The speech controller holds the engine and the
// recording state its Stop button ends.
#include "app/controller.h"
#include "core/audio/lame_layer.h"
#include "core/recording/recording.h"
#include "core/settings/program_options.h"

#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class QComboBox;
class QFileDialog;
class QHBoxLayout;
class QPushButton;
class QWidget;

namespace akc::gui {

class DocumentController;
class SpeechController;
class AudioBatchDialog;

class RecordingController : public Controller {
    Q_OBJECT
public:
    // Its controls (the "Аудиофайл" button, the format and split lists) go at the end
    // of row, in stripParent.
    RecordingController(WindowServices& services, SpeechController& speech, DocumentController& document,
                        QWidget* stripParent, QHBoxLayout* row, QObject* parent);
    // The recording controls show only on the document page.
    void setDocumentPageShown(bool shown);
    ~RecordingController() override;

    // The encoder library; loaded by CheckLame.
    speech::LameLibrary& lame() { return m_lame; }

    void CheckLame();
    void SaveAudioButtonClick();
    void AudioMenuItemClick();

    void firstActivation() override;
    void releaseRun() override;

private:
    // The format's needs: MP3 asks for the settings' permission and the library.
    bool formatAllowed(akc::AudioFileFormat format, speech::RecordingOptions& options);
    // wholeDocument: no selection, the whole text is recorded.
    bool chooseRecordingLines(akc::AudioFileFormat format, Lines& lines, bool& wholeDocument);
    // The open document's title, authors and chapters (of the selection when one is recorded).
    BookInfo documentBook(const Lines& lines, bool wholeDocument) const;
    // The title and author the user confirms; false when cancelled.
    bool confirmBookTags(BookInfo& book);
    QString askAudioName(akc::AudioFileFormat format);
    // Asks whether the files of an earlier recording are replaced, and removes them (true),
    // or another name is chosen (otherName) or the recording cancelled.
    bool replaceEarlier(const std::vector<std::string>& earlier, bool otherName);
    bool clearEarlierBatchParts(const QStringList& files, const akc::RecordingSettings& settings,
                                const speech::RecordingOptions& options);
    bool clearEarlierParts(const QString& name, const akc::RecordingSettings& settings,
                           const speech::RecordingOptions& options);
    // What a recording on the worker hands back to the window.
    struct RecordingOutcome {
        speech::RecordingResult result;            // the files written and not
        std::string error;                         // what ended it
        std::vector<std::string> conversionErrors; // parts left without their MP3
        std::string ending;                        // the status line it ends with
        std::string notice;                        // the recorder's messages, a word read otherwise
        bool stopped = false;
        double charsPerSecond = 0; // the speed measured
    };
    // Runs record on the window's worker (Stop asks first), then `then` on the window's
    // thread; false when another command runs.
    bool runRecording(std::function<void(speech::Recorder&, RecordingOutcome&)> record,
                      std::function<void(RecordingOutcome&)> then);
    void showConversionErrors(const RecordingOutcome& out);
    void recordDocument(const Lines& lines, const QString& name, const akc::RecordingSettings& settings,
                        const speech::RecordingOptions& options);
    // The batch: one file after another, each on the worker.
    struct BatchRun;
    void recordBatchFile(const std::shared_ptr<BatchRun>& run);
    void finishBatch(const BatchRun& run);
    // What was written and what not: a short line for the status bar, the names for its tooltip.
    struct FilesReport {
        QString line;
        QString list;
    };
    static FilesReport filesReport(const speech::RecordingResult& result);
    void setRecordingControls(bool recording);
    speech::RecordingOptions baseOptions(const akc::RecordingSettings& settings) const;
    // The settings' format and split shown in the strip and the batch dialog, and a
    // choice made there stored in the settings.
    void showAudioChoice();
    void storeAudioChoice(akc::AudioFileFormat format, akc::AudioSplit split);

    AudioBatchDialog* AudioForm = nullptr; // the batch dialog
    QPushButton* m_saveAudioButton = nullptr;
    QComboBox* m_formatList = nullptr; // WAV, MP3, M4B
    QComboBox* m_splitList = nullptr;  // целиком, по минутам, по главам
    SpeechController& m_speech;
    DocumentController& m_document;
    speech::LameLibrary m_lame;
    bool m_mp3Available = false;
    QString m_documentName; // the open document's file
    // Characters a second of the recordings made, by voice and format.
    std::map<std::string, double> m_measuredSpeed;
    akc::AudioFileFormat m_formatChosen = akc::AudioFileFormat::Wav; // of the recording being started
    std::string speedKey(akc::AudioFileFormat format) const;
};

} // namespace akc::gui

// RecordingController: "Запись аудиофайлов", the text files of TAudioForm recorded one
// after another into numbered parts, one part per chapter or one M4B each, with the file
// counter and Stop ending the batch.
#include "app/gui_progress.h"
#include "app/window_services.h"
#include "common/qt_text.h"
#include "core/document/document.h"
#include "core/speech/recording_parts.h"
#include "core/text/times.h"
#include "core/textprep/book_info.h"
#include "dialogs/taudio_form.h"
#include "speech/reading_strip.h"
#include "speech/recording_controller.h"
#include "speech/speech_controller.h"
#include "widgets/audio_choice.h"

#include <QLabel>
#include <QMainWindow>
#include <QMessageBox>
#include <QProgressBar>

#include <chrono>

namespace akc::gui {

namespace {

class BatchProgress : public GuiProgress {
public:
    BatchProgress(WindowServices& w, const SpeechController& speech) : GuiProgress(w), m_speech(speech) {}
    bool cancelled() const override { return !m_speech.RecordingActive; }

private:
    const SpeechController& m_speech;
};

} // namespace

// One text file: numbered parts, one part per chapter, or one M4B beside the parts' place.
void RecordingController::recordBatchFile(speech::Recorder& recorder, const std::string& file,
                                          akc::AudioFileFormat format, speech::RecordingOptions& options) {
    // Read as a document is opened: the encoding is guessed, not assumed.
    const Lines lines = readTxtFile(file).lines;
    options.book = akc::bookInfoFor(file, lines);
    if (format == akc::AudioFileFormat::M4b)
        recorder.recordAudiobook(lines, speech::recordingBaseName(file, options.outputFolder) + ".m4b",
                                 options);
    else
        recorder.SpliteFileWithBookList(lines, file, options,
                                        [this](const std::string& e) { m_services.showUserError(qs(e)); });
}

void RecordingController::AudioMenuItemClick() {
    BusyScope busy(m_busy);
    if (!busy || m_speech.RecordingActive)
        return;
    showAudioChoice();
    if (AudioForm->exec() != QDialog::Accepted)
        return;
    storeAudioChoice(chosenFormat(AudioForm->AudioFormatComboBox),
                     chosenSplit(AudioForm->AudioSplitComboBox));
    const akc::RecordingSettings settings = m_services.options().values().recording;
    speech::RecordingOptions options = baseOptions(settings);
    if (!formatAllowed(settings.format, options))
        return;
    m_speech.stopReading();
    const QStringList files = AudioForm->SelectedFiles;
    const TimePoint start = std::chrono::system_clock::now();
    auto* meter = m_services.window()->findChild<QLabel*>(QStringLiteral("ProgressMeterStaticText"));
    meter->setVisible(true);
    int processed = 0;
    QString error;
    setRecordingControls(true);
    {
        BatchProgress progress(m_services, m_speech);
        speech::Recorder recorder(m_speech.engine(), m_mp3Available ? &m_lame : nullptr, progress);
        try {
            for (int i = 0; i < files.size(); ++i) {
                meter->setText(QStringLiteral("%1/%2").arg(i + 1).arg(files.size()));
                m_services.pumpEvents();
                recordBatchFile(recorder, toPath(files[i]), settings.format, options);
                m_services.pumpEvents();
                if (!m_speech.RecordingActive)
                    break;
                processed = i + 1;
            }
        } catch (const std::exception& e) {
            error = qs(e.what());
        }
    }
    const QString took = qs(Times(start, std::chrono::system_clock::now()));
    m_services.setStatusText(
        QStringLiteral("Пакетная обработка завершена. Обработано файлов: %1/%2. Время обработки: ")
            .arg(processed)
            .arg(files.size()) +
        took);
    m_services.pumpEvents();
    setRecordingControls(false);
    QMessageBox::information(m_services.window(), QStringLiteral("Акцентум"),
                             QStringLiteral("Пакетная обработка завершена.\r\nВремя обработки: ") + took);
    m_services.progressBar()->setValue(0);
    m_services.progressBar()->setMaximum(100);
    meter->clear();
    meter->setVisible(false);
    if (!error.isEmpty())
        m_services.showUserError(error);
}

} // namespace akc::gui

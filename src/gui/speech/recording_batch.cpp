// RecordingController: "Запись аудиофайлов", the text files of TAudioForm recorded one
// after another into numbered parts, one part per chapter or one M4B each, with the file
// counter and Stop ending the batch.
#include "app/background_work.h"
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
#include <memory>

namespace akc::gui {

struct RecordingController::BatchRun {
    QStringList files;
    akc::AudioFileFormat format = akc::AudioFileFormat::Wav;
    speech::RecordingOptions options;
    TimePoint start;
    int next = 0;      // the file being recorded
    int processed = 0; // files recorded whole
    QString error;
};

namespace {

QLabel* fileCounter(QWidget* window) {
    return window->findChild<QLabel*>(QStringLiteral("ProgressMeterStaticText"));
}

// One text file: numbered parts, one part per chapter, or one M4B beside the parts' place.
speech::RecordingResult recordTextFile(speech::Recorder& recorder, const std::string& file,
                                       akc::AudioFileFormat format, speech::RecordingOptions options,
                                       std::vector<std::string>& conversionErrors) {
    // Read as a document is opened: the encoding is guessed, not assumed.
    const Lines lines = readTxtFile(file).lines;
    options.book = akc::bookInfoFor(file, lines);
    if (format == akc::AudioFileFormat::M4b)
        return recorder.recordAudiobook(lines, speech::recordingBaseName(file, options.outputFolder) + ".m4b",
                                        options);
    return recorder.SpliteFileWithBookList(lines, file, options,
                                           [&](const std::string& e) { conversionErrors.push_back(e); });
}

} // namespace

void RecordingController::AudioMenuItemClick() {
    if (m_services.work().busy() || m_speech.recordingActive())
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
    auto run = std::make_shared<BatchRun>();
    run->files = AudioForm->SelectedFiles;
    run->format = settings.format;
    run->options = options;
    run->start = std::chrono::system_clock::now();
    fileCounter(m_services.window())->setVisible(true);
    setRecordingControls(true);
    if (run->files.isEmpty())
        finishBatch(*run);
    else
        recordBatchFile(run);
}

// Each file is a command of its own on the worker; the next starts from the window's
// thread when one ends, so the counter and the messages stay on the window.
void RecordingController::recordBatchFile(const std::shared_ptr<BatchRun>& run) {
    fileCounter(m_services.window())
        ->setText(QStringLiteral("%1/%2").arg(run->next + 1).arg(run->files.size()));
    const bool started = runRecording(
        [file = toPath(run->files[run->next]), format = run->format,
         options = run->options](speech::Recorder& recorder, RecordingOutcome& out) {
            out.result = recordTextFile(recorder, file, format, options, out.conversionErrors);
        },
        [this, run](RecordingOutcome& out) {
            showConversionErrors(out);
            if (!out.error.empty())
                run->error = qs(out.error);
            if (!out.error.empty() || out.stopped) {
                finishBatch(*run);
                return;
            }
            run->processed = ++run->next;
            if (run->next < run->files.size())
                recordBatchFile(run);
            else
                finishBatch(*run);
        });
    if (!started)
        finishBatch(*run);
}

void RecordingController::finishBatch(const BatchRun& run) {
    const QString took = qs(Times(run.start, std::chrono::system_clock::now()));
    m_services.setStatusText(
        QStringLiteral("Пакетная обработка завершена. Обработано файлов: %1/%2. Время обработки: ")
            .arg(run.processed)
            .arg(run.files.size()) +
        took);
    setRecordingControls(false);
    QMessageBox::information(m_services.window(), QStringLiteral("Акцентум"),
                             QStringLiteral("Пакетная обработка завершена.\r\nВремя обработки: ") + took);
    m_services.progressBar()->setValue(0);
    m_services.progressBar()->setMaximum(100);
    QLabel* meter = fileCounter(m_services.window());
    meter->clear();
    meter->setVisible(false);
    if (!run.error.isEmpty())
        m_services.showUserError(run.error);
}

} // namespace akc::gui

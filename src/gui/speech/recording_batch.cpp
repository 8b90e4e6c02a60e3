// RecordingController: "Запись аудиофайлов", the text files of TAudioForm recorded one
// after another into numbered parts, with the file counter and Stop ending the batch.
#include "app/background_work.h"
#include "app/window_services.h"
#include "common/qt_text.h"
#include "core/document/document.h"
#include "core/text/times.h"
#include "dialogs/taudio_form.h"
#include "speech/reading_strip.h"
#include "speech/recording_controller.h"
#include "speech/speech_controller.h"

#include <QCheckBox>
#include <QLabel>
#include <QMainWindow>
#include <QMessageBox>
#include <QProgressBar>

#include <chrono>
#include <memory>

namespace akc::gui {

struct RecordingController::BatchRun {
    QStringList files;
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

} // namespace

void RecordingController::AudioMenuItemClick() {
    if (m_services.work().busy() || m_speech.RecordingActive)
        return;
    if (AudioForm->exec() != QDialog::Accepted)
        return;
    speech::RecordingOptions options = baseOptions();
    if (!mp3Allowed(AudioForm->MP3CheckBox->isChecked(), options))
        return;
    if (options.mp3 && !m_mp3Available) {
        m_services.showUserError(QStringLiteral("Невозможно загрузить ") +
                                 QString::fromLatin1(speech::LameLibraryName));
        return;
    }
    m_speech.stopReading();
    auto run = std::make_shared<BatchRun>();
    run->files = AudioForm->SelectedFiles;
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
        [file = toPath(run->files[run->next]), options = run->options](speech::Recorder& recorder,
                                                                       RecordingOutcome& out) {
            // Read as a document is opened: the encoding is guessed, not assumed.
            const Lines lines = readTxtFile(file).lines;
            recorder.SpliteFileWithBookList(
                lines, file, options, [&out](const std::string& e) { out.conversionErrors.push_back(e); });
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

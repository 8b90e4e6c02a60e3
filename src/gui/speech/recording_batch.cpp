// RecordingController: "Запись аудиофайлов", the text files of AudioBatchDialog recorded one
// after another into numbered parts, one part per chapter (in a folder named after the
// book) or one M4B each, with the file counter and Stop ending the batch.
#include "app/background_work.h"
#include "app/window_services.h"
#include "common/qt_text.h"
#include "core/document/document.h"
#include "core/recording/recording_parts.h"
#include "core/text/times.h"
#include "core/textprep/book_chapters.h"
#include "dialogs/audio_batch_dialog.h"
#include "speech/recording_controller.h"
#include "speech/speech_controller.h"
#include "widgets/audio_choice.h"

#include <QLabel>
#include <QMainWindow>
#include <QMessageBox>
#include <QProgressBar>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>

namespace akc::gui {

struct RecordingController::BatchRun {
    QStringList files;
    akc::AudioFileFormat format = akc::AudioFileFormat::Wav;
    akc::AudioSplit split = akc::AudioSplit::ByMinutes;
    speech::RecordingOptions options;
    TimePoint start;
    int next = 0;      // the file being recorded
    int processed = 0; // files recorded whole
    QString error;
    bool stopped = false;
};

namespace {

// A book's options in the batch: by chapters, each book's "001 Глава…" files go into a
// folder of its own named after the book, so one book's chapters never replace another's.
speech::RecordingOptions bookOptions(const std::string& file, akc::AudioSplit split,
                                     speech::RecordingOptions options) {
    if (split == akc::AudioSplit::ByChapters)
        options.outputFolder = speech::recordingBaseName(file, options.outputFolder);
    return options;
}

// One text file: numbered parts, one part per chapter, or one M4B beside the parts' place.
speech::RecordingResult recordTextFile(speech::Recorder& recorder, const std::string& file,
                                       akc::AudioFileFormat format, akc::AudioSplit split,
                                       speech::RecordingOptions options,
                                       std::vector<std::string>& conversionErrors) {
    // Opened exactly as "Открыть" opens it: a text's encoding guessed, an FB2 book
    // converted with its chapters and tags.
    const OpenedDocument doc = openDocument(file);
    const Lines& lines = doc.viewLines;
    options.book = akc::bookInfoFor(file, lines, doc.isBook() ? &doc.book : nullptr);
    options = bookOptions(file, split, std::move(options));
    if (split == akc::AudioSplit::ByChapters) {
        std::error_code ec;
        std::filesystem::create_directories(options.outputFolder, ec);
        if (ec)
            throw UserError("Не удалось создать папку " + options.outputFolder + ": " + ec.message());
    }
    // Named as the book, as "Аудиофайл" names it; parts are named after that name.
    const std::string name =
        speech::recordingBaseName(file, options.outputFolder) + speech::formatInfo(format).extension;
    return recorder.record(lines, name, options,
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
    if (!clearEarlierBatchParts(AudioForm->SelectedFiles, settings, options))
        return;
    m_speech.stopReading();
    auto run = std::make_shared<BatchRun>();
    run->files = AudioForm->SelectedFiles;
    run->format = settings.format;
    run->split = settings.split;
    run->options = options;
    run->start = std::chrono::system_clock::now();
    setRecordingControls(true);
    if (run->files.isEmpty())
        finishBatch(*run);
    else
        recordBatchFile(run);
}

// Parts of earlier recordings where the batch writes its parts: replaced all at once,
// or the batch is not started.
bool RecordingController::clearEarlierBatchParts(const QStringList& files,
                                                 const akc::RecordingSettings& settings,
                                                 const speech::RecordingOptions& options) {
    if (speech::formatInfo(settings.format).wholeBook || settings.split == akc::AudioSplit::None)
        return true;
    std::vector<std::string> earlier;
    for (const QString& f : files)
        for (std::string& e :
             speech::earlierRecordingFiles(toPath(f), bookOptions(toPath(f), settings.split, options)))
            if (std::find(earlier.begin(), earlier.end(), e) == earlier.end())
                earlier.push_back(std::move(e));
    if (earlier.empty())
        return true;
    return replaceEarlier(earlier, false);
}

// Each file is a command of its own on the worker; the next starts from the window's
// thread when one ends, so the counter and the messages stay on the window.
void RecordingController::recordBatchFile(const std::shared_ptr<BatchRun>& run) {
    m_services.setFileCounter(QStringLiteral("%1/%2").arg(run->next + 1).arg(run->files.size()));
    const bool started = runRecording(
        [file = toPath(run->files[run->next]), format = run->format, split = run->split,
         options = run->options](speech::Recorder& recorder, RecordingOutcome& out) {
            out.result = recordTextFile(recorder, file, format, split, options, out.conversionErrors);
        },
        [this, run](RecordingOutcome& out) {
            showConversionErrors(out);
            if (!out.error.empty())
                run->error = qs(out.error);
            if (!out.error.empty() || out.stopped) {
                run->stopped = out.stopped;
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
    const QString ended = run.stopped ? QStringLiteral("прервана") : QStringLiteral("завершена");
    m_services.setStatusText(
        QStringLiteral("Пакетная обработка %1. Обработано файлов: %2/%3. Время обработки: ")
            .arg(ended)
            .arg(run.processed)
            .arg(run.files.size()) +
        took);
    setRecordingControls(false);
    // The user who stopped it knows; the status line says how far it came.
    if (!run.stopped)
        QMessageBox::information(m_services.window(), QStringLiteral("Акцентум"),
                                 QStringLiteral("Пакетная обработка завершена.\r\nВремя обработки: ") + took);
    m_services.progressBar()->setValue(0);
    m_services.progressBar()->setMaximum(100);
    m_services.setFileCounter(QString());
    if (!run.error.isEmpty())
        m_services.showUserError(run.error);
}

} // namespace akc::gui

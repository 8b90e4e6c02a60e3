/*
 * Builds, loads and saves the index of the PLS dictionaries and uses it to put phonemes in place
 * of words, in the open text or in a batch of files. Commands that need the index go through
 * runWithIndex, which lends it to a worker and takes it back before the command's finishing step
 * runs. PLSIndexReady travels with the index and is false while it is away. The phoneme commands
 * build the index themselves when it is not ready, and need setDialogs called first. At start the
 * index is loaded or built, and at the end it may be saved, both depending on the autoload action.
 */
#include "lexicons/lexicons_controller.h"

#include "app/background_work.h"
#include "app/program_folder.h"
#include "app/window_services.h"
#include "common/qt_text.h"
#include "core/lexicons/dictionary_list.h"
#include "core/lexicons/phonemes.h"
#include "core/settings/program_files.h"
#include "core/text/error.h"
#include "core/text/times.h"
#include "core/textprep/phoneme_batch.h"
#include "core/textprep/view_and_save.h"
#include "dialogs/batch_dialog.h"
#include "dialogs/view_and_save_dialog.h"
#include "document/document_view.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMainWindow>
#include <QSpinBox>

#include <chrono>
#include <memory>

namespace akc::gui {

namespace {

QStringList toStrings(const akc::Lines& lines) {
    QStringList out;
    for (const std::string& s : lines)
        out << qs(s);
    return out;
}

auto now() {
    return std::chrono::system_clock::now();
}

} // namespace

LexiconsController::LexiconsController(WindowServices& services, DocumentView& view, QObject* parent)
    : Controller(services, parent), m_view(view) {
    createCommands();
    createListDialogs();
}

void LexiconsController::createCommands() {
    ActionRegistry& r = m_services.actions();
    // The name is the key under which the registry finds the action again, as setDialogs does
    // below, so a name changed here must be changed there too.
    const struct {
        const char* name;
        QString caption;
        void (LexiconsController::*slot)();
    } commands[] = {{"IndexDicMenuItem", QStringLiteral("Индексация PLS-словарей"),
                     &LexiconsController::IndexDicMenuItemClick},
                    {"LoadIndexPLSMenuItem", QStringLiteral("Загрузить индексацию PLS-словарей"),
                     &LexiconsController::LoadIndexPLSMenuItemClick},
                    {"SaveIndexPLSMenuItem", QStringLiteral("Сохранить индексацию PLS-словарей"),
                     &LexiconsController::SaveIndexPLSMenuItemClick},
                    {"LoadListPLSMenuItem", QStringLiteral("Загрузить список словарей PLS"),
                     &LexiconsController::LoadListPLSMenuItemClick},
                    {"SaveListPLSMenuItem", QStringLiteral("Сохранить список словарей PLS"),
                     &LexiconsController::SaveListPLSMenuItemClick},
                    {"ReplacePLSWordsMenuItem", QStringLiteral("Замена слов на фонемы (открытый файл)"),
                     &LexiconsController::ReplacePLSWordsMenuItemClick},
                    {"BatchSplitTextMenuItem", QStringLiteral("Замена слов на фонемы (пакетный режим)"),
                     &LexiconsController::BatchSplitTextMenuItemClick}};
    for (const auto& c : commands) {
        QAction* a = r.create(this, c.name, c.caption);
        connect(a, &QAction::triggered, this, c.slot);
    }
    // Enabled once their windows exist (setDialogs).
    r.get("ReplacePLSWordsMenuItem")->setEnabled(false);
    r.get("BatchSplitTextMenuItem")->setEnabled(false);
}

// Both dialogs are children of the main window, which destroys them, and are reused for each call
// of their command.
void LexiconsController::createListDialogs() {
    const QStringList filters{QStringLiteral("Список словарей PLS (*.lst *.cfg)"),
                              QStringLiteral("Все файлы (*.*)")};
    m_listOpenDialog = named(new QFileDialog(m_services.window()), "ListPLSOpenDialog");
    m_listOpenDialog->setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::HideNameFilterDetails);
    m_listOpenDialog->setWindowTitle(QStringLiteral("Загрузить список PLS-словарей"));
    m_listOpenDialog->setAcceptMode(QFileDialog::AcceptOpen);
    m_listOpenDialog->setFileMode(QFileDialog::ExistingFile);
    m_listOpenDialog->setNameFilters(filters);
    m_listSaveDialog = named(new QFileDialog(m_services.window()), "ListPLSSaveDialog");
    m_listSaveDialog->setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::HideNameFilterDetails);
    m_listSaveDialog->setWindowTitle(QStringLiteral("Сохранить список PLS-словарей"));
    m_listSaveDialog->setAcceptMode(QFileDialog::AcceptSave);
    m_listSaveDialog->setFileMode(QFileDialog::AnyFile);
    // Added to a name typed without an extension: "words" is saved as "words.lst", which the
    // filter of the open dialog shows.
    m_listSaveDialog->setDefaultSuffix(QStringLiteral("lst"));
    m_listSaveDialog->setNameFilters(filters);
}

// Either pointer may be null, and its commands then stay disabled. The batch needs both dialogs,
// because it also writes through the form held by the view-and-save dialog.
void LexiconsController::setDialogs(ViewAndSaveDialog* viewAndSaveDialog, BatchDialog* batch) {
    m_viewAndSaveDialog = viewAndSaveDialog;
    m_batch = batch;
    ActionRegistry& r = m_services.actions();
    r.get("ReplacePLSWordsMenuItem")->setEnabled(viewAndSaveDialog != nullptr);
    r.get("BatchSplitTextMenuItem")->setEnabled(viewAndSaveDialog != nullptr && batch != nullptr);
}

QString LexiconsController::indexFilePath() {
    return fromPath(akc::plsIndexFilePath(toPath(settingsFilePath())));
}

QStringList LexiconsController::activeList() const {
    return m_services.options().activeDictionaryList();
}

void LexiconsController::setActiveList(const QStringList& paths) {
    m_services.options().setActiveDictionaryList(paths);
}

void LexiconsController::showMessage(const QString& text) {
    m_services.showUserError(text);
}

// Asks the action each time instead of keeping a copy, so a check mark changed during the run
// already counts when the run ends.
bool LexiconsController::autoload() {
    return m_services.actions().get("AutoloadIndexMenuItem")->isChecked();
}

// ---- the index ----

// The index goes to the worker and comes back with the result: nothing on the window's
// side reads it meanwhile, and a command dropped on exit leaves no half-built index that
// the exit would save.
struct LexiconsController::IndexJob {
    akc::PLSIndex index;
    // Goes out and comes back with the index; the work sets it when it has filled the index.
    bool ready = false;
    std::vector<std::string> messages; // a lexicon's errors, shown when the command ends
    std::string error;                 // what ended the command
    bool stopped = false;              // by the user: the index (or its file) is as it was
    // The returned function keeps a pointer to this job, so the job must neither move nor die
    // while the work runs; runWithIndex holds it by shared_ptr. Messages are collected because the
    // worker thread may not open windows.
    akc::MessageSink sink() {
        return [this](const std::string& m) { messages.push_back(m); };
    }
};

// Runs work on the worker with the index inside the job, then runs then on the window's side with
// the index back in place. Callers check busy() beforehand, so that they do not change the status
// line or the page for a command that cannot start.
void LexiconsController::runWithIndex(std::function<void(IndexJob&, akc::Progress&)> work,
                                      std::function<void(IndexJob&)> then) {
    auto job = std::make_shared<IndexJob>();
    job->index.swap(PLSIndex);
    job->ready = PLSIndexReady;
    // While the index is away the member is empty. With the flag down, runEnding does not write
    // that emptiness to the index file.
    PLSIndexReady = false;
    const bool started = m_services.work().run<int>(
        [job, work = std::move(work)](akc::Progress& p) {
            // An exception becomes text in the job, so the finishing step still runs and the index
            // still returns to the controller.
            try {
                work(*job, p);
            } catch (const std::exception& e) {
                job->error = e.what();
            }
            return 0;
        },
        [this, job, then = std::move(then)](int) {
            // The index comes back first and the collected messages are shown next, so then can
            // read PLSIndex and its own report comes last.
            PLSIndex.swap(job->index);
            PLSIndexReady = job->ready;
            for (const std::string& m : job->messages)
                showMessage(qs(m));
            then(*job);
        });
    // When the worker did not take the command the finishing step is not run, so the index is put
    // back here; otherwise it would vanish with the job.
    if (!started) {
        PLSIndex.swap(job->index);
        PLSIndexReady = job->ready;
    }
}

void LexiconsController::IndexDicMenuItemClick() {
    if (m_services.work().busy())
        return;
    // The list is read now and carried by value: the worker does not touch the options, and a list
    // changed meanwhile does not affect this run.
    const akc::Lines list = toPaths(activeList());
    runWithIndex([list](IndexJob& j,
                        akc::Progress& p) { akc::IndexDictionaries(list, j.index, j.ready, p, j.sink()); },
                 [this](IndexJob& j) { reportError(j); });
}

// Unlike the menu command, this one keeps whether the run was cancelled and says so in the status
// line. An error takes precedence over that notice.
void LexiconsController::IndexingPLS() {
    if (m_services.work().busy())
        return;
    const akc::Lines list = toPaths(activeList());
    runWithIndex(
        [list](IndexJob& j, akc::Progress& p) {
            j.stopped = akc::IndexingPLS(list, j.index, j.ready, p, j.sink()).cancelled;
        },
        [this](IndexJob& j) {
            if (!reportError(j) && j.stopped)
                m_services.setStatusText(qs(akc::kIndexingStoppedMessage));
        });
}

// Returns true when there was an error and it has been shown, which callers use to skip the rest
// of their finishing step.
bool LexiconsController::reportError(const IndexJob& job) {
    if (job.error.empty())
        return false;
    showMessage(qs(job.error));
    return true;
}

// Reads the index file; a missing or damaged file leaves the index as it was.
void LexiconsController::loadIndexFile(bool quiet) {
    // The quiet form serves the start of the program: a missing file, a failed load and a
    // successful one pass without a word, and only an interrupted load is reported.
    const QString path = indexFilePath();
    if (!QFileInfo(path).isFile()) {
        if (!quiet)
            showMessage(QStringLiteral("Не найден файл IndexPLS.index"));
        return;
    }
    if (m_services.work().busy())
        return;
    const auto start = now();
    if (!quiet)
        m_services.setStatusText(QStringLiteral("Загрузка. Ждите..."));
    runWithIndex(
        [file = toPath(path)](IndexJob& j, akc::Progress& p) {
            // The call returns false when the user stopped it. The flag is raised only after a
            // full load; after a stop or an exception it keeps the value it came with, which still
            // describes the old index.
            j.stopped = !akc::LoadPLSIndexFile(file, j.index, p);
            if (!j.stopped)
                j.ready = true;
        },
        [this, quiet, start](IndexJob& j) {
            // Stands before the quiet test, so an interruption is told in both forms.
            if (j.stopped) {
                m_services.setStatusText(QStringLiteral("Загрузка индекса прервана. Индекс не изменён."));
                return;
            }
            if (quiet)
                return;
            // Clears the waiting text first, which would otherwise stay in the status line after
            // the error message is closed.
            if (!j.error.empty()) {
                m_services.setStatusText(QString());
                reportError(j);
                return;
            }
            // The size can be taken from the member because runWithIndex has already put the
            // loaded index back.
            m_services.setStatusText(QStringLiteral("Индекс загружен. Завершено: ") +
                                     qs(akc::Times(start, now())) + QStringLiteral(". Записей: ") +
                                     QString::number(PLSIndex.size()));
        });
}

void LexiconsController::LoadIndexPLSMenuItemClick() {
    loadIndexFile(false);
}

void LexiconsController::LoadingIndexPLS() {
    loadIndexFile(true);
}

void LexiconsController::SaveIndexPLSMenuItemClick() {
    if (m_services.work().busy())
        return;
    // An index that is not ready may be empty or incomplete, so it is refused before the status
    // line or the disk is touched.
    if (!PLSIndexReady) {
        showMessage(QString::fromUtf8(akc::kNotIndexedMessage.data(), akc::kNotIndexedMessage.size()));
        return;
    }
    const auto start = now();
    m_services.setStatusText(QStringLiteral("Cохранение. Ждите...")); // the first letter is a Latin C
    // The configuration folder of a first run may not exist yet.
    QDir().mkpath(QFileInfo(indexFilePath()).absolutePath());
    // Saving only reads the index, but it is lent out all the same, so nothing on the window's
    // side can change it while the worker writes. It returns as it was, with its ready flag.
    runWithIndex(
        [file = toPath(indexFilePath())](IndexJob& j, akc::Progress& p) {
            j.stopped = !akc::SavePLSIndexFile(j.index, file, p);
        },
        [this, start](IndexJob& j) {
            if (!j.error.empty()) {
                m_services.setStatusText(QString());
                reportError(j);
                return;
            }
            if (j.stopped) {
                m_services.setStatusText(QStringLiteral("Сохранение индекса прервано. Файл не изменён."));
                return;
            }
            m_services.setStatusText(QStringLiteral("Индекс сохранен. Завершено: ") +
                                     qs(akc::Times(start, now())));
        });
}

// ---- the dictionary list files ----

void LexiconsController::LoadListPLSMenuItemClick() {
    // Set at each call, so the dialog opens in the settings folder and not where it was last left.
    m_listOpenDialog->setDirectory(QFileInfo(settingsFilePath()).absolutePath());
    if (m_listOpenDialog->exec() != QDialog::Accepted || m_listOpenDialog->selectedFiles().isEmpty())
        return;
    // The file is read completely before setActiveList is called, so a file that cannot be read
    // leaves the active list as it is.
    try {
        setActiveList(toStrings(akc::readDictionaryList(toPath(m_listOpenDialog->selectedFiles().first()))));
    } catch (const akc::UserError& e) {
        showMessage(qs(e.what()));
    }
}

void LexiconsController::SaveListPLSMenuItemClick() {
    m_listSaveDialog->setDirectory(QFileInfo(settingsFilePath()).absolutePath());
    if (m_listSaveDialog->exec() != QDialog::Accepted || m_listSaveDialog->selectedFiles().isEmpty())
        return;
    try {
        akc::writeDictionaryList(toPath(m_listSaveDialog->selectedFiles().first()), toPaths(activeList()));
    } catch (const akc::UserError& e) {
        showMessage(qs(e.what()));
    }
}

// ---- the phoneme substitution ----

void LexiconsController::ReplacePLSWordsMenuItemClick() {
    if (m_services.work().busy() || !m_viewAndSaveDialog)
        return;
    const auto start = now();
    if (!m_view.pageActive())
        m_view.showPage();
    const akc::Lines list = toPaths(activeList());
    // Shared by the two steps: the worker fills it and the finishing step reads it. It travels
    // beside the job, which carries only what concerns the index.
    auto result = std::make_shared<akc::ReplaceCurrentFileResult>();
    runWithIndex(
        [list, text = m_view.model().text(), result](IndexJob& j, akc::Progress& p) {
            // An index already built or loaded is used as it is. One built here goes back to the
            // controller with the job, so the next phoneme command can start at once.
            if (!j.ready)
                akc::IndexDictionaries(list, j.index, j.ready, p, j.sink());
            *result = akc::ReplaceCurrentFile(text, j.index, p);
        },
        [this, start, result](IndexJob& j) {
            // After an error the result may still be at its defaults, so it must not be shown.
            if (reportError(j))
                return;
            if (result->cancelled) {
                m_services.setStatusText(QStringLiteral("Замена слов на фонемы прервана."));
                return;
            }
            // Runs on the finished lines before they are handed to the dialog, which therefore
            // gets them already processed.
            akc::CheckAbzac(result->PreparedLines);
            m_services.setStatusText(QStringLiteral("Время обработки: ") + qs(akc::Times(start, now())));
            m_viewAndSaveDialog->showPrepared(result->PreparedLines, m_documentName);
        });
}

void LexiconsController::BatchSplitTextMenuItemClick() {
    if (m_services.work().busy() || !m_viewAndSaveDialog || !m_batch)
        return;
    if (m_batch->exec() != QDialog::Accepted)
        return;
    // The dialog's choices are copied into a plain value, so the worker needs no widget.
    akc::PhonemeBatch batch;
    batch.BatchFiles = toPaths(m_batch->BatchFiles);
    batch.outputFolder = toPath(m_batch->SavedBatchDirectory);
    batch.split = m_batch->SplitCheckBox->isChecked();
    batch.sizeKb = m_batch->SizeSpinEdit->value();
    batch.saveWhole = m_batch->saveWholeFileCheckBox->isChecked();
    // With neither splitting nor whole files chosen there would be no output. Either one alone, or
    // both, goes on. Tested before the lower-case mark and the page are changed, so a refused
    // batch leaves the window as it was.
    if (!batch.split && !batch.saveWhole) {
        showMessage(QString::fromUtf8(akc::kNoSaveModeMessage));
        return;
    }
    // The lower-case view is switched off (its check mark only).
    emit lowerCaseMarkDropped();
    if (!m_view.pageActive())
        m_view.showPage();
    // The batch writes through its own copy of the view-and-save form, handed back after.
    auto form = std::make_shared<akc::ViewAndSave>(m_viewAndSaveDialog->viewAndSave());
    auto result = std::make_shared<akc::PhonemeBatchResult>();
    const akc::Lines list = toPaths(activeList());
    runWithIndex(
        [list, batch, form, result](IndexJob& j, akc::Progress& p) {
            // The same index serves all files of the batch, so the dictionaries are read at most
            // once, and not at all when the index is ready.
            if (!j.ready)
                akc::IndexDictionaries(list, j.index, j.ready, p, j.sink());
            *result = akc::batchSplitText(batch, j.index, *form, p);
        },
        [this, form, result](IndexJob& j) {
            // Comes before the error and cancel tests, so the dialog gets the form back in the
            // state the batch left it, however the batch ended.
            m_viewAndSaveDialog->viewAndSave() = *form;
            if (reportError(j))
                return;
            // Files finished before the stop remain on disk, so the message gives their number.
            if (result->cancelled) {
                m_services.setStatusText(QStringLiteral("Пакетная обработка прервана. Записано файлов: ") +
                                         QString::number(result->written.size()));
                return;
            }
            showMessage(QString::fromUtf8(akc::kBatchDoneMessage));
        });
}

// ---- start and end of the run ----

void LexiconsController::windowShown() {
    // Without autoload nothing is prepared here, and the first phoneme command builds the index.
    // With it, an existing index file is loaded quietly, and without one the dictionaries are
    // read.
    if (!autoload())
        return;
    if (QFileInfo(indexFilePath()).isFile())
        LoadingIndexPLS();
    else
        IndexingPLS();
}

void LexiconsController::runEnding() {
    // The next start loads the index instead of reading every dictionary again.
    // Written here and now: the window is closing, there is no command to wait for.
    if (PLSIndexReady && autoload() && !QFileInfo(indexFilePath()).exists()) {
        // Saving without a Progress object runs to its end on this thread. A UserError is shown
        // and goes no further, so a failed save does not stop the closing.
        try {
            QDir().mkpath(QFileInfo(indexFilePath()).absolutePath());
            akc::SavePLSIndexFile(PLSIndex, toPath(indexFilePath()));
        } catch (const akc::UserError& e) {
            showMessage(qs(e.what()));
        }
    }
}

// Must come after runEnding: with the flag down there is nothing left to save. Both members are
// reset together, so the flag does not claim an index that has been emptied.
void LexiconsController::releaseRun() {
    PLSIndex.clear();
    PLSIndexReady = false;
}

} // namespace akc::gui

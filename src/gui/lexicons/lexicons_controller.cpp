#include "lexicons/lexicons_controller.h"

#include "app/gui_progress.h"
#include "app/program_folder.h"
#include "app/window_services.h"
#include "common/qt_text.h"
#include "common/wait_cursor.h"
#include "core/lexicons/dictionary_list.h"
#include "core/lexicons/phonemes.h"
#include "core/settings/program_files.h"
#include "core/text/error.h"
#include "core/text/times.h"
#include "core/textprep/phoneme_batch.h"
#include "core/textprep/view_and_save.h"
#include "dialogs/tbatch_form.h"
#include "dialogs/tform3.h"
#include "document/document_view.h"

#include <QAction>
#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QMainWindow>
#include <QSpinBox>

#include <chrono>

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
                    {"PacketSpliteTXTMenuItem", QStringLiteral("Замена слов на фонемы (пакетный режим)"),
                     &LexiconsController::PacketSpliteTXTMenuItemClick}};
    for (const auto& c : commands) {
        QAction* a = r.create(this, c.name, c.caption);
        connect(a, &QAction::triggered, this, c.slot);
    }
    // Enabled once their windows exist (setDialogs).
    r.get("ReplacePLSWordsMenuItem")->setEnabled(false);
    r.get("PacketSpliteTXTMenuItem")->setEnabled(false);
}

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
    m_listSaveDialog->setDefaultSuffix(QStringLiteral("lst"));
    m_listSaveDialog->setNameFilters(filters);
}

void LexiconsController::setDialogs(TForm3* form3, TBatchForm* batch) {
    m_form3 = form3;
    m_batch = batch;
    ActionRegistry& r = m_services.actions();
    r.get("ReplacePLSWordsMenuItem")->setEnabled(form3 != nullptr);
    r.get("PacketSpliteTXTMenuItem")->setEnabled(form3 != nullptr && batch != nullptr);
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

bool LexiconsController::autoload() {
    return m_services.actions().get("AutoloadIndexMenuItem")->isChecked();
}

// ---- the index ----

void LexiconsController::IndexDicMenuItemClick() {
    BusyScope busy(m_busy);
    if (!busy)
        return;
    indexDictionaries();
}

void LexiconsController::indexDictionaries() {
    WaitCursor wait;
    StoppableWork work(m_services);
    akc::IndexDictionaries(toPaths(activeList()), PLSIndex, PLSIndexReady, work.progress(),
                           [this](const std::string& m) { showMessage(qs(m)); });
}

void LexiconsController::IndexingPLS() {
    WaitCursor wait;
    StoppableWork work(m_services);
    akc::IndexingPLS(toPaths(activeList()), PLSIndex, PLSIndexReady, work.progress(),
                     [this](const std::string& m) { showMessage(qs(m)); });
}

// Reads the index file; a missing or damaged file leaves the index as it was.
bool LexiconsController::loadIndexFile(bool quiet) {
    const QString path = indexFilePath();
    if (!QFileInfo(path).isFile()) {
        if (!quiet)
            showMessage(QStringLiteral("Не найден файл IndexPLS.index"));
        return false;
    }
    WaitCursor wait;
    const auto start = now();
    if (!quiet) {
        m_services.setStatusText(QStringLiteral("Загрузка. Ждите..."));
        m_services.pumpEvents();
    }
    try {
        akc::LoadPLSIndexFile(toPath(path), PLSIndex);
    } catch (const akc::UserError& e) {
        if (!quiet) {
            m_services.setStatusText(QString());
            showMessage(qs(e.what()));
        }
        return false;
    }
    PLSIndexReady = true;
    if (!quiet)
        m_services.setStatusText(QStringLiteral("Индекс загружен. Завершено: ") +
                                 qs(akc::Times(start, now())) + QStringLiteral(". Записей: ") +
                                 QString::number(PLSIndex.size()));
    return true;
}

void LexiconsController::LoadIndexPLSMenuItemClick() {
    BusyScope busy(m_busy);
    if (busy)
        loadIndexFile(false);
}

void LexiconsController::LoadingIndexPLS() {
    loadIndexFile(true);
}

void LexiconsController::SaveIndexPLSMenuItemClick() {
    BusyScope busy(m_busy);
    if (!busy)
        return;
    if (!PLSIndexReady) {
        showMessage(QString::fromUtf8(akc::kNotIndexedMessage.data(), akc::kNotIndexedMessage.size()));
        return;
    }
    const auto start = now();
    m_services.setStatusText(QStringLiteral("Cохранение. Ждите...")); // the first letter is a Latin C
    m_services.pumpEvents();
    try {
        WaitCursor wait;
        akc::SavePLSIndexFile(PLSIndex, toPath(indexFilePath()));
    } catch (const akc::UserError& e) {
        m_services.setStatusText(QString());
        showMessage(qs(e.what()));
        return;
    }
    m_services.setStatusText(QStringLiteral("Индекс сохранен. Завершено: ") + qs(akc::Times(start, now())));
}

// ---- the dictionary list files ----

void LexiconsController::LoadListPLSMenuItemClick() {
    m_listOpenDialog->setDirectory(QFileInfo(settingsFilePath()).absolutePath());
    if (m_listOpenDialog->exec() != QDialog::Accepted || m_listOpenDialog->selectedFiles().isEmpty())
        return;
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
    BusyScope busy(m_busy);
    if (!busy || !m_form3)
        return;
    const auto start = now();
    if (!PLSIndexReady)
        indexDictionaries();
    // The document page first: leaving the homograph page brings the view up to date.
    if (!m_view.pageActive()) {
        m_view.showPage();
        m_services.pumpEvents();
    }
    const std::string text = m_view.model().text();
    akc::ReplaceCurrentFileResult r;
    {
        WaitCursor wait;
        StoppableWork work(m_services);
        r = akc::ReplaceCurrentFile(text, PLSIndex, work.progress());
    }
    if (r.cancelled) {
        m_services.setStatusText(QStringLiteral("Замена слов на фонемы остановлена."));
        return;
    }
    akc::CheckAbzac(r.PreparedLines);
    m_services.setStatusText(QStringLiteral("Время обработки: ") + qs(akc::Times(start, now())));
    busy.release();
    m_form3->showPrepared(r.PreparedLines, m_documentName);
}

void LexiconsController::PacketSpliteTXTMenuItemClick() {
    BusyScope busy(m_busy);
    if (!busy || !m_form3 || !m_batch)
        return;
    if (m_batch->exec() != QDialog::Accepted)
        return;
    akc::PhonemeBatch batch;
    batch.BatchFiles = toPaths(m_batch->BatchFiles);
    batch.outputFolder = toPath(m_batch->SavedBatchDirectory);
    batch.split = m_batch->SplitCheckBox->isChecked();
    batch.sizeKb = m_batch->SizeSpinEdit->value();
    batch.saveWhole = m_batch->SaveFilesWithoutSpliteCheckBox->isChecked();
    if (!batch.split && !batch.saveWhole) {
        showMessage(QString::fromUtf8(akc::kNoSaveModeMessage));
        return;
    }
    if (!PLSIndexReady)
        indexDictionaries();
    // The lower-case view is switched off (its check mark only).
    if (QAction* lower = m_services.actions().find(QStringLiteral("LowerCaseMenuItem"));
        lower && lower->isCheckable())
        lower->setChecked(false);
    if (!m_view.pageActive())
        m_view.showPage();
    akc::PhonemeBatchResult r;
    try {
        WaitCursor wait;
        StoppableWork work(m_services);
        r = akc::PacketSpliteTXT(batch, PLSIndex, m_form3->viewAndSave(), work.progress());
    } catch (const akc::UserError& e) {
        showMessage(qs(e.what()));
        return;
    }
    if (r.cancelled) {
        m_services.setStatusText(QStringLiteral("Пакетная обработка остановлена. Записано файлов: ") +
                                 QString::number(r.written.size()));
        return;
    }
    showMessage(QString::fromUtf8(akc::kBatchDoneMessage));
}

// ---- start and end of the run ----

void LexiconsController::windowShown() {
    if (!autoload())
        return;
    if (QFileInfo(indexFilePath()).isFile())
        LoadingIndexPLS();
    else
        IndexingPLS();
}

void LexiconsController::runEnding() {
    // The next start loads the index instead of reading every dictionary again.
    if (PLSIndexReady && autoload() && !QFileInfo(indexFilePath()).exists())
        SaveIndexPLSMenuItemClick();
}

void LexiconsController::releaseRun() {
    PLSIndex.clear();
    PLSIndexReady = false;
}

} // namespace akc::gui

// The homograph commands that change the table or the text: the three searches,
// the replacement, the import and the clean-up. One runs at a time.
#include "app/gui_progress.h"
#include "app/program_folder.h"
#include "app/window_services.h"
#include "common/qt_text.h"
#include "common/wait_cursor.h"
#include "core/homographs/cleanup.h"
#include "core/homographs/replace.h"
#include "core/homographs/search.h"
#include "core/text/error.h"
#include "document/document_view.h"
#include "homographs/homographs_controller.h"
#include "models/found_table_model.h"

#include <QAction>
#include <QCheckBox>
#include <QFileDialog>
#include <QListWidget>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>

#include <optional>

namespace akc::gui {

// ---- the search ----

void HomographsController::AllHomographSearchMenuItemClick() {
    runSearchCommand(int(akc::SearchMode::All));
}
void HomographsController::HomographSearchType2MenuItemClick() {
    runSearchCommand(int(akc::SearchMode::TwoPass));
}
void HomographsController::HomographSearchMenuItemClick() {
    runSearchCommand(int(akc::SearchMode::OnePass));
}

// With the lower-case mode on, asks whether to search in it; yes makes the view's
// lower-cased text the document.
bool HomographsController::askLowerCaseSearch(int modeValue) {
    const QString question =
        akc::SearchMode(modeValue) == akc::SearchMode::TwoPass
            ? QStringLiteral("Акцентум. Включен режим строчных букв. Искать омографы в режиме строчных букв?")
            : QStringLiteral(
                  "Акцентум. Включен режим прописных букв. Искать омографы в режиме прописных букв?");
    const auto answer = QMessageBox::warning(m_services.window(), QStringLiteral("Акцентум"), question,
                                             QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    LowerCaseMenuItem->setChecked(false);
    if (answer != QMessageBox::Yes) {
        m_view.restoreViewFromDocumentText();
        return false;
    }
    m_view.showPage();
    m_view.DocumentText = m_view.viewWholeText();
    return true;
}

void HomographsController::runSearchCommand(int modeValue) {
    BusyScope busy(m_busy);
    if (!busy)
        return;
    if (LowerCaseMenuItem && LowerCaseMenuItem->isChecked() && !askLowerCaseSearch(modeValue))
        return;
    // While the homograph page shows, DocumentText holds the replacements made there
    // and the view is behind; otherwise the view is the document.
    if (m_view.pageActive())
        m_view.DocumentText = m_view.viewWholeText();

    // BeforeSearch: the view shows the document, the one-homograph box is cleared.
    m_view.showPage();
    m_services.pumpEvents();
    m_page.FilterCheckBox->setChecked(false);
    m_page.SelectAllFilteredCheckBox->setEnabled(false);
    clearSelectAllBox();

    akc::SearchCommandResult r;
    {
        WaitCursor wait;
        StoppableWork work(m_services);
        r = akc::runHomographSearch(Homographs, m_view.DocumentText, akc::SearchMode(modeValue),
                                    m_services.options().ContextWords, Table1, work.progress());
    }

    // AfterSearch.
    setSearchBoxItems(r.searchBoxItems);
    if (r.maxFrequencyChanged)
        setMaxFrequency(r.MaxFrequency);
    SearchStatusText = r.statusText;
    busy.release();
    m_services.showPage(m_page.OmografTabSheet);
    m_services.setStatusText(qs(SearchStatusText));
}

// ---- the replacement ----

void HomographsController::ActionReplaceExecute() {
    // F3 reaches this action on both pages; only the homograph page replaces.
    if (!pageActive() || !Table1.hasCurrent())
        return;
    BusyScope busy(m_busy);
    if (!busy)
        return;

    QListWidget* list = m_page.OmographList;
    std::vector<std::string> variants;
    variants.reserve(std::size_t(list->count()));
    for (int i = 0; i < list->count(); ++i)
        variants.push_back(utf8(list->item(i)->text()));
    const int selected = list->selectedItems().isEmpty() ? -1 : list->currentRow();
    const int mode = replaceMode();
    akc::PatternParts pattern;
    pattern.PatternPrefix = m_services.options().PatternPrefix;
    pattern.PatternSuffix = m_services.options().PatternSuffix;
    pattern.hasPlaceholder = true;

    const std::string before = m_view.DocumentText;
    akc::ReplaceCommandResult r;
    try {
        std::optional<WaitCursor> wait;
        if (m_page.FilterCheckBox->isChecked() && mode != 0)
            wait.emplace();
        StoppableWork work(m_services);
        r = akc::ReplaceCommand(m_view.DocumentText, Table1, pattern, variants, akc::ReplaceMode(mode),
                                selected, AutoNextMenuItem->isChecked(), work.progress());
    } catch (const akc::UserError& e) {
        busy.release();
        m_services.showUserError(qs(e.what()));
        return;
    }
    busy.release();
    if (m_view.DocumentText != before)
        emit textReplaced();
    selectReplacedRow();
    if (r.goToNextHomograph)
        NextButtonClick();
    // A record whose phrase is gone from the text changes nothing: say so.
    const std::string notFound = akc::phrasesNotFoundStatus(r.phrasesNotFound);
    if (!notFound.empty())
        m_services.setStatusText(qs(notFound));
}

// The grid's second visible column becomes its current column.
void HomographsController::selectReplacedRow() {
    if (!Table1.hasCurrent())
        return;
    QTableView* grid = m_page.DBGrid1;
    const int column = grid->isColumnHidden(FoundTableModel::CountColumn) ? FoundTableModel::OmographColumn
                                                                          : FoundTableModel::CheckColumn;
    m_syncingGrid = true;
    grid->selectionModel()->setCurrentIndex(m_table1Model->index(int(Table1.currentRow()), column),
                                            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_syncingGrid = false;
}

bool HomographsController::keepReplaceMode() {
    const bool keep = HomographSaveReplaceTypeMenuItem->isChecked();
    if (keep)
        SavedReplaceType = replaceMode();
    return keep;
}

// The button and the double click keep the replacement mode when
// "Сохранять тип замены омографов" is on.
void HomographsController::ReplaceButtonClick() {
    const bool keep = keepReplaceMode();
    ActionReplaceExecute();
    if (keep)
        setReplaceMode(SavedReplaceType);
}

void HomographsController::OmographListDblClick() {
    if (m_page.ReplaceButton->isEnabled())
        ReplaceButtonClick();
}

// ---- import and clean-up ----

void HomographsController::OmographImportMenuItemClick() {
    if (m_busy.isBusy())
        return;
    OpenDialog2->setDirectory(ProgramFolder());
    if (OpenDialog2->exec() != QDialog::Accepted)
        return;
    const QStringList files = OpenDialog2->selectedFiles();
    if (files.isEmpty())
        return;
    BusyScope busy(m_busy);
    if (!busy)
        return;
    akc::ImportResult r;
    {
        WaitCursor wait;
        StoppableWork work(m_services);
        r = akc::importHomographList(Table1, toPath(files.first()), work.progress());
    }
    busy.release();
    if (!r.errorMessage.empty())
        m_services.showUserError(qs(r.errorMessage));
    Table1.first();
    fillOmographListForCurrent();
    m_services.setStatusText(qs(r.statusText));
    setSearchBoxItems(r.FoundEntries, true);
    m_services.showPage(m_page.OmografTabSheet);
}

void HomographsController::DeleteHomographsMenuItemClick() {
    BusyScope busy(m_busy);
    if (!busy)
        return;
    m_view.showPage();
    {
        StoppableWork work(m_services);
        akc::DeleteHomographs(Table1, work.progress());
    }
    // Filtering is off after the clean-up; the box shows it.
    m_page.FilterCheckBox->setChecked(false);
    m_page.SelectAllFilteredCheckBox->setEnabled(false);
    clearSelectAllBox();
    busy.release();
    m_services.setStatusText(QStringLiteral("Необработано: ") + QString::number(Table1.totalCount()));
    m_services.showPage(m_page.OmografTabSheet);
}

} // namespace akc::gui

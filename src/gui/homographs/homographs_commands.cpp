// The homograph commands that change the table or the text: the three searches,
// the replacement, the import and the clean-up. The search and the replacement
// run on a worker over copies of the text and the table; the window takes their
// results. One command runs at a time.
#include "app/background_work.h"
#include "app/program_folder.h"
#include "app/window_services.h"
#include "common/qt_text.h"
#include "common/wait_cursor.h"
#include "core/homographs/cleanup.h"
#include "core/homographs/replace.h"
#include "core/homographs/search.h"
#include "core/text/error.h"
#include "document/document_model.h"
#include "document/document_view.h"
#include "homographs/homographs_controller.h"
#include "homographs/records_undo.h"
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
void HomographsController::TwoPassHomographSearchMenuItemClick() {
    runSearchCommand(int(akc::SearchMode::TwoPass));
}
void HomographsController::HomographSearchMenuItemClick() {
    runSearchCommand(int(akc::SearchMode::OnePass));
}

// With the lower-case mode on, asks whether to search in it; yes searches the
// lower-cased text, no gives the document back and searches nothing.
bool HomographsController::askLowerCaseSearch(int modeValue) {
    const QString question =
        akc::SearchMode(modeValue) == akc::SearchMode::TwoPass
            ? QStringLiteral("Акцентум. Включен режим строчных букв. Искать омографы в режиме строчных букв?")
            : QStringLiteral(
                  "Акцентум. Включен режим прописных букв. Искать омографы в режиме прописных букв?");
    const auto answer = QMessageBox::warning(m_services.window(), QStringLiteral("Акцентум"), question,
                                             QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    emit lowerCaseSearchAnswered(answer == QMessageBox::Yes);
    return answer == QMessageBox::Yes;
}

namespace {

// What a search worker hands back: its table and the steps after it.
struct SearchOutcome {
    akc::SearchCommandResult result;
    akc::FoundTable table;
};

// What a replacement worker hands back: its edits and the table.
struct ReplaceOutcome {
    akc::ReplaceCommandResult result;
    akc::FoundTable table;
};

} // namespace

void HomographsController::runSearchCommand(int modeValue) {
    if (m_services.work().busy())
        return;
    if (m_lowerCaseViewOn && m_lowerCaseViewOn() && !askLowerCaseSearch(modeValue))
        return;
    // BeforeSearch: the view shows the document, the one-homograph box is cleared.
    m_view.showPage();
    m_page.FilterCheckBox->setChecked(false);
    m_page.SelectAllFilteredCheckBox->setEnabled(false);
    clearSelectAllBox();

    // The worker reads the dictionary in place: nothing changes it while the window is busy.
    const akc::HomographDictionary* dict = &Homographs;
    const int contextWords = m_services.options().values().contextWords;
    m_services.work().run<SearchOutcome>(
        [dict, text = m_view.model().text(), modeValue, contextWords,
         table = m_table.detachedCopy()](akc::Progress& progress) mutable {
            SearchOutcome out{{}, std::move(table)};
            out.result = akc::runHomographSearch(*dict, text, akc::SearchMode(modeValue), contextWords,
                                                 out.table, progress);
            return out;
        },
        [this](SearchOutcome out) { afterSearch(std::move(out.result), std::move(out.table)); });
}

// AfterSearch: the records found (all of them, or those found before a Stop).
void HomographsController::afterSearch(akc::SearchCommandResult r, akc::FoundTable found) {
    m_table.takeState(std::move(found));
    setSearchBoxItems(r.searchBoxItems);
    if (r.maxFrequencyChanged)
        setMaxFrequency(r.MaxFrequency);
    SearchStatusText = r.statusText;
    m_services.showPage(m_page.homographsPage);
    m_services.setStatusText(qs(SearchStatusText));
    m_suggestionsUnavailable.clear();
    m_tableModel->setSuggestionsUnavailable(m_suggestionsUnavailable);
    // The records found are suggested for at once; a stopped search is left as it is.
    if (!r.cancelled)
        SuggestMenuItemClick();
}

// ---- the replacement ----

void HomographsController::ActionReplaceExecute() {
    // F3 reaches this action on both pages; only the homograph page replaces.
    if (!pageActive() || !m_table.hasCurrent() || m_services.work().busy())
        return;
    const QListWidget* list = m_page.OmographList;
    runReplacement(akc::ReplaceMode(replaceMode()),
                   list->selectedItems().isEmpty() ? -1 : list->currentRow());
}

// The replacement with the variant list's items and the chosen one (-1: none).
void HomographsController::runReplacement(akc::ReplaceMode mode, int selected) {
    QListWidget* list = m_page.OmographList;
    std::vector<std::string> variants;
    variants.reserve(std::size_t(list->count()));
    for (int i = 0; i < list->count(); ++i)
        variants.push_back(utf8(list->item(i)->text()));
    akc::PatternParts pattern = m_pattern;
    pattern.hasPlaceholder = true;
    const bool autoNext = AutoNextMenuItem->isChecked();

    m_services.work().run<ReplaceOutcome>(
        [text = m_view.model().textSnapshot(), table = m_table.detachedCopy(), pattern,
         variants = std::move(variants), mode, selected, autoNext](akc::Progress& progress) mutable {
            ReplaceOutcome out{{}, std::move(table)};
            out.result =
                akc::ReplaceCommand(*text, out.table, pattern, variants, mode, selected, autoNext, progress);
            return out;
        },
        [this](ReplaceOutcome out) {
            // A stopped replacement leaves the text and the table as they were.
            if (!out.result.cancelled) {
                applyReplacement(std::move(out.result.edits), std::move(out.table));
                selectReplacedRow();
                if (out.result.goToNextHomograph)
                    NextButtonClick();
            }
            m_services.setStatusText(qs(akc::replaceStatus(out.result)));
        });
}

// The edits as one undo step, which also takes back the records it changed.
void HomographsController::applyReplacement(std::vector<akc::TextChange> edits, akc::FoundTable table) {
    std::unique_ptr<RecordsUndo> undo = RecordsUndo::between(m_table, m_table, table);
    m_table.takeState(std::move(table));
    // The edits mark the document modified; an undo takes that back with them.
    m_view.model().applyEdits(std::move(edits), std::move(undo));
}

// The grid's second visible column becomes its current column.
void HomographsController::selectReplacedRow() {
    if (!m_table.hasCurrent())
        return;
    QTableView* grid = m_page.recordGrid;
    const int column = grid->isColumnHidden(FoundTableModel::CountColumn) ? FoundTableModel::OmographColumn
                                                                          : FoundTableModel::CheckColumn;
    m_syncingGrid = true;
    grid->selectionModel()->setCurrentIndex(m_tableModel->index(int(m_table.currentRow()), column),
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

namespace {

struct ImportOutcome {
    akc::ImportResult result;
    akc::FoundTable table;
};

} // namespace

void HomographsController::OmographImportMenuItemClick() {
    if (m_services.work().busy())
        return;
    omoOpenDialog->setDirectory(ProgramFolder());
    if (omoOpenDialog->exec() != QDialog::Accepted)
        return;
    const QStringList files = omoOpenDialog->selectedFiles();
    if (files.isEmpty())
        return;
    m_services.work().run<ImportOutcome>(
        [table = m_table.detachedCopy(), path = toPath(files.first())](akc::Progress& progress) mutable {
            ImportOutcome out{{}, std::move(table)};
            out.result = akc::importHomographList(out.table, path, progress);
            return out;
        },
        [this](ImportOutcome out) {
            if (out.result.cancelled) {
                m_services.setStatusText(qs(out.result.statusText));
                return;
            }
            m_table.takeState(std::move(out.table));
            if (!out.result.errorMessage.empty())
                m_services.showUserError(qs(out.result.errorMessage));
            m_table.first();
            fillOmographListForCurrent();
            m_services.setStatusText(qs(out.result.statusText));
            setSearchBoxItems(out.result.FoundEntries, true);
            m_services.showPage(m_page.homographsPage);
        });
}

void HomographsController::DeleteHomographsMenuItemClick() {
    if (m_services.work().busy())
        return;
    m_view.showPage();
    // Stopped, the clean-up hands back nothing: the list stays as it was.
    m_services.work().run<std::optional<akc::FoundTable>>(
        [table = m_table.detachedCopy()](akc::Progress& progress) mutable -> std::optional<akc::FoundTable> {
            akc::DeleteHomographs(table, progress);
            if (progress.cancelled())
                return std::nullopt;
            return std::move(table);
        },
        [this](std::optional<akc::FoundTable> table) {
            if (!table) {
                m_services.setStatusText(
                    QStringLiteral("Удаление обработанных омографов прервано. Список не изменён."));
                return;
            }
            m_table.takeState(std::move(*table));
            // Filtering is off after the clean-up; the box shows it.
            m_page.FilterCheckBox->setChecked(false);
            m_page.SelectAllFilteredCheckBox->setEnabled(false);
            clearSelectAllBox();
            m_services.setStatusText(QStringLiteral("Необработано: ") +
                                     QString::number(m_table.totalCount()));
            m_services.showPage(m_page.homographsPage);
        });
}

} // namespace akc::gui

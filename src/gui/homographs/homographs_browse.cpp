// Moving about the found homographs: the grid and the table's cursor, the variant
// list, the one-homograph filter and the frequency filter, the search box, the
// next and previous homograph, and paging.
#include "app/background_work.h"
#include "app/window_services.h"
#include "common/qt_text.h"
#include "common/wait_cursor.h"
#include "core/homographs/cleanup.h"
#include "find/find_controller.h"
#include "homographs/homographs_controller.h"
#include "models/found_table_model.h"
#include "widgets/record_navigator.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QHeaderView>
#include <QListWidget>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTableView>
#include <QWidget>

#include <algorithm>

namespace akc::gui {

// ---- the grid and the table's cursor ----

void HomographsController::applyGridColumns() {
    using M = FoundTableModel;
    QTableView* grid = m_page.recordGrid;
    grid->setColumnHidden(M::CountColumn, !FilterMenuItem->isChecked());
    grid->setColumnWidth(M::CountColumn, 56);
    grid->setColumnWidth(M::CheckColumn, 56);
    grid->setColumnWidth(M::OmographColumn, 160);
    grid->setColumnWidth(M::SuggestionColumn, 170);
    // The suggestion stands next to the homograph; the phrase takes the rest.
    QHeaderView* header = grid->horizontalHeader();
    if (header->visualIndex(M::SuggestionColumn) > header->visualIndex(M::PhraseColumn))
        header->moveSection(header->visualIndex(M::SuggestionColumn), header->visualIndex(M::PhraseColumn));
    header->setStretchLastSection(true);
}

void HomographsController::syncGridToTable(int row) {
    QTableView* grid = m_page.recordGrid;
    m_syncingGrid = true;
    if (row < 0) {
        grid->selectionModel()->clearCurrentIndex();
        grid->clearSelection();
    } else {
        int column = grid->currentIndex().isValid() ? grid->currentIndex().column() : -1;
        if (column < 0 || grid->isColumnHidden(column))
            column = grid->isColumnHidden(FoundTableModel::CountColumn) ? 1 : 0;
        const QModelIndex i = m_tableModel->index(row, column);
        grid->selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect |
                                                       QItemSelectionModel::Rows);
        grid->scrollTo(i);
    }
    m_syncingGrid = false;
}

void HomographsController::FillOmographList(const QString& homograph) {
    const auto items = Homographs.variants(utf8(homograph));
    // A homograph the dictionary does not know leaves the list as it was.
    if (items.empty())
        return;
    QListWidget* list = m_page.OmographList;
    m_fillingVariantList = true;
    list->clear();
    for (const auto& item : items)
        list->addItem(qs(item));
    if (list->count() > 1)
        list->setCurrentRow(1);
    m_fillingVariantList = false;
    m_variantPickedByUser = false;
}

// The suggested variant is pre-selected for a record not replaced yet.
void HomographsController::fillOmographListForCurrent() {
    if (!m_table.hasCurrent())
        return;
    const akc::FoundRecord& r = m_table.current();
    FillOmographList(qs(r.omograph));
    m_variantListRecord = m_table.bookmark();
    QListWidget* list = m_page.OmographList;
    if (r.Index == "0" && r.suggestion && r.suggestion->variant > 0 &&
        r.suggestion->variant < list->count()) {
        m_fillingVariantList = true;
        list->setCurrentRow(r.suggestion->variant);
        m_fillingVariantList = false;
    }
}

// The list was filled for the current record and still holds the dictionary's
// variants of it: the user's pick there stands.
bool HomographsController::variantListShowsCurrent() const {
    if (!m_table.hasCurrent() || m_table.bookmark() != m_variantListRecord)
        return false;
    const auto items = Homographs.variants(m_table.current().omograph);
    const QListWidget* list = m_page.OmographList;
    if (list->count() != int(items.size()))
        return false;
    for (int i = 0; i < list->count(); ++i)
        if (utf8(list->item(i)->text()) != items[std::size_t(i)])
            return false;
    return true;
}

void HomographsController::recordGridCellClick() {
    fillOmographListForCurrent();
}

void HomographsController::recordGridDblClick() {
    SearchPopupMenuItemClick();
}

void HomographsController::SearchPopupMenuItemClick() {
    if (m_table.hasCurrent())
        m_find.showPhrase(qs(m_table.current().phrase));
}

void HomographsController::CopyPhraseToClipboardMenuItemClick() {
    if (!m_table.hasCurrent())
        return;
    QClipboard* cb = QApplication::clipboard();
    cb->clear();
    cb->setText(qs(m_table.current().phrase));
}

// ---- the one-homograph filter and the frequency filter ----

// The predicate the table evaluates: the box and FilterOmograph, the radio buttons
// and the spin box.
void HomographsController::syncTableFilter() {
    akc::FoundFilter f = m_table.filter();
    f.oneHomograph = m_page.FilterCheckBox->isChecked();
    f.rule = m_page.LessOrEqualRadioButton->isChecked()      ? akc::FrequencyRule::LessOrEqual
             : m_page.GreaterOrEqualRadioButton->isChecked() ? akc::FrequencyRule::GreaterOrEqual
                                                             : akc::FrequencyRule::None;
    f.value = m_page.FilterSpinEdit->value();
    m_table.setFilter(f);
}

void HomographsController::FilterCheckBoxClick() {
    m_table.disableControls();
    m_table.setFiltered(false);
    const bool on = m_page.FilterCheckBox->isChecked();
    m_page.SelectAllFilteredCheckBox->setEnabled(on);
    akc::FoundFilter f = m_table.filter();
    if (on)
        f.FilterOmograph = m_table.hasCurrent() ? m_table.current().omograph : std::string();
    m_table.setFilter(f);
    syncTableFilter();
    m_table.setFiltered(true);
    m_table.enableControls();
}

// Setting the box from code runs its handler, as a click does, when the state changes.
void HomographsController::setFilterBox(bool on) {
    if (m_page.FilterCheckBox->isChecked() == on)
        return;
    m_page.FilterCheckBox->setChecked(on);
    FilterCheckBoxClick();
}

// The commands reset the select-all box for the next homograph; that is no click,
// so the marks of the records stay as they are.
void HomographsController::clearSelectAllBox() {
    m_page.SelectAllFilteredCheckBox->setChecked(false);
}

void HomographsController::SelectAllFilteredCheckBoxClick() {
    if (!m_table.filtered()) {
        clearSelectAllBox();
        return;
    }
    const bool mark = m_page.SelectAllFilteredCheckBox->isChecked();
    {
        WaitCursor wait;
        m_table.disableControls();
        for (std::size_t r = 0; r < m_table.recordCount(); ++r) {
            m_table.setCurrentRow(r);
            akc::FoundRecord rec = m_table.current();
            rec.check = mark;
            m_table.updateCurrent(rec);
        }
        m_table.first();
        m_table.enableControls();
    }
    if (!m_page.FilterCheckBox->isChecked())
        clearSelectAllBox();
}

void HomographsController::FilterTrackBarChange() {
    m_page.FilterSpinEdit->setValue(m_page.FilterTrackBar->value());
}

void HomographsController::ApplyFilterButtonClick() {
    if (m_page.NoFilterRadioButton->isChecked()) {
        CancelFilterButtonClick();
        return;
    }
    if (m_page.LessOrEqualRadioButton->isChecked() && m_page.FilterSpinEdit->value() == 0)
        m_page.FilterSpinEdit->setValue(1);
    m_table.disableControls();
    // Switched on and off, so that the box's handler runs whatever its state: the
    // frequency rule ends in force.
    setFilterBox(!m_page.FilterCheckBox->isChecked());
    setFilterBox(!m_page.FilterCheckBox->isChecked());
    setFilterBox(false);
    syncTableFilter();
    m_table.first();
    m_table.enableControls();
    if (!FilterMenuItem->isChecked())
        FilterMenuItemClick();
}

void HomographsController::CancelFilterButtonClick() {
    m_page.FilterSpinEdit->setValue(0);
    m_page.FilterTrackBar->setValue(0);
    m_page.NoFilterRadioButton->setChecked(true);
    m_table.disableControls();
    setFilterBox(false);
    // The rule shown by the controls is the one in force.
    syncTableFilter();
    m_table.first();
    m_table.enableControls();
}

void HomographsController::setMaxFrequency(int maxFrequency) {
    MaxFrequency = maxFrequency;
    m_page.FilterSpinEdit->setMaximum(maxFrequency);
    m_page.FilterTrackBar->setMaximum(maxFrequency);
}

// ---- the search box ----

// Sorted without regard to letter case, each homograph once.
void HomographsController::setSearchBoxItems(const std::vector<std::string>& items, bool keepOld) {
    QComboBox* box = m_page.variantComboBox;
    QStringList list;
    if (keepOld)
        for (int i = 0; i < box->count(); ++i)
            list << box->itemText(i);
    for (const auto& s : items)
        list << qs(s);
    std::stable_sort(list.begin(), list.end(), [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    list.erase(std::unique(
                   list.begin(), list.end(),
                   [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }),
               list.end());
    const QSignalBlocker block(box);
    box->clear();
    box->addItems(list);
    box->setCurrentIndex(-1);
    box->setEditText(QString());
    box->setEnabled(true);
    m_searchBoxDone.clear();
}

// The table has just been moved to a homograph with the controls suspended: show
// that homograph alone, its variants and its count.
void HomographsController::showLocatedHomograph() {
    setFilterBox(true);
    m_table.first();
    m_table.enableControls();
    fillOmographListForCurrent();
    m_services.setStatusText(qs(akc::homographCountStatus(m_table)));
}

void HomographsController::variantComboBoxChange() {
    if (m_services.work().busy())
        return;
    m_table.disableControls();
    setFilterBox(false);
    const QString text = m_page.variantComboBox->currentText();
    if (!text.isEmpty() && m_table.locateOmograph(utf8(text))) {
        m_searchBoxDone = text;
        showLocatedHomograph();
    } else {
        m_table.enableControls();
    }
    clearSelectAllBox();
}

void HomographsController::variantComboBoxCloseUp(int index) {
    if (m_services.work().busy() || index < 0)
        return;
    QComboBox* box = m_page.variantComboBox;
    const QString chosen = box->itemText(index);
    m_table.disableControls();
    setFilterBox(false);
    m_table.first();
    if (m_table.locateOmograph(utf8(chosen))) {
        m_searchBoxDone = chosen;
        showLocatedHomograph();
        // No item stays chosen; the box keeps showing the homograph.
        const QSignalBlocker block(box);
        box->setCurrentIndex(-1);
        box->setEditText(chosen);
    } else {
        m_table.enableControls();
    }
    clearSelectAllBox();
}

// Leaving the box with a text not acted upon yet (a beginning typed without its
// completion): the first homograph that begins with it, letter case aside. A text
// the table was already moved to does nothing, so that stepping away with F4 or the
// buttons and then clicking the grid does not bring the old homograph back.
void HomographsController::variantComboBoxExit() {
    if (m_services.work().busy() || !pageActive() || !m_page.variantComboBox->isEnabled())
        return;
    const QString text = m_page.variantComboBox->currentText();
    if (text.isEmpty() || text == m_searchBoxDone || m_table.totalCount() == 0)
        return;
    m_searchBoxDone = text;
    m_table.disableControls();
    setFilterBox(false);
    m_table.first();
    if (m_table.locateOmograph(utf8(text), true, true))
        showLocatedHomograph();
    else
        m_table.enableControls();
    clearSelectAllBox();
}

// ---- next and previous homograph ----

void HomographsController::moveToNeighbour(bool forward) {
    if (!pageActive() || m_services.work().busy())
        return;
    if (akc::moveToNeighbourHomograph(m_table, forward)) {
        setReplaceMode(3);
        m_services.setStatusText(qs(akc::homographCountStatus(m_table)));
        m_pagingMarker = 0;
    } else {
        m_services.setStatusText(qs(SearchStatusText));
    }
    clearSelectAllBox();
}

void HomographsController::ActionFilterNextExecute() {
    moveToNeighbour(true);
}
void HomographsController::ActionFilterPriorExecute() {
    moveToNeighbour(false);
}

// The buttons keep the replacement mode when "Сохранять тип замены омографов" is on.
void HomographsController::NextButtonClick() {
    const bool keep = keepReplaceMode();
    moveToNeighbour(true);
    if (keep)
        setReplaceMode(SavedReplaceType);
}

void HomographsController::PriorButtonClick() {
    const bool keep = keepReplaceMode();
    moveToNeighbour(false);
    if (keep)
        setReplaceMode(SavedReplaceType);
}

int HomographsController::replaceMode() const {
    return std::max(0, m_page.ReplaceRadioButtons->checkedId());
}

void HomographsController::setReplaceMode(int mode) {
    if (QAbstractButton* b = m_page.ReplaceRadioButtons->button(mode))
        b->setChecked(true);
}

// ---- paging ----

namespace {
// Rows the grid shows whole, and the screen row (1-based) of the current row.
int visibleRows(QTableView* grid) {
    const int h = grid->verticalHeader()->defaultSectionSize();
    return std::max(1, h > 0 ? grid->viewport()->height() / h : 1);
}
int screenRow(QTableView* grid, long currentRow) {
    const int top = std::max(0, grid->rowAt(0));
    return int(currentRow) - top + 1;
}
} // namespace

void HomographsController::pageDown() {
    if (!m_table.hasCurrent())
        return;
    const long V = visibleRows(m_page.recordGrid);
    const long R = screenRow(m_page.recordGrid, m_table.currentRow());
    m_table.moveBy(V - R);
    m_pagingMarker = long(m_table.RecNo());
    m_table.moveBy(V - 1);
    if (long(m_table.RecNo()) - m_pagingMarker < V)
        m_table.moveBy(m_pagingMarker - long(m_table.RecNo()));
    else
        m_table.moveBy(1 - V);
}

void HomographsController::pageUp() {
    if (!m_table.hasCurrent())
        return;
    const long V = visibleRows(m_page.recordGrid);
    const long R = screenRow(m_page.recordGrid, m_table.currentRow());
    m_table.moveBy(R == 1 ? 2 - V : 2 - V - R);
    m_pagingMarker = long(m_table.RecNo());
}

void HomographsController::recordNavigatorClick(int button) {
    if (m_services.work().busy())
        return;
    switch (RecordNavigator::Button(button)) {
    case RecordNavigator::First:
        m_table.first();
        m_pagingMarker = 0;
        break;
    case RecordNavigator::Last:
        m_table.last();
        m_pagingMarker = 0;
        break;
    case RecordNavigator::Prior:
        m_table.prior();
        pageUp();
        break;
    case RecordNavigator::Next:
        m_table.next();
        pageDown();
        break;
    }
}

void HomographsController::ActionDBGridPageUpExecute() {
    if (pageActive())
        recordNavigatorClick(RecordNavigator::Prior);
}

void HomographsController::ActionDBGridPageDownExecute() {
    if (pageActive())
        recordNavigatorClick(RecordNavigator::Next);
}

} // namespace akc::gui

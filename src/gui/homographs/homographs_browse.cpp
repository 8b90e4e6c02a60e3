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
#include "widgets/db_navigator.h"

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
    QTableView* grid = m_page.DBGrid1;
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
    QTableView* grid = m_page.DBGrid1;
    m_syncingGrid = true;
    if (row < 0) {
        grid->selectionModel()->clearCurrentIndex();
        grid->clearSelection();
    } else {
        int column = grid->currentIndex().isValid() ? grid->currentIndex().column() : -1;
        if (column < 0 || grid->isColumnHidden(column))
            column = grid->isColumnHidden(FoundTableModel::CountColumn) ? 1 : 0;
        const QModelIndex i = m_table1Model->index(row, column);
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
    if (!Table1.hasCurrent())
        return;
    const akc::FoundRecord& r = Table1.current();
    FillOmographList(qs(r.omograph));
    m_variantListRecord = Table1.bookmark();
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
    if (!Table1.hasCurrent() || Table1.bookmark() != m_variantListRecord)
        return false;
    const auto items = Homographs.variants(Table1.current().omograph);
    const QListWidget* list = m_page.OmographList;
    if (list->count() != int(items.size()))
        return false;
    for (int i = 0; i < list->count(); ++i)
        if (utf8(list->item(i)->text()) != items[std::size_t(i)])
            return false;
    return true;
}

void HomographsController::DBGrid1CellClick() {
    fillOmographListForCurrent();
}

void HomographsController::DBGrid1DblClick() {
    SearchPopupMenuItemClick();
}

void HomographsController::SearchPopupMenuItemClick() {
    if (Table1.hasCurrent())
        m_find.showPhrase(qs(Table1.current().phrase));
}

void HomographsController::CopyPhraseToClipboardMenuItemClick() {
    if (!Table1.hasCurrent())
        return;
    QClipboard* cb = QApplication::clipboard();
    cb->clear();
    cb->setText(qs(Table1.current().phrase));
}

// ---- the one-homograph filter and the frequency filter ----

// The predicate the table evaluates: the box and FilterOmograph, the radio buttons
// and the spin box.
void HomographsController::syncTableFilter() {
    akc::FoundFilter f = Table1.filter();
    f.oneHomograph = m_page.FilterCheckBox->isChecked();
    f.rule = m_page.LessOrEqualRadioButton->isChecked()      ? akc::FrequencyRule::LessOrEqual
             : m_page.GreaterOrEqualRadioButton->isChecked() ? akc::FrequencyRule::GreaterOrEqual
                                                             : akc::FrequencyRule::None;
    f.value = m_page.FilterSpinEdit->value();
    Table1.setFilter(f);
}

void HomographsController::FilterCheckBoxClick() {
    Table1.disableControls();
    Table1.setFiltered(false);
    const bool on = m_page.FilterCheckBox->isChecked();
    m_page.SelectAllFilteredCheckBox->setEnabled(on);
    akc::FoundFilter f = Table1.filter();
    if (on)
        f.FilterOmograph = Table1.hasCurrent() ? Table1.current().omograph : std::string();
    Table1.setFilter(f);
    syncTableFilter();
    Table1.setFiltered(true);
    Table1.enableControls();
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
    if (!Table1.filtered()) {
        clearSelectAllBox();
        return;
    }
    const bool mark = m_page.SelectAllFilteredCheckBox->isChecked();
    {
        WaitCursor wait;
        Table1.disableControls();
        for (std::size_t r = 0; r < Table1.recordCount(); ++r) {
            Table1.setCurrentRow(r);
            akc::FoundRecord rec = Table1.current();
            rec.check = mark;
            Table1.updateCurrent(rec);
        }
        Table1.first();
        Table1.enableControls();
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
    Table1.disableControls();
    // Switched on and off, so that the box's handler runs whatever its state: the
    // frequency rule ends in force.
    setFilterBox(!m_page.FilterCheckBox->isChecked());
    setFilterBox(!m_page.FilterCheckBox->isChecked());
    setFilterBox(false);
    syncTableFilter();
    Table1.first();
    Table1.enableControls();
    if (!FilterMenuItem->isChecked())
        FilterMenuItemClick();
}

void HomographsController::CancelFilterButtonClick() {
    m_page.FilterSpinEdit->setValue(0);
    m_page.FilterTrackBar->setValue(0);
    m_page.NoFilterRadioButton->setChecked(true);
    Table1.disableControls();
    setFilterBox(false);
    // The rule shown by the controls is the one in force.
    syncTableFilter();
    Table1.first();
    Table1.enableControls();
}

void HomographsController::setMaxFrequency(int maxFrequency) {
    MaxFrequency = maxFrequency;
    m_page.FilterSpinEdit->setMaximum(maxFrequency);
    m_page.FilterTrackBar->setMaximum(maxFrequency);
}

// ---- the search box ----

// Sorted without regard to letter case, each homograph once.
void HomographsController::setSearchBoxItems(const std::vector<std::string>& items, bool keepOld) {
    QComboBox* box = m_page.ComboBox1;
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
    Table1.first();
    Table1.enableControls();
    fillOmographListForCurrent();
    m_services.setStatusText(qs(akc::homographCountStatus(Table1)));
}

void HomographsController::ComboBox1Change() {
    if (m_services.work().busy())
        return;
    Table1.disableControls();
    setFilterBox(false);
    const QString text = m_page.ComboBox1->currentText();
    if (!text.isEmpty() && Table1.locateOmograph(utf8(text))) {
        m_searchBoxDone = text;
        showLocatedHomograph();
    } else {
        Table1.enableControls();
    }
    clearSelectAllBox();
}

void HomographsController::ComboBox1CloseUp(int index) {
    if (m_services.work().busy() || index < 0)
        return;
    QComboBox* box = m_page.ComboBox1;
    const QString chosen = box->itemText(index);
    Table1.disableControls();
    setFilterBox(false);
    Table1.first();
    if (Table1.locateOmograph(utf8(chosen))) {
        m_searchBoxDone = chosen;
        showLocatedHomograph();
        // No item stays chosen; the box keeps showing the homograph.
        const QSignalBlocker block(box);
        box->setCurrentIndex(-1);
        box->setEditText(chosen);
    } else {
        Table1.enableControls();
    }
    clearSelectAllBox();
}

// Leaving the box with a text not acted upon yet (a beginning typed without its
// completion): the first homograph that begins with it, letter case aside. A text
// the table was already moved to does nothing, so that stepping away with F4 or the
// buttons and then clicking the grid does not bring the old homograph back.
void HomographsController::ComboBox1Exit() {
    if (m_services.work().busy() || !pageActive() || !m_page.ComboBox1->isEnabled())
        return;
    const QString text = m_page.ComboBox1->currentText();
    if (text.isEmpty() || text == m_searchBoxDone || Table1.totalCount() == 0)
        return;
    m_searchBoxDone = text;
    Table1.disableControls();
    setFilterBox(false);
    Table1.first();
    if (Table1.locateOmograph(utf8(text), true, true))
        showLocatedHomograph();
    else
        Table1.enableControls();
    clearSelectAllBox();
}

// ---- next and previous homograph ----

void HomographsController::moveToNeighbour(bool forward) {
    if (!pageActive() || m_services.work().busy())
        return;
    if (akc::moveToNeighbourHomograph(Table1, forward)) {
        setReplaceMode(3);
        m_services.setStatusText(qs(akc::homographCountStatus(Table1)));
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
    if (!Table1.hasCurrent())
        return;
    const long V = visibleRows(m_page.DBGrid1);
    const long R = screenRow(m_page.DBGrid1, Table1.currentRow());
    Table1.moveBy(V - R);
    m_pagingMarker = long(Table1.RecNo());
    Table1.moveBy(V - 1);
    if (long(Table1.RecNo()) - m_pagingMarker < V)
        Table1.moveBy(m_pagingMarker - long(Table1.RecNo()));
    else
        Table1.moveBy(1 - V);
}

void HomographsController::pageUp() {
    if (!Table1.hasCurrent())
        return;
    const long V = visibleRows(m_page.DBGrid1);
    const long R = screenRow(m_page.DBGrid1, Table1.currentRow());
    Table1.moveBy(R == 1 ? 2 - V : 2 - V - R);
    m_pagingMarker = long(Table1.RecNo());
}

void HomographsController::DBNavigator1Click(int button) {
    if (m_services.work().busy())
        return;
    switch (TDBNavigator::Button(button)) {
    case TDBNavigator::First:
        Table1.first();
        m_pagingMarker = 0;
        break;
    case TDBNavigator::Last:
        Table1.last();
        m_pagingMarker = 0;
        break;
    case TDBNavigator::Prior:
        Table1.prior();
        pageUp();
        break;
    case TDBNavigator::Next:
        Table1.next();
        pageDown();
        break;
    }
}

void HomographsController::ActionDBGridPageUpExecute() {
    if (pageActive())
        DBNavigator1Click(TDBNavigator::Prior);
}

void HomographsController::ActionDBGridPageDownExecute() {
    if (pageActive())
        DBNavigator1Click(TDBNavigator::Next);
}

} // namespace akc::gui

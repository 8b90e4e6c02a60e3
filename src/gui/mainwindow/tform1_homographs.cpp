// TForm1: the homograph page. The grid over Table1, the variant list, the two
// filters, the search box, moving between homographs and paging. The commands
// that change the table or the text are in tform1_homographs_commands.cpp.
#include "tform1.h"

#include "core/homographs/cleanup.h"
#include "dialogs/find_dialog.h"
#include "mainwindow/gui_progress.h"
#include "models/found_table_model.h"
#include "widgets/db_navigator.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QEvent>
#include <QFileDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>

#include <algorithm>
#include <functional>

namespace {

QString qs(const std::string& s) {
    return QString::fromStdString(s);
}

// Filters the focus leaving the search box (its "exit" event).
class FocusOutFilter : public QObject {
public:
    // The parent given here owns the filter. Passing ComboBox1 as parent ties it to the box, so
    // the callback goes when the box does.
    FocusOutFilter(QObject* parent, std::function<void()> onExit)
        : QObject(parent), m_onExit(std::move(onExit)) {}
    bool eventFilter(QObject* watched, QEvent* e) override {
        // The callback runs before the box handles the event itself. The event is then passed to
        // the base class rather than consumed, so the box still finishes its normal loss of focus.
        if (e->type() == QEvent::FocusOut)
            m_onExit();
        return QObject::eventFilter(watched, e);
    }

private:
    std::function<void()> m_onExit;
};

} // namespace

// Defined here because this file includes the model's full definition; deleting through a pointer
// to an incomplete class would not run its destructor reliably.
void TForm1::ModelDeleter::operator()(akc::gui::FoundTableModel* m) const {
    delete m;
}

bool TForm1::homographPageActive() const {
    return PageControl1->currentWidget() == OmografTabSheet;
}

void TForm1::HomographPopupMenuItem1Click() {
    PageControl1->setCurrentWidget(OmografTabSheet);
}

// The filter panel and the frequency column are visible exactly while the item is ticked.
void TForm1::FilterMenuItemClick() {
    // setChecked emits toggled but not triggered, and the menu is connected to triggered, so this
    // flip does not call the handler again. Because the handler flips the state itself, code can
    // also call it directly, as ApplyFilterButtonClick does.
    FilterMenuItem->setChecked(!FilterMenuItem->isChecked());
    const bool on = FilterMenuItem->isChecked();
    Panel4->setVisible(on);
    DBGrid1->setColumnHidden(akc::gui::FoundTableModel::CountColumn, !on);
}

// ---- creation ----

void TForm1::createHomographParts() {
    // The order matters: setModel gives the grid a new selection model, so
    // connectHomographSignals, which connects to both the table model and that selection model,
    // has to run after these two lines.
    m_table1Model.reset(new akc::gui::FoundTableModel(Table1));
    DBGrid1->setModel(m_table1Model.get());
    // The placeholder model can go now that the grid no longer shows it; the pointer is nulled so
    // that it does not dangle.
    delete EmptyGridModel;
    EmptyGridModel = nullptr;
    // Fixed row heights: a whole novel's table resets in no time.
    DBGrid1->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    DBGrid1->verticalHeader()->setMinimumSectionSize(1);
    DBGrid1->setWordWrap(false);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    applyGridColumns();

    // Builds one file dialog owned by the window. The accept mode also decides the file mode:
    // opening demands an existing file, while saving accepts a new name.
    auto makeDialog = [this](const char* name, const QString& title, QFileDialog::AcceptMode mode,
                             const QStringList& filters) {
        auto* d = new QFileDialog(this);
        d->setObjectName(QString::fromLatin1(name));
        d->setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::HideNameFilterDetails);
        d->setWindowTitle(title);
        d->setAcceptMode(mode);
        d->setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
        d->setNameFilters(filters);
        return d;
    };
    OmographOpenDialog =
        makeDialog("OmographOpenDialog", QStringLiteral("Открыть список омографов"), QFileDialog::AcceptOpen,
                   {QStringLiteral("Омографы (*.hmg)"), QStringLiteral("Файлы txt (*.txt)"),
                    QStringLiteral("Все файлы (*)")});
    OmoSaveDialog = makeDialog("OmoSaveDialog", QStringLiteral("Сохранить файл как"), QFileDialog::AcceptSave,
                               {QStringLiteral("Список найденных омографов (*.omo)")});
    // Added to a name typed without an extension, so "chapter" is returned as "chapter.omo".
    OmoSaveDialog->setDefaultSuffix(QStringLiteral("omo"));
    OmoLoadDialog = makeDialog("OmoLoadDialog", QStringLiteral("Открыть файл"), QFileDialog::AcceptOpen,
                               {QStringLiteral("Список найденных омографов (*.omo)")});
    OpenDialog2 = makeDialog("OpenDialog2", QStringLiteral("Открыть файл"), QFileDialog::AcceptOpen,
                             {QStringLiteral("Текстовые файлы (*.txt)"), QStringLiteral("Все файлы (*)")});

    // Stops a long search, replacement or clean-up; Escape does the same.
    StopHomographButton = new QToolButton(ProgressBar1->parentWidget());
    StopHomographButton->setObjectName(QStringLiteral("StopHomographButton"));
    StopHomographButton->setText(QStringLiteral("Остановить"));
    StopHomographButton->setToolTip(QStringLiteral("Остановить (Esc)"));
    StopHomographButton->setShortcut(QKeySequence(Qt::Key_Escape));
    // Hidden until HomographWork shows it for the length of a command. Qt does not fire the
    // shortcut of a hidden button, so Escape keeps its other uses in the meantime.
    StopHomographButton->setVisible(false);
    if (auto* row = ProgressBar1->parentWidget()->layout()) {
        // Beside the progress bar, in the strip's first row.
        for (QLayout* l : row->findChildren<QLayout*>())
            if (l->indexOf(ProgressBar1) >= 0) {
                // Only a box layout can insert at a position; index + 1 is the place right after
                // the bar. With any other layout the button stays a plain child of the strip.
                if (auto* box = qobject_cast<QBoxLayout*>(l))
                    box->insertWidget(l->indexOf(ProgressBar1) + 1, StopHomographButton);
                break;
            }
    }
    // m_homographProgress points to an object on the running command's stack and is set back to
    // null when the command ends, hence the test. Cancelling is a request to that object; the
    // command itself returns through its normal path.
    connect(StopHomographButton, &QToolButton::clicked, this, [this] {
        if (m_homographProgress)
            m_homographProgress->cancel();
    });

    connectHomographSignals();
}

// Run at creation and again after each model reset, so the column widths and the hidden count
// column match the menu item's state whenever the table is reloaded.
void TForm1::applyGridColumns() {
    using M = akc::gui::FoundTableModel;
    DBGrid1->setColumnHidden(M::CountColumn, !FilterMenuItem->isChecked());
    DBGrid1->setColumnWidth(M::CountColumn, 56);
    DBGrid1->setColumnWidth(M::CheckColumn, 56);
    DBGrid1->setColumnWidth(M::OmographColumn, 160);
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
}

void TForm1::connectHomographSignals() {
    using M = akc::gui::FoundTableModel;
    // The table leads here: its cursor moved, so the grid follows. The variant list is refreshed
    // only while the homograph page shows, which spares the work when commands move the cursor
    // behind another page.
    connect(m_table1Model.get(), &M::currentRowChanged, this, [this](int row) {
        syncGridToTable(row);
        if (homographPageActive())
            fillOmographListForCurrent();
    });
    connect(m_table1Model.get(), &QAbstractItemModel::modelReset, this, [this] { applyGridColumns(); });
    // The user moves in the grid: the table follows.
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& cur) {
                // syncGridToTable sets the flag while it moves the grid, so the grid's own signal
                // does not travel back to the table and start a loop.
                if (m_syncingGrid || !cur.isValid())
                    return;
                if (Table1.currentRow() != cur.row())
                    Table1.setCurrentRow(std::size_t(cur.row()));
            });
    // A click on the row that is already current emits no currentRowChanged, so the variant list
    // is refreshed from the click as well.
    connect(DBGrid1, &QTableView::clicked, this, [this] { DBGrid1CellClick(); });
    connect(DBGrid1, &QTableView::doubleClicked, this, [this](const QModelIndex& i) {
        // A double click on the check box is two clicks on the mark, not a jump.
        if (i.column() != M::CheckColumn)
            DBGrid1DblClick();
    });

    connect(AllHomographsSearchMenuItem, &QAction::triggered, this, &TForm1::AllHomographSearchMenuItemClick);
    connect(HomographSearchType2MenuItem, &QAction::triggered, this,
            &TForm1::HomographSearchType2MenuItemClick);
    connect(HomographSearchMenuItem, &QAction::triggered, this, &TForm1::HomographSearchMenuItemClick);
    connect(HomographLoadMenuItem, &QAction::triggered, this, &TForm1::HomographLoadMenuItemClick);
    connect(HomographSaveMenuItem, &QAction::triggered, this, &TForm1::HomographSaveMenuItemClick);
    connect(OmographImportMenuItem, &QAction::triggered, this, &TForm1::OmographImportMenuItemClick);
    connect(DeleteHomographsMenuItem, &QAction::triggered, this, &TForm1::DeleteHomographsMenuItemClick);
    // The item ticks itself when triggered; the handler flips it.
    connect(FilterMenuItem, &QAction::triggered, this, [this](bool checked) {
        // Example: the item is off and gets clicked. Qt ticks it and passes true, this line puts
        // it back to false, and the handler flips it to true and shows the panel. Without this
        // line the two flips would cancel out.
        FilterMenuItem->setChecked(!checked);
        FilterMenuItemClick();
    });
    connect(SearchPopupMenuItem, &QAction::triggered, this, &TForm1::SearchPopupMenuItemClick);
    connect(CopyPhraseToClipboardMenuItem, &QAction::triggered, this,
            &TForm1::CopyPhraseToClipboardMenuItemClick);

    connect(ActionFilterPrior, &QAction::triggered, this, &TForm1::ActionFilterPriorExecute);
    connect(ActionFilterNext, &QAction::triggered, this, &TForm1::ActionFilterNextExecute);
    connect(ActionReplace, &QAction::triggered, this, &TForm1::ActionReplaceExecute);
    connect(ActionDBGridPageUp, &QAction::triggered, this, &TForm1::ActionDBGridPageUpExecute);
    connect(ActionDBGridPageDown, &QAction::triggered, this, &TForm1::ActionDBGridPageDownExecute);

    // clicked is emitted for the user's clicks but not for setChecked. Code that changes this box
    // and wants the effect therefore goes through setFilterBox.
    connect(FilterCheckBox, &QCheckBox::clicked, this, [this] { FilterCheckBoxClick(); });
    connect(SelectAllFilteredCheckBox, &QCheckBox::clicked, this,
            [this] { SelectAllFilteredCheckBoxClick(); });
    connect(FilterTrackBar, &QSlider::valueChanged, this, [this] { FilterTrackBarChange(); });
    connect(ApplyFilterButton, &QPushButton::clicked, this, &TForm1::ApplyFilterButtonClick);
    connect(CancelFilterButton, &QPushButton::clicked, this, &TForm1::CancelFilterButtonClick);
    connect(PriorButton, &QToolButton::clicked, this, &TForm1::PriorButtonClick);
    connect(NextButton, &QToolButton::clicked, this, &TForm1::NextButtonClick);
    connect(ReplaceButton, &QPushButton::clicked, this, &TForm1::ReplaceButtonClick);
    connect(OmographList, &QListWidget::itemDoubleClicked, this, [this] { OmographListDblClick(); });
    connect(DBNavigator1, &TDBNavigator::clicked, this,
            [this](TDBNavigator::Button b) { DBNavigator1Click(int(b)); });

    // Unlike clicked on the check boxes, this signal also fires when code changes the text, so
    // methods that rewrite the box hold a QSignalBlocker while they do it.
    connect(ComboBox1, &QComboBox::editTextChanged, this, [this] { ComboBox1Change(); });
    connect(ComboBox1, &QComboBox::activated, this, [this](int index) { ComboBox1CloseUp(index); });
    ComboBox1->installEventFilter(new FocusOutFilter(ComboBox1, [this] { ComboBox1Exit(); }));
}

// ---- the grid and the table's cursor ----

void TForm1::syncGridToTable(int row) {
    m_syncingGrid = true;
    // A negative row means the table has no current record. Both the current index and the
    // selection are cleared, since clearing one leaves the other in place.
    if (row < 0) {
        DBGrid1->selectionModel()->clearCurrentIndex();
        DBGrid1->clearSelection();
    } else {
        // The user's column is kept when the row changes. If there is none, or it has been hidden,
        // the first visible column is taken: 1 while the count column is hidden, 0 otherwise.
        int column = DBGrid1->currentIndex().isValid() ? DBGrid1->currentIndex().column() : -1;
        if (column < 0 || DBGrid1->isColumnHidden(column))
            column = DBGrid1->isColumnHidden(akc::gui::FoundTableModel::CountColumn) ? 1 : 0;
        const QModelIndex i = m_table1Model->index(row, column);
        DBGrid1->selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect |
                                                          QItemSelectionModel::Rows);
        DBGrid1->scrollTo(i);
    }
    m_syncingGrid = false;
}

// Replaces the list with the dictionary's variants for this homograph. The order of the entries
// matters, because ActionReplaceExecute passes both the list and the selected row number to the
// replacement.
void TForm1::FillOmographList(const QString& homograph) {
    const auto items = Homographs.variants(homograph.toStdString());
    // A homograph the dictionary does not know leaves the list as it was.
    if (items.empty())
        return;
    OmographList->clear();
    for (const auto& item : items)
        OmographList->addItem(qs(item));
    // The second variant is preselected. With a single variant nothing is selected here, and a
    // replacement started then passes -1 as the selected row.
    if (OmographList->count() > 1)
        OmographList->setCurrentRow(1);
}

void TForm1::fillOmographListForCurrent() {
    if (Table1.hasCurrent())
        FillOmographList(qs(Table1.current().omograph));
}

void TForm1::DBGrid1CellClick() {
    fillOmographListForCurrent();
}

void TForm1::DBGrid1DblClick() {
    SearchPopupMenuItemClick();
}

void TForm1::SearchPopupMenuItemClick() {
    if (!Table1.hasCurrent())
        return;
    const std::string& phrase = Table1.current().phrase;
    // Set before the checks below, so the find dialog is offered the phrase even when the document
    // does not contain it.
    SearchFindDialog->setFindText(qs(phrase));
    // The empty phrase needs its own test: find returns position 0 for an empty string, which
    // would count as a hit.
    if (phrase.empty() || DocumentText.find(phrase) == std::string::npos)
        return;
    FindInMemo(qs(phrase), ViewText, true, 1);
}

void TForm1::CopyPhraseToClipboardMenuItemClick() {
    if (!Table1.hasCurrent())
        return;
    QClipboard* cb = QApplication::clipboard();
    cb->clear();
    cb->setText(qs(Table1.current().phrase));
}

// ---- the one-homograph filter and the frequency filter ----

// The predicate the table evaluates: the box and FilterOmograph, the radio buttons
// and the spin box.
void TForm1::syncTableFilter() {
    // Starts from the filter in force so that FilterOmograph, which no control holds, survives;
    // only the parts read from the controls are overwritten.
    akc::FoundFilter f = Table1.filter();
    f.oneHomograph = FilterCheckBox->isChecked();
    f.rule = LessOrEqualRadioButton->isChecked()      ? akc::FrequencyRule::LessOrEqual
             : GreaterOrEqualRadioButton->isChecked() ? akc::FrequencyRule::GreaterOrEqual
                                                      : akc::FrequencyRule::None;
    f.value = FilterSpinEdit->value();
    Table1.setFilter(f);
}

// Rebuilds the filter after the one-homograph box has changed. The homograph to show is taken from
// the record that is current at this moment, so callers must place the cursor before ticking the
// box.
void TForm1::FilterCheckBoxClick() {
    Table1.disableControls();
    Table1.setFiltered(false);
    const bool on = FilterCheckBox->isChecked();
    SelectAllFilteredCheckBox->setEnabled(on);
    akc::FoundFilter f = Table1.filter();
    if (on)
        f.FilterOmograph = Table1.hasCurrent() ? Table1.current().omograph : std::string();
    Table1.setFilter(f);
    // Has to follow setFilter, because it reads the table's filter back and adds the box and the
    // frequency rule to the homograph just stored.
    syncTableFilter();
    // Filtering is switched on even when the box is off: the predicate then carries just the
    // frequency rule, which would otherwise stop applying.
    Table1.setFiltered(true);
    Table1.enableControls();
}

// Setting the box from code runs its handler, as a click does, when the state changes.
void TForm1::setFilterBox(bool on) {
    // An unchanged state skips the handler, so calling this with false while the box is already
    // off leaves the table and its filter untouched.
    if (FilterCheckBox->isChecked() == on)
        return;
    FilterCheckBox->setChecked(on);
    FilterCheckBoxClick();
}

// The commands reset the select-all box for the next homograph; that is no click,
// so the marks of the records stay as they are.
void TForm1::clearSelectAllBox() {
    // The marking code hangs on clicked, which setChecked does not emit; that is what keeps the
    // records' marks.
    SelectAllFilteredCheckBox->setChecked(false);
}

void TForm1::SelectAllFilteredCheckBoxClick() {
    if (!Table1.filtered()) {
        clearSelectAllBox();
        return;
    }
    const bool mark = SelectAllFilteredCheckBox->isChecked();
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        Table1.disableControls();
        // A record is changed by making its row current, editing a copy and writing the copy back.
        // This drags the table's cursor along, so it is put on the first record before the
        // controls come back.
        for (std::size_t r = 0; r < Table1.recordCount(); ++r) {
            Table1.setCurrentRow(r);
            akc::FoundRecord rec = Table1.current();
            rec.check = mark;
            Table1.updateCurrent(rec);
        }
        Table1.first();
        Table1.enableControls();
        QApplication::restoreOverrideCursor();
    }
    // Without the one-homograph filter the box acts as a one-time command and does not stay
    // ticked.
    if (!FilterCheckBox->isChecked())
        clearSelectAllBox();
}

void TForm1::FilterTrackBarChange() {
    // Moving the slider only fills the spin box; the table sees the value when syncTableFilter
    // next reads it.
    FilterSpinEdit->setValue(FilterTrackBar->value());
}

void TForm1::ApplyFilterButtonClick() {
    if (NoFilterRadioButton->isChecked()) {
        CancelFilterButtonClick();
        return;
    }
    // A "less or equal" limit of 0 is raised to 1 before syncTableFilter reads the spin box.
    if (LessOrEqualRadioButton->isChecked() && FilterSpinEdit->value() == 0)
        FilterSpinEdit->setValue(1);
    Table1.disableControls();
    // Switched on and off, so that the box's handler runs whatever its state: the
    // frequency rule ends in force.
    setFilterBox(!FilterCheckBox->isChecked());
    setFilterBox(!FilterCheckBox->isChecked());
    // The two flips return the box to its starting state and this call leaves it off. Starting
    // from off, the handler runs for on and off and this call does nothing; starting from on, it
    // runs for off, on and off.
    setFilterBox(false);
    syncTableFilter();
    Table1.first();
    Table1.enableControls();
    // FilterMenuItemClick toggles, so it is called only when the item is unticked; otherwise
    // applying a filter would hide the panel.
    if (!FilterMenuItem->isChecked())
        FilterMenuItemClick();
}

void TForm1::CancelFilterButtonClick() {
    FilterSpinEdit->setValue(0);
    FilterTrackBar->setValue(0);
    NoFilterRadioButton->setChecked(true);
    Table1.disableControls();
    // Does nothing when the box is already off, so the frequency rule cannot be left to its
    // handler; the separate syncTableFilter below covers that case.
    setFilterBox(false);
    // The rule shown by the controls is the one in force.
    syncTableFilter();
    Table1.first();
    Table1.enableControls();
}

void TForm1::setMaxFrequency(int maxFrequency) {
    MaxFrequency = maxFrequency;
    // Lowering the maximum clamps larger values: with both controls at 8 and a new maximum of 5,
    // both end at 5. A clamped slider also emits valueChanged, which copies its value into the
    // spin box.
    FilterSpinEdit->setMaximum(maxFrequency);
    FilterTrackBar->setMaximum(maxFrequency);
}

// ---- the search box ----

// Sorted without regard to letter case, each homograph once.
void TForm1::setSearchBoxItems(const std::vector<std::string>& items, bool keepOld) {
    // With keepOld, as the import uses it, the entries already in the box are merged with the new
    // ones; a search or a loaded file replaces them.
    QStringList list;
    if (keepOld)
        for (int i = 0; i < ComboBox1->count(); ++i)
            list << ComboBox1->itemText(i);
    for (const auto& s : items)
        list << qs(s);
    // std::unique removes only neighbouring duplicates, so the list is sorted by the same
    // case-blind comparison first. The sort is stable and old entries were added first, so an old
    // "Замок" stays and a new "замок" is dropped.
    std::stable_sort(list.begin(), list.end(), [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    list.erase(std::unique(
                   list.begin(), list.end(),
                   [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }),
               list.end());
    // Clearing and refilling would otherwise emit editTextChanged and run ComboBox1Change, which
    // drops the one-homograph filter and can move the table.
    const QSignalBlocker block(ComboBox1);
    ComboBox1->clear();
    ComboBox1->addItems(list);
    ComboBox1->setCurrentIndex(-1);
    ComboBox1->setEditText(QString());
    ComboBox1->setEnabled(true);
    // The remembered text belonged to the previous contents; forgetting it lets the same text be
    // looked up again.
    m_searchBoxDone.clear();
}

// The table has just been moved to a homograph with the controls suspended: show
// that homograph alone, its variants and its count.
void TForm1::showLocatedHomograph() {
    // Callers switch the box off before locating, so this call does change its state and runs the
    // handler, which takes FilterOmograph from the record just found. With the box still on, the
    // old homograph would stay in the filter.
    setFilterBox(true);
    Table1.first();
    // Closes the disableControls opened by the caller; callers therefore call enableControls
    // themselves only when nothing was found.
    Table1.enableControls();
    fillOmographListForCurrent();
    setStatusText(qs(akc::homographCountStatus(Table1)));
}

void TForm1::ComboBox1Change() {
    // A long command lets window events through, so typing can arrive while the command is working
    // on the table.
    if (m_homographBusy)
        return;
    Table1.disableControls();
    // The filter is lifted before the search so that homographs other than the one shown can be
    // found.
    setFilterBox(false);
    const std::string text = ComboBox1->currentText().toStdString();
    if (!text.empty() && Table1.locateOmograph(text)) {
        // Noted so that leaving the box with this text does not repeat the move in ComboBox1Exit.
        m_searchBoxDone = ComboBox1->currentText();
        showLocatedHomograph();
    } else {
        Table1.enableControls();
    }
    clearSelectAllBox();
}

void TForm1::ComboBox1CloseUp(int index) {
    if (m_homographBusy || index < 0)
        return;
    const QString chosen = ComboBox1->itemText(index);
    Table1.disableControls();
    setFilterBox(false);
    Table1.first();
    if (Table1.locateOmograph(chosen.toStdString())) {
        m_searchBoxDone = chosen;
        showLocatedHomograph();
        // No item stays chosen; the box keeps showing the homograph.
        const QSignalBlocker block(ComboBox1);
        // The order matters: choosing index -1 empties the edit field, so the text is put back
        // afterwards. The blocker above keeps both steps from running ComboBox1Change.
        ComboBox1->setCurrentIndex(-1);
        ComboBox1->setEditText(chosen);
    } else {
        Table1.enableControls();
    }
    clearSelectAllBox();
}

// Leaving the box with a text not acted upon yet (a beginning typed without its
// completion): the first homograph that begins with it, letter case aside. A text
// the table was already moved to does nothing, so that stepping away with F4 or the
// buttons and then clicking the grid does not bring the old homograph back.
void TForm1::ComboBox1Exit() {
    if (m_homographBusy || !homographPageActive() || !ComboBox1->isEnabled())
        return;
    const QString text = ComboBox1->currentText();
    if (text.isEmpty() || text == m_searchBoxDone || Table1.totalCount() == 0)
        return;
    // Stored before the search, so a text that matches nothing is also looked up once and not
    // again each time the box loses focus.
    m_searchBoxDone = text;
    Table1.disableControls();
    setFilterBox(false);
    Table1.first();
    // The two flags ask for what the handlers above do not: a match on the beginning of the word,
    // without regard to case.
    if (Table1.locateOmograph(text.toStdString(), true, true)) {
        showLocatedHomograph();
    } else {
        Table1.enableControls();
    }
    clearSelectAllBox();
}

// ---- next and previous homograph ----

void TForm1::moveToNeighbour(bool forward) {
    if (!homographPageActive() || m_homographBusy)
        return;
    // Only a successful move changes the replacement mode and clears the paging marker. With no
    // neighbour, the mode stays and the status line goes back to the text of the last search.
    if (akc::moveToNeighbourHomograph(Table1, forward)) {
        setReplaceMode(3);
        setStatusText(qs(akc::homographCountStatus(Table1)));
        m_pagingMarker = 0;
    } else {
        setStatusText(qs(SearchStatusText));
    }
    clearSelectAllBox();
}

void TForm1::ActionFilterNextExecute() {
    moveToNeighbour(true);
}
void TForm1::ActionFilterPriorExecute() {
    moveToNeighbour(false);
}

// The buttons keep the replacement mode when "Сохранять тип замены омографов" is on.
void TForm1::NextButtonClick() {
    const bool keep = HomographSaveReplaceTypeMenuItem->isChecked();
    // Saved before the move, because moveToNeighbour sets mode 3 on success. The filter actions
    // call moveToNeighbour directly and so end in mode 3 whatever the menu item says.
    if (keep)
        SavedReplaceType = replaceMode();
    moveToNeighbour(true);
    if (keep)
        setReplaceMode(SavedReplaceType);
}

void TForm1::PriorButtonClick() {
    const bool keep = HomographSaveReplaceTypeMenuItem->isChecked();
    if (keep)
        SavedReplaceType = replaceMode();
    moveToNeighbour(false);
    if (keep)
        setReplaceMode(SavedReplaceType);
}

int TForm1::replaceMode() const {
    // checkedId returns -1 when no radio button is chosen; that becomes mode 0.
    return std::max(0, ReplaceRadioButtons->checkedId());
}

void TForm1::setReplaceMode(int mode) {
    // A mode without a button leaves the present choice as it is.
    if (QAbstractButton* b = ReplaceRadioButtons->button(mode))
        b->setChecked(true);
}

// ---- paging ----

namespace {
// Rows the grid shows whole, and the screen row (1-based) of the current row.
int visibleRows(QTableView* grid) {
    // A partly visible last row is not counted: a viewport 305 pixels high with rows of 20 gives
    // 15. The result is at least 1, even for a grid with no height yet.
    const int h = grid->verticalHeader()->defaultSectionSize();
    return std::max(1, h > 0 ? grid->viewport()->height() / h : 1);
}
int screenRow(QTableView* grid, long currentRow) {
    // rowAt gives -1 when no row lies at the top edge, which is treated as row 0. With row 40 at
    // the top, current row 44 is screen row 5.
    const int top = std::max(0, grid->rowAt(0));
    return int(currentRow) - top + 1;
}
} // namespace

void TForm1::pageDown() {
    if (!Table1.hasCurrent())
        return;
    const long V = visibleRows(DBGrid1);
    const long R = screenRow(DBGrid1, Table1.currentRow());
    // Example with V = 10, the cursor on screen row 4 and RecNo 14: it goes 6 down to 20, the last
    // visible row, then 9 further to 29, which scrolls the grid, and back to 20, now the top row.
    // Near the end of the table the second move may be shorter, and the marker still brings the
    // cursor back to the same record.
    Table1.moveBy(V - R);
    m_pagingMarker = long(Table1.RecNo());
    Table1.moveBy(V - 1);
    if (long(Table1.RecNo()) - m_pagingMarker < V)
        Table1.moveBy(m_pagingMarker - long(Table1.RecNo()));
    else
        Table1.moveBy(1 - V);
}

void TForm1::pageUp() {
    if (!Table1.hasCurrent())
        return;
    const long V = visibleRows(DBGrid1);
    const long R = screenRow(DBGrid1, Table1.currentRow());
    // Example with V = 10: from screen row 4 and RecNo 14 the cursor goes 12 up to RecNo 2, so the
    // grid shows 2 to 11 and the former top row becomes the last one. From screen row 1 it goes 8
    // up.
    Table1.moveBy(R == 1 ? 2 - V : 2 - V - R);
    m_pagingMarker = long(Table1.RecNo());
}

void TForm1::DBNavigator1Click(int button) {
    if (m_homographBusy)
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
        // The single step comes first, and pageUp then measures the screen row from the new
        // position; Next works the same way with pageDown.
        Table1.prior();
        pageUp();
        break;
    case TDBNavigator::Next:
        Table1.next();
        pageDown();
        break;
    }
}

void TForm1::ActionDBGridPageUpExecute() {
    // The page keys take the navigator's path, so they share its busy check, and they do nothing
    // while another page shows.
    if (homographPageActive())
        DBNavigator1Click(TDBNavigator::Prior);
}

void TForm1::ActionDBGridPageDownExecute() {
    if (homographPageActive())
        DBNavigator1Click(TDBNavigator::Next);
}

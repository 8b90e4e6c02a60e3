// The homograph controller: its creation and wiring, its part of the window's
// life, the dictionary and the found-homograph files.
#include "homographs/homographs_controller.h"

#include "app/background_work.h"
#include "app/program_folder.h"
#include "app/window_services.h"
#include "common/qt_text.h"
#include "common/wait_cursor.h"
#include "core/homographs/omo_file.h"
#include "core/homographs/pattern_template.h"
#include "core/text/error.h"
#include "core/text/fileio.h"
#include "document/document_view.h"
#include "find/find_controller.h"
#include "models/found_table_model.h"
#include "settings/form_settings.h"
#include "widgets/record_navigator.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QPushButton>
#include <QSlider>
#include <QTableView>
#include <QToolButton>

#include <functional>

namespace akc::gui {

namespace {

// Filters the focus leaving the search box (its "exit" event).
class FocusOutFilter : public QObject {
public:
    // The parent becomes the owner, as with other QObjects, so the filter goes away with it unless
    // it is deleted earlier. The filter does nothing until it is installed with
    // installEventFilter.
    FocusOutFilter(QObject* parent, std::function<void()> onExit)
        : QObject(parent), m_onExit(std::move(onExit)) {}
    bool eventFilter(QObject* watched, QEvent* e) override {
        // The callback runs before the watched widget handles the event. The base class result,
        // false, is returned afterwards, so the widget still gets its focus-out and can finish its
        // own work, such as hiding the cursor.
        if (e->type() == QEvent::FocusOut)
            m_onExit();
        return QObject::eventFilter(watched, e);
    }

private:
    std::function<void()> m_onExit;
};

// Builds a dialog that is kept and shown again with exec(), so the folder and the selection can be
// set before each showing. The parent window owns it.
QFileDialog* makeFileDialog(QWidget* parent, const char* name, const QString& title,
                            QFileDialog::AcceptMode mode, const QStringList& filters) {
    auto* d = named(new QFileDialog(parent), name);
    // The options come first because Qt wants DontUseNativeDialog set before the other properties.
    // HideNameFilterDetails leaves the patterns out of the filter list, so "Все файлы (*)" is
    // shown as "Все файлы".
    d->setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::HideNameFilterDetails);
    d->setWindowTitle(title);
    d->setAcceptMode(mode);
    // Opening demands one file that exists; saving also takes a name that is not there yet.
    d->setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    d->setNameFilters(filters);
    return d;
}

} // namespace

// The order of the steps matters. The page must be built before its widgets are used, the grid
// needs its model before connectTable, since setModel gives the view a new selection model, and
// createActions must precede connectPage, which looks three of its actions up by name.
HomographsController::HomographsController(WindowServices& services, DocumentView& view, FindController& find,
                                           QObject* parent)
    : Controller(services, parent), m_view(view), m_find(find) {
    m_page.build();
    m_services.addPage(m_page.homographsPage, QStringLiteral("Омографы"));
    // The model works on this controller's own table and dictionary, so both must live as long as
    // it does.
    m_tableModel = std::make_unique<FoundTableModel>(m_table, Homographs);
    m_page.recordGrid->setModel(m_tableModel.get());
    createActions();
    createSettingsActions();
    createDialogs();
    applyGridColumns();
    connectTable();
    connectPage();
    // A new template without "$$" leaves the halves the replacement had.
    connect(&services.options(), &ProgramOptions::changed, this, [this] {
        // The template is split into a local value first, so that one without the placeholder can
        // be dropped without touching m_pattern.
        akc::PatternParts parts = akc::splitPatternTemplate(m_services.options().patternTemplate());
        if (parts.hasPlaceholder)
            m_pattern = std::move(parts);
    });
    // The settings get a getter and a setter instead of a value, so the colour is read from the
    // grid when it is asked for and put back on the grid when it is restored.
    m_services.settings().addColor(
        QStringLiteral("DBGrid1.Color"), [this] { return backgroundColor(m_page.recordGrid); },
        [this](const QColor& c) { setBackgroundColor(m_page.recordGrid, c); });
}

// The search box outlives this controller: it must not report its exit here.
HomographsController::~HomographsController() {
    // The filter belongs to the combo box, and its callback holds this controller's pointer.
    // Deleting a QObject takes it out of its parent's children and stops it from filtering, so a
    // later focus change cannot call into a destroyed controller.
    delete m_searchBoxExit;
}

// Registers the commands in two groups: those with a shortcut, which are also attached to the
// window, and the plain menu items, each tied to its slot by one table row. The names are the keys
// by which other code gets the actions back from the registry.
void HomographsController::createActions() {
    ActionRegistry& r = m_services.actions();
    const std::pair<const char*, QKeySequence> keys[] = {
        {"ActionFilterPrior", QKeySequence(Qt::Key_F2)},
        {"ActionFilterNext", QKeySequence(Qt::Key_F4)},
        {"ActionReplace", QKeySequence(Qt::Key_F3)},
        {"ConfirmSuggestionMenuItem", QKeySequence(Qt::Key_F6)},
        {"ActionDBGridPageUp", QKeySequence(Qt::CTRL | Qt::Key_Space)},
        {"ActionDBGridPageDown", QKeySequence(Qt::ALT | Qt::Key_Space)}};
    for (const auto& [name, key] : keys) {
        QAction* a = r.create(this, name, QString(), key);
        a->setShortcutContext(Qt::WindowShortcut);
        // A shortcut works only when its action belongs to a widget. Adding it to the window makes
        // the key work wherever the focus is inside it, on other pages too, so a handler that is
        // meant for the homograph page alone must check that itself, as ActionReplaceExecute does.
        m_services.window()->addAction(a);
    }
    connect(r.get("ActionFilterPrior"), &QAction::triggered, this,
            &HomographsController::ActionFilterPriorExecute);
    connect(r.get("ActionFilterNext"), &QAction::triggered, this,
            &HomographsController::ActionFilterNextExecute);
    connect(r.get("ActionReplace"), &QAction::triggered, this, &HomographsController::ActionReplaceExecute);
    // The loop above creates its actions with an empty text; this one gets a caption.
    r.get("ConfirmSuggestionMenuItem")->setText(QStringLiteral("Подтвердить подсказку"));
    connect(r.get("ConfirmSuggestionMenuItem"), &QAction::triggered, this,
            &HomographsController::ConfirmSuggestionExecute);
    connect(r.get("ActionDBGridPageUp"), &QAction::triggered, this,
            &HomographsController::ActionDBGridPageUpExecute);
    connect(r.get("ActionDBGridPageDown"), &QAction::triggered, this,
            &HomographsController::ActionDBGridPageDownExecute);

    using Slot = void (HomographsController::*)();
    // To add a menu command, add a row here: the registry name, the caption and a slot without
    // parameters. triggered also carries a checked flag, which Qt drops for such slots.
    const std::tuple<const char*, QString, Slot> items[] = {
        {"OpenOmographMenuItem", QStringLiteral("Открыть список омографов"),
         &HomographsController::OpenOmographMenuItemClick},
        {"HomographLoadMenuItem", QStringLiteral("Загрузить найденные омографы"),
         &HomographsController::HomographLoadMenuItemClick},
        {"HomographSaveMenuItem", QStringLiteral("Сохранить найденные омографы"),
         &HomographsController::HomographSaveMenuItemClick},
        {"OmographImportMenuItem", QStringLiteral("Импорт из txt-файла (программа Balabolka)"),
         &HomographsController::OmographImportMenuItemClick},
        {"AllHomographsSearchMenuItem", QStringLiteral("Поиск всех омографов"),
         &HomographsController::AllHomographSearchMenuItemClick},
        {"TwoPassHomographSearchMenuItem", QStringLiteral("Поиск необработанных омографов (в 2 прохода)"),
         &HomographsController::TwoPassHomographSearchMenuItemClick},
        {"HomographSearchMenuItem", QStringLiteral("Поиск необработанных омографов (в 1 проход)"),
         &HomographsController::HomographSearchMenuItemClick},
        {"DeleteHomographsMenuItem", QStringLiteral("Удалить обработанные омографы из списка"),
         &HomographsController::DeleteHomographsMenuItemClick},
        {"SuggestMenuItem", QStringLiteral("Подсказать варианты ударения"),
         &HomographsController::SuggestMenuItemClick},
        {"ConfirmHomographSuggestionsMenuItem", QStringLiteral("Подтвердить подсказки омографа"),
         &HomographsController::ConfirmHomographSuggestionsClick},
        {"ConfirmSureSuggestionsMenuItem", QStringLiteral("Подтвердить все уверенные подсказки"),
         &HomographsController::ConfirmSureSuggestionsClick},
        {"ShowHomographsMenuItem", QStringLiteral("Показать омографы"),
         &HomographsController::ShowHomographsMenuItemClick},
        {"SearchPopupMenuItem", QStringLiteral("Показать в тексте"),
         &HomographsController::SearchPopupMenuItemClick},
        {"CopyPhraseToClipboardMenuItem", QStringLiteral("Скопировать в буфер обмена"),
         &HomographsController::CopyPhraseToClipboardMenuItemClick}};
    for (const auto& [name, caption, slot] : items)
        connect(r.create(this, name, caption), &QAction::triggered, this, slot);
}

void HomographsController::createSettingsActions() {
    ActionRegistry& r = m_services.actions();
    FilterMenuItem =
        r.create(this, "FilterMenuItem", QStringLiteral("Фильтр"), QKeySequence(Qt::ALT | Qt::Key_F));
    FilterMenuItem->setCheckable(true);
    // It starts ticked, and windowShown unticks it through FilterMenuItemClick, which hides the
    // panel and the frequency column along with it.
    FilterMenuItem->setChecked(true);
    // The item ticks itself when triggered; the handler flips it.
    connect(FilterMenuItem, &QAction::triggered, this, [this](bool checked) {
        // For example, with the item ticked, a click makes Qt untick it and pass checked = false.
        // This line ticks it again, and FilterMenuItemClick flips it to unticked and hides the
        // panel. Without this line the two flips would cancel out. setChecked does not emit
        // triggered, so the handler is not entered again.
        FilterMenuItem->setChecked(!checked);
        FilterMenuItemClick();
    });
    // Read by the replacement and the navigation buttons; stored between runs.
    AutoNextMenuItem =
        r.create(this, "AutoNextMenuItem", QStringLiteral("Автоматический переход при замене"));
    // keepReplaceMode reads this item: when it is ticked, the mode is remembered before a
    // replacement by button or double click and set again after it.
    HomographSaveReplaceTypeMenuItem =
        r.create(this, "HomographSaveReplaceTypeMenuItem", QStringLiteral("Сохранять тип замены омографов"));
    for (QAction* a : {AutoNextMenuItem, HomographSaveReplaceTypeMenuItem}) {
        a->setCheckable(true);
        m_services.settings().addChecked(a);
    }
}

// Creates the four dialogs once, as children of the window. OmoLoadDialog and OmoSaveDialog work
// with found-homograph lists, OmographOpenDialog picks a dictionary, and omoOpenDialog picks the
// text file for the import.
void HomographsController::createDialogs() {
    QWidget* w = m_services.window();
    OmographOpenDialog = makeFileDialog(
        w, "OmographOpenDialog", QStringLiteral("Открыть список омографов"), QFileDialog::AcceptOpen,
        {QStringLiteral("Омографы (*.hmg)"), QStringLiteral("Файлы txt (*.txt)"),
         QStringLiteral("Все файлы (*)")});
    OmoSaveDialog =
        makeFileDialog(w, "OmoSaveDialog", QStringLiteral("Сохранить файл как"), QFileDialog::AcceptSave,
                       {QStringLiteral("Список найденных омографов (*.omo)")});
    // A name typed without an extension gets this one: "book" becomes "book.omo".
    OmoSaveDialog->setDefaultSuffix(QStringLiteral("omo"));
    OmoLoadDialog =
        makeFileDialog(w, "OmoLoadDialog", QStringLiteral("Открыть файл"), QFileDialog::AcceptOpen,
                       {QStringLiteral("Список найденных омографов (*.omo)")});
    omoOpenDialog =
        makeFileDialog(w, "omoOpenDialog", QStringLiteral("Открыть файл"), QFileDialog::AcceptOpen,
                       {QStringLiteral("Текстовые файлы (*.txt)"), QStringLiteral("Все файлы (*)")});
}

// Keeps the table's current record and the grid's current row equal in both directions.
// m_syncingGrid marks the moves made by the program, so that they are not sent back to the table
// as moves of the user.
void HomographsController::connectTable() {
    using M = FoundTableModel;
    QTableView* grid = m_page.recordGrid;
    connect(m_tableModel.get(), &M::currentRowChanged, this, [this](int row) {
        // The grid follows on any page, but the variant list is refilled only while the homograph
        // page is active. pageShown catches up when the user comes back.
        syncGridToTable(row);
        // A table changed under the same record keeps the variant the user picked.
        if (pageActive() && !userPickShowsCurrent())
            fillOmographListForCurrent();
    });
    // After a model reset the column layout is applied again, as it was at creation.
    connect(m_tableModel.get(), &QAbstractItemModel::modelReset, this, [this] { applyGridColumns(); });
    // The user moves in the grid: the table follows.
    connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& cur) {
                // The index is invalid when the grid loses its current row, for instance on a
                // reset; the table's position is then left alone.
                if (m_syncingGrid || !cur.isValid())
                    return;
                // Setting the row only when it differs ends the round trip: a row that the table
                // already holds is not reported to it again.
                if (m_table.currentRow() != cur.row())
                    m_table.setCurrentRow(std::size_t(cur.row()));
            });
    connect(grid, &QTableView::clicked, this, [this] { recordGridCellClick(); });
    connect(grid, &QTableView::doubleClicked, this, [this](const QModelIndex& i) {
        // A double click on the check box is two clicks on the mark, not a jump.
        if (i.column() != M::CheckColumn)
            recordGridDblClick();
    });
}

void HomographsController::connectPage() {
    const HomographPage& p = m_page;
    // The check boxes use clicked, which is not emitted by setChecked. A search or a clean-up can
    // therefore clear a box in code without starting its handler.
    connect(p.FilterCheckBox, &QCheckBox::clicked, this, [this] { FilterCheckBoxClick(); });
    connect(p.SelectAllFilteredCheckBox, &QCheckBox::clicked, this,
            [this] { SelectAllFilteredCheckBoxClick(); });
    // Unlike clicked, valueChanged is also emitted when code moves the slider, so the handler must
    // cope with both.
    connect(p.FilterTrackBar, &QSlider::valueChanged, this, [this] { FilterTrackBarChange(); });
    connect(p.ApplyFilterButton, &QPushButton::clicked, this, &HomographsController::ApplyFilterButtonClick);
    connect(p.CancelFilterButton, &QPushButton::clicked, this,
            &HomographsController::CancelFilterButtonClick);
    connect(p.PriorButton, &QToolButton::clicked, this, &HomographsController::PriorButtonClick);
    connect(p.NextButton, &QToolButton::clicked, this, &HomographsController::NextButtonClick);
    connect(p.ReplaceButton, &QPushButton::clicked, this, &HomographsController::ReplaceButtonClick);
    connect(p.OmographList, &QListWidget::itemDoubleClicked, this, [this] { OmographListDblClick(); });
    // currentRowChanged fires for the program's selection as well. While the list is being filled,
    // m_fillingVariantList must be true, or the preset row would be taken for the user's own pick
    // and kept when the list ought to be refilled.
    connect(p.OmographList, &QListWidget::currentRowChanged, this, [this] {
        if (!m_fillingVariantList)
            m_variantPickedByUser = true;
    });
    ActionRegistry& r = m_services.actions();
    // These buttons trigger the registered actions instead of calling the slots, so a button, the
    // menu item and, for the first one, F6 take the same path.
    const std::pair<QPushButton*, const char*> confirm[] = {
        {p.ConfirmSuggestionButton, "ConfirmSuggestionMenuItem"},
        {p.ConfirmHomographSuggestionsButton, "ConfirmHomographSuggestionsMenuItem"},
        {p.ConfirmSureSuggestionsButton, "ConfirmSureSuggestionsMenuItem"}};
    for (const auto& [button, name] : confirm)
        connect(button, &QPushButton::clicked, r.get(name), &QAction::trigger);
    connect(p.recordNavigator, &RecordNavigator::clicked, this,
            [this](RecordNavigator::Button b) { recordNavigatorClick(int(b)); });
    // editTextChanged reports typing and also text set by code, while activated comes only from a
    // choice the user makes in the list, even when the same item is chosen again.
    connect(p.variantComboBox, &QComboBox::editTextChanged, this, [this] { variantComboBoxChange(); });
    connect(p.variantComboBox, &QComboBox::activated, this,
            [this](int index) { variantComboBoxCloseUp(index); });
    m_searchBoxExit = new FocusOutFilter(p.variantComboBox, [this] { variantComboBoxExit(); });
    p.variantComboBox->installEventFilter(m_searchBoxExit);
}

void HomographsController::setContextMenu(QMenu* menu) {
    QTableView* grid = m_page.recordGrid;
    // The menu is the connection's context, so the connection ends when the menu is destroyed. For
    // a scroll area such as this grid the position is given in viewport coordinates; mapping it
    // from the grid itself would shift the menu by the headers.
    connect(grid, &QWidget::customContextMenuRequested, menu,
            [grid, menu](const QPoint& p) { menu->popup(grid->viewport()->mapToGlobal(p)); });
}

bool HomographsController::pageActive() const {
    return m_services.pageActive(m_page.homographsPage);
}

// Hands out the current record's phrase and moves the table on, so repeated calls walk through the
// list. The phrase is copied before the move; without a current record the result is empty.
std::optional<std::string> HomographsController::takePhraseToRead() {
    std::optional<std::string> phrase;
    if (m_table.hasCurrent())
        phrase = m_table.current().phrase;
    m_table.next();
    return phrase;
}

void HomographsController::placeStripWidgets(QHBoxLayout* row) {
    // Positions 0 and 1 put the two widgets ahead of whatever the row already holds, the navigator
    // first.
    row->insertWidget(0, m_page.recordNavigator);
    row->insertWidget(1, m_page.variantComboBox);
}

QWidget* HomographsController::recordGrid() const {
    return m_page.recordGrid;
}

// The page, the navigator and the variant list keep still while a command runs; each
// gets back the state it had.
void HomographsController::setBusy(bool busy) {
    // Calls must come in pairs. A second true in a row would record the widgets as disabled, and
    // the later false would then leave them so.
    if (busy) {
        m_widgetsBeforeBusy.clear();
        for (QWidget* w : {m_page.homographsPage, static_cast<QWidget*>(m_page.recordNavigator),
                           static_cast<QWidget*>(m_page.variantComboBox)}) {
            // WA_ForceDisabled tells whether the widget itself was disabled. isEnabled() would
            // also be false because of a disabled parent, and restoring that value would disable
            // the widget for good. A navigator that was switched off before the command is stored
            // as false and stays off afterwards.
            m_widgetsBeforeBusy.emplace_back(w, !w->testAttribute(Qt::WA_ForceDisabled));
            w->setEnabled(false);
        }
        return;
    }
    for (const auto& [widget, enabled] : m_widgetsBeforeBusy)
        if (widget)
            widget->setEnabled(enabled);
    m_widgetsBeforeBusy.clear();
}

void HomographsController::setSearchBoxEnabled(bool on) {
    m_page.variantComboBox->setEnabled(on);
}

void HomographsController::ShowHomographsMenuItemClick() {
    m_services.showPage(m_page.homographsPage);
}

// The filter panel and the frequency column are visible exactly while the item is ticked.
void HomographsController::FilterMenuItemClick() {
    // Works as a toggle and takes the new state from the item, so a caller must leave the item in
    // its old state. windowShown calls it directly, the menu through the lambda that undoes Qt's
    // own tick.
    FilterMenuItem->setChecked(!FilterMenuItem->isChecked());
    const bool on = FilterMenuItem->isChecked();
    m_page.filterPanel->setVisible(on);
    // selectReplacedRow looks at this column: hidden, the omograph column becomes current after a
    // replacement; shown, the check column does.
    m_page.recordGrid->setColumnHidden(FoundTableModel::CountColumn, !on);
}

// ---- the window's life ----

void HomographsController::windowShown() {
    ProgramOptions& options = m_services.options();
    // Skipped when a dictionary is already loaded, for instance by documentLoaded, or when the
    // settings name none.
    if (Homographs.empty() && !options.homographListName().isEmpty())
        LoadHomographsList(dictionaryFile(options.homographListName()));
    // A tag of zero or less leaves the grid's own font size.
    if (options.fontSizeTag() > 0) {
        QFont f = m_page.recordGrid->font();
        f.setPointSize(options.fontSizeTag());
        m_page.recordGrid->setFont(f);
    }
    // The first template is taken as it is, even without the placeholder, because there are no
    // earlier halves to keep. runReplacement sets hasPlaceholder on its own copy.
    m_pattern = akc::splitPatternTemplate(options.patternTemplate());
    // The homograph page opens without the filter panel.
    if (FilterMenuItem->isChecked())
        FilterMenuItemClick();
    else
        m_page.filterPanel->setVisible(false);
}

// Fills in what the currentRowChanged handler skipped while another page was active.
void HomographsController::pageShown() {
    // Coming back from another page keeps the variant the user picked.
    if (!variantListShowsCurrent())
        fillOmographListForCurrent();
}

// The found homographs are written only when the table holds records.
void HomographsController::runEnding() {
    // If no document has given a name yet, HomographSave returns false at once and nothing is
    // written.
    if (m_services.options().autoSaveOmo())
        HomographSave(OmoFileName);
}

void HomographsController::releaseRun() {
    m_table.clear();
}

// ---- what the document does ----

void HomographsController::documentLoaded(const QString& fileName, bool plainText) {
    // The list's name follows the document's: "book.txt" gives "book.omo". It is set for every
    // kind of document, before the plain-text check.
    OmoFileName = fromPath(akc::changeFileExt(toPath(fileName), ".omo"));
    // The frequency belongs to the previous text's records; a search or a loaded list brings a new
    // one.
    MaxFrequency = 0;
    if (!plainText)
        return;
    // Every newly opened text is searched with the dictionary of the settings;
    // without any dictionary the user is asked for one first.
    if (Homographs.empty())
        OpenOmographMenuItemClick();
    // With no name in the settings, the dictionary in memory stays, including one just picked in
    // the dialog.
    const QString name = m_services.options().homographListName();
    if (!name.isEmpty())
        LoadHomographsList(dictionaryFile(name));
}

void HomographsController::documentOpenedByUser(const QString& fileName) {
    if (!m_services.options().autoSaveOmo())
        return;
    OmoFileName = fromPath(akc::changeFileExt(toPath(fileName), ".omo"));
    // A text without a saved list is an ordinary case, so the missing file is passed over without
    // an error message.
    if (QFileInfo(OmoFileName).isFile())
        HomographLoad(OmoFileName);
}

void HomographsController::documentSaved(const QString& fileName) {
    if (!m_services.options().autoSaveOmo())
        return;
    // The name is derived again because the document may have been saved under another name; its
    // list then goes next to the new file. With automatic saving off, the old name stays.
    OmoFileName = fromPath(akc::changeFileExt(toPath(fileName), ".omo"));
    HomographSave(OmoFileName);
}

void HomographsController::documentDeleted() {
    m_page.variantComboBox->clear();
}

// ---- the dictionary ----

void HomographsController::LoadHomographsList(const QString& fileName) {
    // Homographs is filled in place, and a search worker reads the same object through a pointer,
    // so a load must not overlap a search.
    const akc::DictionaryLoadResult r = akc::LoadHomographsList(Homographs, toPath(fileName));
    if (!r.ok)
        m_services.showUserError(qs(r.errorMessage));
    else
        m_page.ReplaceButton->setEnabled(true);
    m_services.setStatusText(qs(r.statusText));
}

void HomographsController::OpenOmographMenuItemClick() {
    OmographOpenDialog->setDirectory(dataFolder());
    if (OmographOpenDialog->exec() != QDialog::Accepted)
        return;
    const QStringList files = OmographOpenDialog->selectedFiles();
    if (files.isEmpty())
        return;
    LoadHomographsList(files.first());
}

// ---- found-homograph files ----

bool HomographsController::HomographSave(const QString& fileName) {
    if (fileName.isEmpty())
        return false;
    try {
        return akc::HomographSave(m_table, toPath(fileName));
    } catch (const akc::UserError& e) {
        m_services.showUserError(qs(e.what()));
        return false;
    }
}

// Puts the view and the filter boxes back to their plain state before reading. The search box and
// the highest frequency are set only after the file has been read.
bool HomographsController::HomographLoad(const QString& fileName) {
    m_view.showPage();
    setFilterBox(false);
    m_page.SelectAllFilteredCheckBox->setEnabled(false);
    akc::OmoLoadResult r;
    try {
        // The wait cursor lives inside the try block, so it is gone before the catch block shows
        // its message.
        WaitCursor wait;
        r = akc::HomographLoad(m_table, toPath(fileName));
    } catch (const akc::UserError& e) {
        // The table stays empty; nothing else changes.
        m_services.showUserError(qs(e.what()));
        return false;
    }
    setSearchBoxItems(r.searchBoxItems);
    setMaxFrequency(r.MaxFrequency);
    return true;
}

void HomographsController::HomographLoadMenuItemClick() {
    // A running command works on a copy of the table and puts it in place with takeState when it
    // ends. A list loaded meanwhile would be overwritten.
    if (m_services.work().busy())
        return;
    if (!OmoFileName.isEmpty())
        OmoLoadDialog->setDirectory(QFileInfo(OmoFileName).absolutePath());
    if (OmoLoadDialog->exec() != QDialog::Accepted)
        return;
    const QStringList files = OmoLoadDialog->selectedFiles();
    if (files.isEmpty())
        return;
    HomographLoad(files.first());
    // The page is shown after a failed load as well, since the result is not checked here.
    m_services.showPage(m_page.homographsPage);
}

void HomographsController::HomographSaveMenuItemClick() {
    if (m_services.work().busy())
        return;
    // selectFile also moves the dialog to the file's folder, so the document's list name is
    // offered in its own place.
    if (!OmoFileName.isEmpty())
        OmoSaveDialog->selectFile(OmoFileName);
    if (OmoSaveDialog->exec() != QDialog::Accepted)
        return;
    const QStringList files = OmoSaveDialog->selectedFiles();
    if (files.isEmpty())
        return;
    // The dialog's name is the document's found-homograph file from now on.
    OmoFileName = files.first();
    HomographSave(OmoFileName);
}

} // namespace akc::gui

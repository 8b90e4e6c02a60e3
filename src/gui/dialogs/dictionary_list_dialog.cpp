/*
 * Edits an ordered list of active dictionary paths against a list of available ones. A drag
 * carries the name of its source list as its key; the receiving box checks that name and emits
 * dropped, and the dialog then reads the source's selection or current row and changes the lists
 * itself. The arrow buttons work on the same two boxes, and the active list can also be replaced
 * from a file or written to one. The boxes themselves hold the data, with no separate model to
 * keep in step.
 */
#include "dialogs/dictionary_list_dialog.h"

#include "common/qt_text.h"
#include "core/lexicons/dictionary_list.h"
#include "core/settings/settings_keys.h"
#include "core/text/error.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QVBoxLayout>

namespace akc::gui {

namespace {

// The data under this type is the object name of the source list in UTF-8; drags of files or plain
// text lack it and are refused.
const QString kListMime = QStringLiteral("application/x-akcentum-dictionary-list");

// Paths are the same when they differ only in the case of A-Z.
QString asciiFolded(const QString& s) {
    // 'A' is 65 and 'a' 97, so 32 is added: C:\Dict\A.PLS and c:\dict\a.pls fold to one string.
    // Other letters stay, so paths that differ in the case of a Cyrillic letter count as
    // different.
    QString out = s;
    for (QChar& c : out)
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() + ('a' - 'A'));
    return out;
}

// Folds both sides, so the text in the list keeps its own case; this is the duplicate test of the
// arrow buttons.
bool holds(const QListWidget* list, const QString& path) {
    const QString folded = asciiFolded(path);
    for (int i = 0; i < list->count(); ++i)
        if (asciiFolded(list->item(i)->text()) == folded)
            return true;
    return false;
}

QStringList itemsOf(const QListWidget* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

// The selected entries, top to bottom.
QStringList selectedOf(const QListWidget* list) {
    // The result holds copies of the texts, so callers may add to or remove from lists while they
    // walk through it.
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->isSelected())
            out << list->item(i)->text();
    return out;
}

} // namespace

// ---- DictionaryListBox ----

DictionaryListBox::DictionaryListBox(QWidget* parent) : QListWidget(parent) {
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    // The drop decides what moves; the source list must not remove anything itself.
    setDefaultDropAction(Qt::CopyAction);
}

// Gives an empty string for a foreign drag or null data. An unnamed list would look the same, so
// both boxes need an object name.
QString DictionaryListBox::sourceName(const QMimeData* data) {
    return data && data->hasFormat(kListMime) ? QString::fromUtf8(data->data(kListMime)) : QString();
}

QStringList DictionaryListBox::mimeTypes() const {
    return {kListMime};
}

// The paths go along only as plain text, one per line, for targets that take text; a drop in this
// dialog ignores them and reads the source list.
QMimeData* DictionaryListBox::mimeData(const QList<QListWidgetItem*>& items) const {
    auto* data = new QMimeData;
    data->setData(kListMime, objectName().toUtf8());
    QStringList texts;
    for (const QListWidgetItem* item : items)
        texts << item->text();
    data->setText(texts.join(QLatin1Char('\n')));
    return data;
}

// From one of the chooser's lists, and that list has a current entry.
bool DictionaryListBox::accepts(const QMimeData* data) const {
    const QString source = sourceName(data);
    if (source.isEmpty() || !parentWidget())
        return false;
    const auto* list = parentWidget()->findChild<QListWidget*>(source);
    // Moving within or out of the active list acts on the source's current row, so without one the
    // drag is refused at once.
    return list && list->currentRow() >= 0;
}

// The event is answered here without the base class. Reporting a copy keeps the source view from
// removing the dragged rows after the drop.
void DictionaryListBox::dragEnterEvent(QDragEnterEvent* e) {
    if (accepts(e->mimeData())) {
        e->setDropAction(Qt::CopyAction);
        e->accept();
    } else {
        e->ignore();
    }
}

// Qt asks again as the pointer moves, so the same test and the same copy action are repeated here.
void DictionaryListBox::dragMoveEvent(QDragMoveEvent* e) {
    if (accepts(e->mimeData())) {
        e->setDropAction(Qt::CopyAction);
        e->accept();
    } else {
        e->ignore();
    }
}

// The base handler is not called, as it would insert the data by itself; the box only reports the
// drop, and the dialog's slot changes the lists.
void DictionaryListBox::dropEvent(QDropEvent* e) {
    if (!accepts(e->mimeData())) {
        e->ignore();
        return;
    }
    const QModelIndex under = indexAt(e->position().toPoint());
    // With four entries, a drop on the third gives row 2 and a drop on the empty space below gives
    // row 4.
    const int row = under.isValid() ? under.row() : count();
    e->setDropAction(Qt::CopyAction);
    e->accept();
    emit dropped(sourceName(e->mimeData()), row);
}

// ---- DictionaryListDialog ----

DictionaryListDialog::DictionaryListDialog(QWidget* parent, SettingsFile* settings, QString listFolder)
    : QDialog(parent), m_listFolder(std::move(listFolder)),
      m_settings(qs(akc::settings_keys::DictionaryListForm), settings) {
    setObjectName(QStringLiteral("dictionaryListDialog"));
    setWindowTitle(QStringLiteral("Словари IVONA TTS"));
    resize(820, 420);
    buildUi();
    // activeListBox is null until buildUi() has run, so the list can be handed to m_settings only
    // after it.
    m_settings.addItems(activeListBox, qs(akc::settings_keys::ChooserActiveList));
    m_settings.restore();
}

void DictionaryListDialog::buildUi() {
    auto* top = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Словари:"), this), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("Активные словари:"), this), 0, 2);
    // Both lists are direct children: a drop finds its source list by name here.
    folderListBox = named(new DictionaryListBox(this), "folderListBox");
    activeListBox = named(new DictionaryListBox(this), "activeListBox");
    grid->addWidget(folderListBox, 1, 0);
    grid->addWidget(activeListBox, 1, 2);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(2, 1);
    buildButtons(grid);
    top->addLayout(grid, 1);

    auto* bottom = new QHBoxLayout;
    LoadButton = named(new QPushButton(QStringLiteral("Загрузить"), this), "LoadButton");
    SaveButton = named(new QPushButton(QStringLiteral("Сохранить"), this), "SaveButton");
    OKButton = named(new QPushButton(QStringLiteral("OK"), this), "OKButton");
    CancelButton = named(new QPushButton(QStringLiteral("Отмена"), this), "CancelButton");
    OKButton->setDefault(true);
    for (QPushButton* b : {LoadButton, SaveButton})
        bottom->addWidget(b);
    bottom->addStretch(1);
    for (QPushButton* b : {OKButton, CancelButton})
        bottom->addWidget(b);
    top->addLayout(bottom);

    listMenu = named(new QMenu(this), "listMenu");
    listMenu->addAction(QStringLiteral("Очистить список"), activeListBox, &QListWidget::clear)
        ->setObjectName(QStringLiteral("ClearMenuItem"));
    activeListBox->setContextMenuPolicy(Qt::CustomContextMenu);
    // For a scrolling view the requested point is relative to the viewport, hence the mapping
    // through viewport() and not through the list itself.
    connect(activeListBox, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { listMenu->popup(activeListBox->viewport()->mapToGlobal(p)); });

    openDialog = makeListDialog("openDialog", false);
    saveDialog = makeListDialog("saveDialog", true);
    connect(activeListBox, &DictionaryListBox::dropped, this, &DictionaryListDialog::dropOnActive);
    // The row is left out because an entry dropped on the available list goes to its end.
    connect(folderListBox, &DictionaryListBox::dropped, this,
            [this](const QString& source, int) { dropOnAvailable(source); });
    connect(LoadButton, &QPushButton::clicked, this, &DictionaryListDialog::LoadButtonClick);
    connect(SaveButton, &QPushButton::clicked, this, &DictionaryListDialog::SaveButtonClick);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

// Puts the arrows in the middle column, which has no stretch, so widening the dialog widens the
// two lists.
void DictionaryListDialog::buildButtons(QGridLayout* grid) {
    auto* column = new QVBoxLayout;
    toRightButton = named(new QPushButton(QStringLiteral("→"), this), "toRightButton");
    toLeftButton = named(new QPushButton(QStringLiteral("←"), this), "toLeftButton");
    toRightButton->setToolTip(QStringLiteral("Добавить в активные словари"));
    toLeftButton->setToolTip(QStringLiteral("Убрать из активных словарей"));
    column->addStretch(1);
    column->addWidget(toRightButton);
    column->addWidget(toLeftButton);
    column->addStretch(1);
    grid->addLayout(column, 1, 1);
    connect(toRightButton, &QPushButton::clicked, this, &DictionaryListDialog::toRightButtonClick);
    connect(toLeftButton, &QPushButton::clicked, this, &DictionaryListDialog::toLeftButtonClick);
}

// Builds both list file dialogs. For saving, a name that does not exist yet is allowed and an
// existing one is taken without a question; for loading, the file must exist.
QFileDialog* DictionaryListDialog::makeListDialog(const char* name, bool save) {
    auto* d = named(new QFileDialog(this), name);
    d->setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::HideNameFilterDetails |
                  (save ? QFileDialog::DontConfirmOverwrite : QFileDialog::Options{}));
    d->setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    d->setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    d->setNameFilters({QStringLiteral("Файлы конфигурации (*.cfg)"), QStringLiteral("Все файлы (*.*)")});
    return d;
}

QStringList DictionaryListDialog::activeList() const {
    return itemsOf(activeListBox);
}

// Replaces the whole list with the paths as given, in their order and with no check for
// duplicates.
void DictionaryListDialog::setActiveList(const QStringList& paths) {
    activeListBox->clear();
    activeListBox->addItems(paths);
}

// Only the available list is refilled; the active one stays as it was set before. Cancel does not
// undo edits in the lists, so after false activeList() must not be taken as confirmed.
bool DictionaryListDialog::chooseFrom(const QStringList& available) {
    folderListBox->clear();
    folderListBox->addItems(available);
    return exec() == QDialog::Accepted;
}

// Copies and does not move: the entries also stay in the available list. Each one is tested
// against the list as it grows, so two selected paths that differ only in the case of A-Z add one
// entry.
void DictionaryListDialog::toRightButtonClick() {
    for (const QString& path : selectedOf(folderListBox))
        if (!holds(activeListBox, path))
            activeListBox->addItem(path);
    folderListBox->clearSelection();
}

// First returns the selected paths to the available list where they are missing, then removes them
// here; the other way round the selection would be gone before it was read.
void DictionaryListDialog::toLeftButtonClick() {
    for (const QString& path : selectedOf(activeListBox))
        if (!holds(folderListBox, path))
            folderListBox->addItem(path);
    // Runs from the bottom because removal shifts the rows below. With rows 1 and 2 selected,
    // taking row 1 first would move the other to row 1 and a rising index would pass over it.
    // takeItem gives up ownership, hence the delete.
    for (int i = activeListBox->count() - 1; i >= 0; --i)
        if (activeListBox->item(i)->isSelected())
            delete activeListBox->takeItem(i);
    activeListBox->clearSelection();
}

void DictionaryListDialog::dropOnActive(const QString& source, int row) {
    // A drop from the available list does what the right arrow does: it adds the whole selection
    // at the end, and row is not used.
    if (source == folderListBox->objectName()) {
        toRightButtonClick();
        return;
    }
    const int current = activeListBox->currentRow();
    if (current < 0)
        return;
    QListWidgetItem* item = activeListBox->takeItem(current);
    // The row was counted before the entry was taken out. In A B C D with A current, a drop on C
    // gives row 2, and A goes into B C D at 2: B C A D. A drop below the last gives row 4, cut to
    // the 3 entries left, so A ends up last.
    activeListBox->insertItem(std::min(row, activeListBox->count()), item);
    // Keeps the moved entry current, since the next reorder again acts on the current row.
    activeListBox->setCurrentItem(item);
}

void DictionaryListDialog::dropOnAvailable(const QString& source) {
    // A drag that began in the available list itself changes nothing, so that list cannot be
    // reordered.
    if (source != activeListBox->objectName())
        return;
    const int current = activeListBox->currentRow();
    if (current < 0)
        return;
    // The text is copied before the item is deleted on the next line. Only the current entry
    // moves, even when several are selected.
    folderListBox->addItem(activeListBox->item(current)->text());
    delete activeListBox->takeItem(current);
}

void DictionaryListDialog::LoadButtonClick() {
    // Set at each opening, so the dialog starts in m_listFolder even if the user went elsewhere
    // the last time.
    openDialog->setDirectory(m_listFolder);
    if (openDialog->exec() == QDialog::Accepted && !openDialog->selectedFiles().isEmpty())
        loadList(openDialog->selectedFiles().first());
}

void DictionaryListDialog::SaveButtonClick() {
    saveDialog->setDirectory(m_listFolder);
    if (saveDialog->exec() == QDialog::Accepted && !saveDialog->selectedFiles().isEmpty())
        saveList(saveDialog->selectedFiles().first());
}

// The paths are gathered in full before setActiveList is called, so a UserError from reading
// leaves the shown list untouched. The message is shown here, which is why LoadButtonClick can
// ignore the result; other exceptions pass through.
bool DictionaryListDialog::loadList(const QString& fileName) {
    try {
        const akc::Lines paths = akc::readDictionaryList(toPath(fileName));
        QStringList list;
        for (const std::string& p : paths)
            list << qs(p);
        setActiveList(list);
        return true;
    } catch (const akc::UserError& e) {
        QMessageBox::information(this, QStringLiteral("Акцентум"), qs(e.what()));
        return false;
    }
}

// Writes the paths as UTF-8 in the order of the active list. A UserError is shown to the user and
// turned into false; the list on screen is not changed either way.
bool DictionaryListDialog::saveList(const QString& fileName) {
    akc::Lines paths;
    for (const QString& p : activeList())
        paths.push_back(utf8(p));
    try {
        akc::writeDictionaryList(toPath(fileName), paths);
        return true;
    } catch (const akc::UserError& e) {
        QMessageBox::information(this, QStringLiteral("Акцентум"), qs(e.what()));
        return false;
    }
}

} // namespace akc::gui

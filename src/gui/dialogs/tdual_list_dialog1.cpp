/*
 * Edits an ordered list of active dictionaries beside a list of available ones. A drag carries the
 * name of its source list, not a command: DictionaryListBox checks that name, accepts the drop as
 * a copy and emits dropped, and the dialog's handlers then change the lists themselves. A drop
 * from the available side runs the same code as the right arrow button. chooseFrom refills the
 * available side and runs the dialog, while loadList and saveList exchange the active side with a
 * file.
 */
#include "dialogs/tdual_list_dialog1.h"

#include "common/qt_text.h"
#include "core/lexicons/dictionary_list.h"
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

// Marks a drag as coming from one of these lists; a drag without this format is refused.
const QString kListMime = QStringLiteral("application/x-akcentum-dictionary-list");

// Paths are the same when they differ only in the case of A-Z.
QString asciiFolded(const QString& s) {
    // Works on a copy, so the lists keep the spelling they were given. C:\Dict.PLS folds to
    // c:\dict.pls, while Cyrillic capitals stay as they are and still tell two paths apart.
    QString out = s;
    for (QChar& c : out)
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() + ('a' - 'A'));
    return out;
}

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
    // The texts are copied out, so callers may add and delete items while walking the result.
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

QString DictionaryListBox::sourceName(const QMimeData* data) {
    return data && data->hasFormat(kListMime) ? QString::fromUtf8(data->data(kListMime)) : QString();
}

QStringList DictionaryListBox::mimeTypes() const {
    return {kListMime};
}

QMimeData* DictionaryListBox::mimeData(const QList<QListWidgetItem*>& items) const {
    // The caller takes over the object. The list name is what a drop here reads back; the joined
    // entry texts are plain text for other targets.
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
    // The empty name is stopped before the lookup, because findChild takes a null name as a match
    // for any child list.
    if (source.isEmpty() || !parentWidget())
        return false;
    const auto* list = parentWidget()->findChild<QListWidget*>(source);
    // Dragging within or out of ListBox2 moves its current row, so a list without one has nothing
    // to offer.
    return list && list->currentRow() >= 0;
}

void DictionaryListBox::dragEnterEvent(QDragEnterEvent* e) {
    if (accepts(e->mimeData())) {
        e->setDropAction(Qt::CopyAction);
        e->accept();
    } else {
        e->ignore();
    }
}

// Move events keep coming while the cursor travels, and each needs the same answer as the enter
// event; the copy action keeps the source view from removing its rows after the drag.
void DictionaryListBox::dragMoveEvent(QDragMoveEvent* e) {
    if (accepts(e->mimeData())) {
        e->setDropAction(Qt::CopyAction);
        e->accept();
    } else {
        e->ignore();
    }
}

void DictionaryListBox::dropEvent(QDropEvent* e) {
    if (!accepts(e->mimeData())) {
        e->ignore();
        return;
    }
    const QModelIndex under = indexAt(e->position().toPoint());
    // With three entries, a drop on the second gives row 1 and a drop on the blank area gives 3,
    // one past the end.
    const int row = under.isValid() ? under.row() : count();
    e->setDropAction(Qt::CopyAction);
    e->accept();
    emit dropped(sourceName(e->mimeData()), row);
}

// ---- TDualListDialog1 ----

TDualListDialog1::TDualListDialog1(QWidget* parent, SettingsFile* settings, QString listFolder)
    : QDialog(parent), m_listFolder(std::move(listFolder)),
      m_settings(QStringLiteral("TDualListDialog1"), settings) {
    setObjectName(QStringLiteral("DualListDialog1"));
    setWindowTitle(QStringLiteral("Словари IVONA TTS"));
    resize(820, 420);
    buildUi();
    // ListBox2 has to exist before it is registered, and be registered before restore can fill it.
    m_settings.addItems(ListBox2);
    m_settings.restore();
}

void TDualListDialog1::buildUi() {
    auto* top = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Словари:"), this), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("Активные словари:"), this), 0, 2);
    // Both lists are direct children: a drop finds its source list by name here.
    ListBox1 = named(new DictionaryListBox(this), "ListBox1");
    ListBox2 = named(new DictionaryListBox(this), "ListBox2");
    grid->addWidget(ListBox1, 1, 0);
    grid->addWidget(ListBox2, 1, 2);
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

    PopupMenu1 = named(new QMenu(this), "PopupMenu1");
    PopupMenu1->addAction(QStringLiteral("Очистить список"), ListBox2, &QListWidget::clear)
        ->setObjectName(QStringLiteral("ClearMenuItem"));
    ListBox2->setContextMenuPolicy(Qt::CustomContextMenu);
    // For a scrolling view the requested point is in viewport coordinates, so it is the viewport
    // that maps it to the screen.
    connect(ListBox2, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { PopupMenu1->popup(ListBox2->viewport()->mapToGlobal(p)); });

    OpenDialog1 = makeListDialog("OpenDialog1", false);
    SaveDialog1 = makeListDialog("SaveDialog1", true);
    connect(ListBox2, &DictionaryListBox::dropped, this, &TDualListDialog1::dropOnActive);
    connect(ListBox1, &DictionaryListBox::dropped, this,
            [this](const QString& source, int) { dropOnAvailable(source); });
    connect(LoadButton, &QPushButton::clicked, this, &TDualListDialog1::LoadButtonClick);
    connect(SaveButton, &QPushButton::clicked, this, &TDualListDialog1::SaveButtonClick);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

void TDualListDialog1::buildButtons(QGridLayout* grid) {
    auto* column = new QVBoxLayout;
    ToRightBitBtn = named(new QPushButton(QStringLiteral("→"), this), "ToRightBitBtn");
    ToLeftBitBtn = named(new QPushButton(QStringLiteral("←"), this), "ToLeftBitBtn");
    ToRightBitBtn->setToolTip(QStringLiteral("Добавить в активные словари"));
    ToLeftBitBtn->setToolTip(QStringLiteral("Убрать из активных словарей"));
    column->addStretch(1);
    column->addWidget(ToRightBitBtn);
    column->addWidget(ToLeftBitBtn);
    column->addStretch(1);
    grid->addLayout(column, 1, 1);
    connect(ToRightBitBtn, &QPushButton::clicked, this, &TDualListDialog1::ToRightBitBtnClick);
    connect(ToLeftBitBtn, &QPushButton::clicked, this, &TDualListDialog1::ToLeftBitBtnClick);
}

// Shared setup for both dialogs, which differ in accept mode, in whether the file must exist, and
// in the save side not asking before it overwrites.
QFileDialog* TDualListDialog1::makeListDialog(const char* name, bool save) {
    auto* d = named(new QFileDialog(this), name);
    d->setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::HideNameFilterDetails |
                  (save ? QFileDialog::DontConfirmOverwrite : QFileDialog::Options{}));
    d->setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    d->setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    d->setNameFilters({QStringLiteral("Файлы конфигурации (*.cfg)"), QStringLiteral("Все файлы (*.*)")});
    return d;
}

QStringList TDualListDialog1::activeList() const {
    return itemsOf(ListBox2);
}

void TDualListDialog1::setActiveList(const QStringList& paths) {
    ListBox2->clear();
    ListBox2->addItems(paths);
}

// Only ListBox1 is refilled; edits to ListBox2 stay in place even after Cancel, so a caller that
// wants them undone saves activeList first and sets it again on false.
bool TDualListDialog1::chooseFrom(const QStringList& available) {
    ListBox1->clear();
    ListBox1->addItems(available);
    return exec() == QDialog::Accepted;
}

// Copies the selected entries; they stay in ListBox1 too. Since holds looks at the growing list,
// two selected paths that differ in ASCII case add one entry.
void TDualListDialog1::ToRightBitBtnClick() {
    for (const QString& path : selectedOf(ListBox1))
        if (!holds(ListBox2, path))
            ListBox2->addItem(path);
    ListBox1->clearSelection();
}

void TDualListDialog1::ToLeftBitBtnClick() {
    for (const QString& path : selectedOf(ListBox2))
        if (!holds(ListBox1, path))
            ListBox1->addItem(path);
    // Counting down keeps the remaining row numbers valid: with rows 1 and 2 selected, 2 goes
    // first and 1 is still the right row. takeItem hands the item over, so it is deleted here.
    for (int i = ListBox2->count() - 1; i >= 0; --i)
        if (ListBox2->item(i)->isSelected())
            delete ListBox2->takeItem(i);
    ListBox2->clearSelection();
}

void TDualListDialog1::dropOnActive(const QString& source, int row) {
    // From the other list the drop equals the right arrow: the selected entries are appended and
    // row is not used.
    if (source == ListBox1->objectName()) {
        ToRightBitBtnClick();
        return;
    }
    const int current = ListBox2->currentRow();
    if (current < 0)
        return;
    QListWidgetItem* item = ListBox2->takeItem(current);
    // The row was counted before the take. With A B C D and A current, a drop on row 3 gives B C D
    // A; a drop below the end asks for row 4, which is cut to the 3 items left.
    ListBox2->insertItem(std::min(row, ListBox2->count()), item);
    ListBox2->setCurrentItem(item);
}

void TDualListDialog1::dropOnAvailable(const QString& source) {
    if (source != ListBox2->objectName())
        return;
    const int current = ListBox2->currentRow();
    if (current < 0)
        return;
    // The text is copied before the item that holds it is destroyed.
    ListBox1->addItem(ListBox2->item(current)->text());
    delete ListBox2->takeItem(current);
}

void TDualListDialog1::LoadButtonClick() {
    OpenDialog1->setDirectory(m_listFolder);
    if (OpenDialog1->exec() == QDialog::Accepted && !OpenDialog1->selectedFiles().isEmpty())
        loadList(OpenDialog1->selectedFiles().first());
}

void TDualListDialog1::SaveButtonClick() {
    SaveDialog1->setDirectory(m_listFolder);
    if (SaveDialog1->exec() == QDialog::Accepted && !SaveDialog1->selectedFiles().isEmpty())
        saveList(SaveDialog1->selectedFiles().first());
}

bool TDualListDialog1::loadList(const QString& fileName) {
    try {
        // The file is read in full before setActiveList, so a UserError leaves the present list
        // untouched; other exceptions pass through.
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

bool TDualListDialog1::saveList(const QString& fileName) {
    akc::Lines paths;
    // Writes the list as shown, in its order, even if the user has not pressed OK yet.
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

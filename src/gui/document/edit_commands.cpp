/*
 * Creates the edit actions and carries them out along two paths. Select all, delete all and the
 * two clipboard items of the text view act on that view wherever the focus is, while the standard
 * copy, paste and undo look up the focused field at the moment they run. Changes of focus, and of
 * selection or undo state in the text view, lead to updateEditActions, which enables the standard
 * three by the same focus lookup.
 */
#include "document/edit_commands.h"

#include "app/window_services.h"
#include "document/document_view.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QPlainTextEdit>

namespace akc::gui {

namespace {

const QString kViewTextHint = QStringLiteral("Выделить с начала текста до курсора <Ctrl-Shift-Home>\n"
                                             "Выделить от курсора до конца текста<Ctrl-Shift-End>");

// An editable combo box takes the focus on behalf of its inner field, so the field has to be
// fetched from it. A combo box that is not editable has no such field and gives nullptr, as does
// any other widget.
QLineEdit* focusedLineEdit() {
    QWidget* w = QApplication::focusWidget();
    if (auto* e = qobject_cast<QLineEdit*>(w))
        return e;
    if (auto* c = qobject_cast<QComboBox*>(w))
        return c->lineEdit();
    return nullptr;
}

QPlainTextEdit* focusedPlainEdit() {
    return qobject_cast<QPlainTextEdit*>(QApplication::focusWidget());
}

} // namespace

EditCommands::EditCommands(WindowServices& services, DocumentView& view, QObject* parent)
    : QObject(parent), m_services(services), m_view(view) {
    // Must come before the connections: updateEditActions uses the three action pointers without a
    // null check.
    createActions();
    QPlainTextEdit* text = m_view.view();
    connect(text, &QPlainTextEdit::copyAvailable, this, [this] { updateEditActions(); });
    connect(text, &QPlainTextEdit::undoAvailable, this, [this] { updateEditActions(); });
    connect(qApp, &QApplication::focusChanged, this, [this] { updateEditActions(); });
}

void EditCommands::createActions() {
    ActionRegistry& r = m_services.actions();
    QMainWindow* w = m_services.window();
    QAction* deleteAll =
        r.create(this, "ActionDeleteAll", QStringLiteral("Удалить всё"), QKeySequence(Qt::CTRL | Qt::Key_N));
    EditCopyAction =
        r.create(this, "EditCopyAction", QStringLiteral("Копиров&ать"), QKeySequence(Qt::CTRL | Qt::Key_C));
    EditCopyAction->setToolTip(QStringLiteral("Копировать"));
    EditPasteAction =
        r.create(this, "EditPasteAction", QStringLiteral("&Вставить"), QKeySequence(Qt::CTRL | Qt::Key_V));
    EditPasteAction->setToolTip(QStringLiteral("Вставить"));
    EditUndoAction =
        r.create(this, "EditUndoAction", QStringLiteral("Отменит&ь"), QKeySequence(Qt::CTRL | Qt::Key_Z));
    EditUndoAction->setToolTip(QStringLiteral("Отменить"));
    // A window shortcut fires only for an action that belongs to a widget of that window, so each
    // action is added to the main window as well as being offered in menus.
    for (QAction* a : {deleteAll, EditCopyAction, EditPasteAction, EditUndoAction}) {
        a->setShortcutContext(Qt::WindowShortcut);
        w->addAction(a);
    }
    r.createProxy(this, EditUndoAction, "UndoMenuItem");
    r.createProxy(this, deleteAll, "DeleteAllMenuItem");
    QAction* select = r.create(this, "SelectTextMenuItem", QStringLiteral("Выделить всё"));
    select->setToolTip(kViewTextHint);
    QAction* selectAll = r.create(this, "SelectAllTextMenuItem", QStringLiteral("Выделить всё"));
    QAction* copy =
        r.create(this, "CopyToClipboardSelectedText", QStringLiteral("Скопировать в буфер обмена"));
    QAction* paste = r.create(this, "CopyFromClipboard", QStringLiteral("Вставить из буфера обмена"));

    connect(deleteAll, &QAction::triggered, this, &EditCommands::ActionDeleteAllExecute);
    connect(EditCopyAction, &QAction::triggered, this, &EditCommands::EditCopyActionExecute);
    connect(EditPasteAction, &QAction::triggered, this, &EditCommands::EditPasteActionExecute);
    connect(EditUndoAction, &QAction::triggered, this, &EditCommands::EditUndoActionExecute);
    connect(select, &QAction::triggered, this, &EditCommands::SelectTextMenuItemClick);
    connect(selectAll, &QAction::triggered, this, &EditCommands::SelectTextMenuItemClick);
    connect(copy, &QAction::triggered, this, &EditCommands::CopyToClipboardSelectedTextClick);
    connect(paste, &QAction::triggered, this, &EditCommands::CopyFromClipboardClick);
}

void EditCommands::SelectTextMenuItemClick() {
    m_view.view()->selectAll();
}

void EditCommands::CopyToClipboardSelectedTextClick() {
    if (m_view.view()->textCursor().hasSelection())
        m_view.view()->copy();
}

// The paste has to come before the clearing. A fragment copied in this program can therefore be
// pasted once through this command, while text taken from another program stays on the clipboard.
// The standard paste action does not clear anything.
void EditCommands::CopyFromClipboardClick() {
    m_view.view()->paste();
    // Drop only what this program itself put on the clipboard.
    QClipboard* cb = QApplication::clipboard();
    if (cb->ownsClipboard())
        cb->clear();
}

// Asks first because setViewText leaves no undo history, so the deleted text cannot be brought
// back. No is the default button, and any answer other than Yes leaves the document as it is.
void EditCommands::ActionDeleteAllExecute() {
    if (QMessageBox::warning(m_services.window(), QStringLiteral("Акцентум"), QStringLiteral("Удалить?"),
                             QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
        return;
    m_view.model().setViewText(QString());
    m_services.setStatusText(QString());
    // Sent last, so that the receivers already find the document empty.
    emit allDeleted();
}

// The standard edit actions work on whichever edit field has the focus.
void EditCommands::EditCopyActionExecute() {
    if (auto* p = focusedPlainEdit())
        p->copy();
    else if (auto* e = focusedLineEdit())
        e->copy();
}

void EditCommands::EditPasteActionExecute() {
    if (auto* p = focusedPlainEdit())
        p->paste();
    else if (auto* e = focusedLineEdit())
        e->paste();
}

void EditCommands::EditUndoActionExecute() {
    if (auto* p = focusedPlainEdit())
        p->undo();
    else if (auto* e = focusedLineEdit())
        e->undo();
}

// At most one of the two pointers is set, and with neither all three actions are disabled. Copying
// needs a selection but not an editable field: in a read-only text with a selection, copy is
// enabled and paste is not.
void EditCommands::updateEditActions() {
    QPlainTextEdit* p = focusedPlainEdit();
    QLineEdit* e = p ? nullptr : focusedLineEdit();
    const bool editable = (p && !p->isReadOnly()) || (e && !e->isReadOnly());
    EditCopyAction->setEnabled((p && p->textCursor().hasSelection()) || (e && e->hasSelectedText()));
    EditPasteAction->setEnabled(editable);
    EditUndoAction->setEnabled((p && p->document()->isUndoAvailable()) || (e && e->isUndoAvailable()));
}

} // namespace akc::gui

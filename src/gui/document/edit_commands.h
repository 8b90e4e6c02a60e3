#pragma once
// The edit commands of the window: select all, the clipboard, undo and "Удалить
// всё" in the text view, and copy / paste / undo in whichever edit field has the focus.
#include <QObject>

class QAction;

namespace akc::gui {

class DocumentView;
class WindowServices;

class EditCommands : public QObject {
    Q_OBJECT
public:
    EditCommands(WindowServices& services, DocumentView& view, QObject* parent);

    void SelectTextMenuItemClick();
    void CopyToClipboardSelectedTextClick();
    void CopyFromClipboardClick();
    void ActionDeleteAllExecute();
    void EditCopyActionExecute();
    void EditPasteActionExecute();
    void EditUndoActionExecute();
    void updateEditActions();

signals:
    // "Удалить всё" has emptied the document.
    void allDeleted();

private:
    WindowServices& m_services;
    DocumentView& m_view;
    QAction* EditCopyAction = nullptr;
    QAction* EditPasteAction = nullptr;
    QAction* EditUndoAction = nullptr;
    void createActions();
};

} // namespace akc::gui

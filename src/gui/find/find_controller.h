#pragma once
// Find and replace in the text view. Positions are characters (code points, a
// line break = CR LF = 2); the view's own positions are converted by the one
// position map of the view's text.
#include "app/controller.h"

#include <QString>
#include <QTextCursor>

class QPlainTextEdit;

namespace akc::gui {

class DocumentView;
class FindDialog;
class ReplaceDialog;

class FindController : public Controller {
    Q_OBJECT
public:
    FindController(WindowServices& services, DocumentView& view, QObject* parent);

    int FindInMemo(const QString& searchText, QPlainTextEdit* memo, bool forward, int startPos);
    void SearchFindActionExecute();
    void TFindDialogFind();
    void TFindDialogClose();
    void ReplaceMenuItemClick();
    void replaceDialogShow();
    void replaceDialogFind();
    void replaceDialogReplace(bool all);
    bool replaceDialogCanClose();
    bool replaceFindDialogFind(bool replaceAll);
    void ViewTextClick();

    // Characters before the next forward search; follows the caret after a click or
    // a key in the view (resolved lazily, so typing in a long book stays cheap).
    int findPosition();
    void setFindPosition(int charPos);
    // Shows a phrase of the document in the view and leaves it in the find dialog.
    void showPhrase(const QString& phrase);

private:
    DocumentView& m_view;
    FindDialog* SearchFindDialog = nullptr;  // the find dialog of SearchFindAction
    FindDialog* replaceFindDialog = nullptr; // hidden, carries the replace dialog's find step
    ReplaceDialog* replaceDialog = nullptr;
    int m_findPosition = 0;
    bool m_findPositionAtCaret = false;
    QTextCursor m_findCaret;
    void createActions();
    void createDialogs();
    void replaceAll();
};

} // namespace akc::gui

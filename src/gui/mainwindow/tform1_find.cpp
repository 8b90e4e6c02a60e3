// TForm1: find and replace in the text view, select all, clipboard, undo, delete all.
// Positions are characters (code points, a line break = CR LF = 2); the view's own
// positions are converted by the one position map of the view's text.
#include "tform1.h"

#include "dialogs/find_dialog.h"
#include "dialogs/replace_dialog.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTabWidget>
#include <QTextBlock>

using akc::gui::TextPositions;

namespace {

// A search text in the view's form: its line breaks are single '\n'.
QString viewFormOfSearch(QString s) {
    // CR LF goes first, or one break would turn into two. Texts with CR LF do come in:
    // ReplaceMenuItemClick puts them into the dialog for a selection over several lines.
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    s.replace(u'\r', u'\n');
    return s;
}

// Gives DocumentText the line breaks of the view, so that an index found in it still fits once the
// view has been refreshed from it.
QString documentFormOf(const std::string& wholeText) {
    QString q = akc::gui::fromUtf8KeepMark(wholeText);
    q.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    q.replace(u'\r', u'\n');
    return q;
}

// First occurrence whose first character is at character position charFrom or later.
qsizetype findForward(const TextPositions& pos, const QString& needle, qsizetype charFrom,
                      Qt::CaseSensitivity cs) {
    const QString& hay = pos.viewText();
    // charFrom counts from 0 in characters, the result is an index into the view's text, or -1. In
    // "a\nb" the break covers characters 1 and 2. A search from 2 starts at view index 1, whose
    // character position is 1, so a "\n" found there is passed over by the loop.
    qsizetype idx = hay.indexOf(needle, pos.toViewPos(charFrom), cs);
    // A start between the CR and the LF of a break maps to the break itself.
    while (idx >= 0 && pos.toCharPos(idx) < charFrom)
        idx = hay.indexOf(needle, idx + 1, cs);
    return idx;
}

// Pairs the override with its restore on every way out of the scope. A missing restore would leave
// the wait cursor on the whole application.
class WaitCursor {
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

} // namespace

int TForm1::findPosition() {
    // Qt moves a stored QTextCursor along with edits, so the caret is still right when it is
    // converted here. The flag is then cleared, and later calls return the same number until a
    // click, a key or setFindPosition changes it.
    if (m_findPositionAtCaret) {
        m_findPosition = int(viewPositions().toCharPos(m_findCaret.position()));
        m_findPositionAtCaret = false;
    }
    return m_findPosition;
}

void TForm1::setFindPosition(int charPos) {
    // An explicit position wins over an earlier click. With the flag left on, the next
    // findPosition would overwrite the number with the caret's.
    m_findPositionAtCaret = false;
    m_findPosition = charPos;
}

// Case-sensitive search that selects the hit and returns the position of its first character
// counted from 1, or 0 for no hit, an empty text or a null memo. startPos also counts from 1. The
// find position is left alone: moving it on is up to the caller.
int TForm1::FindInMemo(const QString& searchText, QPlainTextEdit* memo, bool forward, int startPos) {
    if (startPos <= 0)
        startPos = 1;
    const QString needle = viewFormOfSearch(searchText);
    if (needle.isEmpty() || !memo)
        return 0;

    // On the homograph page the view is refreshed from DocumentText before it is
    // shown, so the search must look at that text.
    TextPositions other;
    // Points either to the cached map or to the local one. Assigning to other yields other itself,
    // so its address stays good until the function returns.
    const TextPositions* pos;
    if (memo == ViewText && documentPageActive())
        pos = &viewPositions();
    else if (memo == ViewText)
        pos = &(other = TextPositions(documentFormOf(DocumentText)));
    else
        pos = &(other = TextPositions(memo->toPlainText()));

    qsizetype idx = -1;
    if (forward) {
        idx = findForward(*pos, needle, startPos - 1, Qt::CaseSensitive);
    } else {
        // The last occurrence that ends at character startPos or earlier.
        const qsizetype endView = pos->toViewPos(startPos);
        // lastIndexOf counts a negative start from the end of the text, so without this test a
        // needle longer than the stretch before endView could be found behind it. In "abcab" with
        // "ab" and startPos 4 the search starts at index 2 and finds 0. The hit at 3 would end at
        // 5, too late.
        if (endView - needle.size() >= 0)
            idx = pos->viewText().lastIndexOf(needle, endView - needle.size());
    }
    if (idx < 0)
        return 0;
    const int found = int(pos->toCharPos(idx)) + 1;

    if (memo == ViewText)
        showDocumentPage();
    memo->setFocus();
    QTextCursor c = memo->textCursor();
    // The anchor goes to the start and the caret to the end of the hit, which selects it. The
    // indexes come from text with '\n' breaks, the same count the view's document uses.
    c.setPosition(int(idx));
    c.setPosition(int(idx + needle.size()), QTextCursor::KeepAnchor);
    memo->setTextCursor(c);
    memo->ensureCursorVisible();
    return found;
}

// ---- the find dialog ----

void TForm1::SearchFind1Execute() {
    const QString selected = ViewText->textCursor().selectedText();
    // Qt marks a break inside a selection with the paragraph separator. A selection over several
    // lines is not taken over, and the dialog then keeps its former text.
    if (!selected.isEmpty() && !selected.contains(QChar::ParagraphSeparator))
        SearchFindDialog->setFindText(selected);
    SearchFindDialog->show();
    SearchFindDialog->raise();
    SearchFindDialog->activateWindow();
    SearchFindDialog->FindEdit->setFocus();
    SearchFindDialog->FindEdit->selectAll();
}

void TForm1::TFindDialogFind() {
    showDocumentPage();
    const int old = findPosition();
    const QString text = SearchFindDialog->findText();
    const int len = int(akc::gui::codePointLength(viewFormOfSearch(text))) +
                    int(viewFormOfSearch(text).count(u'\n')); // a break is two characters
    if (SearchFindDialog->searchDown()) {
        const int p = FindInMemo(text, ViewText, true, old + 1);
        if (p > old) {
            // Leaves the position on the last character of the hit, counted from 1. With "ab" at 5
            // the position becomes 5 + 2 - 1 = 6, and the next call passes 7, the first character
            // after the hit.
            setFindPosition(p + len - 1);
            return;
        }
    } else {
        const int p = FindInMemo(text, ViewText, false, old);
        // FindInMemo raises a start of 0 to 1, so from the top of the text it could still report a
        // hit at 1. The test p < old turns that away.
        if (p > 0 && p < old) {
            // The next search up may end right before this occurrence.
            setFindPosition(p - 1);
            return;
        }
    }
    SearchFindDialog->close();
    QMessageBox::information(this, QStringLiteral("Акцентум"), QStringLiteral("Не найдено."));
}

void TForm1::TFindDialogClose() {
    // Ends the run of searches: the next one begins at the top of the text, unless a click or a
    // key in the view sets the position first.
    setFindPosition(0);
    ViewText->setFocus();
}

// ---- the replace dialog ----

void TForm1::ReplaceMenuItemClick() {
    showDocumentPage();
    QString selected = ViewText->textCursor().selectedText();
    // Unlike in SearchFind1Execute, a selection over several lines is kept here. viewFormOfSearch
    // folds the CR LF again before the search.
    selected.replace(QChar::ParagraphSeparator, QStringLiteral("\r\n"));
    ReplaceDialog1->setFindText(selected);
    ReplaceDialog1->show();
    ReplaceDialog1->raise();
    ReplaceDialog1->activateWindow();
}

void TForm1::ReplaceDialog1Show() {
    if (ReplaceDialog1->entireScope())
        setFindPosition(0);
}

void TForm1::ReplaceDialog1Find() {
    // FindDialog1Find reads its text and its case option from FindDialog1, so both are copied
    // there before the call.
    FindDialog1->setFindText(ReplaceDialog1->findText());
    FindDialog1->setMatchCase(ReplaceDialog1->matchCase());
    FindDialog1Find(false);
}

bool TForm1::FindDialog1Find(bool replaceAll) {
    const QString needle = viewFormOfSearch(FindDialog1->findText());
    if (needle.isEmpty())
        return false;
    const TextPositions& pos = viewPositions();
    const Qt::CaseSensitivity cs = FindDialog1->matchCase() ? Qt::CaseSensitive : Qt::CaseInsensitive;
    const int from = findPosition();
    const qsizetype idx = findForward(pos, needle, from, cs);
    const int p = idx >= 0 ? int(pos.toCharPos(idx)) + 1 : 0;
    if (p > from) {
        ViewText->setFocus();
        QTextCursor c = ViewText->textCursor();
        c.setPosition(int(idx));
        c.setPosition(int(idx + needle.size()), QTextCursor::KeepAnchor);
        ViewText->setTextCursor(c);
        ViewText->ensureCursorVisible();
        setFindPosition(int(pos.toCharPos(idx + needle.size())) - 1);
        return true;
    }
    // With replaceAll the false result is the whole answer. Otherwise the message belongs to the
    // replace dialog while that is visible, so that it opens over it.
    if (!replaceAll)
        QMessageBox::information(ReplaceDialog1->isVisible() ? static_cast<QWidget*>(ReplaceDialog1) : this,
                                 QStringLiteral("Акцентум. Замена"), QStringLiteral("Текст не найден."));
    return false;
}

// A single replacement changes the current selection, whatever it is, and then looks for the next
// hit. The other branch changes the text from the caret on, or all of it with the entire scope,
// and shows it in one go.
void TForm1::ReplaceDialog1Replace(bool all) {
    const QString needle = viewFormOfSearch(ReplaceDialog1->findText());
    if (needle.isEmpty())
        return;
    if (!all) {
        QTextCursor c = ViewText->textCursor();
        if (!c.hasSelection())
            return;
        // insertText takes the place of the selection and leaves c behind the new text. The view
        // must get this cursor back before caretCharPos reads it.
        c.insertText(ReplaceDialog1->replaceText());
        ViewText->setTextCursor(c);
        // The next find starts after the replacement, never inside it.
        setFindPosition(caretCharPos());
        ReplaceDialog1Find();
        return;
    }

    setStatusText(QStringLiteral("Ожидайте окончания замены..."));
    ViewText->setFocus();
    const QString replacement = viewFormOfSearch(ReplaceDialog1->replaceText());
    const Qt::CaseSensitivity cs = ReplaceDialog1->matchCase() ? Qt::CaseSensitive : Qt::CaseInsensitive;
    const bool entire = ReplaceDialog1->entireScope();
    // The caret's logical line and its column in characters.
    const QTextCursor caret = ViewText->textCursor();
    // A block of the document is one piece between '\n', so this number is also the index into the
    // split lines below. The column is kept in characters: after one character outside the 16-bit
    // range it is 1, and utf16OffsetOfChar makes it 2 units again.
    qsizetype caretLine = caret.blockNumber();
    qsizetype caretColumn = akc::gui::codePointLength(
        QStringView(caret.block().text()).left(caret.position() - caret.block().position()));
    ReplaceDialog1->close();
    WaitCursor wait;
    if (entire) {
        setFindPosition(0);
        caretLine = 0;
        caretColumn = 0;
    }
    QStringList lines = viewPositions().viewText().split(u'\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        pumpEvents();
        if (i < caretLine)
            continue;
        QString& line = lines[i];
        if (i == caretLine) {
            const qsizetype keep = akc::gui::utf16OffsetOfChar(line, caretColumn);
            // What stands before the caret in its line stays. For "aba" with column 1 and "a" to
            // "x", "a" is kept and "ba" becomes "bx", giving "abx".
            line = line.left(keep) + line.mid(keep).replace(needle, replacement, cs);
        } else {
            // QString::replace goes on behind the inserted text, so replacing "a" with "aa" ends
            // after one pass.
            line.replace(needle, replacement, cs);
        }
    }
    setStatusText(QString());
    // Unlike the single replacement, this is not an undo step: setViewText clears the undo history
    // and moves the caret to the start.
    setViewText(lines.join(u'\n'));
    ViewText->setFocus();
    QMessageBox::information(this, QStringLiteral("Акцентум"), QStringLiteral("Замены завершены."));
}

bool TForm1::ReplaceDialog1CanClose() {
    pumpEvents();
    ViewText->setFocus();
    // The constant answer means that the dialog is not held open from here.
    return true;
}

// ---- selection, clipboard, undo, delete all ----

void TForm1::SelectTextMenuItemClick() {
    ViewText->selectAll();
}

void TForm1::CopyToClipboardSelectedTextClick() {
    if (ViewText->textCursor().hasSelection())
        ViewText->copy();
}

void TForm1::CopyFromClipboardClick() {
    ViewText->paste();
    // Drop only what this program itself put on the clipboard.
    QClipboard* cb = QApplication::clipboard();
    // The paste has to be done by now, since clear() empties what it reads from. ownsClipboard is
    // false for data from another program, which therefore stays.
    if (cb->ownsClipboard())
        cb->clear();
    DocumentText = viewWholeText();
}

void TForm1::ActionDeleteAllExecute() {
    // No is the default button, so pressing Enter by habit keeps the text. The undo of the view
    // cannot bring it back after setViewText.
    if (QMessageBox::warning(this, QStringLiteral("Акцентум"), QStringLiteral("Удалить?"),
                             QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
        return;
    setViewText(QString());
    // Must go together with the view, or restoreViewFromDocumentText would put the deleted text
    // back.
    DocumentText.clear();
    ComboBox1->clear();
    setStatusText(QString());
    SaveFileMenuItem->setEnabled(false);
    setFindPosition(0);
}

void TForm1::ViewTextClick() {
    m_findCaret = ViewText->textCursor();
    m_findPositionAtCaret = true;
}

void TForm1::ViewTextKeyUp() {
    ViewTextClick();
}

// The standard edit actions work on whichever edit field has the focus.
namespace {
// Null when nothing has the focus, since qobject_cast passes null through, and also for a combo
// box that is not editable, whose lineEdit() is null.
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

void TForm1::EditCopy1Execute() {
    if (auto* p = focusedPlainEdit())
        p->copy();
    else if (auto* e = focusedLineEdit())
        e->copy();
}

void TForm1::EditPaste1Execute() {
    if (auto* p = focusedPlainEdit())
        p->paste();
    else if (auto* e = focusedLineEdit())
        e->paste();
}

void TForm1::EditUndo1Execute() {
    if (auto* p = focusedPlainEdit())
        p->undo();
    else if (auto* e = focusedLineEdit())
        e->undo();
}

void TForm1::updateEditActions() {
    QPlainTextEdit* p = focusedPlainEdit();
    // Looked up only without a focused text view, so at most one of p and e is set and the
    // conditions below cannot mix two fields.
    QLineEdit* e = p ? nullptr : focusedLineEdit();
    // A read-only field can still be copied from, so this governs paste but not copy.
    const bool editable = (p && !p->isReadOnly()) || (e && !e->isReadOnly());
    EditCopy1->setEnabled((p && p->textCursor().hasSelection()) || (e && e->hasSelectedText()));
    EditPaste1->setEnabled(editable);
    EditUndo1->setEnabled((p && p->document()->isUndoAvailable()) || (e && e->isUndoAvailable()));
}

bool TForm1::eventFilter(QObject* watched, QEvent* e) {
    // On the release of a key the view has already moved its caret, which would not yet be so on
    // the press. Mouse events of a scrolling view go to its viewport, hence the other object
    // below.
    if (watched == ViewText && e->type() == QEvent::KeyRelease)
        ViewTextKeyUp();
    else if (watched == ViewText->viewport() && e->type() == QEvent::MouseButtonRelease)
        ViewTextClick();
    // The event is only watched: it is passed on to the base class, so the view still handles it.
    return QMainWindow::eventFilter(watched, e);
}

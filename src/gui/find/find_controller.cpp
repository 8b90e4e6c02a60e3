/*
 * Searches and replaces in the text view for the find dialog, the replace dialog and callers that
 * show a phrase. Text is matched in the view's form, with '\n' for a break, while the place where
 * the next search starts is kept in document characters, with CR LF as two; TextPositions converts
 * between them. That place comes from the user's last click or key, or from the last match, and
 * the handlers of both dialogs share it. Single replacements go through the view's cursor, and
 * replacing all goes through the model as one edit.
 */
#include "find/find_controller.h"

#include "app/window_services.h"
#include "common/qt_text.h"
#include "common/wait_cursor.h"
#include "dialogs/find_dialog.h"
#include "dialogs/replace_dialog.h"
#include "document/document_view.h"

#include <QAction>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTextBlock>

namespace akc::gui {

namespace {

// A search text in the view's form: its line breaks are single '\n'.
QString viewFormOfSearch(QString s) {
    // The pair has to go first: replacing lone CRs first would turn one CR LF into two breaks.
    s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    s.replace(u'\r', u'\n');
    return s;
}

// First occurrence whose first character is at character position charFrom or later.
qsizetype findForward(const TextPositions& pos, const QString& needle, qsizetype charFrom,
                      Qt::CaseSensitivity cs) {
    // In "а\r\nб" charFrom 2 is the LF and maps to view position 1, the break, whose own character
    // position is 1. A search for "\n" would hit that break again, so the loop goes on from view
    // position 2. The result is a view position, or -1.
    const QString& hay = pos.viewText();
    qsizetype idx = hay.indexOf(needle, pos.toViewPos(charFrom), cs);
    // A start between the CR and the LF of a break maps to the break itself.
    while (idx >= 0 && pos.toCharPos(idx) < charFrom)
        idx = hay.indexOf(needle, idx + 1, cs);
    return idx;
}

// viewPos and length are in UTF-16 units. The anchor goes to the start and the caret to the end,
// so the match stays selected for a later replacement.
void selectInView(QPlainTextEdit* memo, qsizetype viewPos, qsizetype length) {
    memo->setFocus();
    QTextCursor c = memo->textCursor();
    c.setPosition(int(viewPos));
    c.setPosition(int(viewPos + length), QTextCursor::KeepAnchor);
    memo->setTextCursor(c);
    memo->ensureCursorVisible();
}

} // namespace

FindController::FindController(WindowServices& services, DocumentView& view, QObject* parent)
    : Controller(services, parent), m_view(view) {
    createDialogs();
    createActions();
    connect(&m_view, &DocumentView::caretPlaced, this, &FindController::ViewTextClick);
}

void FindController::createActions() {
    ActionRegistry& r = m_services.actions();
    QAction* find =
        r.create(this, "SearchFindAction", QStringLiteral("&Найти ..."), QKeySequence(Qt::CTRL | Qt::Key_F));
    find->setShortcutContext(Qt::WindowShortcut);
    m_services.window()->addAction(find);
    r.createProxy(this, find, "SearchMenuItem");
    QAction* replace = r.create(this, "ReplaceMenuItem", QStringLiteral("Поиск/замена"));
    connect(find, &QAction::triggered, this, &FindController::SearchFindActionExecute);
    connect(replace, &QAction::triggered, this, &FindController::ReplaceMenuItemClick);
}

void FindController::createDialogs() {
    QMainWindow* w = m_services.window();
    SearchFindDialog = named(new FindDialog(w), "SearchFindDialog");
    SearchFindDialog->setMatchCase(true);
    // FindInMemo always compares with case, so the choice is locked in this dialog.
    SearchFindDialog->setMatchCaseChangeable(false);
    replaceFindDialog = named(new FindDialog(w), "replaceFindDialog");
    replaceDialog = new ReplaceDialog(w);

    connect(SearchFindDialog, &FindDialog::find, this, &FindController::TFindDialogFind);
    connect(SearchFindDialog, &FindDialog::closed, this, &FindController::TFindDialogClose);
    connect(replaceDialog, &ReplaceDialog::shown, this, &FindController::replaceDialogShow);
    connect(replaceDialog, &ReplaceDialog::find, this, &FindController::replaceDialogFind);
    connect(replaceDialog, &ReplaceDialog::replace, this, [this] { replaceDialogReplace(false); });
    connect(replaceDialog, &ReplaceDialog::replaceAll, this, [this] { replaceDialogReplace(true); });
    connect(replaceDialog, &ReplaceDialog::canClose, this,
            [this](bool& ok) { ok = replaceDialogCanClose(); });
}

// Returns the number of characters before the place where the search starts. A caret noted by
// ViewTextClick is converted only here, once, because the position map may have to be rebuilt from
// the whole text. Until then it is a QTextCursor, which moves along with edits; the stored number
// does not.
int FindController::findPosition() {
    if (m_findPositionAtCaret) {
        m_findPosition = int(m_view.model().positions().toCharPos(m_findCaret.position()));
        m_findPositionAtCaret = false;
    }
    return m_findPosition;
}

// Also drops a caret still waiting for conversion, which would otherwise override this position.
void FindController::setFindPosition(int charPos) {
    m_findPositionAtCaret = false;
    m_findPosition = charPos;
}

// Runs after every click and key release in the view, so it only notes the cursor and leaves the
// conversion to findPosition.
void FindController::ViewTextClick() {
    m_findCaret = m_view.view()->textCursor();
    m_findPositionAtCaret = true;
}

// Both startPos and the result count characters from 1, which leaves 0 free for "not found". A
// match is selected in memo, but the stored find position does not change; that is up to the
// caller.
int FindController::FindInMemo(const QString& searchText, QPlainTextEdit* memo, bool forward, int startPos) {
    if (startPos <= 0)
        startPos = 1;
    const QString needle = viewFormOfSearch(searchText);
    if (needle.isEmpty() || !memo)
        return 0;

    QPlainTextEdit* viewText = m_view.view();
    // Declared outside the branch because pos may point to it until the end of the method. The
    // book's view uses the model's cached map instead of building one.
    TextPositions other;
    const TextPositions* pos;
    if (memo == viewText)
        pos = &m_view.model().positions();
    else
        pos = &(other = TextPositions(memo->toPlainText()));

    qsizetype idx = -1;
    if (forward) {
        idx = findForward(*pos, needle, startPos - 1, Qt::CaseSensitive);
    } else {
        // The last occurrence that ends at character startPos or earlier.
        const qsizetype endView = pos->toViewPos(startPos);
        // A negative start would make lastIndexOf count from the end of the text and find a match
        // beyond the limit. With startPos 5 in "абвабв" and "аб" sought, the start is 5 - 2 = 3,
        // and the match there ends exactly at 5.
        if (endView - needle.size() >= 0)
            idx = pos->viewText().lastIndexOf(needle, endView - needle.size());
    }
    if (idx < 0)
        return 0;
    const int found = int(pos->toCharPos(idx)) + 1;
    if (memo == viewText)
        m_view.showPage();
    selectInView(memo, idx, needle.size());
    return found;
}

// The phrase is checked against the document's form, so one that spans lines has to carry CR LF.
// The search runs from the top of the text, and the stored find position stays as it was.
void FindController::showPhrase(const QString& phrase) {
    SearchFindDialog->setFindText(phrase);
    if (phrase.isEmpty() || m_view.model().text().find(utf8(phrase)) == std::string::npos)
        return;
    FindInMemo(phrase, m_view.view(), true, 1);
}

// ---- the find dialog ----

void FindController::SearchFindActionExecute() {
    // selectedText marks line breaks with the paragraph separator. A selection over several lines
    // is not taken, and the dialog keeps its earlier text.
    const QString selected = m_view.view()->textCursor().selectedText();
    if (!selected.isEmpty() && !selected.contains(QChar::ParagraphSeparator))
        SearchFindDialog->setFindText(selected);
    SearchFindDialog->show();
    SearchFindDialog->raise();
    SearchFindDialog->activateWindow();
    SearchFindDialog->FindEdit->setFocus();
    SearchFindDialog->FindEdit->selectAll();
}

// Searching down for "кот" in "кот кот" from 0 gives p = 1 and stores 1 + 3 - 1 = 3, the end of
// the match; the next call gives p = 5 and stores 7. A third call finds nothing and closes the
// dialog.
void FindController::TFindDialogFind() {
    m_view.showPage();
    const int old = findPosition();
    const QString text = SearchFindDialog->findText();
    const int len = int(codePointLength(viewFormOfSearch(text))) +
                    int(viewFormOfSearch(text).count(u'\n')); // a break is two characters
    if (SearchFindDialog->searchDown()) {
        const int p = FindInMemo(text, m_view.view(), true, old + 1);
        if (p > old) {
            setFindPosition(p + len - 1);
            return;
        }
    } else {
        const int p = FindInMemo(text, m_view.view(), false, old);
        if (p > 0 && p < old) {
            // The next search up may end right before this occurrence.
            setFindPosition(p - 1);
            return;
        }
    }
    SearchFindDialog->close();
    QMessageBox::information(m_services.window(), QStringLiteral("Акцентум"), QStringLiteral("Не найдено."));
}

// Forgets the last match: the next search down starts at the top unless the user places the caret
// first.
void FindController::TFindDialogClose() {
    setFindPosition(0);
    m_view.view()->setFocus();
}

// ---- the replace dialog ----

void FindController::ReplaceMenuItemClick() {
    m_view.showPage();
    QString selected = m_view.view()->textCursor().selectedText();
    // Unlike the find dialog, this one accepts a selection over several lines, so the separators
    // become real line breaks. With no selection the search field is emptied.
    selected.replace(QChar::ParagraphSeparator, QStringLiteral("\r\n"));
    replaceDialog->setFindText(selected);
    replaceDialog->show();
    replaceDialog->raise();
    replaceDialog->activateWindow();
}

// With the other scope the search goes on from the stored position or the user's caret.
void FindController::replaceDialogShow() {
    if (replaceDialog->entireScope())
        setFindPosition(0);
}

void FindController::replaceDialogFind() {
    // replaceFindDialog serves here as the holder of the text and case setting that
    // replaceFindDialogFind reads.
    replaceFindDialog->setFindText(replaceDialog->findText());
    replaceFindDialog->setMatchCase(replaceDialog->matchCase());
    replaceFindDialogFind(false);
}

// Selects the next match and returns whether there was one. replaceAll only silences the message
// when nothing is found.
bool FindController::replaceFindDialogFind(bool replaceAll) {
    const QString needle = viewFormOfSearch(replaceFindDialog->findText());
    if (needle.isEmpty())
        return false;
    const TextPositions& pos = m_view.model().positions();
    const Qt::CaseSensitivity cs = replaceFindDialog->matchCase() ? Qt::CaseSensitive : Qt::CaseInsensitive;
    const int from = findPosition();
    const qsizetype idx = findForward(pos, needle, from, cs);
    const int p = idx >= 0 ? int(pos.toCharPos(idx)) + 1 : 0;
    if (p > from) {
        selectInView(m_view.view(), idx, needle.size());
        setFindPosition(int(pos.toCharPos(idx + needle.size())) - 1);
        return true;
    }
    if (!replaceAll)
        QMessageBox::information(replaceDialog->isVisible() ? static_cast<QWidget*>(replaceDialog)
                                                            : m_services.window(),
                                 QStringLiteral("Акцентум. Замена"), QStringLiteral("Текст не найден."));
    return false;
}

// A single replacement works on the view's current selection, which replaceFindDialogFind leaves
// on its match; without a selection nothing happens. After it the next match is selected, ready
// for another press.
void FindController::replaceDialogReplace(bool all) {
    const QString needle = viewFormOfSearch(replaceDialog->findText());
    if (needle.isEmpty())
        return;
    if (all) {
        replaceAll();
        return;
    }
    QTextCursor c = m_view.view()->textCursor();
    if (!c.hasSelection())
        return;
    c.insertText(replaceDialog->replaceText());
    // c is a copy of the view's cursor, and caretCharPos below reads the view's own, so it is put
    // back first.
    m_view.view()->setTextCursor(c);
    // The next find starts after the replacement, never inside it.
    setFindPosition(m_view.caretCharPos());
    replaceDialogFind();
}

void FindController::replaceAll() {
    QPlainTextEdit* viewText = m_view.view();
    const QString needle = viewFormOfSearch(replaceDialog->findText());
    m_services.setStatusText(QStringLiteral("Ожидайте окончания замены..."));
    viewText->setFocus();
    const QString replacement = viewFormOfSearch(replaceDialog->replaceText());
    const Qt::CaseSensitivity cs = replaceDialog->matchCase() ? Qt::CaseSensitive : Qt::CaseInsensitive;
    const bool entire = replaceDialog->entireScope();
    // The caret's logical line and its column in characters.
    const QTextCursor caret = viewText->textCursor();
    // The block number equals the line's index after the split at '\n' below. The column is
    // counted in characters, so a pair of surrogates counts as one, and is turned back into UTF-16
    // units before the line is cut.
    qsizetype caretLine = caret.blockNumber();
    qsizetype caretColumn =
        codePointLength(QStringView(caret.block().text()).left(caret.position() - caret.block().position()));
    replaceDialog->close();
    WaitCursor wait;
    if (entire) {
        setFindPosition(0);
        caretLine = 0;
        caretColumn = 0;
    }
    const QString before = m_view.model().positions().viewText();
    QStringList lines = before.split(u'\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i < caretLine)
            continue;
        QString& line = lines[i];
        if (i == caretLine) {
            // Only the part after the caret is changed: in "кот кот" with the caret at column 4,
            // replacing "кот" by "пёс" gives "кот пёс". An occurrence that the caret splits is
            // left alone.
            const qsizetype keep = utf16OffsetOfChar(line, caretColumn);
            line = line.left(keep) + line.mid(keep).replace(needle, replacement, cs);
        } else {
            line.replace(needle, replacement, cs);
        }
    }
    m_services.setStatusText(QString());
    QString after = lines.join(u'\n');
    // The model compares the new text with its own, which has CR LF; with bare '\n' every break
    // would count as a difference.
    after.replace(u'\n', QStringLiteral("\r\n"));
    // One undo step; the caret starts over at the top.
    m_view.model().replaceWholeText(utf8(after));
    viewText->moveCursor(QTextCursor::Start);
    viewText->setFocus();
    QMessageBox::information(m_services.window(), QStringLiteral("Акцентум"),
                             QStringLiteral("Замены завершены."));
}

// Never refuses; the question is used as the moment to hand the focus back to the text.
bool FindController::replaceDialogCanClose() {
    m_view.view()->setFocus();
    return true;
}

} // namespace akc::gui

// Find and replace in the text view, and the position adapter under them.
#include "common/text_position.h"
#include "gui_test_support.h"

#include "dialogs/find_dialog.h"
#include "dialogs/replace_dialog.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QTabWidget>
#include <QTest>

using akc::gui::TextPositions;
using akc::test::action;
using akc::test::answerMessageBox;
using akc::test::ui;
using akc::test::WindowFixture;

namespace {
// The astral character U+1F600 (two UTF-16 units, one character).
const QString kSmile = QString::fromUcs4(U"\U0001F600");

// Returns the selection as Qt hands it out: selectedText() marks a line break with U+2029, not
// with a newline. A comparison with multi-line text has to convert its expected value first, as
// findInMemoContract does.
QString selection(MainWindow* w) {
    return ui<QPlainTextEdit>(w, "ViewText")->textCursor().selectedText();
}
} // namespace

// Qt Test runs the private slots as tests, and the slot ending in _data supplies the rows for its
// namesake. The tests that need a window each build their own WindowFixture, so the caret, the
// dialog settings and the last search position do not carry over from one test to the next.
class TestFind : public QObject {
    Q_OBJECT
private slots:
    void positionsTable();
    void positionsAgreeWithCountingOnRandomText();
    void findInMemoContract_data();
    void findInMemoContract();
    void findInMemoOnTheHomographPageShowsTheDocument();
    void findNextSelectsAdjacentOccurrencesInTurn();
    void findUpStepsBackOverAdjacentOccurrences();
    void findNothingCloses();
    void replaceAllKeepsWhatIsBeforeTheCaret();
    void replaceAllIgnoresCaseWholeText();
    void singleReplaceThenFindsTheNext();
};

// Maps positions between two ways of counting the same text. The view counts UTF-16 units, so an
// emoji is 2 and a line break 1; the document counts characters, so an emoji is 1 and a break 2.
// The totals are therefore 11 view units against 10 characters.
void TestFind::positionsTable() {
    // "a😀b", "c", "😀😀": the document counts CR LF as two, the view one unit.
    const TextPositions p(QStringLiteral("a") + kSmile + QStringLiteral("b\nc\n") + kSmile + kSmile);
    QCOMPARE(p.charLength(), 10);
    QCOMPARE(p.viewLength(), 11);
    QCOMPARE(p.lineCount(), 3);
    // Pairs of view position and expected character position. View 2 falls inside the first emoji
    // and maps to that emoji's start, 1. View 4 is before the first break and view 5 after it, so
    // the characters jump from 3 to 5. View 99 is past the end and is clamped to the length, 10.
    const int viewToChar[][2] = {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 3},   {5, 5},
                                 {6, 6}, {7, 8}, {8, 8}, {9, 9}, {11, 10}, {99, 10}};
    for (auto [v, c] : viewToChar)
        QCOMPARE(p.toCharPos(v), c);
    // The way back. Character 4 lies between CR and LF, a place the view does not have, so it maps
    // to view 4, the position before the break; character 7 likewise gives 6. Values out of range
    // are clamped: -3 to 0 and 42 to 11.
    const int charToView[][2] = {{0, 0}, {1, 1}, {2, 3}, {3, 4},   {4, 4},  {5, 5},  {6, 6},
                                 {7, 6}, {8, 7}, {9, 9}, {10, 11}, {-3, 0}, {42, 11}};
    for (auto [c, v] : charToView)
        QCOMPARE(p.toViewPos(c), v);

    // Empty text still has a valid position 0, and larger positions are clamped to it in both
    // directions.
    const TextPositions empty{QString()};
    QCOMPARE(empty.charLength(), 0);
    QCOMPARE(empty.toViewPos(5), 0);
    QCOMPARE(empty.toCharPos(5), 0);
}

void TestFind::positionsAgreeWithCountingOnRandomText() {
    // Against a plain count, on text mixing Cyrillic, astral characters and breaks.
    const QString pieces[] = {QStringLiteral("ж"), QStringLiteral("a"), kSmile, QStringLiteral("\n"),
                              QStringLiteral("\u0301")};
    // The fixed seed makes the same text on each run, so a failure can be repeated.
    QRandomGenerator rng(7);
    QString text;
    for (int i = 0; i < 3000; ++i)
        text += pieces[rng.bounded(5)];
    const TextPositions p(text);
    qsizetype chars = 0;
    // Runs up to and including text.size(), because the position after the last unit is valid too.
    // The checks on v come before text[v] so that this last pass does not read past the end.
    for (qsizetype v = 0; v <= text.size(); ++v) {
        // A low surrogate at v means that v splits an astral character. Such a position has no
        // character position of its own, so the round trip is not checked there.
        const bool insidePair = v > 0 && v < text.size() && text[v].isLowSurrogate();
        if (!insidePair) {
            QCOMPARE(p.toCharPos(v), chars);
            QCOMPARE(p.toViewPos(chars), v);
        }
        // A pair is counted once, at its low half: the high half adds nothing. A newline adds 2
        // for CR LF, and the combining accent U+0301 adds 1 like a letter. The count is raised
        // after the comparison, so chars is the number of characters before v.
        if (v < text.size() && !text[v].isHighSurrogate())
            chars += text[v] == u'\n' ? 2 : 1;
    }
    QCOMPARE(p.charLength(), chars);
}

// Rows for the search contract. Positions count from 1, and a result of 0 means not found. A
// forward match must begin at or after start; a backward match must end at or before it.
void TestFind::findInMemoContract_data() {
    QTest::addColumn<QString>("needle");
    QTest::addColumn<bool>("forward");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("result");
    // Text "ab😀ab" CR LF "ab": a1 b2 😀3 a4 b5 CR6 LF7 a8 b9.
    QTest::newRow("start 0 counts as 1") << "ab" << true << 0 << 1;
    QTest::newRow("at the start") << "ab" << true << 1 << 1;
    // The first "ab" begins at 1, before the start, so the search goes on to the one at 4. The
    // emoji counts as one character here; in UTF-16 units the answer would be 5.
    QTest::newRow("after an astral character") << "ab" << true << 2 << 4;
    QTest::newRow("on the next line") << "ab" << true << 5 << 8;
    QTest::newRow("at the very end from itself") << "ab" << true << 8 << 8;
    QTest::newRow("nothing after") << "ab" << true << 9 << 0;
    QTest::newRow("astral in the text") << kSmile + "a" << true << 1 << 3;
    // The needle holds a real CR LF and matches b5 CR6 LF7 a8, so a search can cross a line break,
    // and the break counts as two characters.
    QTest::newRow("across a line break") << "b\r\na" << true << 1 << 5;
    QTest::newRow("back from the length") << "ab" << false << 9 << 8;
    // The "ab" at 8 ends at 9, which is after start 8, so it is passed over for the one at 4. With
    // start 9 in the row before, it still fits.
    QTest::newRow("back ends before start") << "ab" << false << 8 << 4;
    QTest::newRow("back ending at start") << "ab" << false << 5 << 4;
    QTest::newRow("back to the first") << "ab" << false << 4 << 1;
    QTest::newRow("back nothing") << "ab" << false << 1 << 0;
    // FindInMemo has no case parameter and compares exactly: "AB" is not found in a text of "ab".
    QTest::newRow("same case only") << "AB" << true << 1 << 0;
}

void TestFind::findInMemoContract() {
    QFETCH(QString, needle);
    QFETCH(bool, forward);
    QFETCH(int, start);
    QFETCH(int, result);
    WindowFixture fx;
    MainWindow* w = fx.start();
    w->document()->view().model().setText(("ab" + kSmile + "ab\r\nab").toStdString());
    QTextCursor c = ui<QPlainTextEdit>(w, "ViewText")->textCursor();
    // The caret is put at 1, away from the default 0, so that the failing rows can show that an
    // unsuccessful search neither moves the caret nor selects anything.
    c.setPosition(1);
    ui<QPlainTextEdit>(w, "ViewText")->setTextCursor(c);
    QCOMPARE(w->FindInMemo(needle, ui<QPlainTextEdit>(w, "ViewText"), forward, start), result);
    if (result > 0) {
        QCOMPARE(selection(w),
                 QString(needle).replace(QStringLiteral("\r\n"), QString(QChar::ParagraphSeparator)));
        // The selection start is a view position. It is converted to characters before the
        // comparison, and result - 1 turns the 1-based result into the number of characters before
        // the match.
        QCOMPARE(w->document()->view().model().positions().toCharPos(
                     ui<QPlainTextEdit>(w, "ViewText")->textCursor().selectionStart()),
                 result - 1);
    } else {
        QCOMPARE(ui<QPlainTextEdit>(w, "ViewText")->textCursor().position(), 1);
        QVERIFY(!ui<QPlainTextEdit>(w, "ViewText")->textCursor().hasSelection());
    }
}

// The second text is set while the homograph page is in front. A search must then bring the text
// page forward, give the view the focus and select in the new text, not in the first one.
void TestFind::findInMemoOnTheHomographPageShowsTheDocument() {
    WindowFixture fx;
    MainWindow* w = fx.start();
    w->document()->view().model().setText("старый текст");
    ui<QTabWidget>(w, "pageControl")->setCurrentWidget(ui<QWidget>(w, "homographsPage"));
    w->document()->view().model().setText("новый\r\nтекст, где за́мок");
    // 19 counts the break as two: five letters, CR LF, then eleven characters up to the space,
    // which makes 18 before the match.
    QCOMPARE(w->FindInMemo(QStringLiteral("за́мок"), ui<QPlainTextEdit>(w, "ViewText"), true, 1), 19);
    QCOMPARE(ui<QTabWidget>(w, "pageControl")->currentWidget(), ui<QWidget>(w, "textPage"));
    QCOMPARE(selection(w), QStringLiteral("за́мок"));
    QVERIFY(ui<QPlainTextEdit>(w, "ViewText")->hasFocus());
}

void TestFind::findNextSelectsAdjacentOccurrencesInTurn() {
    WindowFixture fx;
    MainWindow* w = fx.start();
    w->document()->view().model().setText("тата " + kSmile.toStdString() + "та\r\nта");
    ui<QPlainTextEdit>(w, "ViewText")->setFocus();
    QTest::keyClick(w, Qt::Key_F, Qt::ControlModifier);
    QVERIFY(ui<akc::gui::FindDialog>(w, "SearchFindDialog")->isVisible());
    // The case box is shown but disabled, and matchCase() is true all the same: this dialog
    // searches with exact case, and the user cannot change that.
    QVERIFY(!ui<akc::gui::FindDialog>(w, "SearchFindDialog")->MatchCaseCheckBox->isEnabled());
    QVERIFY(ui<akc::gui::FindDialog>(w, "SearchFindDialog")->matchCase());
    ui<akc::gui::FindDialog>(w, "SearchFindDialog")->FindEdit->clear();
    akc::test::typeText(ui<akc::gui::FindDialog>(w, "SearchFindDialog")->FindEdit, QStringLiteral("та"));

    // "тата" holds two matches side by side, at 0 and 2. The emoji at 5 counts once, which gives
    // 6, and CR LF at 8 and 9 puts the last match at 10.
    const int expected[] = {0, 2, 6, 10}; // characters before each occurrence
    for (int before : expected) {
        ui<akc::gui::FindDialog>(w, "SearchFindDialog")->FindButton->click();
        QCOMPARE(selection(w), QStringLiteral("та"));
        QCOMPARE(w->document()->view().model().positions().toCharPos(
                     ui<QPlainTextEdit>(w, "ViewText")->textCursor().selectionStart()),
                 before);
    }
    QString text;
    // The answer is set up before the click, because the message box is modal and click() does not
    // return until it is closed. By the next line, text is already filled.
    answerMessageBox(QMessageBox::Ok, nullptr, &text);
    ui<akc::gui::FindDialog>(w, "SearchFindDialog")->FindButton->click();
    QCOMPARE(text, QStringLiteral("Не найдено."));
    QVERIFY(!ui<akc::gui::FindDialog>(w, "SearchFindDialog")->isVisible());
    // A failed search closes the find dialog and resets the stored position to 0, so nothing of
    // the finished search is left for the next one.
    QCOMPARE(w->find()->findPosition(), 0);
}

void TestFind::findUpStepsBackOverAdjacentOccurrences() {
    WindowFixture fx;
    MainWindow* w = fx.start();
    w->document()->view().model().setText("тата та");
    ui<QPlainTextEdit>(w, "ViewText")->setFocus();
    QTest::keyClick(ui<QPlainTextEdit>(w, "ViewText"),
                    Qt::Key_End); // the caret at the end, taken on key release
    ui<akc::gui::FindDialog>(w, "SearchFindDialog")->show();
    ui<akc::gui::FindDialog>(w, "SearchFindDialog")->setFindText(QStringLiteral("та"));
    ui<akc::gui::FindDialog>(w, "SearchFindDialog")->setSearchDown(false);
    // The caret starts at 7, after the last match. Each step must take a match that ends at or
    // before the current selection's start: 5, then 2, then 0, with the two adjacent ones in
    // "тата" both found.
    for (int before : {5, 2, 0}) {
        ui<akc::gui::FindDialog>(w, "SearchFindDialog")->FindButton->click();
        QCOMPARE(w->document()->view().model().positions().toCharPos(
                     ui<QPlainTextEdit>(w, "ViewText")->textCursor().selectionStart()),
                 before);
    }
    answerMessageBox(QMessageBox::Ok);
    ui<akc::gui::FindDialog>(w, "SearchFindDialog")->FindButton->click();
    QVERIFY(!ui<akc::gui::FindDialog>(w, "SearchFindDialog")->isVisible());
}

// The replace dialog reports a failed search with its own title and wording, and unlike the find
// dialog it is not hidden.
void TestFind::findNothingCloses() {
    WindowFixture fx;
    MainWindow* w = fx.start();
    w->document()->view().model().setText("текст");
    action(w, "ReplaceMenuItem")->trigger();
    ui<akc::gui::ReplaceDialog>(w, "replaceDialog")->setFindText(QStringLiteral("нет"));
    QString title, text;
    answerMessageBox(QMessageBox::Ok, &title, &text);
    ui<akc::gui::ReplaceDialog>(w, "replaceDialog")->FindButton->click();
    QCOMPARE(title, QStringLiteral("Акцентум. Замена"));
    QCOMPARE(text, QStringLiteral("Текст не найден."));
    QVERIFY(ui<akc::gui::ReplaceDialog>(w, "replaceDialog")->isVisible()); // the replace dialog stays
}

void TestFind::replaceAllKeepsWhatIsBeforeTheCaret() {
    WindowFixture fx;
    MainWindow* w = fx.start();
    w->document()->view().model().setText("кот " + kSmile.toStdString() + "кот кот\r\nкот\r\nкот кот");
    ui<QPlainTextEdit>(w, "ViewText")->setFocus();
    // The caret on line 2 between the two cats, by keys as a user moves it.
    QTest::keyClick(ui<QPlainTextEdit>(w, "ViewText"), Qt::Key_Down);
    // The caret ends on the first line at view position 6: four steps over "кот " and one over the
    // emoji, which is two units wide. The first "кот" is then before the caret and the other five
    // are after it.
    QTest::keyClick(ui<QPlainTextEdit>(w, "ViewText"), Qt::Key_Home);
    QTest::keyClick(ui<QPlainTextEdit>(w, "ViewText"), Qt::Key_Up);
    QTest::keyClick(ui<QPlainTextEdit>(w, "ViewText"), Qt::Key_Home);
    for (int i = 0; i < 5; ++i)
        QTest::keyClick(ui<QPlainTextEdit>(w, "ViewText"), Qt::Key_Right); // past "кот 😀"
    action(w, "ReplaceMenuItem")->trigger();
    ui<akc::gui::ReplaceDialog>(w, "replaceDialog")->setFindText(QStringLiteral("кот"));
    ui<akc::gui::ReplaceDialog>(w, "replaceDialog")->setReplaceText(QStringLiteral("пёс"));
    ui<akc::gui::ReplaceDialog>(w, "replaceDialog")->setMatchCase(true);
    QString text;
    answerMessageBox(QMessageBox::Ok, nullptr, &text);
    ui<akc::gui::ReplaceDialog>(w, "replaceDialog")->ReplaceAllButton->click();
    QCOMPARE(text, QStringLiteral("Замены завершены."));
    QVERIFY(!ui<akc::gui::ReplaceDialog>(w, "replaceDialog")->isVisible());
    // Without the entire scope, replacing starts at the caret, so the first "кот" stays while the
    // later ones change on all three lines. toPlainText() gives each break as a single newline.
    QCOMPARE(ui<QPlainTextEdit>(w, "ViewText")->toPlainText(), "кот " + kSmile + "пёс пёс\nпёс\nпёс пёс");
    QCOMPARE(ui<QPlainTextEdit>(w, "ViewText")->textCursor().position(), 0);
    QVERIFY(w->statusText().isEmpty());
}

void TestFind::replaceAllIgnoresCaseWholeText() {
    WindowFixture fx;
    MainWindow* w = fx.start();
    w->document()->view().model().setText("Кот кот\r\nКОТ");
    QTextCursor c = ui<QPlainTextEdit>(w, "ViewText")->textCursor();
    // With the caret at the end there is nothing left to search forward, so the replacements can
    // come only from the entire-scope setting made below.
    c.movePosition(QTextCursor::End);
    ui<QPlainTextEdit>(w, "ViewText")->setTextCursor(c);
    action(w, "ReplaceMenuItem")->trigger();
    ui<akc::gui::ReplaceDialog>(w, "replaceDialog")->setFindText(QStringLiteral("кот"));
    ui<akc::gui::ReplaceDialog>(w, "replaceDialog")->setReplaceText(QStringLiteral("пёс"));
    ui<akc::gui::ReplaceDialog>(w, "replaceDialog")->setMatchCase(false);
    ui<akc::gui::ReplaceDialog>(w, "replaceDialog")->setEntireScope(true);
    answerMessageBox(QMessageBox::Ok);
    ui<akc::gui::ReplaceDialog>(w, "replaceDialog")->ReplaceAllButton->click();
    // With case ignored, "Кот" and "КОТ" match too. The replacement is inserted exactly as typed
    // and does not take over the capitals of the words it replaces.
    QCOMPARE(ui<QPlainTextEdit>(w, "ViewText")->toPlainText(), QStringLiteral("пёс пёс\nпёс"));
}

void TestFind::singleReplaceThenFindsTheNext() {
    WindowFixture fx;
    MainWindow* w = fx.start();
    w->document()->view().model().setText("а ааа а");
    action(w, "ReplaceMenuItem")->trigger();
    ui<akc::gui::ReplaceDialog>(w, "replaceDialog")->setEntireScope(true);
    ui<akc::gui::ReplaceDialog>(w, "replaceDialog")->show(); // shown with the whole text: from the start
    ui<akc::gui::ReplaceDialog>(w, "replaceDialog")->setFindText(QStringLiteral("а"));
    ui<akc::gui::ReplaceDialog>(w, "replaceDialog")->setReplaceText(QStringLiteral("аа"));
    ui<akc::gui::ReplaceDialog>(w, "replaceDialog")->setMatchCase(true);
    ui<akc::gui::ReplaceDialog>(w, "replaceDialog")->FindButton->click();
    QCOMPARE(ui<QPlainTextEdit>(w, "ViewText")->textCursor().selectionStart(), 0);
    // Replacing by a text that holds the search text never finds inside the replacement.
    ui<akc::gui::ReplaceDialog>(w, "replaceDialog")->ReplaceButton->click();
    QCOMPARE(ui<QPlainTextEdit>(w, "ViewText")->toPlainText(), QStringLiteral("аа ааа а"));
    // The replacement fills 0 and 1, and the next search begins after it, at 2. There is a space
    // there, so the match is at 3; a search from 0 or 1 would have found the "а" just inserted.
    QCOMPARE(ui<QPlainTextEdit>(w, "ViewText")->textCursor().selectionStart(), 3);
    // A selection that is not a match is still replaced.
    QTextCursor c = ui<QPlainTextEdit>(w, "ViewText")->textCursor();
    c.setPosition(2);
    // Selects the space between the first two words. Replacing it with "аа" joins them: 2 + 2 + 3
    // gives the seven letters expected below.
    c.setPosition(3, QTextCursor::KeepAnchor);
    ui<QPlainTextEdit>(w, "ViewText")->setTextCursor(c);
    ui<akc::gui::ReplaceDialog>(w, "replaceDialog")->ReplaceButton->click();
    QCOMPARE(ui<QPlainTextEdit>(w, "ViewText")->toPlainText(), QStringLiteral("ааааааа а"));
}

// Supplies main() with a QApplication, which the widgets need. The .moc file is included after it
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestFind)
#include "test_find.moc"

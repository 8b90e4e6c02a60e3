// Changes not saved yet: the caption marks them, and closing the window or
// opening another document asks whether to save them first.
#include "gui_test_support.h"

#include <QAction>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

using akc::test::action;
using akc::test::answerFileDialog;
using akc::test::answerMessageBox;
using akc::test::onNextModal;
using akc::test::typeText;
using akc::test::ui;
using akc::test::WindowFixture;

namespace {

// The name is fixed, so this fits only a document still called book.txt; after "Сохранить как..."
// the question names the new file and is spelled out in the test.
const QString kQuestion = QStringLiteral("Текст «book.txt» изменён. Сохранить изменения?");

void typeAtEnd(MainWindow* w, const QString& text) {
    auto* view = ui<QPlainTextEdit>(w, "ViewText");
    view->setFocus();
    // Without this the text would go in wherever the cursor stands, and the expected "Текст. Ещё."
    // needs it at the end.
    view->moveCursor(QTextCursor::End);
    typeText(view, text);
}

// Answers «Завершить работу?» with Да and the question that follows with save.
void answerCloseThenSave(QMessageBox::StandardButton save, QString* question) {
    onNextModal<QMessageBox>([=](QMessageBox* box) {
        // Armed before Yes is clicked, as that click leads straight to the second question.
        // question is copied as a pointer, so the caller's string must live until close() returns.
        answerMessageBox(save, nullptr, question);
        box->button(QMessageBox::Yes)->click();
    });
}

void cancelFileDialog() {
    // Stands in for answerFileDialog() where the user gives up choosing a name.
    onNextModal<QFileDialog>([](QFileDialog* d) { d->reject(); });
}

} // namespace

// Every test here starts from its own book.txt, whose name appears in the caption: "(book.txt)"
// when nothing is pending, "(*book.txt)" after an edit.
class TestUnsavedChanges : public QObject {
    Q_OBJECT
private slots:
    void captionMarksChangesUntilSaved();
    void closeAsksToSaveChanges_data();
    void closeAsksToSaveChanges();
    void closeWithoutChangesAsksOnlyOnce();
    void openingAnotherDocumentAsksFirst();
    void replaceAllIsAChange();
};

void TestUnsavedChanges::captionMarksChangesUntilSaved() {
    WindowFixture fx;
    MainWindow* w = fx.start();
    // fx.write() gives back the full path, so the file is made and opened in one line, with no
    // file dialog.
    w->FilePrepare(fx.write(QStringLiteral("book.txt"), "Текст."));
    QCOMPARE(w->windowTitle(), QStringLiteral("Акцентум (book.txt)"));
    typeAtEnd(w, QStringLiteral(" Ещё."));
    QCOMPARE(w->windowTitle(), QStringLiteral("Акцентум (*book.txt)"));

    // From "Сохранить как..." on, the caption names the file "Сохранить" writes.
    answerFileDialog(fx.path(QStringLiteral("out.txt")));
    action(w, "SaveAsFileMenuItem")->trigger();
    QCOMPARE(w->windowTitle(), QStringLiteral("Акцентум (out.txt)"));
    QCOMPARE(fx.read(QStringLiteral("out.txt")), QStringLiteral("Текст. Ещё.").toUtf8());

    typeAtEnd(w, QStringLiteral("!"));
    QCOMPARE(w->windowTitle(), QStringLiteral("Акцентум (*out.txt)"));
    // No file dialog is answered here: after "Сохранить как..." plain saving goes straight to
    // out.txt.
    action(w, "SaveFileMenuItem")->trigger();
    QCOMPARE(w->windowTitle(), QStringLiteral("Акцентум (out.txt)"));
    QCOMPARE(fx.read(QStringLiteral("out.txt")), QStringLiteral("Текст. Ещё.!").toUtf8());
}

void TestUnsavedChanges::closeAsksToSaveChanges_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("saveAsAccepted");
    QTest::addColumn<bool>("closed");
    // An empty array stands for no saved file: reading out.txt is expected to give nothing when it
    // was never written.
    QTest::addColumn<QByteArray>("written"); // out.txt afterwards
    const QByteArray edited = QStringLiteral("Текст. Ещё.").toUtf8();
    QTest::newRow("Отмена keeps the window") << int(QMessageBox::Cancel) << false << false << QByteArray();
    QTest::newRow("Нет closes without saving") << int(QMessageBox::No) << false << true << QByteArray();
    // Two rows answer Да and differ only in the file dialog: accepting it saves and closes,
    // cancelling it has to stop the close as well, or the text would be lost.
    QTest::newRow("Да saves as, then closes") << int(QMessageBox::Yes) << true << true << edited;
    QTest::newRow("Да, save as cancelled, keeps the window")
        << int(QMessageBox::Yes) << false << false << QByteArray();
}

void TestUnsavedChanges::closeAsksToSaveChanges() {
    QFETCH(int, answer);
    QFETCH(bool, saveAsAccepted);
    QFETCH(bool, closed);
    QFETCH(QByteArray, written);
    WindowFixture fx;
    MainWindow* w = fx.start();
    w->FilePrepare(fx.write(QStringLiteral("book.txt"), "Текст."));
    typeAtEnd(w, QStringLiteral(" Ещё."));

    QString question;
    answerCloseThenSave(QMessageBox::StandardButton(answer), &question);
    // Saving a document that was only opened asks for a name, so Да leads to a file dialog. Its
    // answer is armed before close(), which runs through all the dialogs before it returns.
    if (answer == QMessageBox::Yes) {
        if (saveAsAccepted)
            answerFileDialog(fx.path(QStringLiteral("out.txt")));
        else
            cancelFileDialog();
    }
    // QWidget::close() returns false when the window refuses to close, so this checks the decision
    // itself and isVisible() below checks its effect.
    QCOMPARE(w->close(), closed);
    QCOMPARE(question, kQuestion);
    QCOMPARE(w->isVisible(), !closed);
    QCOMPARE(fx.read(QStringLiteral("out.txt")), written);
    // The opened file is never written unasked.
    QCOMPARE(fx.read(QStringLiteral("book.txt")), QByteArray("Текст."));
    // A window that stayed open must still hold the edit and show it as unsaved.
    if (!closed) {
        QCOMPARE(ui<QPlainTextEdit>(w, "ViewText")->toPlainText(), QStringLiteral("Текст. Ещё."));
        QCOMPARE(w->windowTitle(), QStringLiteral("Акцентум (*book.txt)"));
    }
}

void TestUnsavedChanges::closeWithoutChangesAsksOnlyOnce() {
    WindowFixture fx;
    MainWindow* w = fx.start();
    w->FilePrepare(fx.write(QStringLiteral("book.txt"), "Текст."));
    // Boxes are counted by polling, not with a single armed answer, so an unexpected second box is
    // answered and counted instead of blocking the test. The timer is declared after the counter
    // and therefore destroyed before it.
    int boxes = 0;
    QTimer counter;
    QObject::connect(&counter, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            box && box->isVisible()) {
            ++boxes;
            // Clicked on the tick that counts it, so one box isn't counted again on the next tick.
            box->button(QMessageBox::Yes)->click();
        }
    });
    counter.start(10);
    QVERIFY(w->close());
    QCOMPARE(boxes, 1);
}

void TestUnsavedChanges::openingAnotherDocumentAsksFirst() {
    WindowFixture fx;
    MainWindow* w = fx.start();
    const QString book = fx.write(QStringLiteral("book.txt"), "Текст.");
    const QString other = fx.write(QStringLiteral("other.txt"), "Другой.");
    // Opened through the menu with a file dialog, as a user would; this puts book.txt into the
    // recent files that are checked below.
    answerFileDialog(book);
    action(w, "OpenFileMenuItem")->trigger();
    typeAtEnd(w, QStringLiteral(" Ещё."));

    // Отмена: everything stays as it was, the recent files included.
    QString question;
    answerFileDialog(other);
    answerMessageBox(QMessageBox::Cancel, nullptr, &question);
    action(w, "OpenFileMenuItem")->trigger();
    QCOMPARE(question, kQuestion);
    QCOMPARE(ui<QPlainTextEdit>(w, "ViewText")->toPlainText(), QStringLiteral("Текст. Ещё."));
    QCOMPARE(w->windowTitle(), QStringLiteral("Акцентум (*book.txt)"));
    // Still only book.txt: a refused opening must not add other.txt to the list.
    QCOMPARE(w->document()->recentFiles().items().size(), std::size_t(1));

    // Да after a "Сохранить как...": the question names the file it writes, saved as
    // "Сохранить" would, then the recent file opens.
    answerFileDialog(fx.path(QStringLiteral("out.txt")));
    action(w, "SaveAsFileMenuItem")->trigger();
    typeAtEnd(w, QStringLiteral("!"));
    // No file dialog is armed for this Да: the document already has out.txt as its file, so it is
    // saved there without asking for a name.
    answerMessageBox(QMessageBox::Yes, nullptr, &question);
    ui<QMenu>(w, "FileHistoryMenu")->actions().last()->trigger(); // book.txt
    QCOMPARE(question, QStringLiteral("Текст «out.txt» изменён. Сохранить изменения?"));
    QCOMPARE(fx.read(QStringLiteral("out.txt")), QStringLiteral("Текст. Ещё.!").toUtf8());
    QCOMPARE(fx.read(QStringLiteral("book.txt")), QByteArray("Текст."));
    // The text comes fresh from the file, without the " Ещё." typed earlier, which went only to
    // out.txt.
    QCOMPARE(ui<QPlainTextEdit>(w, "ViewText")->toPlainText(), QStringLiteral("Текст."));

    // Нет: the other document opens, the changes are dropped.
    typeAtEnd(w, QStringLiteral("?"));
    answerFileDialog(other);
    answerMessageBox(QMessageBox::No);
    action(w, "OpenFileMenuItem")->trigger();
    QCOMPARE(ui<QPlainTextEdit>(w, "ViewText")->toPlainText(), QStringLiteral("Другой."));
    QCOMPARE(w->windowTitle(), QStringLiteral("Акцентум (other.txt)"));
    QCOMPARE(fx.read(QStringLiteral("book.txt")), QByteArray("Текст."));
}

void TestUnsavedChanges::replaceAllIsAChange() {
    WindowFixture fx;
    MainWindow* w = fx.start();
    w->FilePrepare(fx.write(QStringLiteral("book.txt"), "кот и кот"));
    auto* dialog = ui<akc::gui::ReplaceDialog>(w, "replaceDialog");
    // The replace dialog isn't modal: trigger() returns with it open, so the test fills it in
    // directly and doesn't need onNextModal().
    action(w, "ReplaceMenuItem")->trigger();
    dialog->setFindText(QStringLiteral("кот"));
    dialog->setReplaceText(QStringLiteral("пёс"));
    // The whole text is searched, so both occurrences are replaced wherever the cursor stands.
    dialog->setEntireScope(true);
    // Replacing all ends with a message box that would block the click below, so its answer is
    // armed first.
    answerMessageBox(QMessageBox::Ok);
    dialog->ReplaceAllButton->click();
    QCOMPARE(ui<QPlainTextEdit>(w, "ViewText")->toPlainText(), QStringLiteral("пёс и пёс"));
    // A change made by a command, not by typing, has to mark the document as unsaved too.
    QCOMPARE(w->windowTitle(), QStringLiteral("Акцентум (*book.txt)"));
}

QTEST_MAIN(TestUnsavedChanges)
#include "test_unsaved_changes.moc"

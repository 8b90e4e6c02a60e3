// Documents in the main window: open with the encoding label and counts, save
// with the four file types, "Сохранить" after "Сохранить как...", errors.
#include "epub_writer.h"
#include "gui_test_support.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

using akc::test::action;
using akc::test::answerFileDialog;
using akc::test::answerMessageBox;
using akc::test::ui;
using akc::test::WindowFixture;

namespace {

// Triggers a save command, answering every message box it shows with `answer`;
// returns the questions asked.
QStringList saveAnswering(MainWindow* w, const char* command, QMessageBox::StandardButton answer) {
    // Goes from the trigger to the returned list in one call: an empty list proves that the
    // command asked nothing, and two entries would mean that it asked twice.
    QStringList asked;
    QTimer answers;
    // The message box runs its own event loop inside trigger(), so the code after that call can't
    // answer it; a timer still fires in that loop. A file dialog is no QMessageBox and is left
    // alone, so a caller of a "save as" command queues its answer separately.
    QObject::connect(&answers, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            box && box->isVisible()) {
            // The text is taken before the click, because the click closes the box. The answer
            // must be one of the buttons the box offers.
            asked << box->text();
            box->button(answer)->click();
        }
    });
    // The timer repeats, so a second box in the same command is answered and recorded too. It is a
    // local and stops on return, before the variables the lambda refers to are gone.
    answers.start(10);
    action(w, command)->trigger();
    return asked;
}

// The text goes in through the widget's cursor as one insertion, without key events, so the window
// sees an ordinary edit and marks the document as changed.
void typeAtEnd(MainWindow* w, const QString& text) {
    auto* view = ui<QPlainTextEdit>(w, "ViewText");
    view->moveCursor(QTextCursor::End);
    view->insertPlainText(text);
}

} // namespace

// Qt Test calls each _data slot first and then its test once per row. The tests share no state:
// each one builds its own WindowFixture and starts its own window.
class TestDocuments : public QObject {
    Q_OBJECT
private slots:
    void openShowsLabelTextAndCounts_data();
    void openShowsLabelTextAndCounts();
    void saveAsWritesTheChosenEncodingAndEnablesSave_data();
    void saveAsWritesTheChosenEncodingAndEnablesSave();
    void windows1251SaveAsksBeforeDroppingCharacters_data();
    void windows1251SaveAsksBeforeDroppingCharacters();
    void aSaveWithoutTheMarksIsNotShownAsSaved();
    void textTypedFirstGoesAfterTheByteOrderMark_data();
    void textTypedFirstGoesAfterTheByteOrderMark();
    void openFromTheHomographPageShowsTheDocumentPage();
    void missingOrUnreadableFileKeepsTheDocument();
    void recentFilesHoldOnlyWhatOpenedOrWasSaved();
    void aTypedPathIsCompletedInPlaceAndTheNextClickCounts();
    void epubBookOpensWithItsChaptersAndIsSavedAsText();
};

void TestDocuments::openShowsLabelTextAndCounts_data() {
    QTest::addColumn<QByteArray>("bytes");
    // Labels differ by case alone for UTF-8: "utf8" is a file without the byte-order mark, "UTF8"
    // one with it.
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("counts");
    // "Мир, труд!" / "Май…": 2 + 1 words ("труд!" is one); ellipsis normalised to "...".
    const QString text = QStringLiteral("Мир, труд!\nМай...");
    // The count is of the normalised text with a line break as two characters: "Мир, труд!" is 10,
    // CR LF is 2, "Май..." is 6, together 18. The source has one ellipsis character here, and the
    // count still takes it as three dots.
    QTest::newRow("utf8")
        << QString(text).replace(QStringLiteral("..."), QStringLiteral("…")).toUtf8().replace("\n", "\r\n")
        << "utf8" << text << ". Cлов: 3. Cимволов: 18";
    // The byte-order mark is the file's: no character of the text.
    QTest::newRow("utf8 with mark") << QByteArray("\xEF\xBB\xBF") +
                                           QStringLiteral("Мир, труд!\r\nМай...").toUtf8()
                                    << "UTF8" << text << ". Cлов: 3. Cимволов: 18";
    // Little-endian UTF-16: after the mark FF FE each character gives its low byte first, so "М"
    // (U+041C) becomes 1C 04.
    QByteArray utf16("\xFF\xFE", 2);
    for (QChar c : QStringLiteral("Мир, труд!\r\nМай..."))
        utf16.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
    QTest::newRow("utf16") << utf16 << "Unicode" << text << ". Cлов: 3. Cимволов: 18";
    // UTF-8 cut inside its last letter: UTF-8 still, the cut letter shown as U+FFFD and told.
    QTest::newRow("utf8 cut inside a letter")
        << QStringLiteral("Мир, труд!\r\nМай").toUtf8() + "\xD0"
        << "utf8" << QStringLiteral("Мир, труд!\nМай\uFFFD")
        << QStringLiteral(
               ". Cлов: 3. Cимволов: 16. Повреждённых мест в UTF-8: 1 (заменены знаком «\uFFFD»).");
    // Windows-1251: М=CC и=E8 р=F0 ...
    QTest::newRow("cp1251") << QByteArray("\xCC\xE8\xF0, \xF2\xF0\xF3\xE4!\r\n\xCC\xE0\xE9...") << "Windows"
                            << text << ". Cлов: 3. Cимволов: 18";
    // An empty file opens without an error: no encoding is named and both counts are zero.
    QTest::newRow("empty") << QByteArray() << "" << QString() << ". Cлов: 0. Cимволов: 0";
}

void TestDocuments::openShowsLabelTextAndCounts() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, label);
    QFETCH(QString, text);
    QFETCH(QString, counts);
    WindowFixture fx;
    MainWindow* w = fx.start();
    const QString file = fx.write(QStringLiteral("книга.txt"), bytes);
    // The answer is queued before the command, since trigger() does not return until the dialog
    // has closed.
    answerFileDialog(file);
    action(w, "OpenFileMenuItem")->trigger();
    QCOMPARE(ui<QPlainTextEdit>(w, "ViewText")->toPlainText(), text);
    QCOMPARE(action(w, "CodingMenuItem")->text(), label);
    // The menu item only displays the encoding; it stays disabled so that it can't be chosen as a
    // command.
    QVERIFY(!action(w, "CodingMenuItem")->isEnabled());
    QCOMPARE(w->statusText(), file + counts);
    QCOMPARE(w->windowTitle(), QStringLiteral("Акцентум (книга.txt)"));
    // The model holds UTF-8 with CR LF, while the widget shows a single line feed, so the expected
    // text is converted back. For the rows with a mark this also checks that the mark is kept out
    // of the model's text.
    QCOMPARE(QByteArray::fromStdString(w->document()->view().model().text()),
             QString(text).replace(u'\n', QStringLiteral("\r\n")).toUtf8());
    // Opening gives "Сохранить" no target: it stays disabled until a "Сохранить как..." has picked
    // a name.
    QVERIFY(!action(w, "SaveFileMenuItem")->isEnabled());
    QCOMPARE(w->document()->recentFiles().items().front(), file.toStdString());
    QVERIFY(action(w, "FileHistoryMenuItem")->isEnabled());
}

void TestDocuments::saveAsWritesTheChosenEncodingAndEnablesSave_data() {
    QTest::addColumn<QByteArray>("source");
    // The number is the file type chosen in the save dialog, counted from 1: 1 keeps the source's
    // encoding, 2 writes Windows-1251, 3 and 4 write UTF-8.
    QTest::addColumn<int>("filter");
    QTest::addColumn<QByteArray>("saved");
    const QByteArray cp = "\xCC\xE8\xF0\r\n\xE4\xEE\xEC";        // "Мир\r\nдом" in Windows-1251
    const QByteArray u8 = QStringLiteral("Мир\r\nдом").toUtf8(); // the same in UTF-8
    const QByteArray bom("\xEF\xBB\xBF");
    QTest::newRow("auto keeps Windows") << cp << 1 << cp;
    QTest::newRow("auto keeps UTF-8") << u8 << 1 << u8;
    // Windows-1251 has no byte-order mark, so the one read with the source must not reach the file
    // as three stray characters.
    QTest::newRow("ANSI from UTF-8 drops the mark") << bom + u8 << 2 << cp;
    // Type 3 adds no mark to a text that came without one.
    QTest::newRow("UTF8 from Windows") << cp << 3 << u8;
    QTest::newRow("all files writes UTF-8 with the mark") << bom + u8 << 4 << bom + u8;
}

void TestDocuments::saveAsWritesTheChosenEncodingAndEnablesSave() {
    QFETCH(QByteArray, source);
    QFETCH(int, filter);
    QFETCH(QByteArray, saved);
    WindowFixture fx;
    MainWindow* w = fx.start();
    const QString in = fx.write(QStringLiteral("in.txt"), source);
    w->FilePrepare(in);
    // Checked before the save, so that the enabled state found later can only come from "Сохранить
    // как...".
    QVERIFY(!action(w, "SaveFileMenuItem")->isEnabled());

    const QString out = fx.path(QStringLiteral("out.txt"));
    answerFileDialog(out, filter);
    action(w, "SaveAsFileMenuItem")->trigger();
    QCOMPARE(w->document()->saveFileName(), out);
    QCOMPARE(w->document()->saveFilterIndex(), filter);
    QCOMPARE(fx.read(QStringLiteral("out.txt")), saved);
    QCOMPARE(w->statusText(), QStringLiteral("Файл ") + out + QStringLiteral(" сохранен."));
    QVERIFY(action(w, "SaveFileMenuItem")->isEnabled());
    QCOMPARE(w->document()->recentFiles().items().front(), out.toStdString());
    // The caption names the file "Сохранить" now writes.
    QCOMPARE(w->windowTitle(), QStringLiteral("Акцентум (out.txt)"));

    // "Сохранить" writes the edited text to the same name in the same encoding.
    ui<QPlainTextEdit>(w, "ViewText")->moveCursor(QTextCursor::End);
    // "!" is the same single byte in Windows-1251 and UTF-8, so the expected file is the saved
    // bytes plus "!" in each row.
    ui<QPlainTextEdit>(w, "ViewText")->insertPlainText(QStringLiteral("!"));
    action(w, "SaveFileMenuItem")->trigger();
    QCOMPARE(fx.read(QStringLiteral("out.txt")), saved + "!");
    // Opening again disables it.
    w->FilePrepare(in);
    // The earlier target is forgotten on opening, so "Сохранить" can't write the newly opened text
    // over out.txt.
    QVERIFY(!action(w, "SaveFileMenuItem")->isEnabled());
}

void TestDocuments::windows1251SaveAsksBeforeDroppingCharacters_data() {
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<int>("filter");
    QTest::addColumn<bool>("bySave"); // "Сохранить" after a clean "Сохранить как..."
    QTest::addColumn<int>("answer");
    QTest::addColumn<QByteArray>("saved");                // out.txt afterwards
    const QByteArray cp = "\xCC\xE8\xF0\r\n\xE4\xEE\xEC"; // "Мир\r\nдом" in Windows-1251
    const QByteArray u8 = QStringLiteral("Мир\r\nдом").toUtf8();
    const QByteArray bom("\xEF\xBB\xBF");
    // The typed " все́ до́м 日": two stress marks and one other character Windows-1251 lacks.
    const QByteArray typedU8 = QStringLiteral(" все\u0301 до\u0301м 日").toUtf8();
    // Characters that Windows-1251 lacks are dropped without a substitute such as "?": the marks
    // vanish inside the words, and the last character leaves only the space before it.
    const QByteArray typedCp = " \xE2\xF1\xE5 \xE4\xEE\xEC ";
    // The column is of type int, so the buttons are stored as numbers and turned back into
    // StandardButton in the test.
    const int yes = QMessageBox::Yes, no = QMessageBox::No, cancel = QMessageBox::Cancel;
    // "Да" writes the byte-order mark although the Windows-1251 source had none.
    QTest::newRow("auto, Да: UTF-8 with the mark") << cp << 1 << false << yes << bom + u8 + typedU8;
    QTest::newRow("auto, Нет: Windows-1251") << cp << 1 << false << no << cp + typedCp;
    // Cancelling the first save leaves no out.txt, so the expected content is empty.
    QTest::newRow("auto, Отмена: nothing") << cp << 1 << false << cancel << QByteArray();
    QTest::newRow("ANSI, Да: UTF-8 with the text's mark")
        << bom + u8 << 2 << false << yes << bom + u8 + typedU8;
    QTest::newRow("Сохранить, Да") << cp << 1 << true << yes << bom + u8 + typedU8;
    // The first, clean save has already written out.txt; cancelling the second must leave those
    // bytes as they are.
    QTest::newRow("Сохранить, Отмена: the earlier file stays") << cp << 1 << true << cancel << cp;
}

void TestDocuments::windows1251SaveAsksBeforeDroppingCharacters() {
    QFETCH(QByteArray, source);
    QFETCH(int, filter);
    QFETCH(bool, bySave);
    QFETCH(int, answer);
    QFETCH(QByteArray, saved);
    WindowFixture fx;
    MainWindow* w = fx.start();
    w->FilePrepare(fx.write(QStringLiteral("in.txt"), source));
    const QString out = fx.path(QStringLiteral("out.txt"));
    // The first save happens before anything is typed, while the text still fits Windows-1251, so
    // no question may come. Had one come, the list would not be empty and the test would fail
    // here.
    if (bySave) {
        answerFileDialog(out, filter);
        QCOMPARE(saveAnswering(w, "SaveAsFileMenuItem", QMessageBox::Cancel), QStringList());
    }
    typeAtEnd(w, QStringLiteral(" все\u0301 до\u0301м 日"));
    // Taken after the typing, so that the cancelled case compares with the status just before the
    // save.
    const QString status = w->statusText();

    // "Сохранить" writes to the known name without a file dialog, so an answer is queued only for
    // "Сохранить как...".
    if (!bySave)
        answerFileDialog(out, filter);
    const auto button = QMessageBox::StandardButton(answer);
    // One question is expected, with the losses counted apart: the marks in "все́" and "до́м" make
    // 2, the remaining character makes 1.
    QCOMPARE(saveAnswering(w, bySave ? "SaveFileMenuItem" : "SaveAsFileMenuItem", button),
             QStringList(QStringLiteral("В тексте есть символы, которых нет в кодировке Windows-1251 "
                                        "(знаков ударения: 2, других: 1). Сохранить в UTF-8?")));
    QCOMPARE(fx.read(QStringLiteral("out.txt")), saved);
    if (answer == QMessageBox::Cancel) {
        // A cancelled save changes neither the name nor the unsaved star: the caption shows
        // out.txt only where the earlier save had already made it the document's file.
        QCOMPARE(w->windowTitle(),
                 bySave ? QStringLiteral("Акцентум (*out.txt)") : QStringLiteral("Акцентум (*in.txt)"));
        QCOMPARE(w->statusText(), status);
        return;
    }
    if (answer == QMessageBox::No) {
        // The file lacks the marks the window still holds: not saved, and said so.
        QCOMPARE(w->windowTitle(), QStringLiteral("Акцентум (*out.txt)"));
        // Closing has to ask while the window holds more than the file, so the flag must agree
        // with the star in the caption.
        QVERIFY(w->document()->hasUnsavedChanges());
        QCOMPARE(w->statusText(),
                 QStringLiteral("Файл ") + out +
                     QStringLiteral(" сохранен в Windows-1251 без знаков ударения: 2 (других "
                                    "символов: 1). В документе они остались, он не сохранён "
                                    "полностью."));
        return;
    }
    QCOMPARE(w->windowTitle(), QStringLiteral("Акцентум (out.txt)"));
    QCOMPARE(w->statusText(), QStringLiteral("Файл ") + out + QStringLiteral(" сохранен."));
    if (answer == QMessageBox::Yes) {
        // UTF-8 stays this document's choice: the next "Сохранить" does not ask.
        typeAtEnd(w, QStringLiteral("!"));
        // The marks are still in the text, so a return to Windows-1251 would ask again. The answer
        // would then be Cancel, and both the list and the file would show it.
        QCOMPARE(saveAnswering(w, "SaveFileMenuItem", QMessageBox::Cancel), QStringList());
        QCOMPARE(fx.read(QStringLiteral("out.txt")), saved + "!");
    }
}

// Stress marks placed on a document that was not changed otherwise: a Windows-1251 save
// without them leaves it unsaved, so that closing asks.
void TestDocuments::aSaveWithoutTheMarksIsNotShownAsSaved() {
    WindowFixture fx;
    MainWindow* w = fx.start();
    // The marks are in the file itself, so the document starts out unchanged although it contains
    // them.
    w->FilePrepare(fx.write(QStringLiteral("in.txt"), QStringLiteral("все\u0301 до\u0301ма").toUtf8()));
    QCOMPARE(w->windowTitle(), QStringLiteral("Акцентум (in.txt)"));
    const QString out = fx.path(QStringLiteral("out.txt"));
    answerFileDialog(out, 2);
    // Type 2 asks for Windows-1251; "Нет" accepts the loss and lets the file be written.
    QCOMPARE(saveAnswering(w, "SaveAsFileMenuItem", QMessageBox::No).size(), 1);
    // "все дома" in 8 bytes, with both stress marks left out.
    QCOMPARE(fx.read(QStringLiteral("out.txt")), QByteArray("\xE2\xF1\xE5 \xE4\xEE\xEC\xE0"));
    // The star appears though nothing was typed: it comes from the save, which wrote less than the
    // document holds.
    QCOMPARE(w->windowTitle(), QStringLiteral("Акцентум (*out.txt)"));
    QVERIFY(w->document()->hasUnsavedChanges());
    // The space after the number keeps a larger count such as 20 from matching.
    QVERIFY(w->statusText().contains(QStringLiteral("без знаков ударения: 2 ")));
}

void TestDocuments::textTypedFirstGoesAfterTheByteOrderMark_data() {
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<int>("filter");
    const QByteArray bom("\xEF\xBB\xBF");
    const QByteArray u8 = QStringLiteral("Мир\r\nдом").toUtf8();
    QByteArray utf16("\xFF\xFE", 2);
    for (QChar c : QStringLiteral("Мир\r\nдом"))
        utf16.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
    // Types 1 and 3 both keep a mark that the source had; type 3 leaves it out only for a source
    // without one.
    QTest::newRow("UTF-8, auto") << bom + u8 << 1;
    QTest::newRow("UTF-8, UTF8") << bom + u8 << 3;
    // The automatic type does not write UTF-16 back: the expected file is UTF-8 with the mark, as
    // in the other rows.
    QTest::newRow("UTF-16, auto") << utf16 << 1;
}

// Ctrl+Home and typing: the saved file starts with the mark once, then the typed text.
void TestDocuments::textTypedFirstGoesAfterTheByteOrderMark() {
    QFETCH(QByteArray, source);
    QFETCH(int, filter);
    WindowFixture fx;
    MainWindow* w = fx.start();
    w->FilePrepare(fx.write(QStringLiteral("in.txt"), source));
    auto* view = ui<QPlainTextEdit>(w, "ViewText");
    view->setFocus();
    // Going to the end first makes Ctrl+Home a real move. The start of the view is where a mark
    // kept as text would let typed letters slip in before it.
    QTest::keyClick(view, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(view, Qt::Key_Home, Qt::ControlModifier);
    akc::test::typeText(view, QStringLiteral("Ой. "));
    QCOMPARE(view->toPlainText(), QStringLiteral("Ой. Мир\nдом"));
    answerFileDialog(fx.path(QStringLiteral("out.txt")), filter);
    action(w, "SaveAsFileMenuItem")->trigger();
    QCOMPARE(fx.read(QStringLiteral("out.txt")),
             QByteArray("\xEF\xBB\xBF") + QStringLiteral("Ой. Мир\r\nдом").toUtf8());
    // "Сохранить" keeps it.
    akc::test::typeText(view, QStringLiteral("!"));
    action(w, "SaveFileMenuItem")->trigger();
    // The save leaves the cursor where it was, after the four typed characters, so "!" lands
    // between "Ой. " and "Мир". The mark is still written once.
    QCOMPARE(fx.read(QStringLiteral("out.txt")),
             QByteArray("\xEF\xBB\xBF") + QStringLiteral("Ой. !Мир\r\nдом").toUtf8());
}

void TestDocuments::openFromTheHomographPageShowsTheDocumentPage() {
    WindowFixture fx;
    MainWindow* w = fx.start();
    // The document page is hidden when the file is opened, so the open has to bring it forward and
    // fill both the widget and the model.
    ui<QTabWidget>(w, "pageControl")->setCurrentWidget(ui<QWidget>(w, "homographsPage"));
    const QString file = fx.write(QStringLiteral("a.txt"), "один два");
    w->FilePrepare(file);
    QCOMPARE(ui<QTabWidget>(w, "pageControl")->currentWidget(), ui<QWidget>(w, "textPage"));
    QCOMPARE(ui<QPlainTextEdit>(w, "ViewText")->toPlainText(), QStringLiteral("один два"));
    QCOMPARE(w->document()->view().model().text(), std::string("один два"));
}

void TestDocuments::missingOrUnreadableFileKeepsTheDocument() {
    WindowFixture fx;
    MainWindow* w = fx.start();
    const QString good = fx.write(QStringLiteral("good.txt"), "Хороший текст.");
    w->FilePrepare(good);
    const QString status = w->statusText();

    const QString missing = fx.path(QStringLiteral("нет.txt"));
    QString title, text;
    // Queued before the call, because FilePrepare shows its message in a modal box and returns
    // only after it is closed.
    answerMessageBox(QMessageBox::Ok, &title, &text);
    w->FilePrepare(missing);
    QCOMPARE(text, QStringLiteral("Файл ") + missing + QStringLiteral(" не найден."));

    // A folder given as a file: the core's message, nothing half-changed.
    QDir(fx.path(QString())).mkdir(QStringLiteral("папка.txt"));
    // Cleared so that the check below can't pass on the text left by the first message.
    text.clear();
    answerMessageBox(QMessageBox::Ok, &title, &text);
    w->FilePrepare(fx.path(QStringLiteral("папка.txt")));
    QVERIFY(!text.isEmpty());
    QCOMPARE(title, QStringLiteral("Акцентум"));

    // After two failed opens the text, caption and status are still those of good.txt, and the
    // caption has no star.
    QVERIFY(ui<QPlainTextEdit>(w, "ViewText")->isVisible());
    QCOMPARE(ui<QPlainTextEdit>(w, "ViewText")->toPlainText(), QStringLiteral("Хороший текст."));
    QCOMPARE(w->windowTitle(), QStringLiteral("Акцентум (good.txt)"));
    QCOMPARE(w->statusText(), status);
}

// A file that failed to open or to be written is no recent file.
// A path typed into the file dialog is completed in the field itself: no list pops up
// to swallow the next click, and that click on "Открыть" opens the book.
void TestDocuments::aTypedPathIsCompletedInPlaceAndTheNextClickCounts() {
    WindowFixture fx;
    MainWindow* w = fx.start();
    // Both names begin with "kniga-", so that much typing is ambiguous, and the "o" leaves one
    // match.
    fx.write(QStringLiteral("kniga-odin.txt"), "Первая книга.");
    fx.write(QStringLiteral("kniga-dva.txt"), "Вторая книга.");
    // The findings are kept in variables and checked after the dialog has closed: a failed QVERIFY
    // inside the lambda would leave only the lambda, with the dialog still open.
    bool popupSeen = false;
    QString typed;
    akc::test::onNextModal<QFileDialog>([&](QFileDialog* d) {
        d->setDirectory(fx.path(QString()));
        auto* edit = ui<QLineEdit>(d, "fileNameEdit");
        edit->setFocus();
        // The folder's listing comes from a thread: a popup would show within this time,
        // and the next letter is completed from it.
        auto watch = [&] {
            // Twenty waits of 50 ms watch for about a second while events run. The flag is never
            // reset, so a popup that shows briefly in either watch is remembered.
            for (int i = 0; i < 20; ++i) {
                QTest::qWait(50);
                // The field may have no completer; that counts as no popup.
                const QAbstractItemView* popup = edit->completer() ? edit->completer()->popup() : nullptr;
                popupSeen = popupSeen || (popup && popup->isVisible());
            }
        };
        akc::test::typeText(edit, QStringLiteral("kniga-"));
        watch();
        akc::test::typeText(edit, QStringLiteral("o"));
        watch();
        // Read after the second watch: one typed letter must have grown into the whole rest of the
        // file name.
        typed = edit->text();
        if (typed != QStringLiteral("kniga-odin.txt")) {
            d->reject(); // "Открыть" would only say that there is no such file
            return;
        }
        QPushButton* open = ui<QDialogButtonBox>(d, "buttonBox")->button(QDialogButtonBox::Open);
        // Clicked once only. If something swallowed this click, the book would stay unopened and
        // the caption check at the end would fail.
        QTest::mouseClick(open, Qt::LeftButton);
        // Whatever happened, the dialog goes, so that the test ends.
        if (d->isVisible())
            d->reject();
    });
    action(w, "OpenFileMenuItem")->trigger();
    QVERIFY(!popupSeen);
    QCOMPARE(typed, QStringLiteral("kniga-odin.txt"));
    QCOMPARE(w->windowTitle(), QStringLiteral("Акцентум (kniga-odin.txt)"));
    fx.finish();
}

// The list is compared as a whole after each step, so an entry that is added, lost or moved by a
// failure shows up.
void TestDocuments::recentFilesHoldOnlyWhatOpenedOrWasSaved() {
    WindowFixture fx;
    MainWindow* w = fx.start();
    const QString good = fx.write(QStringLiteral("good.txt"), "Хороший текст.");
    answerFileDialog(good);
    action(w, "OpenFileMenuItem")->trigger();
    const std::vector<std::string> opened{good.toStdString()};
    QCOMPARE(w->document()->recentFiles().items(), opened);

    // The elements are never closed, so this is not well-formed XML.
    const QString broken = fx.write(QStringLiteral("broken.fb2"), "<FictionBook><body>");
    // The length is given because of the zero bytes: without it the array would end at the first
    // one and hold just "MZ".
    const QString binary = fx.write(QStringLiteral("binary.txt"), QByteArray("MZ\0\0\x90\x01", 6));
    // Begins with the ZIP signature but has no archive behind it, so a look at the first bytes is
    // not enough to refuse it.
    const QString notZip = fx.write(QStringLiteral("broken.epub"), "PK\x03\x04 не архив");
    for (const QString& bad : {broken, binary, notZip}) {
        QString text;
        // Each bad file needs two answers, in order: the file dialog first, then the message about
        // the failure.
        answerFileDialog(bad);
        answerMessageBox(QMessageBox::Ok, nullptr, &text);
        action(w, "OpenFileMenuItem")->trigger();
        QVERIFY2(!text.isEmpty(), qPrintable(bad));
        QCOMPARE(w->document()->recentFiles().items(), opened);
    }

    // A save refused (no such folder) adds nothing; a save that is written does.
    QString text;
    answerFileDialog(fx.path(QStringLiteral("нет/out.txt")));
    answerMessageBox(QMessageBox::Ok, nullptr, &text);
    action(w, "SaveAsFileMenuItem")->trigger();
    QVERIFY(!text.isEmpty());
    QCOMPARE(w->document()->recentFiles().items(), opened);
    // The menu has one entry for the one recent file, so the refused files did not reach it
    // either.
    QCOMPARE(ui<QMenu>(w, "FileHistoryMenu")->actions().size(), 1);
    const QString out = fx.path(QStringLiteral("out.txt"));
    answerFileDialog(out);
    action(w, "SaveAsFileMenuItem")->trigger();
    // Newest first: the saved file goes in front, and the opened one moves to second place.
    QCOMPARE(w->document()->recentFiles().items(),
             (std::vector<std::string>{out.toStdString(), good.toStdString()}));
}

// An EPUB opens through «Открыть» as an FB2 does: its text, its chapters and title for
// the recording, the recent list; the save dialog offers its text as BOOK.txt.
void TestDocuments::epubBookOpensWithItsChaptersAndIsSavedAsText() {
    WindowFixture fx;
    MainWindow* w = fx.start();
    akc::test::EpubBuilder book;
    book.title = QStringLiteral("Замок").toStdString();
    book.documents = {
        {"a.xhtml", akc::test::xhtmlDocument(
                        QStringLiteral("<h1 id=\"c\">Глава</h1><p>Старый замок.</p>").toStdString())}};
    // The entry's target has to match the id on the heading in a.xhtml, since that is how the
    // chapter finds its place in the text.
    book.toc = {{QStringLiteral("Глава").toStdString(), "a.xhtml#c", {}}};
    const QString file = fx.path(QStringLiteral("книга.epub"));
    book.write(file.toStdString());
    answerFileDialog(file);
    action(w, "OpenFileMenuItem")->trigger();
    // Heading and paragraph are each indented by four spaces, with two empty lines after the
    // heading.
    QCOMPARE(ui<QPlainTextEdit>(w, "ViewText")->toPlainText(),
             QStringLiteral("    Глава\n\n\n    Старый замок."));
    QCOMPARE(w->document()->recentFiles().items().front(), file.toStdString());
    const akc::BookInfo* info = w->document()->bookInfo();
    // The pointer can be null, so it is checked before the title and chapters are read through it.
    QVERIFY(info);
    QCOMPARE(QString::fromStdString(info->metadata.title), QStringLiteral("Замок"));
    QCOMPARE(info->chapters.size(), std::size_t(1));
    // Only the end of the path is compared, as the folder depends on the run. With nothing
    // selected, value(0) gives an empty string and the check fails without a crash.
    QVERIFY(
        ui<QFileDialog>(w, "saveDialog")->selectedFiles().value(0).endsWith(QStringLiteral("/книга.txt")));
}

// Supplies main() with the application object the widgets need. The class has Q_OBJECT in a source
// file, so the moc output is included after it.
QTEST_MAIN(TestDocuments)
#include "test_documents.moc"

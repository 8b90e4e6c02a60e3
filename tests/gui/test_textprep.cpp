// The text-preparation commands from the window: each command's main path, its
// refusal or empty case, undo, and the "Заменить?" bar's answers.
#include "gui_test_support.h"

#include "dialogs/batch_dialog.h"
#include "dialogs/contents_dialog.h"
#include "dialogs/lines_frame.h"
#include "dialogs/list_dialog.h"
#include "dialogs/notes_task_dialog.h"
#include "dialogs/words_list_dialog.h"
#include "document/document_view.h"
#include "textprep/prompt_bar.h"

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>

using akc::gui::BatchDialog;
using akc::gui::ContentsDialog;
using akc::gui::LinesFrame;
using akc::gui::ListDialog;
using akc::gui::NotesTaskDialog;
using akc::gui::WordsListDialog;
using akc::test::action;
using akc::test::answerFileDialog;
using akc::test::answerMessageBox;
using akc::test::onNextModal;
using akc::test::ui;
using akc::test::WindowFixture;

namespace {

// Undo in these tests runs on this widget's own document, so a test that calls view(w)->undo()
// steps back exactly as Ctrl+Z in the window would.
QPlainTextEdit* view(MainWindow* w) {
    return ui<QPlainTextEdit>(w, "ViewText");
}
// Loads through the view model, not the widget. notesRefusals() depends on this leaving nothing to
// undo: it expects isUndoAvailable() to be false after a load and a refused command.
void setText(MainWindow* w, const QString& text) {
    w->document()->view().model().setViewText(text);
}
// toPlainText() separates lines with '\n' whatever the source file used, so expected view texts
// have bare '\n' while files written by the commands are compared with "\r\n".
QString text(MainWindow* w) {
    return view(w)->toPlainText();
}

// Answers the prompt bar in turn: 'y' Да, 'n' Нет, 'c' Отмена, 'x' closing the window
// (its question "Завершить работу?" answered Нет), 'r' another text put into the view. The selected text at
// each question lands in asked.
void answerPrompts(MainWindow* w, const QString& answers, QStringList* asked) {
    // Call this before triggering the command: trigger() returns only when the walk is over, so
    // the answers have to come from a timer running inside it. The window is both parent and
    // context, so the timer can't tick after the window is gone.
    auto* timer = new QTimer(w);
    // The letters left are shared through a pointer because the lambda outlives this function and
    // its by-value captures are const; the pointed-to string can still be shortened on each tick.
    auto left = std::make_shared<QString>(answers);
    QObject::connect(timer, &QTimer::timeout, w, [=] {
        if (left->isEmpty()) {
            timer->stop();
            return;
        }
        auto* bar = ui<QWidget>(w, "ControlPanel");
        // A tick between two questions uses up no letter. Both conditions are needed, so that a
        // button is clicked only when the walk is waiting and the user could see the bar.
        if (!w->textprep()->promptBar().waiting() || !bar->isVisible())
            return;
        // Recorded before the answer is given, since the answer may change the text or move the
        // selection. asked points into the caller, so it has to live as long as the walk.
        asked->append(view(w)->textCursor().selectedText());
        const QChar a = left->front();
        // Taken off before the branches, as 'r' and 'x' return early and would otherwise repeat
        // the same letter on the next tick.
        left->remove(0, 1);
        // No button is pressed here: the command itself has to notice that its text was replaced
        // and leave the wait.
        if (a == u'r') {
            setText(w, QStringLiteral("Другой документ: с л о в о."));
            return;
        }
        if (a == u'x') {
            // Armed before close(), which doesn't return until its question is answered. With Нет
            // the window stays, so the test can still look at the view afterwards.
            answerMessageBox(QMessageBox::No);
            w->close();
            return;
        }
        // A letter other than 'y' and 'n' ends up as cancel.
        const char* button = a == u'y' ? "yesButton" : a == u'n' ? "noButton" : "cancelButton";
        ui<QPushButton>(w, button)->click();
    });
    timer->start(20);
}

// The words dialog: every entry ticked, "Подтверждение" as given, then the button.
void tickAllAndRun(bool confirm, QString* caption = nullptr, QStringList* entries = nullptr) {
    // This only arms the answer, so it too goes before trigger(). The captures are copies of the
    // pointers; the strings they point to belong to the test, which is still inside trigger() when
    // the dialog opens.
    onNextModal<WordsListDialog>([=](WordsListDialog* d) {
        // Three texts are joined with '|' to be checked in one comparison, for example "Слова c
        // иностранными символами|Замена|Всего : 2".
        if (caption)
            *caption = d->windowTitle() + u'|' + d->YesButton->text() + u'|' + d->statusLabel->text();
        if (entries)
            for (int i = 0; i < d->WordsCheckListBox->count(); ++i)
                entries->append(d->WordsCheckListBox->item(i)->text());
        // click() toggles, so this relies on the box being unticked when the dialog opens. In
        // ContentsDialog the box of the same name starts ticked, and there a click unticks
        // everything.
        d->SelectAllCheckBox->click();
        d->ConfirmationCheckBox->setChecked(confirm);
        d->YesButton->click();
    });
}

} // namespace

// Each test that runs starts its own window and ends with fx.finish(), so no test works on a
// window left by another. Answers to dialogs are armed before the action that opens them, because
// a modal dialog blocks the test function until it is closed.
class TestTextprep : public QObject {
    Q_OBJECT
private slots:
    void commandsAreEnabledAndTheHiddenOneStaysHidden();
    void batchPausesWriteEachFileAsItsBytesAre();
    void foreignWordsPageComesAndGoes();
    void paragraphCommandsAreOneUndoStep();
    void paragraphPauseTakesUpTheViewsEdits();
    void lowerCaseViewGivesTheTextBack();
    void contentsSplitWritesTheTickedParts();
    void contentsSplitOfTheCorpusNovel();
    void contentsClosedOrEmptyWritesNothing();
    void contentsUnwritableFolderIsNamed();
    void notesInsertedInTheChosenStyle();
    void longNotesListKeepsTheQuestionOnScreen();
    void notesRefusals_data();
    void notesRefusals();
    void namesListShownAndSaved();
    void namesListEmptyOpensNoWindow();
    void foreignWordsMendedWithoutConfirmation();
    void nothingFoundMessages_data();
    void nothingFoundMessages();
    void promptBarAnswers_data();
    void promptBarAnswers();
    void foreignWordsNoThenYesMendsTheSecond();
    void anotherTextInTheViewEndsTheWalk();
};

void TestTextprep::commandsAreEnabledAndTheHiddenOneStaysHidden() {
    WindowFixture fx;
    MainWindow* w = fx.start();
    // The name is passed as the failure message, since the line number alone wouldn't tell which
    // of the ten commands is disabled.
    for (const char* name : {"NameListMenuItem", "ContentsMenuItem", "NotesMenuItem", "AbzacMenuItem",
                             "NoWrapMenuItem", "SeparateParagraphMenuItem", "RedLinePacketMenuItem",
                             "LowerCaseMenuItem", "ReplacenotRussianMenuItem", "SearchBadWordsMenuItem"})
        QVERIFY2(action(w, name)->isEnabled(), name);
    // The window lays the foreign-word command out invisible and disabled.
    QVERIFY(!action(w, "MenuFindnotRussian")->isEnabled());
    QVERIFY(!action(w, "MenuFindnotRussian")->isVisible());
    fx.finish();
}

// Each chosen file gets its pauses with no decoding (a Windows-1251 file stays
// Windows-1251), written under its name into the output folder, replacing a file
// there; the dialog's size controls are hidden while it is shown and come back after
// OK and after Cancel; a missing output folder is said and nothing is written.
void TestTextprep::batchPausesWriteEachFileAsItsBytesAre() {
    WindowFixture fx;
    MainWindow* w = fx.start();
    QDir root(fx.path(QString()));
    QVERIFY(root.mkpath(QStringLiteral("in")) && root.mkpath(QStringLiteral("out")));
    // The bytes of a.txt are not valid UTF-8 and its lines end with "\r\n"; b.txt is UTF-8 with
    // bare '\n'. A command that decoded and re-encoded its input would damage the first file.
    fx.write(QStringLiteral("in/a.txt"), "\xcf\xe5\xf0\xe2\xe0\xff.\r\n \xc2\xf2\xee\xf0\xe0\xff.\r\n");
    fx.write(QStringLiteral("in/b.txt"), "Один.\n\n Два.\n Три.");
    // The old content is 90 bytes and the new one 56, so a write that didn't cut the file first
    // would leave a tail of the old text and fail the comparison below.
    fx.write(QStringLiteral("out/b.txt"), "старое содержимое, которое длиннее нового текста");
    const QStringList files{fx.path(QStringLiteral("in/a.txt")), fx.path(QStringLiteral("in/b.txt"))};
    setText(w, QStringLiteral("Открытый документ."));

    // Shared by the three runs below: it has to be still empty after Cancel, then holds the
    // message of each OK run in turn.
    QString shown;
    auto pick = [&](BatchDialog* f, const QString& folder, bool ok) {
        for (QWidget* c : {static_cast<QWidget*>(f->SplitCheckBox), static_cast<QWidget*>(f->SizeSpinEdit),
                           static_cast<QWidget*>(f->saveWholeFileCheckBox)})
            QVERIFY(!c->isVisible());
        QVERIFY(f->FilesButton->isVisible());
        // The files are handed to the dialog directly, so no file dialog has to be answered.
        f->filesChosen(files);
        f->directoryEdit->setText(folder);
        answerMessageBox(QMessageBox::Ok, nullptr, &shown);
        QTest::mouseClick(ok ? f->okButton : f->cancelButton, Qt::LeftButton);
    };
    // Cancel is tried with a valid folder, so it is the button alone that keeps the files from
    // being written.
    onNextModal<BatchDialog>([&](BatchDialog* f) { pick(f, fx.path(QStringLiteral("out")), false); });
    action(w, "RedLinePacketMenuItem")->trigger();
    akc::test::waitForWork(w);
    QVERIFY(shown.isEmpty());
    QVERIFY(fx.read(QStringLiteral("out/b.txt")).startsWith("старое"));
    QVERIFY(!QFileInfo::exists(fx.path(QStringLiteral("out/a.txt"))));

    // The same files with an empty folder: OK has to stop at the message, and out/a.txt still must
    // not exist.
    onNextModal<BatchDialog>([&](BatchDialog* f) { pick(f, QString(), true); });
    action(w, "RedLinePacketMenuItem")->trigger();
    akc::test::waitForWork(w);
    QCOMPARE(shown, QStringLiteral("Укажите папку для сохранения файлов."));
    QVERIFY(!QFileInfo::exists(fx.path(QStringLiteral("out/a.txt"))));

    onNextModal<BatchDialog>([&](BatchDialog* f) { pick(f, fx.path(QStringLiteral("out")), true); });
    action(w, "RedLinePacketMenuItem")->trigger();
    akc::test::waitForWork(w);
    QCOMPARE(shown, QStringLiteral("Пакетная обработка завершена"));
    // Only the pause line is new: it stands before the line that starts with a blank, has the 500
    // ms used when no option is changed, and ends with "\r\n". All other bytes equal those of the
    // source.
    QCOMPARE(
        fx.read(QStringLiteral("out/a.txt")),
        QByteArray("\xcf\xe5\xf0\xe2\xe0\xff.\r\n<silence msec=\"500\"/>\r\n \xc2\xf2\xee\xf0\xe0\xff.\r\n"));
    // No pause after a blank line; one between two lines that start with a blank.
    QCOMPARE(fx.read(QStringLiteral("out/b.txt")),
             QByteArray("Один.\r\n\r\n Два.\r\n<silence msec=\"500\"/>\r\n Три.\r\n"));
    // The source keeps its bare '\n' and its missing last line end, although the output has "\r\n"
    // on each line and one at the end.
    QCOMPARE(fx.read(QStringLiteral("in/b.txt")), QByteArray("Один.\n\n Два.\n Три."));
    // The dialog object outlives its run, so it can be looked up again. isVisibleTo() is used
    // because the dialog is closed by now: isVisible() would be false for its controls even when
    // they are no longer hidden.
    BatchDialog* batch = w->findChild<BatchDialog*>();
    QVERIFY(batch->SplitCheckBox->isVisibleTo(batch) && batch->SizeSpinEdit->isVisibleTo(batch) &&
            batch->saveWholeFileCheckBox->isVisibleTo(batch));
    // The open document is not touched.
    QCOMPARE(text(w), QStringLiteral("Открытый документ."));
    fx.finish();
}

// The hidden command, called as its menu item would: the page "Иностранные слова" lists
// the view's foreign words once each whatever their case, sorted, and saves them; the
// next call takes the page away and leaves the document as it was; a third brings it
// back with the words of the text as it is then.
void TestTextprep::foreignWordsPageComesAndGoes() {
    WindowFixture fx;
    MainWindow* w = fx.start();
    // Hello stands here in three casings and is listed once, as first met. The first letter of
    // "Cлово" is a Latin C, which makes the word foreign and sorts it before Hello; "Снова" is
    // wholly Cyrillic and stays out.
    const QString before = QStringLiteral("World и Hello, hello; Cлово ёлка.\nСнова HELLO.");
    setText(w, before);
    auto* pages = ui<QTabWidget>(w, "pageControl");
    // Later counts are compared with this one, so the test doesn't depend on how many pages the
    // window starts with.
    const int count = pages->count();

    // Called as a method because the menu action is disabled and hidden; the method still has to
    // keep the action's check mark in step with the page.
    w->textprep()->MenuFindnotRussianClick();
    QVERIFY(action(w, "MenuFindnotRussian")->isChecked());
    QCOMPARE(pages->count(), count + 1);
    QCOMPARE(pages->tabText(pages->currentIndex()), QStringLiteral("Иностранные слова"));
    // The pointer is read again after the page has been taken away and brought back, so the frame
    // must survive the removal of its page and be the one that is refilled.
    LinesFrame* frame = w->textprep()->foreignWordsFrame();
    QVERIFY(frame && frame->isVisible());
    QCOMPARE(frame->textEdit->toPlainText(), QStringLiteral("Cлово\nHello\nWorld"));
    QCOMPARE(w->statusText(), QStringLiteral("Всего : 3"));
    QVERIFY(frame->saveTo(fx.path(QStringLiteral("words.txt"))));
    // Saving ends each word with "\r\n", the last one included, though the text box shows no line
    // after it.
    QCOMPARE(fx.read(QStringLiteral("words.txt")), QByteArray("Cлово\r\nHello\r\nWorld\r\n"));

    w->textprep()->MenuFindnotRussianClick();
    QVERIFY(!action(w, "MenuFindnotRussian")->isChecked());
    QCOMPARE(pages->count(), count);
    QCOMPARE(pages->currentIndex(), 0);
    // Taking the page away must not write the word list, or anything else, into the document.
    QCOMPARE(text(w), before);

    // The text changes while the page is away, so a list remembered from the first call would show
    // three words here instead of one.
    setText(w, QStringLiteral("Только Bonjour."));
    w->textprep()->MenuFindnotRussianClick();
    QCOMPARE(pages->count(), count + 1);
    QCOMPARE(frame->textEdit->toPlainText(), QStringLiteral("Bonjour"));
    QCOMPARE(w->statusText(), QStringLiteral("Всего : 1"));
    fx.finish();
}

void TestTextprep::paragraphCommandsAreOneUndoStep() {
    WindowFixture fx;
    MainWindow* w = fx.start();
    // Traced: a blank line goes in after "Первый абзац."; "пере-" and "нос" join into "перенос";
    // the break before "абзац." stays, as the line above it ends neither a sentence nor in a
    // hyphen; the two blanks at the end go. No blank line comes before "Третий.", which is the
    // last line.
    const QString before = QStringLiteral("Первый абзац.\nВторой пере-\nнос\nабзац.\nТретий.  ");
    setText(w, before);
    action(w, "AbzacMenuItem")->trigger();
    akc::test::waitForWork(w);
    QCOMPARE(text(w), QStringLiteral("Первый абзац.\n\nВторой перенос\nабзац.\nТретий."));
    view(w)->undo();
    QCOMPARE(text(w), before);
    // An empty last line is the one the command never looks at.
    setText(w, QStringLiteral("Первый абзац.\nВторой абзац.\nТретий абзац.\n"));
    action(w, "AbzacMenuItem")->trigger();
    akc::test::waitForWork(w);
    // With an empty line after it, "Третий абзац." is no longer last and gets its blank line,
    // unlike "Третий." above. The empty line itself is gone from the result.
    QCOMPARE(text(w), QStringLiteral("Первый абзац.\n\nВторой абзац.\n\nТретий абзац."));

    // Two kinds of hyphenation: an ordinary hyphen and a soft one (U+00AD). Each goes together
    // with its line break and nothing is put in their place, so "и" and "ещё" run together.
    setText(w, QStringLiteral("пере-\nнос и\u00AD\nещё."));
    action(w, "NoWrapMenuItem")->trigger();
    akc::test::waitForWork(w);
    QCOMPARE(text(w), QStringLiteral("перенос иещё."));
    // Both joins have to come back with a single undo.
    view(w)->undo();
    QCOMPARE(text(w), QStringLiteral("пере-\nнос и\u00AD\nещё."));
    fx.finish();
}

void TestTextprep::paragraphPauseTakesUpTheViewsEdits() {
    WindowFixture fx;
    MainWindow* w = fx.start();
    // 700 differs from the 500 that the batch test sees with untouched options, so the result
    // shows that the option is really read.
    w->options().change([](akc::ProgramOptions& o) { o.paragraphPauseMs = 700; });
    // Only a line starting with a space gets a pause before it here; the line starting with a tab
    // gets none.
    setText(w, QStringLiteral("Текст.\n Новый абзац\n\tс табуляцией"));
    // An edit just made in the view is part of the text the command changes.
    view(w)->moveCursor(QTextCursor::End);
    // Typed into the widget, not loaded with setText(), so the command has to pick the "!" up from
    // there. The edit is an undo step of its own: the single undo below removes the pause and
    // keeps the "!".
    view(w)->insertPlainText(QStringLiteral("!"));
    action(w, "SeparateParagraphMenuItem")->trigger();
    akc::test::waitForWork(w);
    QCOMPARE(text(w), QStringLiteral("Текст.\n<silence msec=\"700\"/>\n Новый абзац\n\tс табуляцией!"));
    view(w)->undo();
    QCOMPARE(text(w), QStringLiteral("Текст.\n Новый абзац\n\tс табуляцией!"));
    fx.finish();
}

void TestTextprep::lowerCaseViewGivesTheTextBack() {
    WindowFixture fx;
    MainWindow* w = fx.start();
    setText(w, QStringLiteral("Ёлка и ПАРК"));
    QAction* lower = action(w, "LowerCaseMenuItem");
    lower->trigger();
    QVERIFY(lower->isChecked());
    QCOMPARE(text(w), QStringLiteral("ёлка и парк"));
    // Capitals can't be worked out from "ёлка и парк", so the second trigger passes only if the
    // original text was kept while the lower-case view was on.
    lower->trigger();
    QVERIFY(!lower->isChecked());
    QCOMPARE(text(w), QStringLiteral("Ёлка и ПАРК"));
    fx.finish();
}

void TestTextprep::contentsSplitWritesTheTickedParts() {
    WindowFixture fx;
    MainWindow* w = fx.start();
    // Three lines count as headings: the first line whatever it says, "Пролог", listed without the
    // words after its full stop, and "Глава 2". "IV Начало" isn't one, so it stays inside the
    // second part.
    setText(w, QStringLiteral("Лес\nПролог. Начало\nтекст\nIV Начало\nГлава 2\nконец"));
    QStringList listed;
    QString done;
    onNextModal<ContentsDialog>([&](ContentsDialog* d) {
        for (int i = 0; i < d->ContentsCheckListBox->count(); ++i)
            listed << d->ContentsCheckListBox->item(i)->text();
        QVERIFY(d->SelectAllCheckBox->isChecked());
        d->PauseCheckBox->setChecked(true);
        d->PauseSpinEdit->setValue(700);
        // The file name and the closing message are both answered from here, armed before the
        // click, because saveButton's handler runs through both dialogs.
        answerFileDialog(fx.path(QStringLiteral("book.txt")));
        answerMessageBox(QMessageBox::Ok, nullptr, &done);
        d->saveButton->click();
    });
    action(w, "ContentsMenuItem")->trigger();
    akc::test::waitForWork(w);
    QCOMPARE(listed,
             (QStringList{QStringLiteral("Лес"), QStringLiteral("Пролог"), QStringLiteral("Глава 2")}));
    QCOMPARE(done, QStringLiteral("Разбивка файла по оглавлению завершена."));
    // Each part is expected to start with the UTF-8 byte-order mark and to have "\r\n" line ends,
    // though the view's text has neither.
    const QByteArray bom("\xEF\xBB\xBF");
    // A part's name is the chosen name with a three-digit number before the extension: book.txt
    // gives book_001.txt. The pause follows the heading line, even when the heading is all the
    // part holds.
    QCOMPARE(fx.read(QStringLiteral("book_001.txt")),
             bom + QStringLiteral("Лес\r\n<silence msec=\"700\"/>\r\n").toUtf8());
    QCOMPARE(
        fx.read(QStringLiteral("book_002.txt")),
        bom + QStringLiteral("Пролог. Начало\r\n<silence msec=\"700\"/>\r\nтекст\r\nIV Начало\r\n").toUtf8());
    QCOMPARE(fx.read(QStringLiteral("book_003.txt")),
             bom + QStringLiteral("Глава 2\r\n<silence msec=\"700\"/>\r\nконец\r\n").toUtf8());
    QCOMPARE(text(w), QStringLiteral("Лес\nПролог. Начало\nтекст\nIV Начало\nГлава 2\nконец"));

    // "Отметить все" unticks every heading: the whole text is one part.
    onNextModal<ContentsDialog>([&](ContentsDialog* d) {
        d->SelectAllCheckBox->click();
        // Unticked explicitly, so the expected text without pauses doesn't depend on what the
        // dialog kept from the first run.
        d->PauseCheckBox->setChecked(false);
        answerFileDialog(fx.path(QStringLiteral("whole.txt")));
        answerMessageBox(QMessageBox::Ok);
        d->saveButton->click();
    });
    action(w, "ContentsMenuItem")->trigger();
    akc::test::waitForWork(w);
    QCOMPARE(
        fx.read(QStringLiteral("whole_001.txt")),
        bom + QStringLiteral("Лес\r\nПролог. Начало\r\nтекст\r\nIV Начало\r\nГлава 2\r\nконец\r\n").toUtf8());
    // Exactly one part: a second file would mean that an unticked heading still split the text.
    QVERIFY(!QFile::exists(fx.path(QStringLiteral("whole_002.txt"))));
    fx.finish();
}

void TestTextprep::contentsSplitOfTheCorpusNovel() {
    const QString book =
        QStringLiteral(AKC_SHARED_DIR "/corpus/txt/tolstoy-war-and-peace-vol1-2.utf8bom.txt");
    // Skipped before the fixture is made, so no window is started when the book isn't there.
    if (!QFile::exists(book))
        QSKIP("no corpus");
    WindowFixture fx;
    MainWindow* w = fx.start();
    w->FilePrepare(book);
    QStringList listed;
    onNextModal<ContentsDialog>([&](ContentsDialog* d) {
        for (int i = 0; i < d->ContentsCheckListBox->count(); ++i)
            listed << d->ContentsCheckListBox->item(i)->text();
        answerFileDialog(fx.path(QStringLiteral("war.txt")));
        answerMessageBox(QMessageBox::Ok);
        d->saveButton->click();
    });
    action(w, "ContentsMenuItem")->trigger();
    akc::test::waitForWork(w);
    // The first line, then the part and chapter headings of the book.
    QVERIFY2(listed.size() > 100, qPrintable(QString::number(listed.size())));
    // Entry 0 is the book's first line, so the headings are compared from entry 1 on.
    QCOMPARE(listed.mid(1, 3),
             (QStringList{QStringLiteral("ЧАСТЬ ПЕРВАЯ"), QStringLiteral("I"), QStringLiteral("II")}));
    // One part per entry; each starts with one byte-order mark, a chapter with its number.
    const QStringList parts = QDir(fx.path(QString())).entryList({QStringLiteral("war_*.txt")}, QDir::Files);
    // The pattern needs the underscore, so a file named plain war.txt would not be counted as a
    // part.
    QCOMPARE(parts.size(), listed.size());
    const QByteArray first = fx.read(QStringLiteral("war_001.txt"));
    // A mark carried over from the source text would show up as a second one right after the
    // first, at byte 3.
    QVERIFY(first.startsWith("\xEF\xBB\xBF") && !first.mid(3).startsWith("\xEF\xBB\xBF"));
    // Part 3 belongs to listed[2], which is "I": the list shows the heading without its full stop,
    // while the file keeps the line whole.
    QVERIFY(fx.read(QStringLiteral("war_003.txt")).startsWith("\xEF\xBB\xBFI.\r\n"));
    fx.finish();
}

void TestTextprep::contentsClosedOrEmptyWritesNothing() {
    WindowFixture fx;
    MainWindow* w = fx.start();
    setText(w, QStringLiteral("Глава 1\nтекст"));
    onNextModal<ContentsDialog>([](ContentsDialog* d) { d->closeButton->click(); });
    action(w, "ContentsMenuItem")->trigger();
    akc::test::waitForWork(w);
    // The save dialog cancelled: nothing written either.
    onNextModal<ContentsDialog>([](ContentsDialog* d) {
        // Armed inside the contents dialog's handler, just before the click that opens the file
        // dialog and blocks until it is rejected.
        onNextModal<QFileDialog>([](QFileDialog* f) { f->reject(); });
        d->saveButton->click();
    });
    action(w, "ContentsMenuItem")->trigger();
    akc::test::waitForWork(w);
    setText(w, QString());
    action(w, "ContentsMenuItem")->trigger(); // an empty document: no dialog at all
    // The pattern matches part names such as book_001.txt under any base name, so one check covers
    // the closed dialog, the cancelled save and the empty document.
    QCOMPARE(QDir(fx.path(QString())).entryList({QStringLiteral("*_0*.txt")}), QStringList());
    fx.finish();
}

void TestTextprep::contentsUnwritableFolderIsNamed() {
    WindowFixture fx;
    MainWindow* w = fx.start();
    setText(w, QStringLiteral("Глава 1\nтекст"));
    // The first part's name is taken by a folder: it can't be written.
    QVERIFY(QDir(fx.path(QString())).mkdir(QStringLiteral("book_001.txt")));
    const QString target = fx.path(QStringLiteral("book.txt"));
    QString shown;
    onNextModal<ContentsDialog>([&](ContentsDialog* d) {
        answerFileDialog(target);
        answerMessageBox(QMessageBox::Ok, nullptr, &shown);
        d->saveButton->click();
    });
    action(w, "ContentsMenuItem")->trigger();
    akc::test::waitForWork(w);
    // The message has to name the part that failed, book_001.txt, and not the book.txt chosen in
    // the dialog.
    QVERIFY2(shown.contains(fx.path(QStringLiteral("book_001.txt"))), qPrintable(shown));
    fx.finish();
}

void TestTextprep::notesInsertedInTheChosenStyle() {
    WindowFixture fx;
    MainWindow* w = fx.start();
    // In the notes section a line with only the number is followed by the text of that note; [1]
    // and [2] in the body refer to these numbers.
    setText(w, QStringLiteral("Текст[1] и ещё[2].\nПримечания\n1\nПервая заметка.\n2\nВторая."));
    QString caption, list;
    onNextModal<QMessageBox>([&](QMessageBox* box) {
        caption = box->windowTitle();
        list = box->text();
        // The style dialog opens only after Yes, so its answer is armed inside this handler,
        // before the click.
        onNextModal<NotesTaskDialog>([](NotesTaskDialog* d) {
            d->RadioButtons[1]->setChecked(true);
            d->OkButton->click();
        });
        box->button(QMessageBox::Yes)->click();
    });
    // No waitForWork() follows: the insertion is finished by the time trigger() returns.
    action(w, "NotesMenuItem")->trigger();
    QCOMPARE(caption, QStringLiteral("Cсылок на примечания: 2. Вставить примечания в текст?"));
    QVERIFY2(list.contains(QStringLiteral("[1]=Первая заметка.")), qPrintable(list));
    // Each reference is replaced together with its brackets and gets a space before it: "Текст[1]"
    // becomes "Текст [примечание: Первая заметка.]". The notes section stays in the text.
    QCOMPARE(text(w), QStringLiteral("Текст [примечание: Первая заметка.] и ещё [примечание: Вторая.].\n"
                                     "Примечания\n1\nПервая заметка.\n2\nВторая."));
    // Both insertions are one undo step.
    view(w)->undo();
    QCOMPARE(text(w), QStringLiteral("Текст[1] и ещё[2].\nПримечания\n1\nПервая заметка.\n2\nВторая."));
    fx.finish();
}

void TestTextprep::longNotesListKeepsTheQuestionOnScreen() {
    WindowFixture fx;
    MainWindow* w = fx.start();
    QString body, notes = QStringLiteral("Примечания");
    for (int n = 1; n <= 40; ++n) {
        body += QStringLiteral("Слово[%1]. ").arg(n);
        // "%1" stands twice in the pattern and one arg() fills both, giving for n = 3 the lines
        // "3" and "Заметка 3.".
        notes += QStringLiteral("\n%1\nЗаметка %1.").arg(n);
    }
    setText(w, body + u'\n' + notes);
    QString shown, details;
    onNextModal<QMessageBox>([&](QMessageBox* box) {
        shown = box->text();
        details = box->detailedText();
        box->button(QMessageBox::No)->click();
    });
    action(w, "NotesMenuItem")->trigger();
    // Forty notes, each on a new line under the title, would take at least 40 line breaks; 25
    // shows that the box's text is cut. The whole list, up to [40], has to be in the detailed
    // text.
    QCOMPARE(shown.count(u'\n'), 25);
    QVERIFY(shown.startsWith(QStringLiteral("Примечания\n[1]=Заметка 1.\n")));
    QVERIFY(details.endsWith(QStringLiteral("[40]=Заметка 40.")));
    QCOMPARE(text(w), body + u'\n' + notes);
    fx.finish();
}

void TestTextprep::notesRefusals_data() {
    QTest::addColumn<QString>("document");
    QTest::addColumn<QString>("answer"); // "" only the message; "no" the question; "cancel" the styles
    QTest::addColumn<QString>("message");
    QTest::newRow("no section") << QStringLiteral("Текст[1] без раздела.") << QString()
                                << QStringLiteral("Примечания в тексте не найдены.");
    QTest::newRow("no references") << QStringLiteral("Текст.\nПримечания\n1\nЗаметка.") << QString()
                                   << QStringLiteral("Ссылки на примечания в тексте не найдены.");
    // In the two rows with an answer the expected message is empty, because notesRefusals()
    // records a text only when it answers the plain message.
    QTest::newRow("question refused")
        << QStringLiteral("Текст[1].\nПримечания\n1\nЗаметка.") << QStringLiteral("no") << QString();
    QTest::newRow("styles cancelled")
        << QStringLiteral("Текст[1].\nПримечания\n1\nЗаметка.") << QStringLiteral("cancel") << QString();
}

void TestTextprep::notesRefusals() {
    QFETCH(QString, document);
    QFETCH(QString, answer);
    QFETCH(QString, message);
    WindowFixture fx;
    MainWindow* w = fx.start();
    setText(w, document);
    QString shown;
    if (answer.isEmpty()) {
        answerMessageBox(QMessageBox::Ok, nullptr, &shown);
    } else if (answer == QStringLiteral("no")) {
        answerMessageBox(QMessageBox::No);
    } else {
        // The question is accepted first, so Cancel in the style dialog is the last point at which
        // the command can still leave the text alone.
        onNextModal<QMessageBox>([](QMessageBox* box) {
            onNextModal<NotesTaskDialog>([](NotesTaskDialog* d) { d->CancelButton->click(); });
            box->button(QMessageBox::Yes)->click();
        });
    }
    action(w, "NotesMenuItem")->trigger();
    QCOMPARE(shown, message);
    QCOMPARE(text(w), document);
    // Stricter than comparing the text: an edit that put back the same text would pass the line
    // above but leave an undo step here.
    QVERIFY(!view(w)->document()->isUndoAvailable());
    fx.finish();
}

void TestTextprep::namesListShownAndSaved() {
    WindowFixture fx;
    MainWindow* w = fx.start();
    // "Вчера" and "Иван" only open their sentences and aren't taken as names. "Москве" and
    // "МОСКВЕ" count as one entry, shown as first met, so with "ООН" the total is 2.
    setText(w, QStringLiteral("Вчера в Москве открылся музей. Иван пришёл туда с ООН и МОСКВЕ."));
    QString memo;
    onNextModal<ListDialog>([&](ListDialog* d) {
        memo = d->textEdit->toPlainText();
        QCOMPARE(d->windowTitle(), QStringLiteral("Список названий, имен и аббревиатур"));
        answerFileDialog(fx.path(QStringLiteral("names.txt")));
        d->saveButton->click();
    });
    action(w, "NameListMenuItem")->trigger();
    QCOMPARE(memo, QStringLiteral("Москве\nООН"));
    QCOMPARE(w->statusText(), QStringLiteral("Всего : 2"));
    QCOMPARE(fx.read(QStringLiteral("names.txt")), QStringLiteral("Москве\r\nООН\r\n").toUtf8());
    fx.finish();
}

void TestTextprep::namesListEmptyOpensNoWindow() {
    WindowFixture fx;
    MainWindow* w = fx.start();
    setText(w, QStringLiteral("все слова здесь строчные. и тут."));
    action(w, "NameListMenuItem")->trigger(); // a window would block here
    QCOMPARE(w->statusText(), QStringLiteral("Всего : 0"));
    fx.finish();
}

void TestTextprep::foreignWordsMendedWithoutConfirmation() {
    WindowFixture fx;
    MainWindow* w = fx.start();
    // The first letter of the first word is a Latin C. In Hello the letters H, e and o have
    // Cyrillic look-alikes and are replaced, while the two l have none and stay Latin, so the
    // result is a mixed word.
    const QString before = QStringLiteral("Cлово и Hello, слово! вопрос?");
    setText(w, before);
    QString caption;
    QStringList entries;
    // Confirmation is off, so no prompt answers are armed: a bar that still asked would leave
    // trigger() waiting.
    tickAllAndRun(false, &caption, &entries);
    action(w, "ReplacenotRussianMenuItem")->trigger();
    QCOMPARE(caption, QStringLiteral("Слова c иностранными символами|Замена|Всего : 2"));
    QCOMPARE(entries, (QStringList{QStringLiteral("Cлово"), QStringLiteral("Hello")}));
    QCOMPARE(text(w), QStringLiteral("Слово и Неllо, слово! вопрос?"));
    view(w)->undo();
    QCOMPARE(text(w), before);
    fx.finish();
}

void TestTextprep::nothingFoundMessages_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("document");
    QTest::addColumn<QString>("message");
    QTest::newRow("no foreign words")
        << QStringLiteral("ReplacenotRussianMenuItem") << QStringLiteral("Всё по-русски, ёлка!")
        << QStringLiteral("Cлова не найдены.");
    QTest::newRow("empty document") << QStringLiteral("ReplacenotRussianMenuItem") << QString()
                                    << QStringLiteral("Cлова не найдены.");
    // Near misses for letter-spaced words: "в и" is only two single letters, the asterisks aren't
    // letters, and the hyphen cuts "р а - з р" into two pairs. The words that are found in the
    // tests below have three letters or more.
    QTest::newRow("no spaced rows") << QStringLiteral("SearchBadWordsMenuItem")
                                    << QStringLiteral("в и слово; * * *; р а - з р")
                                    << QStringLiteral("Cлова в разрядку не найдены.");
}

void TestTextprep::nothingFoundMessages() {
    QFETCH(QString, command);
    QFETCH(QString, document);
    QFETCH(QString, message);
    WindowFixture fx;
    MainWindow* w = fx.start();
    setText(w, document);
    QString shown;
    answerMessageBox(QMessageBox::Ok, nullptr, &shown);
    // The temporary byte array lives to the end of the full expression, so its pointer is valid
    // during the lookup.
    action(w, command.toLatin1().constData())->trigger();
    QCOMPARE(shown, message);
    QCOMPARE(text(w), document);
    fx.finish();
}

void TestTextprep::promptBarAnswers_data() {
    QTest::addColumn<QString>("answers");
    QTest::addColumn<QString>("result");
    QTest::newRow("yes to all") << QStringLiteral("yyy")
                                << QStringLiteral("Это раз текст.\nЭто два текст.\nЭто три текст.");
    QTest::newRow("no, yes, no") << QStringLiteral("nyn")
                                 << QStringLiteral("Это р а з текст.\nЭто два текст.\nЭто т р и текст.");
    // Cancel ends the walk but doesn't take back what was already accepted: the first word stays
    // mended.
    QTest::newRow("cancel on the second")
        << QStringLiteral("yc") << QStringLiteral("Это раз текст.\nЭто д в а текст.\nЭто т р и текст.");
    QTest::newRow("window closed") << QStringLiteral("x")
                                   << QStringLiteral("Это р а з текст.\nЭто д в а текст.\nЭто т р и текст.");
}

void TestTextprep::promptBarAnswers() {
    QFETCH(QString, answers);
    QFETCH(QString, result);
    WindowFixture fx;
    MainWindow* w = fx.start();
    const QString before = QStringLiteral("Это р а з текст.\nЭто д в а текст.\nЭто т р и текст.");
    setText(w, before);
    QStringList asked;
    // Two stages are armed ahead of one trigger(): the words dialog comes first, then the bar asks
    // about the places, as confirmation is on.
    tickAllAndRun(true);
    answerPrompts(w, answers, &asked);
    action(w, "SearchBadWordsMenuItem")->trigger();
    QCOMPARE(text(w), result);
    // Each place was selected before the bar asked about it.
    const QStringList places{QStringLiteral("р а з"), QStringLiteral("д в а"), QStringLiteral("т р и")};
    // Equal lengths mean that every letter was used: the walk asked about the places in text order
    // and didn't stop before the answers ran out.
    QCOMPARE(asked, places.mid(0, answers.size()));
    QVERIFY(!ui<QWidget>(w, "ControlPanel")->isVisible());
    // However the walk ended, by its last answer, by cancel or by the window's close, the view has
    // to be editable again.
    QVERIFY(!view(w)->isReadOnly());
    // tickAllAndRun() ticked this box, so the command has to untick it when it is done.
    QVERIFY(!w->textprep()->wordsListForm()->ConfirmationCheckBox->isChecked());
    // All the changes of the walk are one undo step.
    view(w)->undo();
    QCOMPARE(text(w), before);
    fx.finish();
}

void TestTextprep::foreignWordsNoThenYesMendsTheSecond() {
    WindowFixture fx;
    MainWindow* w = fx.start();
    // The same word in two places is asked about twice: "n" leaves the first as it is, and "y"
    // must then mend the second, not go back to the first match.
    setText(w, QStringLiteral("Cлово и Cлово"));
    QStringList asked;
    tickAllAndRun(true);
    answerPrompts(w, QStringLiteral("ny"), &asked);
    action(w, "ReplacenotRussianMenuItem")->trigger();
    QCOMPARE(text(w), QStringLiteral("Cлово и Слово"));
    QCOMPARE(asked, (QStringList{QStringLiteral("Cлово"), QStringLiteral("Cлово")}));
    fx.finish();
}

void TestTextprep::anotherTextInTheViewEndsTheWalk() {
    WindowFixture fx;
    MainWindow* w = fx.start();
    // The first place is mended with "y"; at the second question the whole text is replaced. The
    // new text has a letter-spaced word too, which must stay unmended.
    setText(w, QStringLiteral("Это р а з текст.\nЭто д в а текст."));
    QStringList asked;
    tickAllAndRun(true);
    answerPrompts(w, QStringLiteral("yr"), &asked);
    action(w, "SearchBadWordsMenuItem")->trigger();
    // The places found in the old text are not applied to the new one.
    QCOMPARE(text(w), QStringLiteral("Другой документ: с л о в о."));
    // Both questions were asked, so the replacement arrived during the second one, not after the
    // walk had ended.
    QCOMPARE(asked.size(), 2);
    QVERIFY(!ui<QWidget>(w, "ControlPanel")->isVisible());
    QVERIFY(!view(w)->isReadOnly());
    fx.finish();
}

// The macro supplies main() with a QApplication, which widgets need. The moc file is included
// below it because a Q_OBJECT class defined in a .cpp has no header through which its meta-object
// code could be built.
QTEST_MAIN(TestTextprep)
#include "test_textprep.moc"

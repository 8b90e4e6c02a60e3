// The main window: its commands, start-up state, page switch and shut-down.
#include "gui_test_support.h"

#include "app/program_folder.h"
#include "dialogs/settings_dialog.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

using akc::test::action;
using akc::test::answerFileDialog;
using akc::test::answerMessageBox;
using akc::test::ui;
using akc::test::WindowFixture;

// Runs the real main window as a user would, through its widgets, actions and keys, and checks
// what shows, what the document holds and what lands on disk. Each test makes its own
// WindowFixture; start() yields a window and finish() ends that run, so a further start() shows
// what was kept. Widgets and actions are found by object name, which makes those names part of the
// contract. Replies to message boxes and file dialogs are set up before the step that opens them,
// because that step may not return until the dialog is closed. Text is compared twice where it
// matters: in the view, with "\n", and in the document model, with "\r\n".
class TestMainWindow : public QObject {
    Q_OBJECT
private slots:
    void everyCommandExistsWithItsCaptionAndShortcut();
    void startStateOfTheControls();
    void checkItemsOfTheSettingsMenuToggle();
    void lastFileIsReopenedWhenTheSettingsSaySo();
    void pageSwitchMovesTheDocumentBothWays();
    void f3OnTheDocumentPageChangesNothing();
    void answeringNoToCloseKeepsEverything();
    void historyIsWrittenAtCloseAndReadAtTheNextStart();
    void standardButtonsSpeakRussian();
    void deleteAllAsksAndDisablesSave();
    void historyLivesBesideTheSettingsWhateverTheStartFolder();
    void settingsLiveInTheUserConfigFolderUnlessACopyIsBesideTheProgram();
    void pauseAndStopWaitForReading();
    void installedProgramFindsItsDictionaryInTheDataFolder();
};

// Works from a table: each name is looked up among the window's descendants and its caption and
// key are compared exactly, mnemonic ampersands and double spaces included. A changed caption
// therefore has to be changed here too.
void TestMainWindow::everyCommandExistsWithItsCaptionAndShortcut() {
    WindowFixture fx;
    MainWindow* w = fx.start(false);
    struct Row {
        const char* name;
        const char* caption;
        // An empty key is a demand as well: the action must then have no shortcut.
        QKeySequence key;
    };
    // Some rows share a key, such as DeleteAllMenuItem and ActionDeleteAll with Ctrl+N. That does
    // not clash with the uniqueness check at the end, which looks only at actions added to the
    // window itself.
    const Row rows[] = {
        {"OpenFileMenuItem", "Открыть", {}},
        {"FileHistoryMenuItem", "Список файлов", {}},
        {"SaveFileMenuItem", "Сохранить", {}},
        {"SaveAsFileMenuItem", "Сохранить как...", {}},
        {"AudioMenuItem", "Запись аудиофайлов", {}},
        {"CloseMenuItem", "Выход", QKeySequence(Qt::ALT | Qt::Key_X)},
        {"SearchMenuItem", "&Найти ...", QKeySequence(Qt::CTRL | Qt::Key_F)},
        {"ReplaceMenuItem", "Поиск/замена", {}},
        {"MenuFindnotRussian", "Поиск иностранных слов", {}},
        {"ReplacenotRussianMenuItem", "Поиск слов не русского алфавита", {}},
        {"SearchBadWordsMenuItem", "Поиск текста в разрядку", {}},
        {"SpaceReplaceMenuItem", "Заменить неразрывные пробелы", {}},
        {"UndoMenuItem", "Отменит&ь", QKeySequence(Qt::CTRL | Qt::Key_Z)},
        {"SelectTextMenuItem", "Выделить всё", {}},
        {"OpenOmographMenuItem", "Открыть список омографов", {}},
        {"HomographLoadMenuItem", "Загрузить найденные омографы", {}},
        {"HomographSaveMenuItem", "Сохранить найденные омографы", {}},
        {"OmographImportMenuItem", "Импорт из txt-файла (программа Balabolka)", {}},
        {"AllHomographsSearchMenuItem", "Поиск всех омографов", {}},
        {"TwoPassHomographSearchMenuItem", "Поиск необработанных омографов (в 2 прохода)", {}},
        {"HomographSearchMenuItem", "Поиск необработанных омографов (в 1 проход)", {}},
        {"DeleteHomographsMenuItem", "Удалить обработанные омографы из списка", {}},
        {"FilterMenuItem", "Фильтр", QKeySequence(Qt::ALT | Qt::Key_F)},
        {"NameListMenuItem", "Список названий, имен и аббревиатур", {}},
        {"ContentsMenuItem", "Разбить файл на части по оглавлению", {}},
        {"NotesMenuItem", "Вставка примечаний в текст", {}},
        {"AbzacMenuItem", "Отделить абзацы пустой строкой", {}},
        {"NoWrapMenuItem", "Удалить перенос слов в тексте", {}},
        {"SeparateParagraphMenuItem", "Отделить абзац паузой", {}},
        {"RedLinePacketMenuItem", "Отделить абзац паузой  (пакетный режим)", {}},
        {"IndexDicMenuItem", "Индексация PLS-словарей", {}},
        {"LoadIndexPLSMenuItem", "Загрузить индексацию PLS-словарей", {}},
        {"SaveIndexPLSMenuItem", "Сохранить индексацию PLS-словарей", {}},
        {"LoadListPLSMenuItem", "Загрузить список словарей PLS", {}},
        {"SaveListPLSMenuItem", "Сохранить список словарей PLS", {}},
        {"ReplacePLSWordsMenuItem", "Замена слов на фонемы (открытый файл)", {}},
        {"SplitTextMenuItem", "Замена слов на фонемы (пакетный режим без разбивки)", {}},
        {"BatchSplitTextMenuItem", "Замена слов на фонемы (пакетный режим)", {}},
        {"OptionsMenuItem", "Настройки", {}},
        {"AutoloadIndexMenuItem", "Автозагрузка PLS словарей", {}},
        {"AutoNextMenuItem", "Автоматический переход при замене", {}},
        {"HomographSaveReplaceTypeMenuItem", "Сохранять тип замены омографов", {}},
        {"PatternMenuItem", "Шаблон поиска омографов", {}},
        {"LowerCaseMenuItem", "Изменить прописные буквы на строчные", {}},
        {"CodingMenuItem", "Неопределена", {}},
        {"AboutMenuItem", "О программе", {}},
        {"SelectAllTextMenuItem", "Выделить всё", {}},
        {"ShowHomographsMenuItem", "Показать омографы", {}},
        {"CopyToClipboardSelectedText", "Скопировать в буфер обмена", {}},
        {"CopyFromClipboard", "Вставить из буфера обмена", {}},
        {"DeleteAllMenuItem", "Удалить всё", QKeySequence(Qt::CTRL | Qt::Key_N)},
        {"SearchPopupMenuItem", "Показать в тексте", {}},
        {"CopyPhraseToClipboardMenuItem", "Скопировать в буфер обмена", {}},
        {"ActionDeleteAll", "Удалить всё", QKeySequence(Qt::CTRL | Qt::Key_N)},
        {"ActionFilterPrior", "", QKeySequence(Qt::Key_F2)},
        {"ActionFilterNext", "", QKeySequence(Qt::Key_F4)},
        {"ActionReplace", "", QKeySequence(Qt::Key_F3)},
        {"ActionDBGridPageUp", "", QKeySequence(Qt::CTRL | Qt::Key_Space)},
        {"ActionDBGridPageDown", "", QKeySequence(Qt::ALT | Qt::Key_Space)},
        {"EditCopyAction", "Копиров&ать", QKeySequence(Qt::CTRL | Qt::Key_C)},
        {"EditPasteAction", "&Вставить", QKeySequence(Qt::CTRL | Qt::Key_V)},
        {"SearchFindAction", "&Найти ...", QKeySequence(Qt::CTRL | Qt::Key_F)},
        {"EditUndoAction", "Отменит&ь", QKeySequence(Qt::CTRL | Qt::Key_Z)},
        {"ReadWordsAction", "", QKeySequence(Qt::Key_F5)},
        {"PauseButtonAction", "", {}},
        {"StopButtonAction", "", {}},
        {"ResumeButtonAction", "", {}},
    };
    for (const Row& r : rows) {
        auto* a = w->findChild<QAction*>(QString::fromLatin1(r.name));
        // A failed check returns from the test at once, so the lines below never use a null
        // action. The name is the message, since the loop would otherwise not tell which row
        // failed.
        QVERIFY2(a, r.name);
        QCOMPARE(a->text(), QString::fromUtf8(r.caption));
        QCOMPARE(a->shortcut(), r.key);
    }
    // Hidden rows stay hidden and disabled.
    for (const char* name : {"MenuFindnotRussian", "SpaceReplaceMenuItem", "SplitTextMenuItem"}) {
        // No null check is needed: all three names are also rows of the table, so the loop above
        // has already found them.
        auto* a = w->findChild<QAction*>(QString::fromLatin1(name));
        QVERIFY(!a->isVisible());
        QVERIFY(!a->isEnabled());
    }
    // A key belongs to one action only, or Qt would call it ambiguous and run none.
    QMap<QKeySequence, QString> owners;
    // QWidget::actions() gives only the actions added to the window with addAction(), not those
    // living merely in menus. Of two rows with one key, at most one may be in this list.
    for (QAction* a : w->actions()) {
        if (a->shortcut().isEmpty())
            continue;
        // The name reported is the second holder of the key; the first one is the value already
        // stored in the map.
        QVERIFY2(!owners.contains(a->shortcut()), qPrintable(a->objectName()));
        owners[a->shortcut()] = a->objectName();
    }
}

void TestMainWindow::startStateOfTheControls() {
    WindowFixture fx;
    MainWindow* w = fx.start();
    QCOMPARE(w->windowTitle(), QStringLiteral("Акцентум"));
    // The variant box belongs to work on the homographs page, and the window opens on the document
    // page. pageSwitchMovesTheDocumentBothWays checks that it follows the page.
    QVERIFY(!ui<QComboBox>(w, "variantComboBox")->isEnabled());
    // The dictionary loaded at the first showing has enabled the replace button.
    QVERIFY(ui<QPushButton>(ui<QWidget>(w, "replaceStrip"), "ReplaceButton")->isEnabled());
    QVERIFY(!ui<QCheckBox>(w, "SelectAllFilteredCheckBox")->isEnabled());
    QVERIFY(!action(w, "SaveFileMenuItem")->isEnabled());
    QVERIFY(!action(w, "FileHistoryMenuItem")->isEnabled());
    QVERIFY(!ui<QWidget>(w, "ControlPanel")->isVisible());
    QVERIFY(!ui<QLineEdit>(w, "LinuxSearch")->isVisible());
    QVERIFY(!ui<QToolButton>(w, "ToolButtonStop")->isEnabled());
    QVERIFY(!ui<QToolButton>(w, "ToolButtonPause")->isEnabled());
    QVERIFY(!action(w, "CodingMenuItem")->isEnabled());
    QVERIFY(!action(w, "FilterMenuItem")->isChecked());
    // The activation refresh writes the rate label when the engine has voices.
    if (ui<QComboBox>(w, "TTSVoiceComboBox")->count() > 0)
        QCOMPARE(ui<QLabel>(w, "SpeedLabel")->text(), QStringLiteral("Скорость чтения: 0"));
    else
        QVERIFY(ui<QLabel>(w, "SpeedLabel")->text().isEmpty());
    QCOMPARE(ui<QTabWidget>(w, "pageControl")->currentWidget(), ui<QWidget>(w, "textPage"));
    // The tab order matters beyond the captions: pauseAndStopWaitForReading switches pages by the
    // indexes 0 and 1.
    QCOMPARE(ui<QTabWidget>(w, "pageControl")->tabText(0), QStringLiteral("Файл"));
    QCOMPARE(ui<QTabWidget>(w, "pageControl")->tabText(1), QStringLiteral("Омографы"));
    // The filter panel and the frequency column open hidden.
    ui<QTabWidget>(w, "pageControl")->setCurrentWidget(ui<QWidget>(w, "homographsPage"));
    // A widget on a page that is not current is never visible, so the page has to be switched
    // first for this check to say anything about the panel itself.
    QVERIFY(!ui<QWidget>(w, "filterPanel")->isVisible());
    QVERIFY(ui<QTableView>(w, "recordGrid")->isColumnHidden(0));
    // The header is asked of the model, whose column numbers do not shift when the grid hides
    // column 0.
    QCOMPARE(ui<QTableView>(w, "recordGrid")->model()->headerData(3, Qt::Horizontal).toString(),
             QStringLiteral("Фраза"));
    // The variants are stressed: the list draws them in the grid's face, which shows U+0301.
    QCOMPARE(ui<QListWidget>(w, "OmographList")->font().family(),
             ui<QTableView>(w, "recordGrid")->font().family());
}

// Uses two runs. The three items start off; the first run leaves them on, off and on, and the
// second run must show just that pattern. The item switched twice shows that the last state is
// kept, not the mere fact of a click.
void TestMainWindow::checkItemsOfTheSettingsMenuToggle() {
    WindowFixture fx;
    {
        MainWindow* w = fx.start();
        for (QAction* a : {action(w, "AutoloadIndexMenuItem"), action(w, "AutoNextMenuItem"),
                           action(w, "HomographSaveReplaceTypeMenuItem")}) {
            QVERIFY(a->isEnabled());
            QVERIFY(!a->isChecked());
            a->trigger();
            QVERIFY(a->isChecked());
        }
        action(w, "AutoNextMenuItem")->trigger(); // and off again
        // The window pointer belongs to this run, so the block ends here and the next run fetches
        // a new one.
        fx.finish();
    }
    QVERIFY(QFile::exists(akc::gui::settingsFilePath()));
    MainWindow* w = fx.start();
    QVERIFY(action(w, "AutoloadIndexMenuItem")->isChecked());
    QVERIFY(!action(w, "AutoNextMenuItem")->isChecked());
    QVERIFY(action(w, "HomographSaveReplaceTypeMenuItem")->isChecked());
}

// Uses three runs: the first opens a book with the option on, the second finds it open again and
// turns the option off, the third must start empty.
void TestMainWindow::lastFileIsReopenedWhenTheSettingsSaySo() {
    WindowFixture fx;
    const QString book = fx.write(QStringLiteral("book.txt"), "Книга.");
    {
        MainWindow* w = fx.start();
        // The default dictionary of the program folder is loaded when the window shows.
        QVERIFY(w->homographs()->dictionary().entryCount() > 500);
        QVERIFY(action(w, "OptionsMenuItem")->isEnabled());
        QVERIFY(action(w, "PatternMenuItem")->isEnabled());
        QVERIFY(action(w, "AboutMenuItem")->isEnabled());
        w->options().change([](akc::ProgramOptions& o) { o.autoloadLastFile = true; });
        // The reply has to be ready before the trigger, because the file dialog is answered while
        // the command is still running.
        akc::test::answerFileDialog(book);
        action(w, "OpenFileMenuItem")->trigger();
        fx.finish();
    }
    {
        MainWindow* w = fx.start();
        QCOMPARE(ui<QPlainTextEdit>(w, "ViewText")->toPlainText(), QStringLiteral("Книга."));
        QCOMPARE(w->windowTitle(), QStringLiteral("Акцентум (book.txt)"));
        // Switched off: closing forgets the name, so the next start opens nothing.
        w->options().change([](akc::ProgramOptions& o) { o.autoloadLastFile = false; });
        fx.finish();
    }
    MainWindow* w = fx.start();
    QVERIFY(ui<QPlainTextEdit>(w, "ViewText")->toPlainText().isEmpty());
    // An empty view alone could also mean that opening failed; the empty name shows that there was
    // nothing to reopen.
    QVERIFY(w->options().reopenFileName().isEmpty());
}

// Follows one text through both directions: typed in the view and carried to the model, then
// replaced in the model and carried to the view, with the line ends converted each way.
void TestMainWindow::pageSwitchMovesTheDocumentBothWays() {
    WindowFixture fx;
    MainWindow* w = fx.start();
    // The model keeps "\r\n" while the view counts a line break as one character, so this text is
    // 14 characters long in the model and 13 in the view. Positions cannot be passed between them
    // unchanged.
    w->document()->view().model().setText("первая\r\nвторая");
    ui<QPlainTextEdit>(w, "ViewText")->setFocus();
    // Without this the typed words would not be sure to land after the last word, where the
    // comparisons expect them.
    ui<QPlainTextEdit>(w, "ViewText")->moveCursor(QTextCursor::End);
    akc::test::typeText(ui<QPlainTextEdit>(w, "ViewText"), QStringLiteral(" строка"));
    QCOMPARE(ui<QPlainTextEdit>(w, "ViewText")->toPlainText(), QStringLiteral("первая\nвторая строка"));

    action(w, "ShowHomographsMenuItem")->trigger();
    QCOMPARE(ui<QTabWidget>(w, "pageControl")->currentWidget(), ui<QWidget>(w, "homographsPage"));
    // The typed words have reached the model by now, and the break is still "\r\n" although the
    // view gave "\n".
    QCOMPARE(w->document()->view().model().text(), std::string("первая\r\nвторая строка"));
    QVERIFY(ui<QComboBox>(w, "variantComboBox")->isEnabled());
    QVERIFY(!ui<QPushButton>(w, "SaveAudioButton")->isVisible());
    QVERIFY(!ui<QToolBar>(w, "stopToolBar")->isVisible());

    // A command on the homograph page edits the one document; the view shows it.
    w->document()->view().model().replaceWholeText("пе́рвая\r\nвторая строка\r\n");
    ui<QTabWidget>(w, "pageControl")->setCurrentWidget(ui<QWidget>(w, "textPage"));
    // The closing "\r\n" shows as a final "\n", that is, as an empty last line.
    QCOMPARE(ui<QPlainTextEdit>(w, "ViewText")->toPlainText(), QStringLiteral("пе́рвая\nвторая строка\n"));
    QVERIFY(!ui<QComboBox>(w, "variantComboBox")->isEnabled());
    QVERIFY(ui<QPushButton>(w, "SaveAudioButton")->isVisible());
    QVERIFY(ui<QToolBar>(w, "stopToolBar")->isVisible());
    // ... as one step that undo takes back.
    ui<QPlainTextEdit>(w, "ViewText")->undo();
    // One undo removes the stress mark and the closing break together, yet leaves the typed "
    // строка" alone. Had the switch reset the view's text, the undo history would have been lost.
    QCOMPARE(ui<QPlainTextEdit>(w, "ViewText")->toPlainText(), QStringLiteral("первая\nвторая строка"));
}

// F3 is the key of ActionReplace, and the text holds a word that could be taken for a homograph.
// On the document page the key must leave the text, the selection and the page as they are.
void TestMainWindow::f3OnTheDocumentPageChangesNothing() {
    WindowFixture fx;
    MainWindow* w = fx.start();
    w->document()->view().model().setText("за́мок и замок\r\nвторая");
    ui<QPlainTextEdit>(w, "ViewText")->setFocus();
    QTextCursor c = ui<QPlainTextEdit>(w, "ViewText")->textCursor();
    // The stress mark is a character of its own: з is 0, а is 1, the mark is 2, so positions 3 to
    // 6 select "мок" in the first word.
    c.setPosition(3);
    c.setPosition(6, QTextCursor::KeepAnchor);
    // textCursor() returns a copy, so the selection takes effect only when it is set back.
    ui<QPlainTextEdit>(w, "ViewText")->setTextCursor(c);
    QTest::keyClick(ui<QPlainTextEdit>(w, "ViewText"), Qt::Key_F3);
    QCOMPARE(ui<QPlainTextEdit>(w, "ViewText")->toPlainText(), QStringLiteral("за́мок и замок\nвторая"));
    QCOMPARE(ui<QPlainTextEdit>(w, "ViewText")->textCursor().selectionStart(), 3);
    QCOMPARE(ui<QPlainTextEdit>(w, "ViewText")->textCursor().selectionEnd(), 6);
    QCOMPARE(ui<QTabWidget>(w, "pageControl")->currentWidget(), ui<QWidget>(w, "textPage"));
}

void TestMainWindow::answeringNoToCloseKeepsEverything() {
    WindowFixture fx;
    MainWindow* w = fx.start();
    const QString file = fx.write(QStringLiteral("book.txt"), "Текст книги.\r\n");
    // Loads the file directly, without a dialog. The file ends with a line break, but the checks
    // below expect neither the view nor the model to hold it.
    w->FilePrepare(file);
    // The status and the recent list are saved after loading and before the close request, so any
    // change found later comes from the refused close.
    const QString status = w->statusText();
    const std::vector<std::string> recent = w->document()->recentFiles().items();

    QString title, text;
    answerMessageBox(QMessageBox::No, &title, &text);
    QTest::keyClick(w, Qt::Key_X, Qt::AltModifier);
    // The comparison is retried while events run, because the question may come up only after the
    // key press has returned.
    QTRY_COMPARE(text, QStringLiteral("Завершить работу?"));
    QCOMPARE(title, QStringLiteral("Акцентум"));
    QVERIFY(w->isVisible());
    QCOMPARE(ui<QPlainTextEdit>(w, "ViewText")->toPlainText(), QStringLiteral("Текст книги."));
    QCOMPARE(w->document()->view().model().text(), std::string("Текст книги."));
    QCOMPARE(w->statusText(), status);
    QCOMPARE(w->document()->recentFiles().items(), recent);
    // The history is written on a real close only, so a refused one must leave no file.
    QVERIFY(!QFile::exists(fx.config(QStringLiteral("History.ini"))));
}

// Opens a and then b, reads the history file by itself, then starts again and opens the older book
// from the menu.
void TestMainWindow::historyIsWrittenAtCloseAndReadAtTheNextStart() {
    WindowFixture fx;
    const QString a = fx.write(QStringLiteral("a.txt"), "Первая книга.");
    const QString b = fx.write(QStringLiteral("b.txt"), "Вторая книга.");
    {
        MainWindow* w = fx.start();
        akc::test::answerFileDialog(a);
        action(w, "OpenFileMenuItem")->trigger();
        akc::test::answerFileDialog(b);
        action(w, "OpenFileMenuItem")->trigger();
        QCOMPARE(w->windowTitle(), QStringLiteral("Акцентум (b.txt)"));
        fx.finish();
    }
    // Reading the file with a separate QSettings checks the stored layout, section Files with keys
    // Item_0, Item_1, and not just that the program can read back its own output.
    QSettings ini(fx.config(QStringLiteral("History.ini")), QSettings::IniFormat);
    // The newest file comes first: b was opened last and so has number 0.
    QCOMPARE(ini.value(QStringLiteral("Files/Item_0")).toString(), b);
    QCOMPARE(ini.value(QStringLiteral("Files/Item_1")).toString(), a);

    MainWindow* w = fx.start();
    QVERIFY(action(w, "FileHistoryMenuItem")->isEnabled());
    const QList<QAction*> items = ui<QMenu>(w, "FileHistoryMenu")->actions();
    QCOMPARE(items.size(), 2);
    QCOMPARE(items[0]->text(), b);
    // The menu keeps the order of the file, so entry 1 is a. It opens straight from its stored
    // path, with no file dialog to answer.
    items[1]->trigger();
    QCOMPARE(ui<QPlainTextEdit>(w, "ViewText")->toPlainText(), QStringLiteral("Первая книга."));
    QCOMPARE(w->windowTitle(), QStringLiteral("Акцентум (a.txt)"));
}

void TestMainWindow::standardButtonsSpeakRussian() {
    WindowFixture fx;
    MainWindow* w = fx.start();
    QString yes, no;
    // The captions are copied while the box is open, since its buttons cannot be relied on
    // afterwards. Clicking No comes last because it closes the box, and it also keeps the window
    // open.
    akc::test::onNextModal<QMessageBox>([&](QMessageBox* box) {
        yes = box->button(QMessageBox::Yes)->text();
        no = box->button(QMessageBox::No)->text();
        box->button(QMessageBox::No)->click();
    });
    w->close();
    // Waiting for the second caption is enough: the first is stored before it.
    QTRY_VERIFY(!no.isEmpty());
    // The mnemonic ampersand is dropped before comparing, so "&Да" and "Да" both pass.
    QCOMPARE(yes.remove(u'&'), QStringLiteral("Да"));
    QCOMPARE(no.remove(u'&'), QStringLiteral("Нет"));
}

// Asks twice with Ctrl+N: No must keep the text and the Save command, Yes must clear both the view
// and the model and disable Save.
void TestMainWindow::deleteAllAsksAndDisablesSave() {
    WindowFixture fx;
    MainWindow* w = fx.start();
    w->document()->view().model().setText("текст");
    // Save is switched on by hand so that both answers have something to show: it must survive No
    // and be switched off by Yes.
    action(w, "SaveFileMenuItem")->setEnabled(true);
    ui<QPlainTextEdit>(w, "ViewText")->setFocus();
    QString first;
    answerMessageBox(QMessageBox::No, nullptr, &first);
    QTest::keyClick(ui<QPlainTextEdit>(w, "ViewText"), Qt::Key_N, Qt::ControlModifier);
    QCOMPARE(first, QStringLiteral("Удалить?"));
    QCOMPARE(ui<QPlainTextEdit>(w, "ViewText")->toPlainText(), QStringLiteral("текст"));
    QVERIFY(action(w, "SaveFileMenuItem")->isEnabled());

    w->activateWindow();
    // Shortcuts work only in the active window, and the message box has just taken that place.
    // Without the wait the second key press could go unheard.
    QVERIFY(QTest::qWaitForWindowActive(w));
    QString text;
    answerMessageBox(QMessageBox::Yes, nullptr, &text);
    QTest::keyClick(ui<QPlainTextEdit>(w, "ViewText"), Qt::Key_N, Qt::ControlModifier);
    QCOMPARE(text, QStringLiteral("Удалить?"));
    QVERIFY(ui<QPlainTextEdit>(w, "ViewText")->toPlainText().isEmpty());
    QVERIFY(w->document()->view().model().text().empty());
    QVERIFY(!action(w, "SaveFileMenuItem")->isEnabled());
}

// Started from another folder each time, the program keeps one list.
void TestMainWindow::historyLivesBesideTheSettingsWhateverTheStartFolder() {
    WindowFixture fx;
    const QString book = fx.write(QStringLiteral("book.txt"), "Книга.");
    QTemporaryDir elsewhere;
    // This changes the folder of the whole process, so a history path relative to the current
    // folder would end up in here and be caught below.
    QDir::setCurrent(elsewhere.path());
    {
        MainWindow* w = fx.start();
        akc::test::answerFileDialog(book);
        action(w, "OpenFileMenuItem")->trigger();
        fx.finish();
    }
    QCOMPARE(QFileInfo(akc::gui::historyFilePath()).absolutePath(),
             QFileInfo(akc::gui::settingsFilePath()).absolutePath());
    QVERIFY(QFile::exists(fx.config(QStringLiteral("History.ini"))));
    QVERIFY(!QFile::exists(QDir(elsewhere.path()).filePath(QStringLiteral("History.ini"))));

    QTemporaryDir another;
    // A second, different folder: the list can be found again only if its path does not depend on
    // where the program starts.
    QDir::setCurrent(another.path());
    MainWindow* w = fx.start();
    QVERIFY(action(w, "FileHistoryMenuItem")->isEnabled());
    const QList<QAction*> items = ui<QMenu>(w, "FileHistoryMenu")->actions();
    QCOMPARE(items.size(), 1);
    QCOMPARE(items[0]->text(), book);
}

// The program folder can be written (a program installed into ~/.local/bin): the
// settings and the recent list still go to the user's configuration folder. A settings
// file put beside the program (a portable copy) is read and written there instead.
void TestMainWindow::settingsLiveInTheUserConfigFolderUnlessACopyIsBesideTheProgram() {
    WindowFixture fx;
    const QString book = fx.write(QStringLiteral("book.txt"), "Книга.");
    // The settings file is named after the running executable with its suffix kept, so app gives
    // app.xml and app.exe gives app.exe.xml. Here that executable is the test itself.
    const QString exe =
        QFileInfo(QCoreApplication::applicationFilePath()).fileName() + QStringLiteral(".xml");
    {
        MainWindow* w = fx.start();
        akc::test::answerFileDialog(book);
        action(w, "OpenFileMenuItem")->trigger();
        // Switches an item that is off by default, which gives the settings file a value the next
        // run can recognise.
        action(w, "AutoNextMenuItem")->trigger();
        fx.finish();
    }
    QCOMPARE(akc::gui::settingsFilePath(), fx.config(exe));
    QVERIFY(QFile::exists(fx.config(exe)));
    QVERIFY(QFile::exists(fx.config(QStringLiteral("History.ini"))));
    QVERIFY(!QFile::exists(fx.path(exe)));
    QVERIFY(!QFile::exists(fx.path(QStringLiteral("History.ini"))));

    // The portable copy: what it says is read, and the changes stay in it.
    QVERIFY(QFile::copy(fx.config(exe), fx.path(exe)));
    QVERIFY(QFile::remove(fx.config(exe)));
    // The old list is removed too, or the single entry counted at the end could have come from the
    // first run.
    QVERIFY(QFile::remove(fx.config(QStringLiteral("History.ini"))));
    {
        MainWindow* w = fx.start();
        QVERIFY(action(w, "AutoNextMenuItem")->isChecked());
        // Switched off again so that the third run can tell a saved change from the value that was
        // copied.
        action(w, "AutoNextMenuItem")->trigger();
        akc::test::answerFileDialog(book);
        action(w, "OpenFileMenuItem")->trigger();
        fx.finish();
    }
    QCOMPARE(akc::gui::settingsFilePath(), fx.path(exe));
    QVERIFY(!QFile::exists(fx.config(exe)));
    QVERIFY(QFile::exists(fx.path(QStringLiteral("History.ini"))));
    MainWindow* w = fx.start();
    QVERIFY(!action(w, "AutoNextMenuItem")->isChecked());
    // The third run finds the one book in the list kept beside the program.
    QCOMPARE(w->document()->recentFiles().items().size(), std::size_t{1});
}

namespace {
// How much an icon covers and darkens, its transparent parts aside.
double inkOf(const QIcon& icon, QIcon::Mode mode) {
    // If the icon cannot give a picture, the image has no rows and the result is 0.
    const QImage image = icon.pixmap(32, mode).toImage();
    double ink = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // An opaque black pixel adds 1, an opaque white or fully transparent one adds 0, and a
            // half-transparent mid-grey about 0.25. Fading and lightening therefore both lower the
            // sum.
            ink += c.alphaF() * (1 - c.lightnessF());
        }
    return ink;
}
} // namespace

// Idle reading: Pause and Stop, and the tool-bar actions that carry them (the bar's
// overflow menu shows those), are disabled on both pages, and look it; Play and
// read-from-start are ready.
void TestMainWindow::pauseAndStopWaitForReading() {
    WindowFixture fx;
    MainWindow* w = fx.start();
    auto* pages = ui<QTabWidget>(w, "pageControl");
    // Goes to the homographs page and back, so the states checked below are those left by two page
    // switches and not just those of the start.
    pages->setCurrentIndex(1);
    pages->setCurrentIndex(0);
    for (const char* name : {"ToolButtonStop", "ToolButtonPause"}) {
        auto* button = ui<QToolButton>(w, name);
        QVERIFY2(!button->isEnabled(), name);
        auto* bar = qobject_cast<QToolBar*>(button->parentWidget());
        QVERIFY(bar);
        // The button and the action that holds it in the bar have separate enabled states, so the
        // action is looked up through its widget and checked as well.
        for (QAction* a : bar->actions())
            if (bar->widgetForAction(a) == button)
                QVERIFY2(!a->isEnabled(), name);
        // The disabled picture must hold less than half the ink: with 200 for the normal one,
        // anything under 100 passes. The strict comparison also fails for an empty icon, as 0 is
        // not less than 0.
        QVERIFY2(inkOf(button->icon(), QIcon::Disabled) < 0.5 * inkOf(button->icon(), QIcon::Normal), name);
    }
    for (const char* name : {"ToolButtonOnTop", "ToolButtonPlay"})
        QVERIFY2(ui<QToolButton>(w, name)->isEnabled(), name);
    QVERIFY(ui<QToolButton>(w, "ToolButtonPlay")->isVisible());
}

// An installed program: the executable in <prefix>/bin, its data in
// <prefix>/share/akcentum. The dictionary and the settings dialog's list come from there.
void TestMainWindow::installedProgramFindsItsDictionaryInTheDataFolder() {
    WindowFixture fx;
    QDir prefix(fx.path(QStringLiteral("prefix")));
    QVERIFY(prefix.mkpath(QStringLiteral("bin")));
    // Both folders must exist first: QFile::copy does not create them.
    QVERIFY(prefix.mkpath(QStringLiteral("share/akcentum")));
    QVERIFY(QFile::copy(QStringLiteral(AKC_BIN_DIR "/all_omographs.hmg"),
                        prefix.filePath(QStringLiteral("share/akcentum/all_omographs.hmg"))));
    // Set before the window starts, so that the dictionary loaded at the first showing is looked
    // for under this prefix.
    qputenv("AKCENTUM_PROGRAM_DIR", prefix.filePath(QStringLiteral("bin")).toUtf8());
    // The program folder is bin, but the data folder is found next to it under share. The closing
    // slash is part of the expected value.
    QCOMPARE(akc::gui::dataFolder(), prefix.filePath(QStringLiteral("share/akcentum/")));

    MainWindow* w = fx.start();
    QVERIFY(w->homographs()->dictionary().entryCount() > 500);
    QVERIFY(ui<QPushButton>(ui<QWidget>(w, "replaceStrip"), "ReplaceButton")->isEnabled());
    w->settingsDialog->show();
    // The list holds bare file names, so an exact match on the name without its folder must find
    // the entry.
    QVERIFY(!w->settingsDialog->dictionaryFileList
                 ->findItems(QStringLiteral("all_omographs.hmg"), Qt::MatchExactly)
                 .isEmpty());
    w->settingsDialog->hide();
}

// Supplies main() with the application object that widgets need. The moc file is included below
// because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(TestMainWindow)
#include "test_mainwindow.moc"

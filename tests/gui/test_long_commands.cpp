// A long command and the user at the same time: the homograph search and the
// replacement in mode "все" over a generated book big enough to run for a while,
// while the user types, switches pages, starts a clean-up, saves or quits. No
// edit may vanish and no command may work on a text that changes under it.
#include "gui_test_support.h"

#include "dialogs/settings_dialog.h"
#include "lexicons/lexicons_controller.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>

using akc::test::action;
using akc::test::answerFileDialog;
using akc::test::answerMessageBox;
using akc::test::typeText;
using akc::test::ui;
using akc::test::WindowFixture;

namespace {

constexpr int kParagraphs = 4000;
const QString kDictionary = QStringLiteral("test_omographs.hmg");
const QString kStressed = QStringLiteral("замо́к");

QByteArray dictionary() {
    QFile f(QStringLiteral(AKC_TEST_DATA_DIR "/homographs_gui/test_omographs.hmg"));
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// One homograph a paragraph, each paragraph different, so that every record is
// found and replaced.
QByteArray bigBook() {
    QByteArray text;
    for (int i = 0; i < kParagraphs; ++i) {
        if (i)
            text += "\r\n";
        text += "Он открыл замок ключом номер " + QByteArray::number(i) + " и вошёл.";
    }
    return text;
}

void activate(MainWindow* w) {
    for (int i = 0; i < 200 && QApplication::activeWindow() != w; ++i) {
        w->activateWindow();
        QTest::qWait(10);
    }
}

QPlainTextEdit* view(MainWindow* w) {
    return ui<QPlainTextEdit>(w, "ViewText");
}

// The window's long command has ended (its stop button is hidden again).
void waitIdle(MainWindow* w) {
    const QWidget* stop = ui<QWidget>(w, "StopWorkButton");
    QTRY_VERIFY_WITH_TIMEOUT(!stop->isVisibleTo(w), 300000);
}

// A click on a page's tab, as the user switches pages.
void clickTab(MainWindow* w, int index) {
    QTabBar* bar = ui<QTabWidget>(w, "pageControl")->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
}

// Types into the text view; true when the view took the typing.
bool typeInView(MainWindow* w, const QString& text) {
    const QString before = view(w)->toPlainText();
    view(w)->setFocus();
    typeText(view(w), text);
    return view(w)->toPlainText() != before;
}

MainWindow* openBigBook(WindowFixture& fx) {
    fx.write(kDictionary, dictionary());
    MainWindow* w = fx.start(false);
    w->options().change([](akc::ProgramOptions& o) { o.dictionaryFile = kDictionary.toStdString(); });
    w->show();
    activate(w);
    answerFileDialog(fx.write(QStringLiteral("big.txt"), bigBook()));
    action(w, "OpenFileMenuItem")->trigger();
    activate(w);
    return w;
}

// Searched, one homograph shown, its second variant chosen, mode "все": F3 then
// replaces every замок of the book.
void prepareReplacement(MainWindow* w) {
    action(w, "AllHomographsSearchMenuItem")->trigger();
    waitIdle(w);
    activate(w);
    auto* box = ui<QComboBox>(w, "variantComboBox");
    box->setFocus();
    box->lineEdit()->clear();
    typeText(box->lineEdit(), QStringLiteral("замок"));
    QTRY_COMPARE(ui<QTableView>(w, "recordGrid")->model()->rowCount(), kParagraphs);
    auto* variants = ui<QListWidget>(w, "OmographList");
    variants->setFocus(); // the search box has taken its text
    const QList<QListWidgetItem*> stressed = variants->findItems(kStressed, Qt::MatchExactly);
    QCOMPARE(stressed.size(), 1);
    variants->setCurrentItem(stressed.first());
    QTest::mouseClick(ui<QButtonGroup>(w, "ReplaceRadioButtons")->button(3), Qt::LeftButton);
}

// Presses F3 in the grid with during() queued to run as soon as the window
// handles events again, that is while the replacement runs.
void replaceWhile(MainWindow* w, const std::function<void()>& during) {
    bool ran = false;
    bool running = false;
    QTimer::singleShot(0, w, [&] {
        running = ui<QWidget>(w, "StopWorkButton")->isVisibleTo(w);
        during();
        ran = true;
    });
    activate(w);
    ui<QTableView>(w, "recordGrid")->setFocus();
    QTest::keyClick(ui<QTableView>(w, "recordGrid"), Qt::Key_F3);
    QTRY_VERIFY_WITH_TIMEOUT(ran, 300000);
    QVERIFY2(running, "the replacement had ended before the user acted");
    waitIdle(w);
}

int stressedCount(const QString& text) {
    return int(text.count(kStressed));
}

} // namespace

class TestLongCommands : public QObject {
    Q_OBJECT
private slots:
    void pageSwitchAndTypingDuringReplacementThenSave_data();
    void pageSwitchAndTypingDuringReplacementThenSave();
    void typingDuringReplacementAndBackToHomographs();
    void editAndPageSwitchDuringSearch();
    void cleanupDuringReplacement();
    void quitDuringReplacementAsksToStopFirst();
    void undoTakesBackTheReplacementAndItsRecords();
    void indexingRunsOnTheWorkerAndStops();
};

// The replacements survive whatever the user does on the text page meanwhile; what
// the user typed is either refused at once or kept.
void TestLongCommands::pageSwitchAndTypingDuringReplacementThenSave_data() {
    QTest::addColumn<QString>("typing");
    QTest::newRow("page switch") << QString();
    QTest::newRow("page switch and typing") << QStringLiteral("Ж");
}

void TestLongCommands::pageSwitchAndTypingDuringReplacementThenSave() {
    QFETCH(QString, typing);
    WindowFixture fx;
    MainWindow* w = openBigBook(fx);
    prepareReplacement(w);
    bool typed = false;
    replaceWhile(w, [&] {
        clickTab(w, 0);
        if (!typing.isEmpty())
            typed = typeInView(w, typing);
    });
    QVERIFY(w->windowTitle().startsWith(QStringLiteral("Акцентум (*")));
    answerFileDialog(fx.path(QStringLiteral("saved.txt")), 3);
    action(w, "SaveAsFileMenuItem")->trigger();
    const QString saved = QString::fromUtf8(fx.read(QStringLiteral("saved.txt")));
    QCOMPARE(stressedCount(saved), kParagraphs);
    if (!typing.isEmpty())
        QCOMPARE(saved.contains(typing), typed);
    fx.finish();
}

void TestLongCommands::typingDuringReplacementAndBackToHomographs() {
    WindowFixture fx;
    MainWindow* w = openBigBook(fx);
    prepareReplacement(w);
    bool typed = false;
    replaceWhile(w, [&] {
        clickTab(w, 0);
        typed = typeInView(w, QStringLiteral("Ж"));
        clickTab(w, 1);
    });
    clickTab(w, 0);
    const QString text = view(w)->toPlainText();
    QCOMPARE(text.contains(QStringLiteral("Ж")), typed);
    QCOMPARE(stressedCount(text), kParagraphs);
    fx.finish();
}

// The search reads the text it was started on: an edit and a page switch while it
// runs neither change that text under it nor get lost.
void TestLongCommands::editAndPageSwitchDuringSearch() {
    WindowFixture fx;
    MainWindow* w = openBigBook(fx);
    bool typed = false;
    bool ran = false;
    bool running = false;
    QTimer::singleShot(0, w, [&] {
        running = ui<QWidget>(w, "StopWorkButton")->isVisibleTo(w);
        clickTab(w, 0);
        typed = typeInView(w, QStringLiteral("Ж замок Ж"));
        clickTab(w, 1);
        ran = true;
    });
    action(w, "AllHomographsSearchMenuItem")->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(ran, 300000);
    QVERIFY2(running, "the search had ended before the user acted");
    waitIdle(w);
    QCOMPARE(int(w->homographs()->table().totalCount()), kParagraphs);
    QCOMPARE(view(w)->toPlainText().contains(QStringLiteral("Ж замок Ж")), typed);
    fx.finish();
}

// A clean-up asked for while the replacement runs must not take the replacement's
// place: it is refused, or it runs on the replaced text.
void TestLongCommands::cleanupDuringReplacement() {
    WindowFixture fx;
    MainWindow* w = openBigBook(fx);
    prepareReplacement(w);
    bool cleanupOffered = true;
    replaceWhile(w, [&] {
        QAction* cleanup = action(w, "AbzacMenuItem");
        cleanupOffered = cleanup->isEnabled();
        cleanup->trigger();
    });
    waitIdle(w);
    answerFileDialog(fx.path(QStringLiteral("saved.txt")), 3);
    action(w, "SaveAsFileMenuItem")->trigger();
    const QString saved = QString::fromUtf8(fx.read(QStringLiteral("saved.txt")));
    QCOMPARE(stressedCount(saved), kParagraphs);
    QCOMPARE(saved.contains(QStringLiteral("\r\n\r\n")), cleanupOffered);
    fx.finish();
}

// «Выход» while the replacement runs first asks to stop it; the stopped command
// leaves the text whole (before it or with all of its work), then the usual
// questions follow and the earlier edit is saved.
void TestLongCommands::quitDuringReplacementAsksToStopFirst() {
    WindowFixture fx;
    MainWindow* w = openBigBook(fx);
    clickTab(w, 0);
    view(w)->moveCursor(QTextCursor::Start);
    QVERIFY(typeInView(w, QStringLiteral("Ж")));
    prepareReplacement(w);

    QStringList asked;
    QTimer answers;
    connect(&answers, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* box = qobject_cast<QMessageBox*>(modal); box && box->isVisible()) {
            asked << box->text();
            box->button(QMessageBox::Yes)->click();
        }
    });
    answers.start(10);
    answerFileDialog(fx.path(QStringLiteral("saved.txt")), 3);
    bool closed = false;
    QTimer::singleShot(0, w, [&] { closed = w->close(); });
    activate(w);
    ui<QTableView>(w, "recordGrid")->setFocus();
    QTest::keyClick(ui<QTableView>(w, "recordGrid"), Qt::Key_F3);
    QTRY_VERIFY_WITH_TIMEOUT(closed, 300000);
    answers.stop();

    QCOMPARE(asked.value(0), QStringLiteral("Команда ещё выполняется. Остановить?"));
    QCOMPARE(asked.value(1), QStringLiteral("Завершить работу?"));
    QCOMPARE(asked.value(2), QStringLiteral("Текст «big.txt» изменён. Сохранить изменения?"));
    const QString saved = QString::fromUtf8(fx.read(QStringLiteral("saved.txt")));
    QVERIFY(saved.startsWith(QStringLiteral("ЖОн открыл")));
    const int replaced = stressedCount(saved);
    QVERIFY2(replaced == 0 || replaced == kParagraphs, qPrintable(QString::number(replaced)));
}

// One Ctrl+Z takes back exactly the replacement: the text and the records' phrases
// and variants; redo brings both again.
void TestLongCommands::undoTakesBackTheReplacementAndItsRecords() {
    WindowFixture fx;
    MainWindow* w = openBigBook(fx);
    clickTab(w, 0);
    view(w)->moveCursor(QTextCursor::Start);
    QVERIFY(typeInView(w, QStringLiteral("Ж")));
    prepareReplacement(w);
    const akc::FoundRecord before = w->homographs()->table().allRecords()[0];
    replaceWhile(w, [] {});
    QCOMPARE(QString::fromStdString(w->homographs()->table().allRecords()[0].Index), QStringLiteral("2"));

    clickTab(w, 0);
    view(w)->setFocus();
    QTest::keyClick(view(w), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(stressedCount(view(w)->toPlainText()), 0);
    QVERIFY(view(w)->toPlainText().startsWith(QStringLiteral("ЖОн открыл")));
    QCOMPARE(w->homographs()->table().allRecords()[0].phrase, before.phrase);
    QCOMPARE(w->homographs()->table().allRecords()[0].Index, before.Index);

    QTest::keyClick(view(w), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(stressedCount(view(w)->toPlainText()), kParagraphs);
    QCOMPARE(QString::fromStdString(w->homographs()->table().allRecords()[0].Index), QStringLiteral("2"));
    fx.finish();
}

// Indexing a list of lexicons: while it runs the window is busy as for any long
// command (the other commands greyed, the text read-only, the pages fixed), and Stop
// ends it between two lexicons, the index holding fewer than all of them.
void TestLongCommands::indexingRunsOnTheWorkerAndStops() {
    WindowFixture fx;
    MainWindow* w = fx.start();
    QByteArray pls = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<lexicon version=\"1.0\" "
                     "alphabet=\"x-sampa\" xml:lang=\"ru\">\n";
    constexpr int kLexemes = 20000, kCopies = 40;
    for (int i = 0; i < kLexemes; ++i)
        pls += "<lexeme><grapheme>слово" + QByteArray::number(i) +
               "</grapheme><phoneme>s l o v a</phoneme></lexeme>\n";
    pls += "</lexicon>\n";
    const QString lexicon = fx.write(QStringLiteral("big.pls"), pls);
    QStringList list;
    for (int i = 0; i < kCopies; ++i)
        list << lexicon;
    w->options().setActiveDictionaryList(list);

    bool busy = false;
    QTimer::singleShot(0, w, [&] {
        busy = ui<QWidget>(w, "StopWorkButton")->isVisibleTo(w) &&
               !action(w, "ReplacePLSWordsMenuItem")->isEnabled() && view(w)->isReadOnly() &&
               !ui<QTabWidget>(w, "pageControl")->tabBar()->isEnabled();
        ui<QToolButton>(w, "StopWorkButton")->click();
    });
    action(w, "IndexDicMenuItem")->trigger();
    waitIdle(w);
    QVERIFY(busy);
    QVERIFY(action(w, "ReplacePLSWordsMenuItem")->isEnabled());
    QVERIFY(!view(w)->isReadOnly());
    const std::size_t entries = w->lexicons()->index().size();
    QVERIFY2(entries < std::size_t(kLexemes) * kCopies, qPrintable(QString::number(entries)));
    fx.finish();
}

QTEST_MAIN(TestLongCommands)
#include "test_long_commands.moc"

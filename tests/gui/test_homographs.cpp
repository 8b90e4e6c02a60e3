// The homograph page driven as a user drives it: keys, clicks, menu commands and
// answers to the dialogs, on a small book and a small dictionary.
#include "gui_test_support.h"

#include "core/homographs/omo_file.h"
#include "dialogs/settings_dialog.h"
#include "models/found_table_model.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <algorithm>

using akc::test::action;
using akc::test::answerFileDialog;
using akc::test::answerMessageBox;
using akc::test::typeText;
using akc::test::ui;
using akc::test::WindowFixture;

namespace {

const QString kDictionary = QStringLiteral("test_omographs.hmg");

// Returns the raw bytes of a test data file. The file is opened without text mode, so its line
// ends and encoding are passed on unchanged.
QByteArray fixture(const char* name) {
    QFile f(QStringLiteral(AKC_TEST_DATA_DIR "/homographs_gui/") + QString::fromLatin1(name));
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// After a modal dialog the offscreen platform leaves the main window inactive, and
// its shortcuts with it.
void activate(MainWindow* w) {
    // Up to 200 tries of 10 ms, about two seconds. Activation arrives as an event, so qWait has to
    // run the event loop between tries; a plain sleep would never let it through.
    for (int i = 0; i < 200 && QApplication::activeWindow() != w; ++i) {
        w->activateWindow();
        QTest::qWait(10);
    }
    // This is a warning and not a failure: the helper returns nothing to its caller, so a shortcut
    // that then has no effect shows up in the test's own checks.
    if (QApplication::activeWindow() != w)
        qWarning("main window not active");
}

// A key of the action list, pressed in the grid.
void pressInGrid(MainWindow* w, Qt::Key key) {
    // The order matters: the window must be active for its shortcuts to work, and the grid must
    // have the focus before the key is sent. Waiting for the work at the end lets callers check
    // the table and the text straight after the call.
    activate(w);
    ui<QTableView>(w, "recordGrid")->setFocus();
    QTest::keyClick(ui<QTableView>(w, "recordGrid"), key);
    akc::test::waitForWork(w);
}

// Starts the window with the fixture dictionary named in the settings.
MainWindow* startWithFixtureDictionary(WindowFixture& fx, bool autoSaveOmo = false) {
    // The dictionary is written and named in the options before the window is shown, because
    // showing it is what starts the loading, as missingDictionaryIsReportedAndKeepsReplaceDisabled
    // relies on. A change made after show() would come too late for that load.
    fx.write(kDictionary, fixture("test_omographs.hmg"));
    MainWindow* w = fx.start(false);
    w->options().change([&](akc::ProgramOptions& o) {
        o.dictionaryFile = kDictionary.toStdString();
        o.autoSaveOmo = autoSaveOmo;
    });
    w->show();
    activate(w);
    return w;
}

void openBook(MainWindow* w, const QString& path) {
    // The answer is prepared first, because the file dialog is modal and trigger() does not come
    // back until it is closed. The window is activated again afterwards so that later keys reach
    // it.
    answerFileDialog(path);
    action(w, "OpenFileMenuItem")->trigger();
    activate(w);
}

// Reads one column as the grid displays it, top to bottom. The grid's model holds just the rows
// that pass the current filters, so this is how the tests see a filter's effect;
// table().allRecords() gives the records regardless of them. Column 0 is the count, 1 the check
// mark, 2 the word and 3 the phrase.
QStringList gridColumn(MainWindow* w, int column) {
    QStringList out;
    auto* m = ui<QTableView>(w, "recordGrid")->model();
    for (int r = 0; r < m->rowCount(); ++r)
        out << m->index(r, column).data().toString();
    return out;
}

// Types into the combo box as a user would, after removing the old text so that the two do not run
// together. Entering a known homograph turns on the one-homograph filter, so the grid then shows
// that word alone.
void typeInSearchBox(MainWindow* w, const QString& text) {
    ui<QComboBox>(w, "variantComboBox")->setFocus();
    ui<QComboBox>(w, "variantComboBox")->lineEdit()->clear();
    typeText(ui<QComboBox>(w, "variantComboBox")->lineEdit(), text);
}

// Opens the fixture book and runs "Поиск всех омографов".
MainWindow* searchedBook(WindowFixture& fx, bool autoSaveOmo = false) {
    // The common starting point: a window with the book open and searched. The homograph page is
    // in front, with five records in the order замок, замок, мука, мука, стоит, which is what the
    // record indexes 0 to 4 in the tests refer to.
    MainWindow* w = startWithFixtureDictionary(fx, autoSaveOmo);
    openBook(w, fx.write(QStringLiteral("book.txt"), fixture("book.txt")));
    action(w, "AllHomographsSearchMenuItem")->trigger();
    akc::test::waitForWork(w);
    return w;
}

} // namespace

// Each test has its own WindowFixture and so its own files and settings. A test that checks saved
// data calls finish() and starts a second window on the same fixture, where the files written by
// the first are still present.
class TestHomographs : public QObject {
    Q_OBJECT
private slots:
    void searchFilterChooseReplaceSaveAndReopen();
    void omoFileFollowsTheBookWhenAutoSaveIsOn();
    void f4AndF2StopAtTheEnds();
    void buttonsKeepTheReplacementModeWhenAsked();
    void importedRecordsWithoutCountsUnderTheFilters();
    void selectAllMarksOnlyTheShownHomograph();
    void f3OnTheDocumentPageChangesNothing();
    void pickedVariantSurvivesAPageSwitch();
    void brokenOmoFileLeavesAnEmptyTable();
    void missingDictionaryIsReportedAndKeepsReplaceDisabled();
    void replacementIsAnUnsavedChange();
    void anUndoneReplacementIsNoChange();
    void aBulkModeWithoutTheFilterSaysWhy();
    void aPhraseGoneFromTheTextIsReported();
};

// The main road: open, search, one homograph, a variant, F3 in mode "все", the text
// shows it, save as, and the found homographs come back through their file.
void TestHomographs::searchFilterChooseReplaceSaveAndReopen() {
    WindowFixture fx;
    MainWindow* w = searchedBook(fx);
    QCOMPARE(ui<QTabWidget>(w, "pageControl")->currentWidget(), ui<QWidget>(w, "homographsPage"));
    // Only the beginning is compared, because the text goes on with the measured time, which
    // differs from run to run.
    QVERIFY(w->statusText().startsWith(
        QStringLiteral("Необработанных омографов в тексте: 5. Время обработки: ")));
    QCOMPARE(gridColumn(w, 2), QStringList({"замок", "замок", "мука", "мука", "стоит"}));
    QVERIFY(ui<QComboBox>(w, "variantComboBox")->isEnabled());
    // The box lists each homograph once: five records of three different words give 3.
    QCOMPARE(ui<QComboBox>(w, "variantComboBox")->count(), 3);
    // The variants of the current record, the first variant chosen.
    QCOMPARE(ui<QListWidget>(w, "OmographList")->count(), 3);
    // Row 0 is the word as it stands without a stress mark, and the variants follow from row 1.
    // The first variant, not the bare word, is preselected.
    QCOMPARE(ui<QListWidget>(w, "OmographList")->currentItem()->text(), QStringLiteral("за́мок"));

    typeInSearchBox(w, QStringLiteral("мука"));
    QVERIFY(ui<QCheckBox>(w, "FilterCheckBox")->isChecked());
    QCOMPARE(gridColumn(w, 2), QStringList({"мука", "мука"}));
    QCOMPARE(w->statusText(), QStringLiteral("Омографов - 2"));
    QCOMPARE(ui<QListWidget>(w, "OmographList")->item(0)->text(), QStringLiteral("мука"));

    ui<QListWidget>(w, "OmographList")->setFocus();
    // One step down goes from row 1, the preselected variant, to row 2, the second one. Record 2
    // must later come back from the file with the same number in Index.
    QTest::keyClick(ui<QListWidget>(w, "OmographList"), Qt::Key_Down);
    QCOMPARE(ui<QListWidget>(w, "OmographList")->currentItem()->text(), QStringLiteral("мука́"));
    // Button 3 is the mode "все", which applies the chosen variant to the records shown. The
    // filter set above limits it to the two records of мука.
    QTest::mouseClick(ui<QButtonGroup>(w, "ReplaceRadioButtons")->button(3), Qt::LeftButton);
    QCOMPARE(ui<QButtonGroup>(w, "ReplaceRadioButtons")->checkedId(), 3);
    pressInGrid(w, Qt::Key_F3);

    // The sentence starts with a capital, and so does the chosen variant written there.
    // The first phrase holds both occurrences: each record wrote its own word.
    QCOMPARE(gridColumn(w, 3).value(0), QStringLiteral("Мука́ была в мешке, и мука́ эта "));
    ui<QTabWidget>(w, "pageControl")->setCurrentWidget(ui<QWidget>(w, "textPage"));
    QVERIFY(ui<QPlainTextEdit>(w, "ViewText")
                ->toPlainText()
                .contains(QStringLiteral("Мука́ была в мешке, и мука́ эта была белая.")));
    // The other homograph keeps its unstressed spelling in the document, so the replacement stayed
    // within the filtered word.
    QVERIFY(ui<QPlainTextEdit>(w, "ViewText")->toPlainText().contains(QStringLiteral("Старый замок стоял")));

    const QString saved = fx.path(QStringLiteral("book2.txt"));
    answerFileDialog(saved, 3);
    action(w, "SaveAsFileMenuItem")->trigger();
    QVERIFY(fx.read(QStringLiteral("book2.txt")).contains("Мука́ была в мешке, и мука́ эта была белая."));

    // The found homographs through "Сохранить/Загрузить найденные омографы".
    const QString omo = fx.path(QStringLiteral("work.omo"));
    answerFileDialog(omo);
    action(w, "HomographSaveMenuItem")->trigger();
    QVERIFY(QFile::exists(omo));
    // Ends the first session. The second one has a new window, so w is assigned again, and what it
    // shows can come only from the saved book and the .omo file.
    fx.finish();

    w = startWithFixtureDictionary(fx);
    openBook(w, saved);
    QVERIFY(ui<QPlainTextEdit>(w, "ViewText")->toPlainText().contains(QStringLiteral("Мука́ была")));
    answerFileDialog(omo);
    action(w, "HomographLoadMenuItem")->trigger();
    QCOMPARE(ui<QTabWidget>(w, "pageControl")->currentWidget(), ui<QWidget>(w, "homographsPage"));
    QCOMPARE(gridColumn(w, 2), QStringList({"замок", "замок", "мука", "мука", "стоит"}));
    // Record 2 is the first мука. Index holds the number of the chosen variant as a string, here
    // "2" for the second variant, and must survive saving and loading.
    QCOMPARE(w->homographs()->table().allRecords()[2].Index, std::string("2"));
    // The count is how often the word occurs among the records, 2 for мука, and not a count for
    // this single record.
    QCOMPARE(w->homographs()->table().allRecords()[2].count, std::optional<std::int32_t>(2));
    QCOMPARE(ui<QComboBox>(w, "variantComboBox")->count(), 3);
    // The limit of the frequency filter follows the loaded records: the largest count is 2, from
    // замок and мука.
    QCOMPARE(ui<QSpinBox>(w, "FilterSpinEdit")->maximum(), 2);
}

// With "Автозагрузка/автосохранение файлов omo" on, saving the book writes its .omo
// and opening the book again brings the table back.
void TestHomographs::omoFileFollowsTheBookWhenAutoSaveIsOn() {
    WindowFixture fx;
    MainWindow* w = searchedBook(fx, true);
    typeInSearchBox(w, QStringLiteral("замок"));
    pressInGrid(w, Qt::Key_F3); // mode "под курсором": the first замок
    answerFileDialog(fx.path(QStringLiteral("book2.txt")), 3);
    action(w, "SaveAsFileMenuItem")->trigger();
    // The .omo file takes the base name of the book just saved and lies beside it: book2.txt gives
    // book2.omo.
    QVERIFY(QFile::exists(fx.path(QStringLiteral("book2.omo"))));
    fx.finish();

    w = startWithFixtureDictionary(fx, true);
    // No file dialog for the .omo is answered here, so the records must be loaded as part of
    // opening the book.
    openBook(w, fx.path(QStringLiteral("book2.txt")));
    QCOMPARE(int(w->homographs()->table().totalCount()), 5);
    // The phrase comes back with the stress already in it, and Index "1" records that the first
    // variant was used.
    QCOMPARE(w->homographs()->table().allRecords()[0].phrase, std::string("Старый за́мок стоял на холме."));
    QCOMPARE(w->homographs()->table().allRecords()[0].Index, std::string("1"));
}

void TestHomographs::f4AndF2StopAtTheEnds() {
    WindowFixture fx;
    MainWindow* w = searchedBook(fx);
    typeInSearchBox(w, QStringLiteral("стоит"));
    QCOMPARE(gridColumn(w, 2), QStringList({"стоит"}));
    // стоит is the last homograph, so F4 has nowhere to go: the grid and the status stay as they
    // were instead of wrapping round to замок.
    pressInGrid(w, Qt::Key_F4);
    QCOMPARE(gridColumn(w, 2), QStringList({"стоит"}));
    QCOMPARE(w->statusText(), QStringLiteral("Омографов - 1"));
    // F4 selects mode 3 even when there is no next homograph to move to.
    QCOMPARE(ui<QButtonGroup>(w, "ReplaceRadioButtons")->checkedId(), 3);

    pressInGrid(w, Qt::Key_F2);
    QCOMPARE(gridColumn(w, 2), QStringList({"мука", "мука"}));
    QCOMPARE(ui<QListWidget>(w, "OmographList")->item(0)->text(), QStringLiteral("мука"));
    pressInGrid(w, Qt::Key_F2);
    // The first F2 goes from мука to замок; this second one is already at the first homograph and
    // must stay there.
    pressInGrid(w, Qt::Key_F2);
    QCOMPARE(gridColumn(w, 2), QStringList({"замок", "замок"}));

    // With the one-homograph box off F4 steps one record and shows the search status.
    QTest::mouseClick(ui<QCheckBox>(w, "FilterCheckBox"), Qt::LeftButton);
    QVERIFY(!ui<QCheckBox>(w, "FilterCheckBox")->isChecked());
    pressInGrid(w, Qt::Key_F4);
    QCOMPARE(w->homographs()->table().RecNo(), std::size_t(2));
    QCOMPARE(w->statusText().toStdString(), w->homographs()->searchStatusText());
}

void TestHomographs::buttonsKeepTheReplacementModeWhenAsked() {
    WindowFixture fx;
    MainWindow* w = searchedBook(fx);
    typeInSearchBox(w, QStringLiteral("замок"));
    // With this menu item checked, the strip's buttons leave the replacement mode alone. Mode 0 is
    // chosen next because it differs from mode 3, which a step otherwise sets, so a reset would be
    // noticed.
    action(w, "HomographSaveReplaceTypeMenuItem")->setChecked(true);
    QTest::mouseClick(ui<QButtonGroup>(w, "ReplaceRadioButtons")->button(0), Qt::LeftButton);

    // The button is looked up inside replaceStrip, so that another widget with the same name
    // elsewhere in the window cannot be picked.
    QTest::mouseClick(ui<QToolButton>(ui<QWidget>(w, "replaceStrip"), "NextButton"), Qt::LeftButton);
    QCOMPARE(gridColumn(w, 2), QStringList({"мука", "мука"}));
    QCOMPARE(ui<QButtonGroup>(w, "ReplaceRadioButtons")->checkedId(), 0);
    pressInGrid(w, Qt::Key_F4);
    QCOMPARE(gridColumn(w, 2), QStringList({"стоит"}));
    // The menu item covers the buttons and not the keys: F4 switches to mode 3 although the item
    // is still checked.
    QCOMPARE(ui<QButtonGroup>(w, "ReplaceRadioButtons")->checkedId(), 3);

    action(w, "HomographSaveReplaceTypeMenuItem")->setChecked(false);
    QTest::mouseClick(ui<QButtonGroup>(w, "ReplaceRadioButtons")->button(0), Qt::LeftButton);
    QTest::mouseClick(ui<QToolButton>(ui<QWidget>(w, "replaceStrip"), "PriorButton"), Qt::LeftButton);
    QCOMPARE(gridColumn(w, 2), QStringList({"мука", "мука"}));
    // With the item unchecked, a button behaves like the key and brings mode 3 back.
    QCOMPARE(ui<QButtonGroup>(w, "ReplaceRadioButtons")->checkedId(), 3);
}

// An imported list has no counts: "Без фильтра" hides it, "Меньше или равно" shows it.
void TestHomographs::importedRecordsWithoutCountsUnderTheFilters() {
    WindowFixture fx;
    MainWindow* w = startWithFixtureDictionary(fx);
    // A list has one "word = phrase" pair to a line, here in UTF-8 with a byte order mark and CR
    // LF line ends.
    const QString list = fx.write(QStringLiteral("list.txt"), "\xEF\xBB\xBF"
                                                              "замок = Старый замок стоял на холме.\r\n"
                                                              "замок = Он открыл замок ключом.\r\n"
                                                              "мука = Мука была в мешке.\r\n"
                                                              "стоит = Сколько это стоит?\r\n");
    answerFileDialog(list);
    action(w, "OmographImportMenuItem")->trigger();
    akc::test::waitForWork(w);
    activate(w);
    QCOMPARE(ui<QTabWidget>(w, "pageControl")->currentWidget(), ui<QWidget>(w, "homographsPage"));
    QCOMPARE(w->statusText(), QStringLiteral("Необработано: 3"));
    // Four lines give three rows. The мука line, whose phrase has the word only with a capital
    // letter, is not among them.
    QCOMPARE(gridColumn(w, 2), QStringList({"замок", "замок", "стоит"}));
    // Imported records have no count, and a null count is displayed as an empty cell, not as 0.
    QCOMPARE(gridColumn(w, 0), QStringList({"", "", ""}));
    QCOMPARE(ui<QComboBox>(w, "variantComboBox")->count(), 2);

    // The one-homograph box on and off again: the frequency rule hides null counts.
    QTest::mouseClick(ui<QCheckBox>(w, "FilterCheckBox"), Qt::LeftButton);
    QCOMPARE(gridColumn(w, 2), QStringList({"замок", "замок"}));
    QTest::mouseClick(ui<QCheckBox>(w, "FilterCheckBox"), Qt::LeftButton);
    // Right after the import the three rows were visible, because the frequency rule had not been
    // applied yet. Turning the box off applies it, and with "Без фильтра" it drops records whose
    // count is null, here all of them.
    QCOMPARE(ui<QTableView>(w, "recordGrid")->model()->rowCount(), 0);

    ui<QRadioButton>(w, "LessOrEqualRadioButton")->setChecked(true);
    QTest::mouseClick(ui<QPushButton>(w, "ApplyFilterButton"), Qt::LeftButton);
    // The limit is 1 once the filter is applied. "Less or equal" lets null counts through, so all
    // three records return, while "greater or equal" with the same limit shows none below.
    QCOMPARE(ui<QSpinBox>(w, "FilterSpinEdit")->value(), 1);
    QVERIFY(action(w, "FilterMenuItem")->isChecked());
    QVERIFY(!ui<QTableView>(w, "recordGrid")->isColumnHidden(0));
    QCOMPARE(gridColumn(w, 2), QStringList({"замок", "замок", "стоит"}));

    ui<QRadioButton>(w, "GreaterOrEqualRadioButton")->setChecked(true);
    QTest::mouseClick(ui<QPushButton>(w, "ApplyFilterButton"), Qt::LeftButton);
    QCOMPARE(ui<QTableView>(w, "recordGrid")->model()->rowCount(), 0);
    QTest::mouseClick(ui<QPushButton>(w, "CancelFilterButton"), Qt::LeftButton);
    QVERIFY(ui<QRadioButton>(w, "NoFilterRadioButton")->isChecked());
    QCOMPARE(ui<QSpinBox>(w, "FilterSpinEdit")->value(), 0);
    // Cancelling goes back to "Без фильтра" with limit 0, and not to the view just after the
    // import: null counts are hidden again and the grid stays empty.
    QCOMPARE(ui<QTableView>(w, "recordGrid")->model()->rowCount(), 0);
}

void TestHomographs::selectAllMarksOnlyTheShownHomograph() {
    WindowFixture fx;
    MainWindow* w = searchedBook(fx);
    // Marking everything needs the one-homograph filter: the box is disabled until a word has been
    // chosen.
    QVERIFY(!ui<QCheckBox>(w, "SelectAllFilteredCheckBox")->isEnabled());
    typeInSearchBox(w, QStringLiteral("мука"));
    QVERIFY(ui<QCheckBox>(w, "SelectAllFilteredCheckBox")->isEnabled());
    // On the box itself: the short caption leaves the middle of the widget empty.
    QTest::mouseClick(ui<QCheckBox>(w, "SelectAllFilteredCheckBox"), Qt::LeftButton, {},
                      QPoint(8, ui<QCheckBox>(w, "SelectAllFilteredCheckBox")->height() / 2));
    std::vector<std::optional<bool>> marks;
    for (const auto& r : w->homographs()->table().allRecords())
        marks.push_back(r.check);
    // Just records 2 and 3, the two of мука, are marked. The others keep a null mark, which is not
    // the same as false, so the command did not write to them at all.
    QCOMPARE(marks, (std::vector<std::optional<bool>>{std::nullopt, std::nullopt, true, true, std::nullopt}));
    // Column 1 shows the mark as a check box, so its state is read through CheckStateRole and not
    // from the display text.
    QCOMPARE(ui<QTableView>(w, "recordGrid")->model()->index(0, 1).data(Qt::CheckStateRole).toInt(),
             int(Qt::Checked));
    // Stepping on clears the box without touching the marks.
    pressInGrid(w, Qt::Key_F4);
    QVERIFY(!ui<QCheckBox>(w, "SelectAllFilteredCheckBox")->isChecked());
    QCOMPARE(w->homographs()->table().allRecords()[2].check, std::optional<bool>(true));
}

void TestHomographs::f3OnTheDocumentPageChangesNothing() {
    WindowFixture fx;
    MainWindow* w = searchedBook(fx);
    // A copy, because a reference would follow the table and the comparison after the key press
    // would then compare it with itself.
    const auto records = w->homographs()->table().allRecords();
    ui<QTabWidget>(w, "pageControl")->setCurrentWidget(ui<QWidget>(w, "textPage"));
    const QString text = ui<QPlainTextEdit>(w, "ViewText")->toPlainText();
    activate(w);
    ui<QPlainTextEdit>(w, "ViewText")->setFocus();
    // The key goes straight to the text view. pressInGrid would move the focus to the grid first
    // and so test a different case.
    QTest::keyClick(ui<QPlainTextEdit>(w, "ViewText"), Qt::Key_F3);
    QCOMPARE(ui<QPlainTextEdit>(w, "ViewText")->toPlainText(), text);
    QVERIFY(w->homographs()->table().allRecords() == records);
    QCOMPARE(ui<QTabWidget>(w, "pageControl")->currentWidget(), ui<QWidget>(w, "textPage"));
    // The same key on the homograph page replaces.
    ui<QTabWidget>(w, "pageControl")->setCurrentWidget(ui<QWidget>(w, "homographsPage"));
    pressInGrid(w, Qt::Key_F3);
    QCOMPARE(w->homographs()->table().allRecords()[0].phrase, std::string("Старый за́мок стоял на холме."));
}

// Looking at the text on «Файл» does not undo the pick in the variant list; another
// record brings its own list with the first variant.
void TestHomographs::pickedVariantSurvivesAPageSwitch() {
    WindowFixture fx;
    MainWindow* w = searchedBook(fx);
    auto* list = ui<QListWidget>(w, "OmographList");
    list->setFocus();
    // Moves from the preselected first variant in row 1 to the second in row 2, a choice that
    // differs from the default and so can be seen to get lost.
    QTest::keyClick(list, Qt::Key_Down);
    QCOMPARE(list->currentItem()->text(), QStringLiteral("замо́к"));

    auto* pages = ui<QTabWidget>(w, "pageControl");
    pages->setCurrentWidget(ui<QWidget>(w, "textPage"));
    pages->setCurrentWidget(ui<QWidget>(w, "homographsPage"));
    QCOMPARE(list->currentItem()->text(), QStringLiteral("замо́к"));
    // The list keeping its row is not enough: the replacement must also use the picked variant, so
    // the phrase is checked for the second stress and not the first.
    pressInGrid(w, Qt::Key_F3);
    QCOMPARE(w->homographs()->table().allRecords()[0].phrase, std::string("Старый замо́к стоял на холме."));

    pressInGrid(w, Qt::Key_Down);
    // Row 0 must be the word of the record now current, and the choice is back from row 2 to row
    // 1, the first variant.
    QCOMPARE(list->item(0)->text().toStdString(), w->homographs()->table().current().omograph);
    QCOMPARE(list->currentRow(), 1);
}

void TestHomographs::brokenOmoFileLeavesAnEmptyTable() {
    WindowFixture fx;
    MainWindow* w = searchedBook(fx);
    const QString broken = fx.write(QStringLiteral("broken.omo"), "not a zlib stream");
    QString text;
    // Two dialogs follow from one command, first the file choice and then the error. Both answers
    // must be ready before trigger(), which returns after the second is closed.
    answerFileDialog(broken);
    answerMessageBox(QMessageBox::Ok, nullptr, &text);
    action(w, "HomographLoadMenuItem")->trigger();
    QVERIFY2(text.startsWith(QStringLiteral("Error in data stream at position")), qPrintable(text));
    // A failed load does not bring back the five records found earlier: the table is emptied and
    // the grid with it. The open book is left as it was.
    QCOMPARE(int(w->homographs()->table().totalCount()), 0);
    QCOMPARE(ui<QTableView>(w, "recordGrid")->model()->rowCount(), 0);
    QVERIFY(
        ui<QPlainTextEdit>(w, "ViewText")->toPlainText().startsWith(QStringLiteral("Старый замок стоял")));
}

void TestHomographs::missingDictionaryIsReportedAndKeepsReplaceDisabled() {
    WindowFixture fx;
    // The options are left unchanged here, so the program looks for its default dictionary,
    // all_omographs.hmg; removing that file before the start makes the load fail.
    QFile::remove(fx.path(QStringLiteral("all_omographs.hmg")));
    MainWindow* w = fx.start(false);
    // Looked up within the strip, since the replace dialog has a ReplaceButton too. It is disabled
    // before the window is shown, when nothing is loaded yet, and must still be so after the
    // failed load.
    QVERIFY(!ui<QPushButton>(ui<QWidget>(w, "replaceStrip"), "ReplaceButton")->isEnabled());
    QString text;
    answerMessageBox(QMessageBox::Ok, nullptr, &text);
    w->show();
    // The message can come after show() has returned, so the check repeats while events are
    // processed until the text is filled or the time runs out.
    QTRY_VERIFY(!text.isEmpty());
    QVERIFY2(text.startsWith(QStringLiteral("Ошибка загрузки списка омографов: ")), qPrintable(text));
    QVERIFY(!ui<QPushButton>(ui<QWidget>(w, "replaceStrip"), "ReplaceButton")->isEnabled());
    // After the error the status still reports the load, with a total of 0 and the name of the
    // file.
    QCOMPARE(w->statusText(), QStringLiteral("Омографы загружены. Всего: 0. Файл all_omographs.hmg"));
}

// A replacement on the homograph page changes the document: the caption shows it
// at once, and closing asks whether to save it.
void TestHomographs::replacementIsAnUnsavedChange() {
    WindowFixture fx;
    MainWindow* w = searchedBook(fx);
    QCOMPARE(w->windowTitle(), QStringLiteral("Акцентум (book.txt)"));
    pressInGrid(w, Qt::Key_F3);
    QVERIFY(w->document()->view().model().text().find("за́мок") != std::string::npos);
    QCOMPARE(ui<QTabWidget>(w, "pageControl")->currentWidget(), ui<QWidget>(w, "homographsPage"));
    QCOMPARE(w->windowTitle(), QStringLiteral("Акцентум (*book.txt)"));

    QString question;
    // Closing asks two questions. The answer to the second, Cancel, is prepared inside the handler
    // of the first, just before Yes is clicked; prepared earlier, it could be given to the first
    // box instead.
    akc::test::onNextModal<QMessageBox>([&](QMessageBox* box) {
        answerMessageBox(QMessageBox::Cancel, nullptr, &question);
        box->button(QMessageBox::Yes)->click();
    });
    // Cancelling the save question stops the closing, so close() returns false, and the window and
    // the replaced text both remain.
    QVERIFY(!w->close());
    QCOMPARE(question, QStringLiteral("Текст «book.txt» изменён. Сохранить изменения?"));
    QVERIFY(w->isVisible());
    QVERIFY(w->document()->view().model().text().find("за́мок") != std::string::npos);
}

// Undoing the replacement gives the saved document back: no mark in the caption, and
// closing asks only whether to quit; redoing it is a change again.
void TestHomographs::anUndoneReplacementIsNoChange() {
    WindowFixture fx;
    MainWindow* w = searchedBook(fx);
    // A copy of the text before the change. Undo must give back exactly these bytes, not just
    // remove the asterisk from the caption.
    const std::string before = w->document()->view().model().text();
    pressInGrid(w, Qt::Key_F3);
    QVERIFY(w->document()->view().model().text() != before);
    auto* view = ui<QPlainTextEdit>(w, "ViewText");
    view->undo();
    QCOMPARE(w->document()->view().model().text(), before);
    QCOMPARE(w->windowTitle(), QStringLiteral("Акцентум (book.txt)"));
    view->redo();
    QCOMPARE(w->windowTitle(), QStringLiteral("Акцентум (*book.txt)"));
    // Redo has made the document changed again, so it is undone once more: the closing below has
    // to start from the saved state.
    view->undo();

    // «Завершить работу?» gets Да; a question about saving that follows, Отмена.
    QStringList questions;
    // close() blocks in the dialogs' own event loops, so the answers come from a timer that still
    // fires there. Polling works for any number of boxes, and an unexpected second one is answered
    // and recorded instead of leaving the test hanging.
    QTimer answers;
    QObject::connect(&answers, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // A tick may find no message box or one not yet on screen; it then does nothing, and the
        // next tick, 10 ms later, tries again.
        if (!box || !box->isVisible())
            return;
        // The text is stored before the click, so size() is 1 for the first box, which gets Yes,
        // and larger for later ones, which get Cancel.
        questions << box->text();
        box->button(questions.size() == 1 ? QMessageBox::Yes : QMessageBox::Cancel)->click();
    });
    answers.start(10);
    const bool closed = w->close();
    answers.stop();
    // Exactly one question means that saving was not asked about. If there were more, their texts
    // are joined in the failure message.
    QVERIFY2(questions.size() == 1, qPrintable(questions.join(QStringLiteral(" | "))));
    QVERIFY(closed);
}

// Mode "все" with the one-homograph filter off replaces the current record only, and
// the status line says why.
void TestHomographs::aBulkModeWithoutTheFilterSaysWhy() {
    WindowFixture fx;
    MainWindow* w = searchedBook(fx);
    typeInSearchBox(w, QStringLiteral("замок"));
    QTest::mouseClick(ui<QCheckBox>(w, "FilterCheckBox"), Qt::LeftButton);
    QVERIFY(!ui<QCheckBox>(w, "FilterCheckBox")->isChecked());
    // Mode 3 is chosen while the filter is off. With the filter on, the same mode changes both
    // shown records, as the first test does with мука.
    QTest::mouseClick(ui<QButtonGroup>(w, "ReplaceRadioButtons")->button(3), Qt::LeftButton);
    pressInGrid(w, Qt::Key_F3);
    const std::string& text = w->document()->view().model().text();
    // 0xCC is the first byte of the stress mark U+0301 in UTF-8 (CC 81). Cyrillic letters start
    // with D0 or D1 and continue with bytes below C0, so each 0xCC is one stress mark, and a count
    // of 1 means one replacement.
    QCOMPARE(std::count(text.begin(), text.end(), '\xCC'), 1);
    QVERIFY2(w->statusText().startsWith(QStringLiteral("Заменено: 1 из 1.")), qPrintable(w->statusText()));
    QVERIFY(w->statusText().contains(QStringLiteral("заменена только текущая запись")));
}

// F3 on a record whose phrase the text no longer holds changes nothing and says so.
void TestHomographs::aPhraseGoneFromTheTextIsReported() {
    WindowFixture fx;
    MainWindow* w = searchedBook(fx);
    // Taken before the text is exchanged, because the status message has to quote the phrase as
    // the record holds it. Changing the text does not rebuild the table, so the record now points
    // to a sentence that no longer exists.
    const std::string phrase = w->homographs()->table().current().phrase;
    QVERIFY(w->document()->view().model().replaceWholeText("Совсем другой текст."));
    const std::string before = w->document()->view().model().text();
    pressInGrid(w, Qt::Key_F3);
    QCOMPARE(w->document()->view().model().text(), before);
    // One record was tried and none replaced. The message gives the number not found and quotes
    // the first such phrase, so the user can tell which record failed.
    QCOMPARE(w->statusText(), QStringLiteral("Заменено: 0 из 1. Не найдено в тексте: 1 (первая: ") +
                                  QString::fromStdString(phrase) + QStringLiteral(")."));
}

QTEST_MAIN(TestHomographs)
#include "test_homographs.moc"

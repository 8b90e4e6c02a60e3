// Stop pressed at once in every long command of the window: the command hands back
// nothing, so the text, the found table, the PLS index and the files stay as they
// were, and the status line says the command was stopped. The Stop comes as the
// command goes busy, before its worker starts, so it reaches every command at the
// same point whatever the machine's speed; the book is big enough that a command
// which ignored it would still be running and would then change everything.
#include "gui_test_support.h"

#include "app/background_work.h"
#include "app/window_services.h"
#include "core/lexicons/pls_index.h"
#include "dialogs/batch_dialog.h"
#include "dialogs/contents_dialog.h"
#include "dialogs/view_and_save_dialog.h"
#include "document/document_controller.h"
#include "document/document_view.h"
#include "homographs/homographs_controller.h"
#include "lexicons/lexicons_controller.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDirIterator>
#include <QListWidget>
#include <QMap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>

#include <iterator>

using akc::gui::BatchDialog;
using akc::gui::ContentsDialog;
using akc::gui::LexiconsController;
using akc::gui::ViewAndSaveDialog;
using akc::test::action;
using akc::test::answerFileDialog;
using akc::test::onNextModal;
using akc::test::ui;
using akc::test::WindowFixture;

namespace {

// One pass of bigBook() writes three CRLF lines, so the book comes to 12000 lines and holds
// "замок" 4000 times.
constexpr int kParagraphs = 4000;

// Every clean-up, the search and the phoneme substitution find work in each paragraph.
QByteArray bigBook() {
    // Pass 0 gives "Он открыл замок ключом номер 0 и вошёл.", then a line that starts with a space
    // and breaks a word at "пере-", then "носом.". The number keeps the first sentence different
    // in every pass.
    QByteArray text;
    for (int i = 0; i < kParagraphs; ++i)
        text += "Он открыл замок ключом номер " + QByteArray::number(i) +
                " и вошёл.\r\n Второй абзац с пере-\r\nносом.\r\n";
    return text;
}

// All three words occur once in each pass of bigBook(), so a substitution left to run would have
// 12000 words to replace.
QByteArray lexicon() {
    QByteArray pls = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<lexicon version=\"1.0\" "
                     "alphabet=\"x-sampa\" xml:lang=\"ru\">\n";
    for (const char* word : {"замок", "ключом", "абзац"})
        pls += QByteArray("<lexeme><grapheme>") + word + "</grapheme><phoneme>a b v</phoneme></lexeme>\n";
    return pls + "</lexicon>\n";
}

// Asks again every 10 ms, about two seconds at most, and returns without failing if the window is
// still not active. Focus changes and key presses sent to the widgets depend on the window being
// active, and a closed dialog may have taken that away.
void activate(MainWindow* w) {
    for (int i = 0; i < 200 && QApplication::activeWindow() != w; ++i) {
        w->activateWindow();
        QTest::qWait(10);
    }
}

// What a stopped command must leave as it was.
struct State {
    QString text;
    QStringList records;
    std::string index;
    // Kept apart from the index text, because the ready flag could change while the text stays the
    // same, for instance when both texts are empty.
    bool indexReady = false;
    // Full path to whole content. The map is sorted by path, so two snapshots compare the same way
    // whatever order the folders were listed in, and a path met twice is stored once.
    QMap<QString, QByteArray> files;
    bool lowerCase = false;

    static State of(MainWindow* w, const WindowFixture& fx) {
        State s;
        s.text = ui<QPlainTextEdit>(w, "ViewText")->toPlainText();
        // The records are listed in the table's order, so a reordered list fails the comparison
        // just as a shortened one does.
        for (const akc::FoundRecord& r : w->homographs()->table().allRecords())
            s.records << QString::fromStdString(r.omograph + "=" + r.phrase);
        s.index = w->lexicons()->index().text();
        s.indexReady = w->lexicons()->indexReady();
        // The program's folder and its configuration folder (the index file).
        for (const QString& folder :
             {fx.path(QString()), QFileInfo(fx.config(QStringLiteral("x"))).absolutePath()}) {
            QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString path = it.next();
                QFile f(path);
                f.open(QIODevice::ReadOnly);
                s.files.insert(path, f.readAll());
            }
        }
        s.lowerCase = action(w, "LowerCaseMenuItem")->isChecked();
        return s;
    }
};

// Steps shared by the rows of kCommands. The fixture and the window belong to the running test;
// the session only refers to them and must not outlive them.
struct Session {
    WindowFixture& fx;
    MainWindow* w;

    // Writes big.txt afresh and hands its path straight to the window, with no file dialog.
    // batchOfTheBook() relies on that file name.
    void openBook() { w->FilePrepare(fx.write(QStringLiteral("big.txt"), bigBook())); }
    // Runs a command to its end. It is meant for preparation, before the Stop is connected; a
    // start step uses trigger(), which does not wait.
    void run(const char* command) {
        action(w, command)->trigger();
        akc::test::waitForWork(w);
        activate(w);
    }
    void searched() {
        openBook();
        run("AllHomographsSearchMenuItem");
    }
    void lexicons() {
        w->options().setActiveDictionaryList(QStringList{fx.write(QStringLiteral("words.pls"), lexicon())});
    }
    void indexed() {
        lexicons();
        run("IndexDicMenuItem");
    }
    QString outFolder() {
        // The folder is made during preparation and is empty when the first snapshot is taken.
        // Snapshots list files only, so the folder itself does not count, but a file written into
        // it would.
        QDir(fx.path(QString())).mkpath(QStringLiteral("out"));
        return fx.path(QStringLiteral("out"));
    }
    void batchOfTheBook() {
        openBook();
        const QStringList files{fx.path(QStringLiteral("big.txt"))};
        const QString out = outFolder();
        // The handler is only registered here and runs later, when the start step opens the
        // dialog. It therefore captures the paths by value, since this function's locals are gone
        // by then.
        onNextModal<BatchDialog>([files, out](BatchDialog* f) {
            akc::test::answerMessageBox(QMessageBox::No); // only the file chosen, not its whole folder
            f->filesChosen(files);
            f->directoryEdit->setText(out);
            f->saveWholeFileCheckBox->setChecked(true);
            QTest::mouseClick(f->okButton, Qt::LeftButton);
        });
    }
};

// One row of the test. prepare runs to completion before the first snapshot, start runs with the
// Stop armed. Both are plain function pointers, so their lambdas capture nothing and get all they
// need through Session.
struct Command {
    const char* name;
    void (*prepare)(Session&);
    void (*start)(Session&); // as the user starts it, its dialogs answered
    const char* status;      // how the status line starts after the Stop
};

void trigger(Session& x, const char* name) {
    action(x.w, name)->trigger();
}

const Command kCommands[] = {
    {"all homographs search", [](Session& x) { x.openBook(); },
     [](Session& x) { trigger(x, "AllHomographsSearchMenuItem"); }, "Поиск прерван. "},
    {"two-pass search", [](Session& x) { x.openBook(); },
     [](Session& x) { trigger(x, "TwoPassHomographSearchMenuItem"); }, "Поиск прерван. "},
    {"one-pass search", [](Session& x) { x.openBook(); },
     [](Session& x) { trigger(x, "HomographSearchMenuItem"); }, "Поиск прерван. "},
    // Mode «все» over the one homograph filtered: every record of the book.
    {"replacement",
     [](Session& x) {
         // The search has to finish first: it fills the table that the filter, the variant list
         // and the replacement work on.
         x.searched();
         auto* box = ui<QComboBox>(x.w, "variantComboBox");
         box->setFocus();
         box->lineEdit()->clear();
         akc::test::typeText(box->lineEdit(), QStringLiteral("замок"));
         auto* variants = ui<QListWidget>(x.w, "OmographList");
         variants->setFocus();
         // Rows count from zero, so this picks the second entry of the list.
         variants->setCurrentRow(1);
         QTest::mouseClick(ui<QButtonGroup>(x.w, "ReplaceRadioButtons")->button(3), Qt::LeftButton);
     },
     [](Session& x) {
         ui<QTableView>(x.w, "recordGrid")->setFocus();
         QTest::keyClick(ui<QTableView>(x.w, "recordGrid"), Qt::Key_F3);
     },
     "Замена омографов прервана. Текст не изменён."},
    {"import",
     [](Session& x) {
         // The list to import is written here and not in the start step, so that it is already in
         // the first snapshot; otherwise it would show up as a new file and fail the comparison.
         x.searched();
         x.fx.write(QStringLiteral("list.txt"), "замок = Старый замок стоял.\r\n");
     },
     [](Session& x) {
         answerFileDialog(x.fx.path(QStringLiteral("list.txt")));
         trigger(x, "OmographImportMenuItem");
     },
     "Импорт прерван. Список не изменён."},
    {"processed homographs deleted", [](Session& x) { x.searched(); },
     [](Session& x) { trigger(x, "DeleteHomographsMenuItem"); },
     "Удаление обработанных омографов прервано. Список не изменён."},
    {"paragraphs", [](Session& x) { x.openBook(); }, [](Session& x) { trigger(x, "AbzacMenuItem"); },
     "Команда «Отделить абзацы пустой строкой» прервана. Текст не изменён."},
    {"word breaks", [](Session& x) { x.openBook(); }, [](Session& x) { trigger(x, "NoWrapMenuItem"); },
     "Команда «Удалить перенос слов в тексте» прервана. Текст не изменён."},
    {"paragraph pauses", [](Session& x) { x.openBook(); },
     [](Session& x) { trigger(x, "SeparateParagraphMenuItem"); },
     "Команда «Отделить абзац паузой» прервана. Текст не изменён."},
    // The view and its mark stay: the document is not lost under the lower-case text.
    {"paragraph pauses over the lower-case view",
     [](Session& x) {
         x.openBook();
         trigger(x, "LowerCaseMenuItem");
     },
     [](Session& x) { trigger(x, "SeparateParagraphMenuItem"); },
     "Команда «Отделить абзац паузой» прервана. Текст не изменён."},
    {"paragraph pauses over files", [](Session& x) { x.batchOfTheBook(); },
     [](Session& x) { trigger(x, "RedLinePacketMenuItem"); },
     "Пакетная обработка прервана. Записано файлов: 0"},
    {"contents split", [](Session& x) { x.openBook(); },
     [](Session& x) {
         const QString parts = x.fx.path(QStringLiteral("parts.txt"));
         // Handlers are nested in the order the dialogs open: the contents dialog first, then the
         // file dialog that its save button brings up. The answer must be waiting before the
         // click.
         onNextModal<ContentsDialog>([parts](ContentsDialog* d) {
             answerFileDialog(parts);
             d->saveButton->click();
         });
         trigger(x, "ContentsMenuItem");
     },
     "Разбивка по оглавлению прервана. Записано частей: 0"},
    {"PLS index built", [](Session& x) { x.lexicons(); }, [](Session& x) { trigger(x, "IndexDicMenuItem"); },
     "Индексация прервана. Проиндексировано: 0."},
    {"PLS index loaded",
     [](Session&) {
         // The file gets an entry that the window's own index lacks, so a load that was carried
         // through would change the index text in the snapshot.
         akc::PLSIndex index;
         index.append("key", "value");
         QDir().mkpath(QFileInfo(LexiconsController::indexFilePath()).absolutePath());
         akc::SavePLSIndexFile(index, LexiconsController::indexFilePath().toStdString());
     },
     [](Session& x) { trigger(x, "LoadIndexPLSMenuItem"); }, "Загрузка индекса прервана. Индекс не изменён."},
    {"PLS index saved",
     [](Session& x) {
         x.indexed();
         const QString file = LexiconsController::indexFilePath();
         QDir().mkpath(QFileInfo(file).absolutePath());
         QFile f(file);
         f.open(QIODevice::WriteOnly);
         // This is not index data, so a save that touched the file would show up as different
         // bytes.
         f.write("the file saved before");
     },
     [](Session& x) { trigger(x, "SaveIndexPLSMenuItem"); }, "Сохранение индекса прервано. Файл не изменён."},
    {"phoneme substitution",
     [](Session& x) {
         x.openBook();
         x.indexed();
     },
     [](Session& x) {
         // The handler runs only if the result dialog appears. It closes the dialog before
         // failing, because QFAIL returns at once and an open modal dialog would keep the test
         // waiting.
         onNextModal<ViewAndSaveDialog>([](ViewAndSaveDialog* f) {
             f->reject();
             QFAIL("the stopped substitution showed its result");
         });
         trigger(x, "ReplacePLSWordsMenuItem");
     },
     "Замена слов на фонемы прервана."},
    {"phoneme substitution over files",
     [](Session& x) {
         // Indexing comes first, so the handler for the batch dialog is registered last, with no
         // other command between it and the one that opens that dialog.
         x.indexed();
         x.batchOfTheBook();
     },
     [](Session& x) { trigger(x, "BatchSplitTextMenuItem"); },
     "Пакетная обработка прервана. Записано файлов: 0"},
};

} // namespace

class TestStoppedCommands : public QObject {
    Q_OBJECT
private slots:
    void stopAtOnceChangesNothing_data();
    void stopAtOnceChangesNothing();
};

void TestStoppedCommands::stopAtOnceChangesNothing_data() {
    QTest::addColumn<int>("row");
    // The data column carries just the position in kCommands, row 0 being "all homographs search";
    // the name serves as the tag shown in the results.
    for (int i = 0; i < int(std::size(kCommands)); ++i)
        QTest::newRow(kCommands[i].name) << i;
}

void TestStoppedCommands::stopAtOnceChangesNothing() {
    QFETCH(int, row);
    const Command& command = kCommands[row];
    WindowFixture fx;
    // The dictionary is written before the window starts and before the option names it, so every
    // search made by a prepare step can use it.
    fx.write(QStringLiteral("test_omographs.hmg"), [] {
        QFile f(QStringLiteral(AKC_TEST_DATA_DIR "/homographs_gui/test_omographs.hmg"));
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }());
    MainWindow* w = fx.start(false);
    w->options().change([](akc::ProgramOptions& o) { o.dictionaryFile = "test_omographs.hmg"; });
    w->show();
    activate(w);
    Session x{fx, w};
    command.prepare(x);
    activate(w);
    // Taken after prepare, so the opened book, the found records and the built index count as the
    // state to keep.
    const State before = State::of(w, fx);

    akc::gui::BackgroundWork& work = w->services().work();
    int stops = 0;
    // Connected only now, or the commands run by prepare would be stopped too. The lambda holds
    // references to locals of this function, and it is disconnected before they go.
    const QMetaObject::Connection stopAtOnce =
        connect(&work, &akc::gui::BackgroundWork::busyChanged, w, [&](bool busy) {
            if (busy) {
                ++stops;
                work.stop();
            }
        });
    command.start(x);
    akc::test::waitForWork(w);
    disconnect(stopAtOnce);
    // Zero would mean the command never went busy, and an unchanged state would then prove
    // nothing. Two would mean that more work was started after the Stop.
    QCOMPARE(stops, 1);

    const State after = State::of(w, fx);
    QVERIFY(after.text == before.text);
    QCOMPARE(after.records, before.records);
    QVERIFY(after.index == before.index);
    QCOMPARE(after.indexReady, before.indexReady);
    // The paths are compared before the contents, so a file that appeared or vanished is told
    // apart from one that was rewritten.
    QCOMPARE(after.files.keys(), before.files.keys());
    QVERIFY(after.files == before.files);
    QCOMPARE(after.lowerCase, before.lowerCase);
    QVERIFY2(w->statusText().startsWith(QString::fromUtf8(command.status)), qPrintable(w->statusText()));
    fx.finish();
}

QTEST_MAIN(TestStoppedCommands)
#include "test_stopped_commands.moc"

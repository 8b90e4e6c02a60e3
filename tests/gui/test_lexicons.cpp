// The "Ivona  TTS" commands driven from the window: indexing a small list and a
// corpus lexicon, the index file and its start/exit rules, the phoneme
// substitution of the open document saved in parts through the view-and-save
// window, the list files, and the batch.
#include "gui_test_support.h"

#include "core/text/encoding.h"
#include "dialogs/batch_dialog.h"
#include "dialogs/dictionary_list_dialog.h"
#include "dialogs/lines_frame.h"
#include "dialogs/settings_dialog.h"
#include "dialogs/view_and_save_dialog.h"
#include "lexicons/lexicons_controller.h"

#include <QCheckBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>

using akc::gui::BatchDialog;
using akc::gui::DictionaryListBox;
using akc::gui::DictionaryListDialog;
using akc::gui::LexiconsController;
using akc::gui::ViewAndSaveDialog;
using akc::test::action;
using akc::test::answerFileDialog;
using akc::test::answerMessageBox;
using akc::test::onNextModal;
using akc::test::WindowFixture;

namespace {

const QByteArray kPause = "<silence msec=\"300\"/>";

QString fixture(const char* name) {
    return QStringLiteral(AKC_TEST_DATA_DIR "/lexicons_gui/") + QString::fromLatin1(name);
}

QString corpusLexicon() {
    const QString path = QStringLiteral(AKC_SHARED_DIR "/corpus/pls/epub3-georgia-en.ipa.pls");
    return QFileInfo::exists(path) ? path : QString();
}

// A book of about 24 KB: "замок" and "мука" on every line.
QByteArray book() {
    QByteArray text;
    for (int i = 0; i < 300; ++i)
        text += "Старый замок стоял на горе, и мука была в нём " + QByteArray::number(i) + ".\r\n";
    return text;
}

std::string lookup(const LexiconsController& lex, const char* word) {
    const auto at = lex.index().find(akc::utf8ToCp1251(word));
    return at ? std::string(lex.index().value(*at)) : std::string("<none>");
}

QString statusText(MainWindow* w) {
    return akc::test::ui<QLabel>(w, "StatusText")->text();
}

QStringList items(const QListWidget* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

void click(QListWidget* list, int row, Qt::KeyboardModifiers mods = {}) {
    QTest::mouseClick(list->viewport(), Qt::LeftButton, mods, list->visualItemRect(list->item(row)).center());
}

// A drag of the selection of from, entered, moved and dropped at pos of to.
void dragDrop(QListWidget* from, QListWidget* to, QPoint pos) {
    std::unique_ptr<QMimeData> data(from->model()->mimeData(from->selectionModel()->selectedIndexes()));
    const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;
    QDragEnterEvent enter(pos, actions, data.get(), Qt::LeftButton, {});
    QApplication::sendEvent(to->viewport(), &enter);
    QVERIFY(enter.isAccepted());
    QDragMoveEvent move(pos, actions, data.get(), Qt::LeftButton, {});
    QApplication::sendEvent(to->viewport(), &move);
    QDropEvent drop(QPointF(pos), actions, data.get(), Qt::LeftButton, {});
    QApplication::sendEvent(to->viewport(), &drop);
    QVERIFY(drop.isAccepted());
}

QPoint rowCenter(const QListWidget* list, int row) {
    return list->visualItemRect(list->item(row)).center();
}

} // namespace

class TestLexicons : public QObject {
    Q_OBJECT

private slots:
    // The list's last lexicon wins; running the command twice doubles the count; the
    // substitution leaves the document as it was and the result is saved in parts.
    void indexSubstituteAndSaveInParts() {
        WindowFixture fx;
        MainWindow* w = fx.start();
        LexiconsController& lex = *w->lexicons();
        QStringList list{fixture("first.pls"), fx.path(QStringLiteral("missing.pls")), fixture("second.pls")};
        if (!corpusLexicon().isEmpty())
            list << corpusLexicon();
        w->options().setActiveDictionaryList(list);

        QString missing;
        answerMessageBox(QMessageBox::Ok, nullptr, &missing);
        action(w, "IndexDicMenuItem")->trigger();
        akc::test::waitForWork(w);
        QCOMPARE(missing, QStringLiteral("ERROR: Файл ") + fx.path(QStringLiteral("missing.pls")) +
                              QStringLiteral(" не найден."));
        QVERIFY(lex.indexReady());
        const qsizetype once = qsizetype(lex.index().size());
        QVERIFY(once >= (corpusLexicon().isEmpty() ? 3 : 50));
        QVERIFY2(statusText(w).startsWith(
                     QStringLiteral("Проиндексировано: %1. Индексация завершена. ").arg(once)),
                 qPrintable(statusText(w)));
        QCOMPARE(lookup(lex, "мука"), std::string("m u: k a"));
        if (!corpusLexicon().isEmpty())
            QCOMPARE(lookup(lex, "Alabama"), std::string("ˌæləˈbæmə"));
        answerMessageBox(QMessageBox::Ok);
        action(w, "IndexDicMenuItem")->trigger();
        akc::test::waitForWork(w);
        QCOMPARE(qsizetype(lex.index().size()), 2 * once);
        QCOMPARE(lookup(lex, "мука"), std::string("m u: k a"));

        const QString bookPath = fx.write(QStringLiteral("book.txt"), book());
        w->FilePrepare(bookPath);
        auto* view = w->document()->view().view();
        const QString before = view->toPlainText();
        QVERIFY(QDir(fx.path(QString())).mkpath(QStringLiteral("out")));

        QString shown, done;
        onNextModal<ViewAndSaveDialog>([&](ViewAndSaveDialog* f) {
            shown = f->textEdit->toPlainText();
            QVERIFY(f->SplitCheckBox->isChecked());
            f->SizeSpinEdit->setValue(5);
            answerFileDialog(fx.path(QStringLiteral("out/book.txt")));
            answerMessageBox(QMessageBox::Ok, nullptr, &done);
            QTest::mouseClick(f->saveButton, Qt::LeftButton);
            QTest::mouseClick(f->cancelButton, Qt::LeftButton);
        });
        action(w, "ReplacePLSWordsMenuItem")->trigger();
        akc::test::waitForWork(w);
        QVERIFY2(statusText(w).startsWith(QStringLiteral("Время обработки: ")), qPrintable(statusText(w)));
        QCOMPARE(view->toPlainText(), before);
        QVERIFY(shown.startsWith(
            QStringLiteral("Старый <phoneme_ph=\"z_a_m_o_k\"/> стоял на горе, и "
                           "<phoneme_ph=\"m_u:_k_a\"/> была в нём 0. <silence_msec=\"100\"/>")));
        QCOMPARE(done, QStringLiteral("Разбиение файла на части закончено."));

        const QByteArray first = fx.read(QStringLiteral("out/book_001.txt"));
        QVERIFY(first.startsWith("Старый <phoneme ph=\"z a m o k\"/> стоял"));
        QVERIFY(first.endsWith(kPause + "\r\n"));
        QVERIFY(first.size() >= 5 * 1024);
        const QByteArray second = fx.read(QStringLiteral("out/book_002.txt"));
        QVERIFY(second.startsWith("\xEF\xBB\xBF"));
        QVERIFY(second.contains("<phoneme ph=\"m u: k a\"/>"));
        QVERIFY(!second.contains("_"));
        fx.finish();
    }

    // Save refuses an index not built; save, load and the damaged file; with the
    // automatic option the first start builds silently, the close writes the file,
    // and the next start loads it.
    void indexFileAndStartupRules() {
        WindowFixture fx;
        MainWindow* w = fx.start();
        const QString indexFile = LexiconsController::indexFilePath();
        // Beside the settings, in the configuration folder.
        QCOMPARE(indexFile, fx.config(QStringLiteral("IndexPLS.index")));
        QString text;
        answerMessageBox(QMessageBox::Ok, nullptr, &text);
        action(w, "SaveIndexPLSMenuItem")->trigger();
        akc::test::waitForWork(w);
        QCOMPARE(text, QStringLiteral("Проиндексируйте словари."));
        answerMessageBox(QMessageBox::Ok, nullptr, &text);
        action(w, "LoadIndexPLSMenuItem")->trigger();
        akc::test::waitForWork(w);
        QCOMPARE(text, QStringLiteral("Не найден файл IndexPLS.index"));
        answerMessageBox(QMessageBox::Ok, nullptr, &text);
        action(w, "IndexDicMenuItem")->trigger();
        akc::test::waitForWork(w);
        QCOMPARE(text,
                 QStringLiteral("Укажите в настройках папки со словарями и порядок обработки словарей."));
        QVERIFY(!w->lexicons()->indexReady());

        w->options().setActiveDictionaryList(QStringList{fixture("first.pls"), fixture("second.pls")});
        action(w, "AutoloadIndexMenuItem")->setChecked(true);
        fx.finish(); // not ready: no index file
        QVERIFY(!QFileInfo::exists(indexFile));

        w = fx.start();            // builds silently
        akc::test::waitForWork(w); // the index is loaded or built on the worker
        QVERIFY(w->lexicons()->indexReady());
        QCOMPARE(w->lexicons()->index().size(), std::size_t(3));
        fx.finish();
        QVERIFY(QFileInfo::exists(indexFile));

        w = fx.start();            // loads
        akc::test::waitForWork(w); // the index is loaded or built on the worker
        LexiconsController& lex = *w->lexicons();
        QVERIFY(lex.indexReady());
        QCOMPARE(lex.index().size(), std::size_t(3));
        QCOMPARE(lookup(lex, "мука"), std::string("m u: k a"));
        action(w, "SaveIndexPLSMenuItem")->trigger();
        akc::test::waitForWork(w);
        QVERIFY2(statusText(w).startsWith(QStringLiteral("Индекс сохранен. Завершено: ")),
                 qPrintable(statusText(w)));
        action(w, "LoadIndexPLSMenuItem")->trigger();
        akc::test::waitForWork(w);
        QVERIFY2(statusText(w).startsWith(QStringLiteral("Индекс загружен. Завершено: ")),
                 qPrintable(statusText(w)));
        QVERIFY(statusText(w).endsWith(QStringLiteral(". Записей: 3")));

        // A damaged file: a message, and the index as it was.
        {
            QFile damaged(indexFile);
            QVERIFY(damaged.open(QIODevice::WriteOnly));
            damaged.write(QByteArray("\x78\xDA not a stream"));
        }
        text.clear();
        answerMessageBox(QMessageBox::Ok, nullptr, &text);
        action(w, "LoadIndexPLSMenuItem")->trigger();
        akc::test::waitForWork(w);
        QVERIFY(!text.isEmpty());
        QVERIFY(lex.indexReady());
        QCOMPARE(lex.index().size(), std::size_t(3));
        fx.finish();
    }

    // Indexing that reads no lexicon changes nothing: the entries and the ready state
    // stay, so neither the save command nor the close writes an empty index.
    void indexingThatReadsNothingKeepsTheIndex() {
        WindowFixture fx;
        const QString missing = fx.path(QStringLiteral("missing.pls"));
        MainWindow* w = fx.start();
        const QString indexFile = LexiconsController::indexFilePath();
        w->options().setActiveDictionaryList(QStringList{missing});
        answerMessageBox(QMessageBox::Ok);
        action(w, "IndexDicMenuItem")->trigger();
        akc::test::waitForWork(w);
        QVERIFY(!w->lexicons()->indexReady());
        QCOMPARE(statusText(w), QStringLiteral("Ни один словарь не прочитан. Индекс не изменён."));
        QString text;
        answerMessageBox(QMessageBox::Ok, nullptr, &text);
        action(w, "SaveIndexPLSMenuItem")->trigger();
        akc::test::waitForWork(w);
        QCOMPARE(text, QStringLiteral("Проиндексируйте словари."));

        action(w, "AutoloadIndexMenuItem")->setChecked(true);
        fx.finish();
        QVERIFY(!QFileInfo::exists(indexFile));

        // The silent rebuild at start-up reads nothing either: no index is built.
        answerMessageBox(QMessageBox::Ok);
        w = fx.start();
        akc::test::waitForWork(w); // the index is loaded or built on the worker
        LexiconsController& lex = *w->lexicons();
        QVERIFY(!lex.indexReady());

        // Entries indexed before stay.
        w->options().setActiveDictionaryList(QStringList{fixture("first.pls"), fixture("second.pls")});
        action(w, "IndexDicMenuItem")->trigger();
        akc::test::waitForWork(w);
        w->options().setActiveDictionaryList(QStringList{missing});
        answerMessageBox(QMessageBox::Ok);
        action(w, "IndexDicMenuItem")->trigger();
        akc::test::waitForWork(w);
        QVERIFY(lex.indexReady());
        QCOMPARE(lex.index().size(), std::size_t(3));
        fx.finish();
    }

    // The list files of the main menu; the loaded list survives the settings' OK.
    void listFilesFromTheMenu() {
        WindowFixture fx;
        MainWindow* w = fx.start();
        const QStringList list{fixture("first.pls"), QStringLiteral("/нет/такого.pls")};
        w->options().setActiveDictionaryList(list);
        answerFileDialog(fx.path(QStringLiteral("dictionaries.lst")));
        action(w, "SaveListPLSMenuItem")->trigger();
        QCOMPARE(fx.read(QStringLiteral("dictionaries.lst")),
                 (fixture("first.pls") + QStringLiteral("\r\n/нет/такого.pls\r\n")).toUtf8());
        w->options().setActiveDictionaryList({});
        answerFileDialog(fx.path(QStringLiteral("dictionaries.lst")));
        action(w, "LoadListPLSMenuItem")->trigger();
        QCOMPARE(w->options().activeDictionaryList(), list);
        onNextModal<akc::gui::SettingsDialog>(
            [](akc::gui::SettingsDialog* f) { QTest::mouseClick(f->okButton, Qt::LeftButton); });
        action(w, "OptionsMenuItem")->trigger();
        QCOMPARE(w->options().activeDictionaryList(), list);
        fx.finish();
    }

    // The chooser opened by the settings after the folder pick: dragging and the
    // arrow buttons between and within the lists, copies kept out by the buttons
    // only, Cancel leaving the active list, OK of the settings taking activeListBox.
    void dualListChooserByDragAndDrop() {
        QTemporaryDir dir;
        QDir(dir.path()).mkpath(QStringLiteral("sub"));
        for (const char* name : {"a.pls", "b.pls", "sub/c.pls", "d.txt"}) {
            QFile f(dir.filePath(QLatin1String(name)));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        akc::gui::SettingsFile settings(dir.filePath(QStringLiteral("akcentum.xml")));
        DictionaryListDialog chooser(nullptr, &settings, dir.path());
        QCOMPARE(chooser.windowTitle(), QStringLiteral("Словари IVONA TTS"));
        akc::gui::SettingsDialog form({}, nullptr, &settings, dir.path());
        form.setDictionaryChooser(&chooser);
        form.activeDictionaryList = QStringList{QStringLiteral("/old.pls")};
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.PLSDirectoryEditButtonClick();

        QStringList offered, activeAfterDrags, expectedAfterDrags;
        onNextModal<DictionaryListDialog>([&](DictionaryListDialog* d) {
            offered = items(d->folderListBox);
            offered.sort();
            // a and c to the active list by dragging; again by the button keeps one copy.
            const int a = items(d->folderListBox).indexOf(dir.filePath(QStringLiteral("a.pls")));
            const int c = items(d->folderListBox).indexOf(dir.filePath(QStringLiteral("sub/c.pls")));
            click(d->folderListBox, a);
            click(d->folderListBox, c, Qt::ControlModifier);
            dragDrop(d->folderListBox, d->activeListBox,
                     QPoint(5, d->activeListBox->viewport()->height() - 3));
            click(d->folderListBox, a);
            QTest::mouseClick(d->toRightButton, Qt::LeftButton);
            QCOMPARE(d->activeListBox->count(), 3);
            const QStringList moved =
                items(d->activeListBox); // the old one, then a and c in folderListBox's order
            expectedAfterDrags = QStringList{moved[2], moved[1], moved[0]};
            // The old entry dragged below the last one goes to the end.
            click(d->activeListBox, 0);
            dragDrop(d->activeListBox, d->activeListBox,
                     QPoint(5, d->activeListBox->viewport()->height() - 3));
            // c dragged onto the first entry takes its place.
            click(d->activeListBox, 1);
            dragDrop(d->activeListBox, d->activeListBox, rowCenter(d->activeListBox, 0));
            activeAfterDrags = items(d->activeListBox);
            // Dragged back, a goes to the available list a second time; the button does not copy.
            const int aActive = items(d->activeListBox).indexOf(dir.filePath(QStringLiteral("a.pls")));
            click(d->activeListBox, aActive);
            dragDrop(d->activeListBox, d->folderListBox, QPoint(5, 5));
            QCOMPARE(items(d->folderListBox).count(dir.filePath(QStringLiteral("a.pls"))), 2);
            click(d->activeListBox, 0);
            QTest::mouseClick(d->toLeftButton, Qt::LeftButton);
            QCOMPARE(items(d->folderListBox).count(dir.filePath(QStringLiteral("sub/c.pls"))), 1);
            QCOMPARE(items(d->activeListBox), QStringList{QStringLiteral("/old.pls")});
            // A drag from elsewhere is refused.
            QMimeData foreign;
            foreign.setText(QStringLiteral("x"));
            QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &foreign, Qt::LeftButton, {});
            QApplication::sendEvent(d->activeListBox->viewport(), &enter);
            QVERIFY(!enter.isAccepted());
            QTest::mouseClick(d->CancelButton, Qt::LeftButton);
        });
        form.PLSDirectoryEditAcceptDirectory(dir.path());
        QCOMPARE(offered,
                 (QStringList{dir.filePath(QStringLiteral("a.pls")), dir.filePath(QStringLiteral("b.pls")),
                              dir.filePath(QStringLiteral("sub/c.pls"))}));
        QCOMPARE(activeAfterDrags, expectedAfterDrags);
        QCOMPARE(chooser.activeList(), QStringList{QStringLiteral("/old.pls")});

        onNextModal<DictionaryListDialog>([&](DictionaryListDialog* d) {
            click(d->folderListBox, 0);
            QTest::mouseClick(d->toRightButton, Qt::LeftButton);
            QVERIFY(d->saveList(dir.filePath(QStringLiteral("list.cfg"))));
            d->activeListBox->clear();
            QVERIFY(d->loadList(dir.filePath(QStringLiteral("list.cfg"))));
            QTest::mouseClick(d->OKButton, Qt::LeftButton);
        });
        form.PLSDirectoryEditAcceptDirectory(dir.path());
        QTest::mouseClick(form.okButton, Qt::LeftButton);
        QCOMPARE(form.activeDictionaryList.size(), 2);
        QCOMPARE(form.activeDictionaryList.first(), QStringLiteral("/old.pls"));
    }

    // The frame writes its memo with CR LF from a dialog opened in the document's
    // folder; a file that can't be written is named in a message.
    void frameSavesItsMemo() {
        QTemporaryDir dir;
        akc::gui::LinesFrame frame;
        frame.setLines({"первая", "вторая"});
        frame.setSaveFolder(dir.path());
        frame.show();
        QString folder;
        onNextModal<QFileDialog>([&](QFileDialog* d) {
            folder = d->directory().absolutePath();
            answerFileDialog(dir.filePath(QStringLiteral("words.txt")));
        });
        QTest::mouseClick(frame.saveButton, Qt::LeftButton);
        QCOMPARE(folder, QDir(dir.path()).absolutePath());
        QFile f(dir.filePath(QStringLiteral("words.txt")));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("первая\r\nвторая\r\n"));
        QString text;
        answerMessageBox(QMessageBox::Ok, nullptr, &text);
        QVERIFY(!frame.saveTo(dir.filePath(QStringLiteral("no/such/folder/words.txt"))));
        QVERIFY(text.contains(QStringLiteral("words.txt")));
    }

    // A file that can't be written: a message naming it, no success message.
    void viewAndSaveReportsAFileNotWritten() {
        QTemporaryDir dir;
        ViewAndSaveDialog form;
        form.PreparedLines() = {"Он ушёл.", "Конец"};
        form.SplitCheckBox->setChecked(false);
        QString text;
        answerMessageBox(QMessageBox::Ok, nullptr, &text);
        QVERIFY(!form.saveAs(dir.filePath(QStringLiteral("no/such/book.txt"))));
        QVERIFY2(text.contains(QStringLiteral("book_000.txt")), qPrintable(text));
        answerMessageBox(QMessageBox::Ok, nullptr, &text);
        QVERIFY(form.saveAs(dir.filePath(QStringLiteral("book.txt"))));
        QCOMPARE(text, QStringLiteral("Файл сохранен."));
        QFile f(dir.filePath(QStringLiteral("book_000.txt")));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(),
                 QByteArray("Он ушёл. <silence msec=\"100\"/>\r\nКонец\r\n\r\n") + kPause + "\r\n");
    }

    // Both ways of saving cleared: the message and no file; one file chosen and
    // "Да": every text file of its folder is processed, as parts and whole.
    void batchSubstitution() {
        WindowFixture fx;
        MainWindow* w = fx.start();
        w->options().setActiveDictionaryList(QStringList{fixture("first.pls")});
        QDir root(fx.path(QString()));
        QVERIFY(root.mkpath(QStringLiteral("in")) && root.mkpath(QStringLiteral("out")));
        fx.write(QStringLiteral("in/a.txt"), "Старый замок.\r\nМука и мука...\r\n");
        fx.write(QStringLiteral("in/b.txt"), book());
        fx.write(QStringLiteral("in/c.dat"), "замок");

        QString text;
        onNextModal<BatchDialog>([&](BatchDialog* f) {
            f->SplitCheckBox->setChecked(false);
            f->saveWholeFileCheckBox->setChecked(false);
            answerMessageBox(QMessageBox::Ok, nullptr, &text);
            QTest::mouseClick(f->okButton, Qt::LeftButton);
        });
        action(w, "BatchSplitTextMenuItem")->trigger();
        akc::test::waitForWork(w);
        QCOMPARE(text, QStringLiteral("Укажите способ сохранения файла."));
        QVERIFY(!w->lexicons()->indexReady());

        QString question;
        onNextModal<BatchDialog>([&](BatchDialog* f) {
            answerFileDialog(fx.path(QStringLiteral("in/a.txt")));
            answerMessageBox(QMessageBox::Yes, &question);
            QTest::mouseClick(f->FilesButton, Qt::LeftButton);
            QCOMPARE(f->FileListing->count(), 2);
            f->directoryEdit->setText(fx.path(QStringLiteral("out")));
            f->SplitCheckBox->setChecked(true);
            f->saveWholeFileCheckBox->setChecked(true);
            answerMessageBox(QMessageBox::Ok, nullptr, &text);
            QTest::mouseClick(f->okButton, Qt::LeftButton);
        });
        action(w, "BatchSplitTextMenuItem")->trigger();
        akc::test::waitForWork(w);
        QCOMPARE(question, QStringLiteral("Выбор файлов"));
        QCOMPARE(text, QStringLiteral("Пакетная обработка завершена"));
        QVERIFY(w->lexicons()->indexReady());
        const QByteArray whole = fx.read(QStringLiteral("out/a_000.txt"));
        QVERIFY2(whole.startsWith("Старый <phoneme ph=\"z a m o k\"/>."), whole.constData());
        QVERIFY(whole.contains("Мука и <phoneme ph=\"m u k a\"/>. " + kPause));
        QVERIFY(fx.read(QStringLiteral("out/a_001.txt")).endsWith(kPause + "\r\n"));
        for (const char* name : {"out/b_000.txt", "out/b_001.txt", "out/b_002.txt", "out/b_003.txt"})
            QVERIFY2(QFileInfo::exists(fx.path(QLatin1String(name))), name);
        QVERIFY(!QFileInfo::exists(fx.path(QStringLiteral("out/c_000.txt"))));
        fx.finish();
    }
};

QTEST_MAIN(TestLexicons)
#include "test_lexicons.moc"

// The "Ivona  TTS" commands driven from the window: indexing a small list and a
// corpus lexicon, the index file and its start/exit rules, the phoneme
// substitution of the open document saved in parts through the view-and-save
// window, the list files, and the batch.
#include "gui_test_support.h"

#include "core/text/encoding.h"
#include "dialogs/tbatch_form.h"
#include "dialogs/tdual_list_dialog1.h"
#include "dialogs/tform2.h"
#include "dialogs/tform3.h"
#include "dialogs/tframe1.h"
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

using akc::gui::DictionaryListBox;
using akc::gui::LexiconsController;
using akc::gui::TBatchForm;
using akc::gui::TDualListDialog1;
using akc::gui::TForm3;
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

QString statusText(TForm1* w) {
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
        TForm1* w = fx.start();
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
        onNextModal<TForm3>([&](TForm3* f) {
            shown = f->Memo1->toPlainText();
            QVERIFY(f->SplitCheckBox->isChecked());
            f->SizeSpinEdit->setValue(5);
            answerFileDialog(fx.path(QStringLiteral("out/book.txt")));
            answerMessageBox(QMessageBox::Ok, nullptr, &done);
            QTest::mouseClick(f->SaveBitBtn, Qt::LeftButton);
            QTest::mouseClick(f->CancelBitBtn, Qt::LeftButton);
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
        TForm1* w = fx.start();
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
        TForm1* w = fx.start();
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
        TForm1* w = fx.start();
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
        onNextModal<akc::gui::TForm2>(
            [](akc::gui::TForm2* f) { QTest::mouseClick(f->OkBitBtn, Qt::LeftButton); });
        action(w, "OptionsMenuItem")->trigger();
        QCOMPARE(w->options().activeDictionaryList(), list);
        fx.finish();
    }

    // The chooser opened by the settings after the folder pick: dragging and the
    // arrow buttons between and within the lists, copies kept out by the buttons
    // only, Cancel leaving the active list, OK of the settings taking ListBox2.
    void dualListChooserByDragAndDrop() {
        QTemporaryDir dir;
        QDir(dir.path()).mkpath(QStringLiteral("sub"));
        for (const char* name : {"a.pls", "b.pls", "sub/c.pls", "d.txt"}) {
            QFile f(dir.filePath(QLatin1String(name)));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        akc::gui::SettingsFile settings(dir.filePath(QStringLiteral("akcentum.xml")));
        TDualListDialog1 chooser(nullptr, &settings, dir.path());
        QCOMPARE(chooser.windowTitle(), QStringLiteral("Словари IVONA TTS"));
        akc::gui::TForm2 form({}, nullptr, &settings, dir.path());
        form.setDictionaryChooser(&chooser);
        form.List2 = QStringList{QStringLiteral("/old.pls")};
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.PLSDirectoryEditButtonClick();

        QStringList offered, activeAfterDrags, expectedAfterDrags;
        onNextModal<TDualListDialog1>([&](TDualListDialog1* d) {
            offered = items(d->ListBox1);
            offered.sort();
            // a and c to the active list by dragging; again by the button keeps one copy.
            const int a = items(d->ListBox1).indexOf(dir.filePath(QStringLiteral("a.pls")));
            const int c = items(d->ListBox1).indexOf(dir.filePath(QStringLiteral("sub/c.pls")));
            click(d->ListBox1, a);
            click(d->ListBox1, c, Qt::ControlModifier);
            dragDrop(d->ListBox1, d->ListBox2, QPoint(5, d->ListBox2->viewport()->height() - 3));
            click(d->ListBox1, a);
            QTest::mouseClick(d->ToRightBitBtn, Qt::LeftButton);
            QCOMPARE(d->ListBox2->count(), 3);
            const QStringList moved = items(d->ListBox2); // the old one, then a and c in ListBox1's order
            expectedAfterDrags = QStringList{moved[2], moved[1], moved[0]};
            // The old entry dragged below the last one goes to the end.
            click(d->ListBox2, 0);
            dragDrop(d->ListBox2, d->ListBox2, QPoint(5, d->ListBox2->viewport()->height() - 3));
            // c dragged onto the first entry takes its place.
            click(d->ListBox2, 1);
            dragDrop(d->ListBox2, d->ListBox2, rowCenter(d->ListBox2, 0));
            activeAfterDrags = items(d->ListBox2);
            // Dragged back, a goes to the available list a second time; the button does not copy.
            const int aActive = items(d->ListBox2).indexOf(dir.filePath(QStringLiteral("a.pls")));
            click(d->ListBox2, aActive);
            dragDrop(d->ListBox2, d->ListBox1, QPoint(5, 5));
            QCOMPARE(items(d->ListBox1).count(dir.filePath(QStringLiteral("a.pls"))), 2);
            click(d->ListBox2, 0);
            QTest::mouseClick(d->ToLeftBitBtn, Qt::LeftButton);
            QCOMPARE(items(d->ListBox1).count(dir.filePath(QStringLiteral("sub/c.pls"))), 1);
            QCOMPARE(items(d->ListBox2), QStringList{QStringLiteral("/old.pls")});
            // A drag from elsewhere is refused.
            QMimeData foreign;
            foreign.setText(QStringLiteral("x"));
            QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &foreign, Qt::LeftButton, {});
            QApplication::sendEvent(d->ListBox2->viewport(), &enter);
            QVERIFY(!enter.isAccepted());
            QTest::mouseClick(d->CancelButton, Qt::LeftButton);
        });
        form.PLSDirectoryEditAcceptDirectory(dir.path());
        QCOMPARE(offered,
                 (QStringList{dir.filePath(QStringLiteral("a.pls")), dir.filePath(QStringLiteral("b.pls")),
                              dir.filePath(QStringLiteral("sub/c.pls"))}));
        QCOMPARE(activeAfterDrags, expectedAfterDrags);
        QCOMPARE(chooser.activeList(), QStringList{QStringLiteral("/old.pls")});

        onNextModal<TDualListDialog1>([&](TDualListDialog1* d) {
            click(d->ListBox1, 0);
            QTest::mouseClick(d->ToRightBitBtn, Qt::LeftButton);
            QVERIFY(d->saveList(dir.filePath(QStringLiteral("list.cfg"))));
            d->ListBox2->clear();
            QVERIFY(d->loadList(dir.filePath(QStringLiteral("list.cfg"))));
            QTest::mouseClick(d->OKButton, Qt::LeftButton);
        });
        form.PLSDirectoryEditAcceptDirectory(dir.path());
        QTest::mouseClick(form.OkBitBtn, Qt::LeftButton);
        QCOMPARE(form.List2.size(), 2);
        QCOMPARE(form.List2.first(), QStringLiteral("/old.pls"));
    }

    // The frame writes its memo with CR LF from a dialog opened in the document's
    // folder; a file that can't be written is named in a message.
    void frameSavesItsMemo() {
        QTemporaryDir dir;
        akc::gui::TFrame1 frame;
        frame.setLines({"первая", "вторая"});
        frame.setSaveFolder(dir.path());
        frame.show();
        QString folder;
        onNextModal<QFileDialog>([&](QFileDialog* d) {
            folder = d->directory().absolutePath();
            answerFileDialog(dir.filePath(QStringLiteral("words.txt")));
        });
        QTest::mouseClick(frame.BitBtn1, Qt::LeftButton);
        QCOMPARE(folder, QDir(dir.path()).absolutePath());
        QFile f(dir.filePath(QStringLiteral("words.txt")));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("первая\r\nвторая\r\n"));
        QVERIFY(!frame.BitBtn2->isVisible() && !frame.BitBtn2->isEnabled());
        QString text;
        answerMessageBox(QMessageBox::Ok, nullptr, &text);
        QVERIFY(!frame.saveTo(dir.filePath(QStringLiteral("no/such/folder/words.txt"))));
        QVERIFY(text.contains(QStringLiteral("words.txt")));
    }

    // A file that can't be written: a message naming it, no success message.
    void viewAndSaveReportsAFileNotWritten() {
        QTemporaryDir dir;
        TForm3 form;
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
        TForm1* w = fx.start();
        w->options().setActiveDictionaryList(QStringList{fixture("first.pls")});
        QDir root(fx.path(QString()));
        QVERIFY(root.mkpath(QStringLiteral("in")) && root.mkpath(QStringLiteral("out")));
        fx.write(QStringLiteral("in/a.txt"), "Старый замок.\r\nМука и мука...\r\n");
        fx.write(QStringLiteral("in/b.txt"), book());
        fx.write(QStringLiteral("in/c.dat"), "замок");

        QString text;
        onNextModal<TBatchForm>([&](TBatchForm* f) {
            f->SplitCheckBox->setChecked(false);
            f->SaveFilesWithoutSpliteCheckBox->setChecked(false);
            answerMessageBox(QMessageBox::Ok, nullptr, &text);
            QTest::mouseClick(f->OkBitBtn, Qt::LeftButton);
        });
        action(w, "PacketSpliteTXTMenuItem")->trigger();
        akc::test::waitForWork(w);
        QCOMPARE(text, QStringLiteral("Укажите способ сохранения файла."));
        QVERIFY(!w->lexicons()->indexReady());

        QString question;
        onNextModal<TBatchForm>([&](TBatchForm* f) {
            answerFileDialog(fx.path(QStringLiteral("in/a.txt")));
            answerMessageBox(QMessageBox::Yes, &question);
            QTest::mouseClick(f->FilesButton, Qt::LeftButton);
            QCOMPARE(f->FileListing->count(), 2);
            f->DirectoryEdit1->setText(fx.path(QStringLiteral("out")));
            f->SplitCheckBox->setChecked(true);
            f->SaveFilesWithoutSpliteCheckBox->setChecked(true);
            answerMessageBox(QMessageBox::Ok, nullptr, &text);
            QTest::mouseClick(f->OkBitBtn, Qt::LeftButton);
        });
        action(w, "PacketSpliteTXTMenuItem")->trigger();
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

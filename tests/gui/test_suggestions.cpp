// The suggested variants in the window, through the installed analyser: the column,
// the pre-selected variant, the three confirmations and their undo, the user's pick
// winning, a missing analyser, and Stop.
#include "gui_test_support.h"

#include "app/background_work.h"
#include "app/window_services.h"
#include "homographs/homographs_controller.h"
#include "models/found_table_model.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

using akc::test::action;
using akc::test::answerFileDialog;
using akc::test::typeText;
using akc::test::ui;
using akc::test::WindowFixture;
using M = akc::gui::FoundTableModel;

namespace {

const QByteArray kBook =
    "Он вернулся потом.\r\nИз дома вышли все, и дома стояли тихо.\r\nА потом мы уже ушли.\r\n";
// Records in the table's order: все, дома x2, потом x2, уже.
const QByteArray kDictionary = "\xEF\xBB\xBF; словарь\r\n"
                               "потом=пото́м,по́том\r\nдома=до́ма,дома́\r\nвсе=все́,всё\r\nуже=уже́,у́же\r\n";

void activate(MainWindow* w) {
    for (int i = 0; i < 200 && QApplication::activeWindow() != w; ++i) {
        w->activateWindow();
        QTest::qWait(10);
    }
}

// An environment variable set for one test.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const QByteArray& value)
        : m_name(name), m_had(qEnvironmentVariableIsSet(name)), m_old(qgetenv(name)) {
        qputenv(name, value);
    }
    ~ScopedEnv() {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    const char* m_name;
    bool m_had;
    QByteArray m_old;
};

// The window with the program's stressed-form lists and a small dictionary, the
// book opened; search() runs "Поиск всех омографов" and the suggestions after it.
struct Session {
    WindowFixture fx;
    MainWindow* w = nullptr;
    Session() {
        for (const char* name : {"stressed_forms.txt", "stressed_forms_ours.txt"})
            QFile::copy(QStringLiteral(AKC_BIN_DIR "/") + QLatin1String(name), fx.path(QLatin1String(name)));
        fx.write(QStringLiteral("d.hmg"), kDictionary);
        w = fx.start(false);
        w->options().change([](akc::ProgramOptions& o) { o.dictionaryFile = "d.hmg"; });
        w->show();
        activate(w);
        answerFileDialog(fx.write(QStringLiteral("book.txt"), kBook));
        action(w, "OpenFileMenuItem")->trigger();
        activate(w);
    }
    void search() {
        action(w, "AllHomographsSearchMenuItem")->trigger();
        akc::test::waitForWork(w);
        activate(w);
    }
    QStringList column(int c) const {
        QStringList out;
        auto* m = ui<QTableView>(w, "recordGrid")->model();
        for (int r = 0; r < m->rowCount(); ++r)
            out << m->index(r, c).data().toString();
        return out;
    }
    QString text() const { return ui<QPlainTextEdit>(w, "ViewText")->toPlainText(); }
    QString picked() const {
        auto* item = ui<QListWidget>(w, "OmographList")->currentItem();
        return item ? item->text() : QString();
    }
    void row(int r) const { ui<QTableView>(w, "recordGrid")->selectRow(r); }
    void click(const char* button) {
        QTest::mouseClick(ui<QPushButton>(w, button), Qt::LeftButton);
        akc::test::waitForWork(w);
        activate(w);
    }
    std::string indexes() const {
        std::string s;
        for (const auto& r : w->homographs()->table().allRecords())
            s += r.Index;
        return s;
    }
};

} // namespace

class TestSuggestions : public QObject {
    Q_OBJECT
private slots:
    void shownPreselectedConfirmedAndUndone();
    void theUsersPickWins();
    void withoutTheAnalyserTheColumnSaysSoAndReplacementWorks();
    void stopLeavesTheTableWithoutSuggestions();
    void theCommandLineWritesWhatTheWindowSaves();
};

// Search, and the suggestions come by themselves: the column, the variant list of the
// current record, F6 on it (one undo step), then the sure ones of the whole book.
void TestSuggestions::shownPreselectedConfirmedAndUndone() {
    Session s;
    const QString before = s.text();
    s.search();
    QCOMPARE(s.column(M::OmographColumn), QStringList({"все", "дома", "дома", "потом", "потом", "уже"}));
    const QStringList suggested = s.column(M::SuggestionColumn);
    QCOMPARE(suggested.mid(1), QStringList({"до́ма (вероятно)", "дома́ (вероятно)", "пото́м (вероятно)",
                                            "пото́м (вероятно)", "уже́ (уверенно)"}));
    QVERIFY2(s.w->statusText().contains(QStringLiteral("Подсказки: уверенно 1, ")),
             qPrintable(s.w->statusText()));
    QVERIFY(s.w->homographs()->suggestionsUnavailable().isEmpty());
    // Nothing is written by the suggestions themselves.
    QCOMPARE(s.text(), before);
    QCOMPARE(s.indexes(), "000000");

    // The second "дома" is suggested its second variant, which the list pre-selects.
    s.row(2);
    QCOMPARE(s.picked(), QStringLiteral("дома́"));
    s.row(3);
    QCOMPARE(s.picked(), QStringLiteral("пото́м"));

    // F6: the current record, then the cursor moves on, as F3 under the cursor does.
    ui<QTableView>(s.w, "recordGrid")->setFocus();
    QTest::keyClick(ui<QTableView>(s.w, "recordGrid"), Qt::Key_F6);
    akc::test::waitForWork(s.w);
    QVERIFY(s.text().startsWith(QStringLiteral("Он вернулся пото́м.")));
    QVERIFY(s.text().contains(QStringLiteral("А потом мы")));
    QCOMPARE(s.indexes(), "000100");
    QCOMPARE(ui<QTableView>(s.w, "recordGrid")->currentIndex().row(), 4);
    QVERIFY(s.w->statusText().startsWith(QStringLiteral("Заменено: 1 из 1.")));

    // The confirmation is one undo step, records with it.
    auto* view = ui<QPlainTextEdit>(s.w, "ViewText");
    ui<QTabWidget>(s.w, "pageControl")->setCurrentWidget(ui<QWidget>(s.w, "textPage"));
    view->setFocus();
    QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(s.text(), before);
    QCOMPARE(s.indexes(), "000000");
    ui<QTabWidget>(s.w, "pageControl")->setCurrentWidget(ui<QWidget>(s.w, "homographsPage"));
    activate(s.w);

    // Every sure one: "уже", nothing else.
    s.click("ConfirmSureSuggestionsButton");
    QCOMPARE(s.indexes(), "000001");
    QVERIFY(s.text().contains(QStringLiteral("А потом мы уже́ ушли")));
    QVERIFY(s.text().contains(QStringLiteral("Из дома вышли все, и дома стояли")));
    QVERIFY2(s.w->statusText().startsWith(QStringLiteral("Заменено: 1 из 1.")),
             qPrintable(s.w->statusText()));
    // Again: nothing left to confirm.
    s.click("ConfirmSureSuggestionsButton");
    QCOMPARE(s.w->statusText(), QStringLiteral("Подсказок для подтверждения нет."));
    s.fx.finish();
}

// A variant the user picked for a record is neither moved by the suggestions nor
// overwritten by a confirmation of the homograph's records; F6 writes the pick.
void TestSuggestions::theUsersPickWins() {
    Session s;
    s.search();
    s.row(1);
    QCOMPARE(s.picked(), QStringLiteral("до́ма"));
    auto* list = ui<QListWidget>(s.w, "OmographList");
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Down);
    QCOMPARE(s.picked(), QStringLiteral("дома́"));

    // The homograph's suggestions: the other "дома" gets its own, the picked one waits.
    s.click("ConfirmHomographSuggestionsButton");
    QCOMPARE(s.indexes(), "002000");
    QVERIFY(s.text().contains(QStringLiteral("Из дома вышли все, и дома́ стояли")));
    QCOMPARE(s.picked(), QStringLiteral("дома́"));

    // F6 on it writes the user's pick, not the suggestion.
    s.click("ConfirmSuggestionButton");
    QCOMPARE(s.indexes(), "022000");
    QVERIFY(s.text().contains(QStringLiteral("Из дома́ вышли все, и дома́ стояли")));

    // A record the user has written keeps the user's variant whatever is confirmed after.
    s.click("ConfirmSureSuggestionsButton");
    QCOMPARE(s.indexes(), "022001");
    s.fx.finish();
}

// No analyser data: the column says the suggestion is unavailable, and the search,
// the variant list and the replacement work as before.
void TestSuggestions::withoutTheAnalyserTheColumnSaysSoAndReplacementWorks() {
    QTemporaryDir empty;
    ScopedEnv noData("AKCENTUM_APERTIUM_DATA", empty.path().toUtf8());
    Session s;
    s.search();
    QCOMPARE(s.column(M::SuggestionColumn), QStringList(6, QStringLiteral("недоступна")));
    QVERIFY(s.w->homographs()->suggestionsUnavailable().startsWith(QStringLiteral("Подсказки недоступны: ")));
    QVERIFY2(s.w->statusText().startsWith(QStringLiteral("Необработанных омографов в тексте: 6.")),
             qPrintable(s.w->statusText()));
    QVERIFY(s.w->statusText().contains(QStringLiteral("Подсказки недоступны: не найден файл ")));
    const QString before = s.text();
    s.click("ConfirmSuggestionButton");
    s.click("ConfirmSureSuggestionsButton");
    QCOMPARE(s.text(), before);
    QVERIFY(s.w->statusText().startsWith(QStringLiteral("Подсказки недоступны: ")));

    s.row(3);
    QCOMPARE(s.picked(), QStringLiteral("пото́м"));
    ui<QTableView>(s.w, "recordGrid")->setFocus();
    QTest::keyClick(ui<QTableView>(s.w, "recordGrid"), Qt::Key_F3);
    akc::test::waitForWork(s.w);
    QVERIFY(s.text().startsWith(QStringLiteral("Он вернулся пото́м.")));
    s.fx.finish();
}

// An analyser that never answers: Stop ends the run, the table stays, with no
// suggestions, and the window is free again.
void TestSuggestions::stopLeavesTheTableWithoutSuggestions() {
    QTemporaryDir fake;
    for (const char* name : {"lt-proc", "cg-proc"}) {
        QFile f(fake.filePath(QLatin1String(name)));
        f.open(QIODevice::WriteOnly);
        f.write("#!/bin/sh\nexec sleep 60\n");
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    for (const char* name : {"rus-ukr.automorf.bin", "rus-ukr.rlx.bin"}) {
        QFile f(fake.filePath(QLatin1String(name)));
        f.open(QIODevice::WriteOnly);
    }
    ScopedEnv path("PATH", fake.path().toUtf8() + ":" + qgetenv("PATH"));
    ScopedEnv data("AKCENTUM_APERTIUM_DATA", fake.path().toUtf8());
    Session s;
    action(s.w, "AllHomographsSearchMenuItem")->trigger();
    auto* stop = ui<QWidget>(s.w, "StopWorkButton");
    // The search is done and the suggestions run when the status line says so.
    QTRY_VERIFY_WITH_TIMEOUT(
        s.w->statusText().startsWith(QStringLiteral("Подсказки: ")) && stop->isVisibleTo(s.w), 20000);
    QVERIFY(s.w->services().work().stop());
    akc::test::waitForWork(s.w);
    QVERIFY2(s.w->statusText().endsWith(QStringLiteral("Подсказки прерваны.")),
             qPrintable(s.w->statusText()));
    QCOMPARE(s.column(M::OmographColumn).size(), 6);
    QCOMPARE(s.column(M::SuggestionColumn), QStringList(6, QString()));
    QVERIFY(!s.w->services().work().busy());
    s.fx.finish();
}

// "Все уверенные" and "Сохранить как" in UTF-8 give the file the command line writes
// with replace --suggested.
void TestSuggestions::theCommandLineWritesWhatTheWindowSaves() {
    Session s;
    s.search();
    s.click("ConfirmSureSuggestionsButton");
    QCOMPARE(s.indexes(), "000001");
    const QString saved = s.fx.path(QStringLiteral("окно.txt"));
    answerFileDialog(saved, 3);
    action(s.w, "SaveAsFileMenuItem")->trigger();
    activate(s.w);

    const QString written = s.fx.path(QStringLiteral("cli.txt"));
    QProcess cli;
    cli.start(QStringLiteral(AKC_BIN_DIR "/akcentum-cli"),
              {QStringLiteral("replace"), s.fx.path(QStringLiteral("book.txt")), QStringLiteral("--dict"),
               s.fx.path(QStringLiteral("d.hmg")), QStringLiteral("--suggested"), QStringLiteral("-o"),
               written});
    QVERIFY(cli.waitForFinished(60000));
    QCOMPARE(cli.exitCode(), 0);
    QFile a(saved), b(written);
    QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    const QByteArray window = a.readAll();
    QVERIFY(window.contains("мы уже\xCC\x81 ушли"));
    QCOMPARE(b.readAll(), window);
    s.fx.finish();
}

QTEST_MAIN(TestSuggestions)
#include "test_suggestions.moc"

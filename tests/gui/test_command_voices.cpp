// A command voice in the window: it stands in the voice list beside espeak-ng's, reads
// the text through its program (a fake made here that writes down what it gets), keeps
// its engine over activations, and a program that fails stops the reading with a
// message naming the voice.
#include "gui_test_support.h"

#include "app/program_folder.h"
#include "core/settings/command_voices.h"
#include "core/settings/settings_store.h"
#include "settings/form_settings.h"
#include "speech/command_voices_dialog.h"
#include "speech/speech_controller.h"

#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <csignal>
#include <cstdlib>
#include <unistd.h>

using akc::test::answerMessageBox;
using akc::test::ui;
using akc::test::WindowFixture;

namespace {

QByteArray replyWav() {
    QByteArray pcm(3200, '\0');
    auto le = [](quint32 v, int n) {
        QByteArray s;
        for (int i = 0; i < n; ++i)
            s += char((v >> (8 * i)) & 0xFF);
        return s;
    };
    return "RIFF" + le(36 + 3200, 4) + "WAVEfmt " + le(16, 4) + le(1, 2) + le(1, 2) + le(16000, 4) +
           le(32000, 4) + le(2, 2) + le(16, 2) + "data" + le(3200, 4) + pcm;
}

void makeScript(const WindowFixture& fx, const QString& name, const QByteArray& body) {
    const QString p = fx.write(name, "#!/bin/sh\nD='" + fx.path(QString()).toUtf8() + "'\n" + body + "\n");
    QFile::setPermissions(p, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// The window, with the voice in the settings it starts from.
MainWindow* startWithVoice(WindowFixture& fx, const akc::speech::CommandVoice& v) {
    akc::SettingsStore store;
    akc::writeCommandVoices(store, {v});
    store.saveToFile(akc::gui::settingsFilePath().toStdString());
    return fx.start();
}

// Our running children of that name (/proc's list of each thread's children).
int childrenNamed(const QByteArray& name) {
    int n = 0;
    const QString self = QStringLiteral("/proc/%1/task").arg(::getpid());
    for (const QString& tid : QDir(self).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile children(self + "/" + tid + "/children");
        if (!children.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray& pid : children.readAll().split(' ')) {
            QFile comm(QStringLiteral("/proc/%1/comm").arg(QString::fromLatin1(pid.trimmed())));
            if (!pid.trimmed().isEmpty() && comm.open(QIODevice::ReadOnly) &&
                comm.readAll().trimmed() == name)
                ++n;
        }
    }
    return n;
}

bool idle(MainWindow* w) {
    return !ui<QToolButton>(w, "ToolButtonStop")->isEnabled() &&
           !ui<QToolButton>(w, "ToolButtonPause")->isEnabled();
}

} // namespace

class TestCommandVoices : public QObject {
    Q_OBJECT
private slots:
    void aCommandVoiceReadsAndItsFaultIsShown();
    void theDialogAddsAVoiceFromATemplate();
    void aVoiceLearningItsRateNeverHoldsTheWindow();
    void espeaksStreamExampleReadsWithPauseAndStop();
};

void TestCommandVoices::aCommandVoiceReadsAndItsFaultIsShown() {
    WindowFixture fx;
    fx.write(QStringLiteral("reply.wav"), replyWav());
    makeScript(fx, QStringLiteral("tts"), "cat \"$1\" >> \"$D/log\"; cp \"$D/reply.wav\" \"$2\"");
    akc::speech::CommandVoice v;
    v.name = "Фальшивый";
    v.command = fx.path(QStringLiteral("tts")).toStdString() + " {text} {wav}";
    v.stress = akc::speech::StressStyle::Plus;
    v.sampleRate = 16000; // stated: no first run to find it
    v.timeoutSeconds = 5;
    MainWindow* w = startWithVoice(fx, v);
    auto* voices = ui<QComboBox>(w, "TTSVoiceComboBox");
    // The user's own voice heads the list, before espeak-ng's many.
    const int index = voices->findData(QStringLiteral("Фальшивый"));
    QCOMPARE(index, 0);
    voices->setCurrentIndex(index);
    QCOMPARE(w->speech()->engine().voice(), std::string("Фальшивый"));
    const akc::speech::Engine* engine = &w->speech()->engine();
    w->speech()->windowActivated();
    QCOMPARE(&w->speech()->engine(), engine);

    w->document()->view().model().setViewText(QStringLiteral("Старый за\u0301мок.\nВторая строка."));
    QTest::mouseClick(ui<QToolButton>(w, "ToolButtonOnTop"), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(idle(w), 20000);
    QCOMPARE(QString::fromUtf8(fx.read(QStringLiteral("log"))),
             QStringLiteral("Старый з+амок.\nВторая строка.\n"));

    makeScript(fx, QStringLiteral("tts"), "echo 'модель не найдена' >&2; exit 3");
    QString text;
    answerMessageBox(QMessageBox::Ok, nullptr, &text);
    QTest::mouseClick(ui<QToolButton>(w, "ToolButtonOnTop"), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(idle(w), 20000);
    QTRY_COMPARE_WITH_TIMEOUT(text,
                              QStringLiteral("Голос «Фальшивый»: программа завершилась с кодом 3: "
                                             "«модель не найдена»."),
                              5000);
    fx.finish();
}

// "Голоса-программы": a voice added from a template joins the voice list and the
// settings; a voice without a command is refused with the reason.
void TestCommandVoices::theDialogAddsAVoiceFromATemplate() {
    WindowFixture fx;
    MainWindow* w = fx.start();
    QString refusal;
    akc::test::onNextModal<akc::gui::CommandVoicesDialog>([&](akc::gui::CommandVoicesDialog* d) {
        QTest::mouseClick(ui<QPushButton>(d, "AddVoiceButton"), Qt::LeftButton);
        answerMessageBox(QMessageBox::Ok, nullptr, &refusal);
        d->accept(); // no command yet: refused, the dialog stays
        QVERIFY(d->isVisible());
        emit d->ExampleComboBox->activated(1); // espeak-ng's program, per piece
        QCOMPARE(d->CommandEdit->text(), QStringLiteral("espeak-ng -v ru -s {wpm} -z -w {wav} -f {text}"));
        d->accept();
    });
    QTest::mouseClick(ui<QToolButton>(w, "CommandVoicesButton"), Qt::LeftButton);
    QCOMPARE(refusal, QStringLiteral("Голос «Голос 1»: не задана команда."));
    auto* voices = ui<QComboBox>(w, "TTSVoiceComboBox");
    QVERIFY(voices->findData(QStringLiteral("espeak-ng (программа)")) >= 0);
    const auto stored = akc::readCommandVoices(akc::gui::SettingsFile::current()->store());
    QCOMPARE(stored.size(), std::size_t(1));
    QCOMPARE(stored[0].stress, akc::speech::StressStyle::Espeak);
    fx.finish();
}

// A voice of WAV files without a stated rate learns it from a first run of its program;
// a program that hangs there holds the engine's thread, not the window: reading starts,
// Stop answers, and the program goes with the engine.
void TestCommandVoices::aVoiceLearningItsRateNeverHoldsTheWindow() {
    WindowFixture fx;
    makeScript(fx, QStringLiteral("tts"), "echo $$ >> \"$D/pids\"; exec sleep 60");
    akc::speech::CommandVoice v;
    v.name = "Зависший";
    v.command = fx.path(QStringLiteral("tts")).toStdString() + " {wav}";
    v.timeoutSeconds = 60;
    MainWindow* w = startWithVoice(fx, v);
    auto* voices = ui<QComboBox>(w, "TTSVoiceComboBox");
    QElapsedTimer clock;
    clock.start();
    voices->setCurrentIndex(voices->findData(QStringLiteral("Зависший")));
    w->speech()->windowActivated();
    w->document()->view().model().setViewText(QStringLiteral("Первая строка.\nВторая строка."));
    QTest::mouseClick(ui<QToolButton>(w, "ToolButtonOnTop"), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(fx.path(QStringLiteral("pids"))), 5000);
    QVERIFY(!idle(w));
    QTest::mouseClick(ui<QToolButton>(w, "ToolButtonStop"), Qt::LeftButton);
    QVERIFY(idle(w));
    QVERIFY2(clock.elapsed() < 20000, "the window waited for the program");
    const QByteArray pid = fx.read(QStringLiteral("pids")).split('\n').first();
    voices->setCurrentIndex(0); // espeak-ng's: the command voice's engine goes
    QTRY_VERIFY_WITH_TIMEOUT(::kill(pid.toInt(), 0) != 0, 10000);
    fx.finish();
}

// As a user would: espeak-ng's long-running example added in the dialog reads a text of
// several paragraphs; the cursor follows it piece by piece, Pause holds it, Resume goes
// on, Stop ends the program.
void TestCommandVoices::espeaksStreamExampleReadsWithPauseAndStop() {
    if (std::system("command -v espeak-ng > /dev/null 2>&1") != 0)
        QSKIP("the espeak-ng program is not installed (scripts/setup installs it)");
    WindowFixture fx;
    MainWindow* w = fx.start();
    akc::test::onNextModal<akc::gui::CommandVoicesDialog>([&](akc::gui::CommandVoicesDialog* d) {
        QTest::mouseClick(ui<QPushButton>(d, "AddVoiceButton"), Qt::LeftButton);
        emit d->ExampleComboBox->activated(2); // espeak-ng's program, long-running
        QCOMPARE(d->CommandEdit->text(), QStringLiteral("espeak-ng -v ru -s {wpm} -z --stdout"));
        d->accept();
    });
    QTest::mouseClick(ui<QToolButton>(w, "CommandVoicesButton"), Qt::LeftButton);
    auto* voices = ui<QComboBox>(w, "TTSVoiceComboBox");
    voices->setCurrentIndex(voices->findData(QStringLiteral("espeak-ng (поток)")));
    QCOMPARE(w->speech()->engine().voice(), std::string("espeak-ng (поток)"));

    const QString paragraph = QStringLiteral("Старый за\u0301мок стоял на горе. Ветер дул над ним долго, "
                                             "и никто не слышал его. Утром пришли люди.\n");
    const QString text = paragraph.repeated(8);
    w->document()->view().model().setViewText(text);
    QPlainTextEdit* view = w->document()->view().view();
    QTest::mouseClick(ui<QToolButton>(w, "ToolButtonOnTop"), Qt::LeftButton);
    // Past the first paragraph: the cursor follows the pieces.
    QTRY_VERIFY_WITH_TIMEOUT(view->textCursor().position() >= paragraph.size(), 30000);
    QCOMPARE(childrenNamed("espeak-ng"), 1);
    auto* pause = ui<QToolButton>(w, "ToolButtonPause");
    QTest::mouseClick(pause, Qt::LeftButton);
    QVERIFY(w->speech()->engine().paused());
    const int heldAt = w->speech()->engine().Status().inputWordCharPos;
    QTest::qWait(1500);
    QCOMPARE(int(w->speech()->engine().Status().inputWordCharPos), heldAt);
    QTest::mouseClick(pause, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(int(w->speech()->engine().Status().inputWordCharPos) != heldAt, 15000);
    QTest::mouseClick(ui<QToolButton>(w, "ToolButtonStop"), Qt::LeftButton);
    QVERIFY(idle(w));
    QVERIFY(view->textCursor().position() < text.size());
    QTRY_COMPARE_WITH_TIMEOUT(childrenNamed("espeak-ng"), 0, 5000);
    fx.finish();
}

QTEST_MAIN(TestCommandVoices)
#include "test_command_voices.moc"

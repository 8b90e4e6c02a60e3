// Reading aloud from the window: the voice row, Play with the cursor following the
// speech, Pause selecting the sentence, Stop after the word, chunks of a long line,
// F5 without a selection and on the homograph page. The engine speaks through the
// paced stand-in where the machine has no sound device, at the same pace.
#include "gui_test_support.h"

#include "app/window_services.h"
#include "core/homographs/found_table.h"
#include "speech/speech_controller.h"

#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSlider>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QToolButton>

using akc::test::action;
using akc::test::answerMessageBox;
using akc::test::ui;
using akc::test::WindowFixture;

namespace {

const QString kText = QStringLiteral("Первая строка текста.\nВторая строка, и в ней слова.\nТретья строка.");

QPlainTextEdit* viewOf(MainWindow* w) {
    return w->document()->view().view();
}

bool hasVoices(MainWindow* w) {
    return ui<QComboBox>(w, "TTSVoiceComboBox")->count() > 0;
}

bool idle(MainWindow* w) {
    return !ui<QToolButton>(w, "ToolButtonStop")->isEnabled() &&
           !ui<QToolButton>(w, "ToolButtonPause")->isEnabled();
}

} // namespace

class TestSpeech : public QObject {
    Q_OBJECT
private slots:
    void voiceRowAndRate();
    void playMovesTheCursorAndReturnsToIdle();
    void pauseSelectsTheSentenceAndStopPlacesTheCursorAfterTheWord();
    void aLineLongerThanTheBufferIsReadInPieces();
    void f5WithoutSelectionWarnsAndOnTheHomographPageSpeaksThePhrase();
    void theRefreshKeepsWhatACommandWroteMeanwhile();
    void anOverlongPronunciationIsReadAndToldInTheStatusBar();
    void paragraphPausesKeepThePlacesOfTheSentences();
    void aNewRateAppliesWhileReading();
};

void TestSpeech::voiceRowAndRate() {
    WindowFixture fx;
    MainWindow* w = fx.start();
    auto* voices = ui<QComboBox>(w, "TTSVoiceComboBox");
    if (!hasVoices(w)) {
        QVERIFY(!voices->isEnabled());
        QVERIFY(w->statusText().startsWith(QStringLiteral("Найдено Sapi Voices - 0")));
        QSKIP("espeak-ng has no voices here");
    }
    QVERIFY(voices->isEnabled());
    QVERIFY(voices->findData(QStringLiteral("ru")) >= 0);
    // The activation refresh wrote the label; the track bar drives the engine.
    QCOMPARE(ui<QLabel>(w, "SpeedLabel")->text(), QStringLiteral("Скорость чтения: 0"));
    ui<QSlider>(w, "VoiceRateTrackBar")->setValue(-4);
    QCOMPARE(ui<QLabel>(w, "SpeedLabel")->text(), QStringLiteral("Скорость чтения: -4"));
    QCOMPARE(w->speech()->engine().rate(), -4);
    // A re-initialisation keeps the chosen voice and the rate.
    const int chosen = voices->count() - 1;
    voices->setCurrentIndex(chosen);
    QCOMPARE(w->speech()->engine().voice(), voices->itemData(chosen).toString().toStdString());
    QTest::mouseClick(ui<QToolButton>(w, "ReinitTTSSpeedButton"), Qt::LeftButton);
    QCOMPARE(voices->currentIndex(), chosen);
    QCOMPARE(w->speech()->engine().voice(), voices->itemData(chosen).toString().toStdString());
    QCOMPARE(w->speech()->engine().rate(), -4);
    // An activation keeps the engine: it is made again only when the chosen engine or
    // voice changes (the button above asks for a new one).
    const akc::speech::Engine* engine = &w->speech()->engine();
    w->speech()->windowActivated();
    w->speech()->windowActivated();
    QCOMPARE(&w->speech()->engine(), engine);
    QCOMPARE(w->speech()->engine().voice(), voices->itemData(chosen).toString().toStdString());
    QCOMPARE(w->speech()->engine().rate(), -4);
    fx.finish();
}

void TestSpeech::playMovesTheCursorAndReturnsToIdle() {
    WindowFixture fx;
    MainWindow* w = fx.start();
    if (!hasVoices(w))
        QSKIP("espeak-ng has no voices here");
    w->document()->view().model().setViewText(kText);
    QPlainTextEdit* view = viewOf(w);
    QTextCursor c = view->textCursor();
    c.setPosition(0);
    view->setTextCursor(c);
    QTest::mouseClick(ui<QToolButton>(w, "ToolButtonPlay"), Qt::LeftButton);
    QVERIFY(!idle(w));
    QVERIFY(!view->textCursor().hasSelection());
    // The cursor follows the words while they are spoken...
    QTRY_VERIFY_WITH_TIMEOUT(view->textCursor().position() > 0 && !idle(w), 10000);
    // ...and stands after the last sentence when the engine is done.
    QTRY_VERIFY_WITH_TIMEOUT(idle(w), 30000);
    QVERIFY(view->textCursor().position() >= kText.lastIndexOf(QLatin1Char('.')));
    fx.finish();
}

void TestSpeech::pauseSelectsTheSentenceAndStopPlacesTheCursorAfterTheWord() {
    WindowFixture fx;
    MainWindow* w = fx.start();
    if (!hasVoices(w))
        QSKIP("espeak-ng has no voices here");
    const QString text = QStringLiteral("Начало. ") + kText.repeated(6);
    w->document()->view().model().setViewText(text);
    QPlainTextEdit* view = viewOf(w);
    QTextCursor c = view->textCursor();
    c.setPosition(0);
    view->setTextCursor(c);
    QTest::mouseClick(ui<QToolButton>(w, "ToolButtonPlay"), Qt::LeftButton);
    // Into the second sentence.
    QTRY_VERIFY_WITH_TIMEOUT(view->textCursor().position() > 8, 15000);
    auto* pause = ui<QToolButton>(w, "ToolButtonPause");
    // Paused or not, the button never looks like "Читать" beside it; held down, it says
    // that reading waits.
    const QImage play = ui<QToolButton>(w, "ToolButtonPlay")->icon().pixmap(32).toImage();
    auto looksLikePlay = [&] { return pause->icon().pixmap(32).toImage() == play; };
    QVERIFY(!looksLikePlay());
    QCOMPARE(pause->toolTip(), QStringLiteral("Пауза"));
    QTest::mouseClick(pause, Qt::LeftButton);
    QVERIFY(pause->isChecked());
    QVERIFY(w->speech()->engine().paused());
    QVERIFY(!looksLikePlay());
    QCOMPARE(pause->toolTip(), QStringLiteral("Продолжить чтение (сейчас пауза)"));
    const QString sentence = view->textCursor().selectedText();
    QVERIFY2(sentence.size() > 3 && text.contains(sentence), qPrintable(sentence));
    QTest::mouseClick(pause, Qt::LeftButton);
    QVERIFY(!pause->isChecked());
    QCOMPARE(pause->toolTip(), QStringLiteral("Пауза"));
    QVERIFY(!view->textCursor().hasSelection());
    QVERIFY(!w->speech()->engine().paused());

    QTest::qWait(300);
    QTest::mouseClick(ui<QToolButton>(w, "ToolButtonStop"), Qt::LeftButton);
    QVERIFY(idle(w));
    const int at = view->textCursor().position();
    // Just after a word: a letter before the cursor, none after it.
    QVERIFY2(at > 8 && at < text.size(), qPrintable(QString::number(at)));
    QVERIFY(text.at(at - 1).isLetter());
    QVERIFY(!text.at(at).isLetter());
    QTRY_VERIFY_WITH_TIMEOUT(w->speech()->engine().Status().runningState == akc::speech::RunningState::Done,
                             3000);
    // Stop means stop: the poll does not come back to move on.
    QTest::qWait(300);
    QCOMPARE(view->textCursor().position(), at);
    QVERIFY(idle(w));
    fx.finish();
}

void TestSpeech::aLineLongerThanTheBufferIsReadInPieces() {
    WindowFixture fx;
    MainWindow* w = fx.start();
    if (!hasVoices(w))
        QSKIP("espeak-ng has no voices here");
    // One line of three sentences with a chunk limit below its length: reading must go
    // through it piece by piece instead of stopping or repeating the same place.
    const QString line = QStringLiteral("Раз два три. Четыре пять шесть. Семь восемь.");
    w->document()->view().model().setViewText(line + QStringLiteral("\nКонец."));
    w->speech()->setReadBufferChars(20);
    QPlainTextEdit* view = viewOf(w);
    QTextCursor c = view->textCursor();
    c.setPosition(0);
    view->setTextCursor(c);
    QTest::mouseClick(ui<QToolButton>(w, "ToolButtonPlay"), Qt::LeftButton);
    int chunks = 0;
    int last = 0;
    QElapsedTimer t;
    t.start();
    while (!idle(w) && t.elapsed() < 60000) {
        QTest::qWait(50);
        const int p = w->speech()->readOffset();
        if (p != last) {
            QVERIFY(p > last);
            last = p;
            ++chunks;
        }
    }
    QVERIFY(idle(w));
    QVERIFY2(chunks >= 3, qPrintable(QString::number(chunks)));
    QVERIFY(view->textCursor().position() >= line.size());
    fx.finish();
}

void TestSpeech::f5WithoutSelectionWarnsAndOnTheHomographPageSpeaksThePhrase() {
    WindowFixture fx;
    MainWindow* w = fx.start();
    if (!hasVoices(w))
        QSKIP("espeak-ng has no voices here");
    w->document()->view().model().setViewText(kText);
    QString title, text;
    answerMessageBox(QMessageBox::Ok, &title, &text);
    QTest::keyClick(viewOf(w), Qt::Key_F5);
    QCOMPARE(title, QStringLiteral("Акцентум"));
    QCOMPARE(text, QStringLiteral("Нет выделенного текста."));
    QVERIFY(idle(w));

    // The homograph page: the current record's phrase is spoken, the table moves on.
    w->document()->view().model().setViewText(QStringLiteral("Старый замок на горе.\nБелая мука в мешке."));
    action(w, "AllHomographsSearchMenuItem")->trigger();
    akc::test::waitForWork(w);
    const akc::FoundTable& table = w->homographs()->table();
    QVERIFY(table.totalCount() >= 2);
    const std::size_t before = table.RecNo();
    const std::string next = table.allRecords()[before].phrase; // RecNo counts from 1
    ui<QTabWidget>(w, "pageControl")->setCurrentIndex(1);
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    QTest::keyClick(ui<QTableView>(w, "recordGrid"), Qt::Key_F5);
    QCOMPARE(table.RecNo(), before + 1);
    QCOMPARE(table.current().phrase, next);
    QVERIFY(w->speech()->engine().Status().runningState == akc::speech::RunningState::IsSpeaking);
    QVERIFY(ui<QToolButton>(w, "ToolButtonStop")->isEnabled());
    action(w, "StopButtonAction")->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(w->speech()->engine().Status().runningState == akc::speech::RunningState::Done,
                             3000);
    fx.finish();
}

// The refresh of the engine on each activation lets no event run inside it and leaves
// the status bar alone: what a command wrote last (a recording's end) stays, never a
// stale message the refresh found.
void TestSpeech::theRefreshKeepsWhatACommandWroteMeanwhile() {
    WindowFixture fx;
    MainWindow* w = fx.start();
    if (!hasVoices(w))
        QSKIP("espeak-ng has no voices here");
    const QString ending = QStringLiteral("Запись файла a_001.wav... завершена. Время обработки: 00:00:01");
    w->services().setStatusText(ending);
    bool ran = false;
    QTimer::singleShot(0, w, [&] { ran = true; });
    w->speech()->windowActivated();
    QVERIFY(!ran);
    QCOMPARE(w->statusText(), ending);
    fx.finish();
}

// A pronunciation longer than any word (it crashed the synthesiser) is read from the
// spelling, and the status bar says why.
void TestSpeech::anOverlongPronunciationIsReadAndToldInTheStatusBar() {
    WindowFixture fx;
    MainWindow* w = fx.start();
    if (!hasVoices(w))
        QSKIP("espeak-ng has no voices here");
    const QString tag = QStringLiteral("<phoneme ph=\"%1\"/>").arg(QString(400, QLatin1Char('a')));
    w->document()->view().model().setViewText(QStringLiteral("Начало ") + tag + QStringLiteral("слово и ") +
                                              tag + QStringLiteral("другое."));
    QTest::mouseClick(ui<QToolButton>(w, "ToolButtonOnTop"), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(idle(w), 30000);
    QCOMPARE(w->statusText(),
             QStringLiteral("Произношение «слово» длиннее любого слова: вместо него читается написание."));
    fx.finish();
}

// Reading puts the paragraph pause in at each break; the cursor and Pause's selection still
// stand on the document's own sentences.
void TestSpeech::paragraphPausesKeepThePlacesOfTheSentences() {
    WindowFixture fx;
    MainWindow* w = fx.start();
    if (!hasVoices(w))
        QSKIP("espeak-ng has no voices here");
    w->options().change([](akc::ProgramOptions& o) { o.paragraphPauseMs = 300; });
    const QStringList sentences{
        QStringLiteral("Первый абзац стоит здесь."), QStringLiteral("Второй абзац идёт за ним."),
        QStringLiteral("Третий абзац после отступа."), QStringLiteral("Четвёртый абзац в конце.")};
    QString text;
    for (int round = 0; round < 3; ++round)
        text += sentences[0] + QStringLiteral("\n\n\n") + sentences[1] + QStringLiteral("\n ") +
                sentences[2] + QStringLiteral("\n\n") + sentences[3] + QStringLiteral("\n");
    w->document()->view().model().setViewText(text);
    QPlainTextEdit* view = viewOf(w);
    QTextCursor c = view->textCursor();
    c.setPosition(0);
    view->setTextCursor(c);
    QTest::mouseClick(ui<QToolButton>(w, "ToolButtonPlay"), Qt::LeftButton);
    // Past the second paragraph break.
    const int third = int(text.indexOf(sentences[2]));
    QTRY_VERIFY_WITH_TIMEOUT(view->textCursor().position() > third + 5, 20000);
    auto* pause = ui<QToolButton>(w, "ToolButtonPause");
    QTest::mouseClick(pause, Qt::LeftButton);
    const QString selected = view->textCursor().selectedText().trimmed();
    QVERIFY2(sentences.contains(selected), qPrintable(selected));
    QTest::mouseClick(pause, Qt::LeftButton);
    QTest::mouseClick(ui<QToolButton>(w, "ToolButtonStop"), Qt::LeftButton);
    QVERIFY(idle(w));
    fx.finish();
}

// The rate slider moved while reading: the reading goes on from the word being spoken at
// the new rate, not only at the next "Читать".
void TestSpeech::aNewRateAppliesWhileReading() {
    WindowFixture fx;
    MainWindow* w = fx.start();
    if (!hasVoices(w))
        QSKIP("espeak-ng has no voices here");
    const QString text = QStringLiteral("Начало. ") + kText.repeated(6);
    w->document()->view().model().setViewText(text);
    QPlainTextEdit* view = viewOf(w);
    QTextCursor c = view->textCursor();
    c.setPosition(0);
    view->setTextCursor(c);
    QTest::mouseClick(ui<QToolButton>(w, "ToolButtonPlay"), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(view->textCursor().position() > 8, 15000);
    QCOMPARE(w->speech()->readOffset(), 0);
    ui<QSlider>(w, "VoiceRateTrackBar")->setValue(5);
    // Read again from the word it had reached, and still reading.
    QTRY_VERIFY_WITH_TIMEOUT(w->speech()->readOffset() > 8, 5000);
    QVERIFY(!idle(w));
    QCOMPARE(w->speech()->engine().rate(), 5);
    QTest::mouseClick(ui<QToolButton>(w, "ToolButtonStop"), Qt::LeftButton);
    QVERIFY(idle(w));
    fx.finish();
}

QTEST_MAIN(TestSpeech)
#include "test_speech.moc"

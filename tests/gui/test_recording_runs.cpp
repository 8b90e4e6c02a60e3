// Recording from the window as a user meets it: the voice a recording speaks with
// outlives any choice made meanwhile; the batch opens a book as "Открыть" does; parts
// of an earlier recording are never mixed with new ones; chapters are cut by the
// minutes; the status line never widens the window; the stop question goes when the
// work does, and "Выход" during a recording stops it and quits.
#include "gui_test_support.h"

#include "app/background_work.h"
#include "app/program_folder.h"
#include "app/window_services.h"
#include "core/settings/command_voices.h"
#include "core/settings/settings_store.h"
#include "core/voices/command_voice.h"
#include "dialogs/audio_batch_dialog.h"
#include "dialogs/book_tags_dialog.h"
#include "speech/speech_controller.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QToolButton>

#include <cstdlib>

using akc::test::action;
using akc::test::answerFileDialog;
using akc::test::answerMessageBox;
using akc::test::onNextModal;
using akc::test::ui;
using akc::test::WindowFixture;

namespace {

// Calls back for each message box shown while it lives.
class ShownMessageBoxes : public QObject {
public:
    explicit ShownMessageBoxes(std::function<void(QMessageBox*)> f) : m_f(std::move(f)) {
        qApp->installEventFilter(this);
    }
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Show)
            if (auto* box = qobject_cast<QMessageBox*>(o))
                m_f(box);
        return false;
    }

private:
    std::function<void(QMessageBox*)> m_f;
};

bool hasVoices(MainWindow* w) {
    return ui<QComboBox>(w, "TTSVoiceComboBox")->count() > 0;
}

QStringList filesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

void setRecording(MainWindow* w, akc::AudioFileFormat format, akc::AudioSplit split, int minutes = 10) {
    w->options().change([=](akc::ProgramOptions& o) {
        o.recording.format = format;
        o.recording.split = split;
        o.recording.minutes = minutes;
    });
}

QString longText(int lines) {
    QStringList text;
    for (int i = 0; i < lines; ++i)
        text << QStringLiteral("Строка номер %1 довольно длинного текста для записи.").arg(i);
    return text.join(QLatin1Char('\n'));
}

// Records the whole document into name: the question answered "Да", the name given.
void startRecordingWhole(MainWindow* w, const QString& name) {
    answerMessageBox(QMessageBox::Yes);
    answerFileDialog(name);
    QTest::mouseClick(ui<QPushButton>(w, "SaveAudioButton"), Qt::LeftButton);
}

// An FB2 book: its sections of `repeats` sentences each, and a picture in base64 that must
// never be read.
QByteArray fb2Book(const QList<QPair<QString, int>>& sections) {
    QString fb2 = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
        "<FictionBook xmlns=\"http://www.gribuser.ru/xml/fictionbook/2.0\" "
        "xmlns:l=\"http://www.w3.org/1999/xlink\">"
        "<description><title-info><author><first-name>Иван</first-name><last-name>Петров</last-name>"
        "</author><book-title>Тест</book-title><lang>ru</lang></title-info>"
        "<document-info><program-used>Book Designer 4.0</program-used></document-info></description><body>");
    for (const auto& [title, repeats] : sections)
        fb2 += QStringLiteral("<section><title><p>%1</p></title><p>%2</p></section>")
                   .arg(title, QStringLiteral("Старый замок стоял на горе. ").repeated(repeats));
    fb2 += QStringLiteral("</body><binary id=\"pic.png\" content-type=\"image/png\">") +
           QStringLiteral("iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk").repeated(20) +
           QStringLiteral("</binary></FictionBook>");
    return fb2.toUtf8();
}

// A RIFF INFO item as a WAV file holds it: id, size, the UTF-8 text ending in a zero.
QByteArray riffInfoItem(const char* id, const QString& text) {
    const QByteArray bytes = text.toUtf8() + '\0';
    QByteArray item(id, 4);
    for (int i = 0; i < 4; ++i)
        item += char((bytes.size() >> (8 * i)) & 0xFF);
    return item + bytes;
}

// The size of a WAV file's samples, as its header says (the tags follow them).
qint64 wavDataSize(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray h = f.read(44);
    if (h.size() < 44)
        return -1;
    return qint64(quint8(h[40])) | qint64(quint8(h[41])) << 8 | qint64(quint8(h[42])) << 16 |
           qint64(quint8(h[43])) << 24;
}

} // namespace

class TestRecordingRuns : public QObject {
    Q_OBJECT
private slots:
    void theVoiceOfARecordingOutlivesAnotherChoice();
    void theBatchRecordsAnFb2AsAudiofileDoes();
    void theBatchKeepsEachBooksChaptersApart();
    void partsOfAnEarlierRecordingAreReplacedOrAnotherNameChosen();
    void chaptersAreCutByTheMinutes();
    void theTimeAskedIsEstimatedFromTheSameFormatsSpeed();
    void aLongStatusLineNeverWidensTheWindow();
    void theStopQuestionClosesWhenTheRecordingEnds();
    void exitDuringARecordingStopsItAndQuits();
};

// The voice list and the rate are fixed while a recording runs; a voice chosen anyway
// (here by the program, as a refresh could) gets an engine of its own, and the recording
// ends with the one it began with. Under the sanitizers a destroyed engine fails here.
void TestRecordingRuns::theVoiceOfARecordingOutlivesAnotherChoice() {
    if (std::system("command -v espeak-ng > /dev/null 2>&1") != 0)
        QSKIP("the espeak-ng program is not installed (scripts/setup installs it)");
    WindowFixture fx;
    std::vector<akc::speech::CommandVoice> chosen;
    for (const akc::speech::CommandVoice& v : akc::speech::commandVoiceExamples())
        if (v.name == "espeak-ng (поток)")
            chosen.push_back(v);
    QCOMPARE(chosen.size(), std::size_t{1});
    akc::SettingsStore store;
    akc::writeCommandVoices(store, chosen);
    store.saveToFile(akc::gui::settingsFilePath().toStdString());
    MainWindow* w = fx.start();
    if (!hasVoices(w))
        QSKIP("espeak-ng has no voices here");
    auto* voices = ui<QComboBox>(w, "TTSVoiceComboBox");
    const int first = voices->findData(QStringLiteral("ru"));
    const int command = voices->findData(QStringLiteral("espeak-ng (поток)"));
    QVERIFY(first >= 0 && command >= 0);
    voices->setCurrentIndex(first);
    setRecording(w, akc::AudioFileFormat::Wav, akc::AudioSplit::None);
    w->document()->view().model().setViewText(longText(300));
    bool fixedMeanwhile = false;
    // Once the recording runs: another voice and back, then Stop.
    QTimer running;
    connect(&running, &QTimer::timeout, w, [&] {
        if (!w->speech()->recordingActive())
            return;
        running.stop();
        QTest::qWait(300);
        fixedMeanwhile = !voices->isEnabled() && !ui<QSlider>(w, "VoiceRateTrackBar")->isEnabled();
        voices->setCurrentIndex(command);
        QTest::qWait(200);
        voices->setCurrentIndex(first);
        QTest::qWait(200);
        answerMessageBox(QMessageBox::Yes);
        ui<QToolButton>(w, "ToolButtonStop")->click();
    });
    running.start(5);
    startRecordingWhole(w, fx.path(QStringLiteral("long.wav")));
    akc::test::waitForWork(w);
    QVERIFY(fixedMeanwhile);
    QVERIFY2(w->statusText().contains(QStringLiteral(" прервана.")), qPrintable(w->statusText()));
    // A stopped single file leaves nothing behind.
    QVERIFY(!QFileInfo::exists(fx.path(QStringLiteral("long.wav"))));
    QVERIFY(voices->isEnabled() && ui<QSlider>(w, "VoiceRateTrackBar")->isEnabled());
    QCOMPARE(voices->currentIndex(), first);
    // The window's engine still speaks.
    w->document()->view().model().setViewText(QStringLiteral("Снова."));
    startRecordingWhole(w, fx.path(QStringLiteral("again.wav")));
    akc::test::waitForWork(w);
    QVERIFY(QFileInfo(fx.path(QStringLiteral("again.wav"))).size() > 1000);
    fx.finish();
}

// "Запись аудиофайлов" opens every book as "Открыть" does: an FB2 is its text, never its
// markup or its pictures, so both make the same samples; its chooser offers FB2 too.
void TestRecordingRuns::theBatchRecordsAnFb2AsAudiofileDoes() {
    WindowFixture fx;
    MainWindow* w = fx.start();
    if (!hasVoices(w))
        QSKIP("espeak-ng has no voices here");
    QDir().mkpath(fx.path(QStringLiteral("books")));
    const QString book =
        fx.write(QStringLiteral("books/kniga.fb2"), fb2Book({{QStringLiteral("Глава один"), 2}}));
    setRecording(w, akc::AudioFileFormat::Wav, akc::AudioSplit::None);

    QStringList offered;
    onNextModal<akc::gui::AudioBatchDialog>([&](akc::gui::AudioBatchDialog* d) {
        onNextModal<QFileDialog>([&](QFileDialog* f) {
            offered = f->nameFilters();
            f->reject();
            QTimer::singleShot(0, d, [d, &fx] {
                d->setListing(fx.path(QStringLiteral("books")), {QStringLiteral("kniga.fb2")});
                d->okButton->click();
            });
        });
        d->FilesButton->click();
    });
    answerMessageBox(QMessageBox::Ok);
    action(w, "AudioMenuItem")->trigger();
    akc::test::waitForWork(w);
    QVERIFY2(offered.value(0).contains(QStringLiteral("*.fb2")), qPrintable(offered.join(';')));
    // Whole: named as the book, as "Аудиофайл" names it.
    const QString batch = fx.path(QStringLiteral("books/kniga.wav"));
    QVERIFY(QFileInfo::exists(batch));

    QVERIFY(w->document()->FilePrepare(book));
    QDir().mkpath(fx.path(QStringLiteral("out")));
    startRecordingWhole(w, fx.path(QStringLiteral("out/kniga.wav")));
    akc::test::waitForWork(w);
    const QString single = fx.path(QStringLiteral("out/kniga.wav"));
    QVERIFY(wavDataSize(single) > 10000);
    // The same text, never the markup or the picture (which would double it and more).
    QVERIFY2(qAbs(wavDataSize(batch) - wavDataSize(single)) < wavDataSize(single) / 20,
             qPrintable(QStringLiteral("%1 %2").arg(wavDataSize(batch)).arg(wavDataSize(single))));
    fx.finish();
}

// Two books recorded by chapters into one folder: each book's chapters go into a folder
// named after it, so the second book's "001 …" never replaces the first's; a third run
// finds the earlier chapters in those folders and asks before replacing them.
void TestRecordingRuns::theBatchKeepsEachBooksChaptersApart() {
    WindowFixture fx;
    MainWindow* w = fx.start();
    if (!hasVoices(w))
        QSKIP("espeak-ng has no voices here");
    QDir().mkpath(fx.path(QStringLiteral("books")));
    QDir().mkpath(fx.path(QStringLiteral("out")));
    // 14 sentences or more make a chapter of its own (a shorter one joins the next).
    fx.write(QStringLiteral("books/odin.fb2"),
             fb2Book({{QStringLiteral("Глава один"), 14}, {QStringLiteral("Глава два"), 14}}));
    fx.write(QStringLiteral("books/dva.fb2"),
             fb2Book({{QStringLiteral("Глава один"), 18}, {QStringLiteral("Глава два"), 14}}));
    setRecording(w, akc::AudioFileFormat::Wav, akc::AudioSplit::ByChapters);
    auto runBatch = [&] {
        onNextModal<akc::gui::AudioBatchDialog>([&fx](akc::gui::AudioBatchDialog* d) {
            d->setListing(fx.path(QStringLiteral("books")),
                          {QStringLiteral("odin.fb2"), QStringLiteral("dva.fb2")});
            d->AudioDirectoryEdit->setText(fx.path(QStringLiteral("out")));
            d->okButton->click();
        });
        action(w, "AudioMenuItem")->trigger();
    };
    answerMessageBox(QMessageBox::Ok);
    runBatch();
    akc::test::waitForWork(w);
    const QStringList chapters{QStringLiteral("001 Глава один.wav"), QStringLiteral("002 Глава два.wav")};
    QCOMPARE(filesIn(fx.path(QStringLiteral("out"))), QStringList());
    QCOMPARE(filesIn(fx.path(QStringLiteral("out/odin"))), chapters);
    QCOMPARE(filesIn(fx.path(QStringLiteral("out/dva"))), chapters);
    // The books differ in length: neither folder holds the other's recording.
    QVERIFY(wavDataSize(fx.path(QStringLiteral("out/dva/001 Глава один.wav"))) >
            wavDataSize(fx.path(QStringLiteral("out/odin/001 Глава один.wav"))));

    QString question;
    onNextModal<QMessageBox>([&question](QMessageBox* box) {
        question = box->text();
        box->reject();
    });
    runBatch();
    akc::test::waitForWork(w);
    QVERIFY2(question.contains(QStringLiteral("(4)")), qPrintable(question));
    QCOMPARE(filesIn(fx.path(QStringLiteral("out/odin"))), chapters);
    fx.finish();
}

// A recording in parts finds the parts an earlier one left under that name: "Другое имя"
// asks for a name again and leaves them, "Заменить все" removes them first.
void TestRecordingRuns::partsOfAnEarlierRecordingAreReplacedOrAnotherNameChosen() {
    WindowFixture fx;
    MainWindow* w = fx.start();
    if (!hasVoices(w))
        QSKIP("espeak-ng has no voices here");
    QDir().mkpath(fx.path(QStringLiteral("out")));
    for (const char* name : {"on_001.wav", "on_002.wav", "on_014.wav", "on_final.wav", "other_001.wav"})
        fx.write(QStringLiteral("out/") + QLatin1String(name), "earlier");
    setRecording(w, akc::AudioFileFormat::Wav, akc::AudioSplit::ByMinutes, 5);
    w->document()->view().model().setViewText(QStringLiteral("Короткий текст."));
    // Records into out/on.wav; the question about the earlier parts is answered with
    // `button` (and "Другое имя" then with out/on2.wav).
    QString estimate;
    auto record = [&](const QString& button) {
        auto question = std::make_shared<QString>();
        answerMessageBox(QMessageBox::Yes, nullptr, &estimate);
        onNextModal<QFileDialog>([=, &fx](QFileDialog*) {
            onNextModal<QMessageBox>([=, &fx](QMessageBox* box) {
                *question = box->objectName() + QLatin1Char(' ') + box->text();
                if (button == QStringLiteral("Другое имя"))
                    answerFileDialog(fx.path(QStringLiteral("out/on2.wav")));
                for (QAbstractButton* b : box->buttons())
                    if (b->text() == button)
                        b->click();
            });
            answerFileDialog(fx.path(QStringLiteral("out/on.wav")));
        });
        QTest::mouseClick(ui<QPushButton>(w, "SaveAudioButton"), Qt::LeftButton);
        akc::test::waitForWork(w);
        return *question;
    };

    const QString question = record(QStringLiteral("Другое имя"));
    QVERIFY2(question.startsWith(QStringLiteral("EarlierPartsQuestion ")) &&
                 question.contains(QStringLiteral("(3): on_001.wav, on_002.wav, on_014.wav")),
             qPrintable(question));
    QCOMPARE(filesIn(fx.path(QStringLiteral("out"))),
             (QStringList{QStringLiteral("on2_001.wav"), QStringLiteral("on_001.wav"),
                          QStringLiteral("on_002.wav"), QStringLiteral("on_014.wav"),
                          QStringLiteral("on_final.wav"), QStringLiteral("other_001.wav")}));

    QVERIFY(!record(QStringLiteral("Заменить все")).isEmpty());
    // The first recording measured this voice's speed: the second is estimated from it.
    QVERIFY2(estimate.contains(QStringLiteral("\r\nВремя записи ~ 00:00:")), qPrintable(estimate));
    QCOMPARE(filesIn(fx.path(QStringLiteral("out"))),
             (QStringList{QStringLiteral("on2_001.wav"), QStringLiteral("on_001.wav"),
                          QStringLiteral("on_final.wav"), QStringLiteral("other_001.wav")}));
    QVERIFY(wavDataSize(fx.path(QStringLiteral("out/on_001.wav"))) > 1000);
    fx.finish();
}

// "по главам" with the minutes of the settings cuts a longer chapter as the command
// line's --chapters --split does; the status line counts the files, its tooltip names them.
void TestRecordingRuns::chaptersAreCutByTheMinutes() {
    WindowFixture fx;
    MainWindow* w = fx.start();
    if (!hasVoices(w))
        QSKIP("espeak-ng has no voices here");
    // 50 sentences are 1400 characters, over one minute's 1048; 14 are a chapter of its own.
    QVERIFY(w->document()->FilePrepare(
        fx.write(QStringLiteral("dve.fb2"),
                 fb2Book({{QStringLiteral("Начало"), 14}, {QStringLiteral("Конец"), 50}}))));
    setRecording(w, akc::AudioFileFormat::Wav, akc::AudioSplit::ByChapters, 1);
    QDir().mkpath(fx.path(QStringLiteral("out")));
    const int widthBefore = w->minimumSizeHint().width();
    // The chapter WAVs carry the title and author confirmed, as chapter MP3s do.
    QStringList shown;
    answerMessageBox(QMessageBox::Yes);
    onNextModal<akc::gui::BookTagsDialog>([&shown, &fx](akc::gui::BookTagsDialog* d) {
        shown = {d->TitleEdit->text(), d->AuthorEdit->text()};
        d->TitleEdit->setText(QStringLiteral("Две главы"));
        answerFileDialog(fx.path(QStringLiteral("out/dve.wav")));
        d->okButton->click();
    });
    QTest::mouseClick(ui<QPushButton>(w, "SaveAudioButton"), Qt::LeftButton);
    akc::test::waitForWork(w);
    QCOMPARE(shown, (QStringList{QStringLiteral("Тест"), QStringLiteral("Иван Петров")}));
    const QStringList expected{QStringLiteral("001 Начало.wav"), QStringLiteral("002 Конец.wav"),
                               QStringLiteral("003 Конец (2).wav")};
    QVERIFY2(filesIn(fx.path(QStringLiteral("out"))) == expected,
             qPrintable(filesIn(fx.path(QStringLiteral("out"))).join(QStringLiteral(" | "))));
    const QByteArray second = fx.read(QStringLiteral("out/002 Конец.wav"));
    for (const auto& [id, text] :
         {std::pair{"INAM", QStringLiteral("Конец")}, std::pair{"IART", QStringLiteral("Иван Петров")},
          std::pair{"IPRD", QStringLiteral("Две главы")}, std::pair{"ITRK", QStringLiteral("2")}})
        QVERIFY2(second.contains(riffInfoItem(id, text)), id);
    QVERIFY2(w->statusText().contains(QStringLiteral(" Записано файлов: 3 в папке ") +
                                      fx.path(QStringLiteral("out")) + QLatin1Char('.')),
             qPrintable(w->statusText()));
    const QString list = ui<QLabel>(w, "StatusText")->toolTip();
    QVERIFY(!w->statusText().contains(expected.first()));
    for (const QString& name : expected) {
        QVERIFY2(list.contains(fx.path(QStringLiteral("out/") + name)), qPrintable(list));
    }
    QVERIFY(w->minimumSizeHint().width() <= widthBefore);
    fx.finish();
}

// The time in the question comes from the speed an earlier recording of this voice
// measured in the same format: an M4B (AAC encoding) takes several times a WAV's time,
// so a WAV's speed says nothing about it.
void TestRecordingRuns::theTimeAskedIsEstimatedFromTheSameFormatsSpeed() {
    WindowFixture fx;
    MainWindow* w = fx.start();
    if (!hasVoices(w))
        QSKIP("espeak-ng has no voices here");
    w->document()->view().model().setViewText(longText(3));
    auto question = [w](akc::AudioFileFormat format) {
        setRecording(w, format, akc::AudioSplit::None);
        QString text;
        answerMessageBox(QMessageBox::No, nullptr, &text);
        QTest::mouseClick(ui<QPushButton>(w, "SaveAudioButton"), Qt::LeftButton);
        return text;
    };
    const QString later = QStringLiteral("Время записи будет видно в строке состояния");
    setRecording(w, akc::AudioFileFormat::Wav, akc::AudioSplit::None);
    startRecordingWhole(w, fx.path(QStringLiteral("a.wav")));
    akc::test::waitForWork(w);
    QVERIFY(QFileInfo::exists(fx.path(QStringLiteral("a.wav"))));
    QVERIFY2(question(akc::AudioFileFormat::Wav).contains(QStringLiteral("Время записи ~ ")),
             "the WAV's speed was measured");
    const QString m4b = question(akc::AudioFileFormat::M4b);
    QVERIFY2(m4b.contains(later), qPrintable(m4b));
    fx.finish();
}

void TestRecordingRuns::aLongStatusLineNeverWidensTheWindow() {
    WindowFixture fx;
    MainWindow* w = fx.start();
    const int width = w->width();
    const int minimum = w->minimumSizeHint().width();
    const QString line = QStringLiteral("Записаны файлы: ") +
                         QStringLiteral("/очень/длинный/путь/к/файлу.mp3, ").repeated(200);
    w->services().setStatusText(line);
    QApplication::processEvents();
    QCOMPARE(w->minimumSizeHint().width(), minimum);
    QCOMPARE(w->width(), width);
    QCOMPARE(ui<QLabel>(w, "StatusText")->toolTip(), line);
    fx.finish();
}

// Stop's question pauses nothing; when the recording ends first it closes itself, and the
// window is left as the ended recording leaves it.
void TestRecordingRuns::theStopQuestionClosesWhenTheRecordingEnds() {
    WindowFixture fx;
    MainWindow* w = fx.start();
    if (!hasVoices(w))
        QSKIP("espeak-ng has no voices here");
    setRecording(w, akc::AudioFileFormat::Wav, akc::AudioSplit::None);
    w->document()->view().model().setViewText(longText(12));
    bool asked = false;
    bool answeredByTest = false;
    // Were the question left open, the test answers it after a while (and fails).
    QTimer stale;
    connect(&stale, &QTimer::timeout, w, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            answeredByTest = true;
            box->button(QMessageBox::No)->click();
        }
    });
    // Stop once the recording runs; the question is left unanswered.
    QTimer running;
    connect(&running, &QTimer::timeout, w, [&] {
        if (!w->speech()->recordingActive())
            return;
        running.stop();
        // Seen when shown, not by polling: a question the recording's end closes
        // within milliseconds is still seen.
        ShownMessageBoxes shown([&](QMessageBox* box) {
            asked = box->text() == QStringLiteral("Прервать запись аудиофайлов?");
            stale.start(30000);
        });
        ui<QToolButton>(w, "ToolButtonStop")->click();
    });
    running.start(2);
    startRecordingWhole(w, fx.path(QStringLiteral("short.wav")));
    akc::test::waitForWork(w);
    QTRY_VERIFY_WITH_TIMEOUT(!w->services().work().stopQuestionOpen() || answeredByTest, 40000);
    stale.stop();
    QVERIFY(asked);
    QVERIFY(!answeredByTest);
    QVERIFY2(w->statusText().contains(QStringLiteral(" завершена.")), qPrintable(w->statusText()));
    QVERIFY(QFileInfo(fx.path(QStringLiteral("short.wav"))).size() > 1000);
    fx.finish();
}

// "Выход" during a recording asks the recording's question, stops it and closes the window.
void TestRecordingRuns::exitDuringARecordingStopsItAndQuits() {
    WindowFixture fx;
    MainWindow* w = fx.start();
    if (!hasVoices(w))
        QSKIP("espeak-ng has no voices here");
    setRecording(w, akc::AudioFileFormat::Wav, akc::AudioSplit::None);
    w->document()->view().model().setViewText(longText(300));
    QString question;
    QTimer running;
    connect(&running, &QTimer::timeout, w, [&] {
        if (!w->speech()->recordingActive())
            return;
        running.stop();
        answerMessageBox(QMessageBox::Yes, nullptr, &question);
        action(w, "CloseMenuItem")->trigger();
    });
    running.start(5);
    // Any further question (unsaved changes) is answered "Нет".
    QTimer others;
    connect(&others, &QTimer::timeout, w, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box && box->isVisible() && !question.isEmpty() && box->button(QMessageBox::No))
            box->button(QMessageBox::No)->click();
    });
    others.start(50);
    startRecordingWhole(w, fx.path(QStringLiteral("long.wav")));
    QTRY_VERIFY_WITH_TIMEOUT(!w->isVisible(), 60000);
    others.stop();
    QCOMPARE(question, QStringLiteral("Прервать запись аудиофайлов?"));
    QVERIFY(!w->services().work().busy());
    QVERIFY(!QFileInfo::exists(fx.path(QStringLiteral("long.wav"))));
    fx.finish();
}

QTEST_MAIN(TestRecordingRuns)
#include "test_recording_runs.moc"

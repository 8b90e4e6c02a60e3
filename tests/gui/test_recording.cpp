// Recording from the window: "Аудиофайл" with the time estimate, the WAV name dialog,
// parts, MP3 only when the settings allow it, Stop asking before it ends a recording;
// the "WAV MP3" page building the encoder record; "Запись аудиофайлов" over three files;
// an FB2 book by chapters or into one M4B, with its title and author offered first, and
// the format and split kept in the settings.
#include "gui_test_support.h"

#include "app/program_folder.h"
#include "core/audio/encoder_config.h"
#include "core/settings/command_voices.h"
#include "core/settings/settings_store.h"
#include "core/voices/command_voice.h"
#include "dialogs/audio_batch_dialog.h"
#include "dialogs/book_tags_dialog.h"
#include "dialogs/settings_dialog.h"
#include "speech/speech_controller.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTest>
#include <QToolButton>

#include <cstdlib>

using akc::gui::SettingsDialog;
using akc::test::action;
using akc::test::answerFileDialog;
using akc::test::answerMessageBox;
using akc::test::onNextModal;
using akc::test::ui;
using akc::test::WindowFixture;

namespace {

// The first five characters, "Перва", lie inside the first line. The selection test relies on
// this: a selection over a line end would come back from selectedText() with a separator character
// instead of the newline.
const QString kText = QStringLiteral("Первая строка.\n Вторая строка с паузой.\n\nТретья строка.");

// Returns a flag instead of skipping by itself, because QSKIP only leaves the function it stands
// in. Each test that speaks must therefore check this after start() and skip from its own body.
bool hasVoices(MainWindow* w) {
    return ui<QComboBox>(w, "TTSVoiceComboBox")->count() > 0;
}

// A PCM WAVE file with the 44-byte header and some samples.
bool isWav(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    // A file shorter than the header gives fewer than 44 bytes, so the size test that follows
    // rejects it before its contents matter.
    const QByteArray head = f.read(44);
    // Bytes 0 to 3 hold "RIFF", 4 to 7 a length that is not checked, and 8 to 11 "WAVE". The file
    // must be larger than 1044 bytes, so a header with little or no sound behind it does not pass.
    return head.size() == 44 && head.startsWith("RIFF") && head.mid(8, 4) == "WAVE" && f.size() > 44 + 1000;
}

// Gives bare names in name order, so a result can be compared with a literal list. Folders are
// left out, and a folder that does not exist gives an empty list.
QStringList filesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

// Changes the option directly, without going through the list in the window. Tests that check the
// list itself use choose() instead.
void setSplit(MainWindow* w, akc::AudioSplit split) {
    w->options().change([split](akc::ProgramOptions& o) { o.recording.split = split; });
}

// The format or split list beside "Аудиофайл" (the dialogs have lists of those names too).
QComboBox* stripList(MainWindow* w, const char* name) {
    // The search goes through "topStrip" first. Looking the name up from the whole window could
    // find the list of a dialog that is also a child of it.
    return ui<QComboBox>(ui<QWidget>(w, "topStrip"), name);
}

// A book of two sections, each long enough (over 20 s of speech) to be a chapter of its own.
QByteArray twoChapterBook() {
    QString text;
    // The sentence has 28 characters with its final space, so 14 repeats give 392 characters. Both
    // sections get this same text and differ in their titles only.
    for (int i = 0; i < 14; ++i)
        text += QStringLiteral("Старый замок стоял на горе. ");
    QString fb2 = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
        "<FictionBook xmlns=\"http://www.gribuser.ru/xml/fictionbook/2.0\">"
        "<description><title-info><author><first-name>Иван</first-name><last-name>Петров</last-name>"
        "</author><book-title>Две главы</book-title><lang>ru</lang></title-info></description><body>");
    // The two-argument arg() fills both places in one pass, so a percent sign inside the text
    // would not be taken for a place marker.
    for (const char* title : {"Начало", "Конец"})
        fb2 += QStringLiteral("<section><title><p>%1</p></title><p>%2</p></section>")
                   .arg(QString::fromUtf8(title), text);
    return (fb2 + QStringLiteral("</body></FictionBook>")).toUtf8();
}

// Records the open book answering every question: the whole text, the book's tags
// (seen in *shown, replaced by title when it is not empty), the proposed file name (in
// *proposed) answered with name.
void recordBook(MainWindow* w, const QString& name, QStringList* shown, QString* proposed,
                const QString& title = {}) {
    // The answers are set up before the click, since the click is what brings up the dialogs. The
    // order is question, tags dialog, file dialog. Use this only where the tags dialog does
    // appear; recordWhole() is for recordings without it.
    answerMessageBox(QMessageBox::Yes);
    // The lambda copies the pointers, not the strings, so shown and proposed must be valid and
    // outlive the recording. The tags are read before the title is replaced, so *shown holds what
    // the program offered and not what the test typed.
    onNextModal<akc::gui::BookTagsDialog>([=](akc::gui::BookTagsDialog* d) {
        *shown = {d->TitleEdit->text(), d->AuthorEdit->text()};
        if (!title.isEmpty())
            d->TitleEdit->setText(title);
        // Set up from inside the tags dialog, before its OK is clicked, because the file dialog
        // follows that click. The proposed name has to be read before answerFileDialog() puts the
        // test's own name in.
        onNextModal<QFileDialog>([=](QFileDialog* f) {
            *proposed = f->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text();
            answerFileDialog(name);
        });
        d->okButton->click();
    });
    QTest::mouseClick(ui<QPushButton>(w, "SaveAudioButton"), Qt::LeftButton);
    // The files and the final status can be checked only after this wait, as the recording goes on
    // past the first steps of the click.
    akc::test::waitForWork(w);
}

// Picks an entry of one of the window's lists as the user does.
void choose(QComboBox* list, int index) {
    // setCurrentIndex() does not send activated(), which Qt keeps for choices made by the user.
    // Without sending it by hand, code connected to that signal would not run.
    list->setCurrentIndex(index);
    emit list->activated(index);
}

// The row is the enum's value, so the entries of the list must stand in the order of
// AudioFileFormat. A list whose model is not a QStandardItemModel counts as not offering MP3.
bool mp3Offered(const QComboBox* formats) {
    const auto* model = qobject_cast<const QStandardItemModel*>(formats->model());
    return model && model->item(int(akc::AudioFileFormat::Mp3))->isEnabled();
}

// Records the whole document into name, answering the question and the file dialog.
void recordWhole(MainWindow* w, const QString& name, QString* question = nullptr) {
    // Both answers are set up before the click that needs them. The question comes only when
    // nothing is selected, so the caller must leave no selection. question may be null when its
    // text does not matter.
    answerMessageBox(QMessageBox::Yes, nullptr, question);
    answerFileDialog(name);
    QTest::mouseClick(ui<QPushButton>(w, "SaveAudioButton"), Qt::LeftButton);
    akc::test::waitForWork(w);
}

} // namespace

// Qt Test runs the private slots in the order of declaration, except that a slot ending in _data
// only supplies rows to the test of the same name. The class has no fields: each test builds its
// own WindowFixture, so nothing is passed from one to the next through the object.
class TestRecording : public QObject {
    Q_OBJECT
private slots:
    void wholeDocumentToWavParts();
    void mp3OnlyWithTheSettingAndThenOnlyMp3();
    void stopAsksAndEndsTheRecording();
    void mp3PageBuildsTheRecordAndValidatesRates();
    void batchRecordsThreeFiles();
    void stopEndsTheBatch();
    void failedAndEmptyRecordingsSaySo();
    void stopDuringTheMp3RecordingSaysSo();
    void theProposedNameIsTheOpenDocuments();
    void fb2ByChaptersToMp3_data();
    void fb2ByChaptersToMp3();
    void fb2ToOneM4b();
    void formatAndSplitSurviveARestart();
    void stopDuringTheM4bNamesTheFileNotWritten();
    void batchToM4bKeepsTheChoice();
};

void TestRecording::wholeDocumentToWavParts() {
    WindowFixture fx;
    MainWindow* w = fx.start();
    if (!hasVoices(w))
        QSKIP("espeak-ng has no voices here");
    w->document()->view().model().setViewText(kText);
    // A folder of its own lets the listing below be compared as a whole: any extra file left
    // beside the recording fails the test.
    QDir().mkpath(fx.path(QStringLiteral("out")));
    QString question;
    recordWhole(w, fx.path(QStringLiteral("out/kniga.wav")), &question);
    // No speed of this voice is known yet.
    QCOMPARE(question, QStringLiteral("Нет выделенного текста. Записать весь текст?\r\nВремя записи будет "
                                      "видно в строке состояния после первых секунд записи."));
    // Splitting is on by default: one part, named after the chosen file.
    QCOMPARE(filesIn(fx.path(QStringLiteral("out"))), QStringList{QStringLiteral("kniga_001.wav")});
    QVERIFY(isWav(fx.path(QStringLiteral("out/kniga_001.wav"))));
    // Only the middle of the status is compared, since the file name comes before it and the
    // measured time after it.
    QVERIFY2(w->statusText().contains(QStringLiteral(" завершена. Время обработки: ")),
             qPrintable(w->statusText()));
    // These three checks describe the idle window: recording and playing are possible again and
    // there is nothing to stop.
    QVERIFY(ui<QPushButton>(w, "SaveAudioButton")->isEnabled());
    QVERIFY(ui<QToolButton>(w, "ToolButtonPlay")->isEnabled());
    QVERIFY(!ui<QToolButton>(w, "ToolButtonStop")->isEnabled());

    // A selection is recorded alone, without the question; no split gives the name itself.
    setSplit(w, akc::AudioSplit::None);
    // textCursor() returns a copy, so the selection exists in the view only after setTextCursor().
    // The first setPosition() puts the anchor at 0, and the second moves the position to 5 while
    // keeping the anchor.
    QTextCursor c = w->document()->view().view()->textCursor();
    c.setPosition(0);
    c.setPosition(5, QTextCursor::KeepAnchor);
    w->document()->view().view()->setTextCursor(c);
    // No message box answer is set up here, because a selection is recorded without the question
    // about the whole text.
    answerFileDialog(fx.path(QStringLiteral("out/sel.wav")));
    QTest::mouseClick(ui<QPushButton>(w, "SaveAudioButton"), Qt::LeftButton);
    akc::test::waitForWork(w);
    QVERIFY(isWav(fx.path(QStringLiteral("out/sel.wav"))));
    // Five characters must give a shorter recording than the whole text. This shows that the
    // selection alone was spoken, which a check of the header could not.
    QVERIFY(QFileInfo(fx.path(QStringLiteral("out/sel.wav"))).size() <
            QFileInfo(fx.path(QStringLiteral("out/kniga_001.wav"))).size());
    // The selection recorded stays.
    QCOMPARE(w->document()->view().view()->textCursor().selectedText(), kText.left(5));
    fx.finish();
}

void TestRecording::mp3OnlyWithTheSettingAndThenOnlyMp3() {
    WindowFixture fx;
    MainWindow* w = fx.start();
    if (!hasVoices(w))
        QSKIP("espeak-ng has no voices here");
    auto* formats = stripList(w, "AudioFormatComboBox");
    if (!w->recording()->lame().loaded()) {
        // Even where the library is missing something is tested before the skip: the MP3 entry
        // must be disabled.
        QVERIFY(!mp3Offered(formats));
        QSKIP("libmp3lame.so.0 is not installed here");
    }
    QVERIFY(formats->isVisible() && mp3Offered(formats));
    w->document()->view().model().setViewText(kText);
    choose(formats, int(akc::AudioFileFormat::Mp3));
    // The settings' "Использовать настройки MP3:" is off: nothing is recorded.
    QString text;
    // Only a message box is expected, so no file dialog answer is set up: the refusal has to come
    // before a name is asked for.
    answerMessageBox(QMessageBox::Ok, nullptr, &text);
    QTest::mouseClick(ui<QPushButton>(w, "SaveAudioButton"), Qt::LeftButton);
    akc::test::waitForWork(w);
    QCOMPARE(text, QStringLiteral("Включите в настройках \"Использовать настройки MP3.\""));
    QVERIFY(filesIn(fx.path(QString())).filter(QStringLiteral(".wav")).isEmpty());

    // The format chosen above is still MP3, so this one option is all that separates the refusal
    // from the recording that follows.
    w->options().change([](akc::ProgramOptions& o) { o.recording.useMp3 = true; });
    QString question;
    // The name is typed with .wav on purpose. The result is rec_001.mp3: the extension follows the
    // format, and the number comes from the splitting that is on by default.
    recordWhole(w, fx.path(QStringLiteral("rec.wav")), &question);
    QVERIFY(question.startsWith(QStringLiteral("Нет выделенного текста. Записать весь текст?")));
    // The filter keeps each name containing "rec", not just the MP3 ones, so a WAV left over from
    // the recording would make the comparison fail.
    const QStringList made = filesIn(fx.path(QString())).filter(QStringLiteral("rec"));
    QCOMPARE(made, QStringList{QStringLiteral("rec_001.mp3")});
    QFile f(fx.path(QStringLiteral("rec_001.mp3")));
    QVERIFY(f.open(QIODevice::ReadOnly));
    // A frame starts with eleven set bits: a byte 0xFF, then a byte whose top three bits are set.
    // For example 0xFB & 0xE0 gives 0xE0 and passes. The casts to uchar matter because a signed
    // char holding 0xFF is -1 and would not equal 0xFF.
    const QByteArray head = f.read(4);
    // An MPEG audio frame (or an ID3 tag) starts the file.
    QVERIFY(head.startsWith("ID3") || (uchar(head[0]) == 0xFF && (uchar(head[1]) & 0xE0) == 0xE0));
    fx.finish();
}

void TestRecording::stopAsksAndEndsTheRecording() {
    WindowFixture fx;
    MainWindow* w = fx.start();
    if (!hasVoices(w))
        QSKIP("espeak-ng has no voices here");
    setSplit(w, akc::AudioSplit::None);
    QStringList lines;
    // The text has to be long enough for the recording to be still running after the pause and the
    // first, refused Stop.
    for (int i = 0; i < 400; ++i)
        lines << QStringLiteral("Строка номер %1 довольно длинного текста для записи.").arg(i);
    w->document()->view().model().setViewText(lines.join(QLatin1Char('\n')));
    // Stop while the file is written: "No" goes on, "Yes" ends it.
    QString stopQuestion;
    QTimer running;
    // recordWhole() returns only when the recording is over, so Stop must be pressed from a timer
    // that fires while it waits. Ticks before the recording has begun do nothing.
    connect(&running, &QTimer::timeout, w, [&] {
        if (!w->speech()->recordingActive())
            return;
        // Must come before qWait(), which processes events: a timer still running would enter this
        // lambda again and press Stop a second time.
        running.stop();
        QTest::qWait(300);
        auto* stop = ui<QToolButton>(w, "ToolButtonStop");
        QVERIFY(stop->isEnabled());
        QVERIFY(!ui<QToolButton>(w, "ToolButtonPlay")->isEnabled());
        // Each answer is set up just before its own click. The recording is checked right after
        // the first click, so the message box is answered within click().
        answerMessageBox(QMessageBox::No);
        stop->click();
        // Inside the lambda a failed QVERIFY leaves the lambda only. The failure is recorded, but
        // the second Stop is then not pressed and the recording runs to its end.
        QVERIFY(w->speech()->recordingActive());
        answerMessageBox(QMessageBox::Yes, nullptr, &stopQuestion);
        stop->click();
    });
    // Started before recordWhole(), which blocks until the recording has ended.
    running.start(5);
    recordWhole(w, fx.path(QStringLiteral("long.wav")));
    QCOMPARE(stopQuestion, QStringLiteral("Прервать запись аудиофайлов?"));
    QVERIFY2(w->statusText().contains(QStringLiteral(" прервана. Время обработки: ")),
             qPrintable(w->statusText()));
    // A single recording stopped leaves no file.
    QVERIFY(!QFileInfo::exists(fx.path(QStringLiteral("long.wav"))));
    QVERIFY(ui<QToolButton>(w, "ToolButtonPlay")->isEnabled());
    QVERIFY(!w->speech()->recordingActive());
    fx.finish();
}

void TestRecording::mp3PageBuildsTheRecordAndValidatesRates() {
    WindowFixture fx;
    MainWindow* w = fx.start(false);
    // The page is tested through the dialog's own widgets, and nothing is spoken, so this test
    // needs no voices.
    SettingsDialog* f = w->settingsDialog;
    // 44100 Hz allows no 8 kbps: the click sets "128 kbps".
    f->CBoxSampleRate->setCurrentIndex(7);
    // activated() is sent by hand after the index is set, as setCurrentIndex() alone does not send
    // it.
    f->CBoxBitrate->setCurrentIndex(0);
    emit f->CBoxBitrate->activated(0);
    QCOMPARE(f->CBoxBitrate->currentText(), QStringLiteral("128 kbps"));
    // The opposite case to the one above: at 44100 Hz the rate of 320 kbps is allowed, so the
    // choice stays as made.
    f->CBoxBitrateMax->setCurrentIndex(17);
    emit f->CBoxBitrateMax->activated(17);
    QCOMPARE(f->CBoxBitrateMax->currentText(), QStringLiteral("320 kbps"));
    f->vbrQualitySlider->setValue(6);
    QCOMPARE(ui<QLabel>(f, "LabelVrbQ")->text(), QStringLiteral("6"));
    QCOMPARE(f->CBoxMode->count(), 29);
    // The space at the end belongs to the entry's text, and the comparison is exact.
    QCOMPARE(f->CBoxMode->itemText(2), QStringLiteral("VBR-Variable bitrate "));

    // OK with MP3 on builds the record from the page.
    f->mp3CheckBox->setChecked(true);
    f->CBoxMode->setCurrentIndex(1);    // ABR
    f->CBoxBitrate->setCurrentIndex(9); // 96 kbps
    f->CBoxQuality->setCurrentIndex(9);
    // An index of -1 means that nothing is chosen. The first entry is taken then, so that the page
    // has a stream format when OK is pressed, while an existing choice is kept.
    if (f->CBStreamFormattype->currentIndex() < 0)
        f->CBStreamFormattype->setCurrentIndex(0);
    // exec() blocks in an event loop of its own, so the click on OK has to be queued before it.
    // The zero timer fires once that loop runs.
    QTimer::singleShot(0, f, [f] { ui<QPushButton>(f, "okButton")->click(); });
    f->exec();
    // The checks follow the choices above: the sample rate still comes from entry 7, ABR turns
    // into method 4, and 96 kbps is stored as 96000 bits per second. In the quality 0xF609 the low
    // byte is 9, the index chosen, and the high byte 0xF6 is its bitwise complement.
    const auto fields = akc::speech::readEncoderConfig(f->EncoderConfig);
    QCOMPARE(fields.inSampleRate, 44100u);
    QCOMPARE(fields.vbrMethod, 4);
    QCOMPARE(fields.abrBitrate, 96000);
    QCOMPARE(fields.quality, std::uint16_t(0xF609));

    // "Сброс" puts the page back.
    ui<QPushButton>(f, "defaultButton")->click();
    // Each value checked from here on that was changed above must be back at its default, for
    // example the rate from 44100 Hz to 22050 Hz and the slider from 6 to 0.
    QVERIFY(!f->mp3CheckBox->isChecked());
    QCOMPARE(f->CBoxSampleRate->currentText(), QStringLiteral("22050 Hz"));
    QCOMPARE(f->CBoxBitrate->currentText(), QStringLiteral("64 kbps"));
    QCOMPARE(f->CBoxBitrateMax->currentText(), QStringLiteral("64 kbps"));
    QCOMPARE(f->CBoxMode->currentIndex(), 0);
    QCOMPARE(f->CBoxQuality->currentIndex(), 2);
    QCOMPARE(f->CBoxChannels->currentText(), QStringLiteral("Mono  "));
    QCOMPARE(f->vbrQualitySlider->value(), 0);
}

void TestRecording::batchRecordsThreeFiles() {
    WindowFixture fx;
    MainWindow* w = fx.start();
    if (!hasVoices(w))
        QSKIP("espeak-ng has no voices here");
    QDir().mkpath(fx.path(QStringLiteral("books")));
    fx.write(QStringLiteral("books/a.txt"), QStringLiteral("Первый файл.").toUtf8());
    // Windows-1251 ("Второй файл.") is read as a document is opened.
    fx.write(QStringLiteral("books/b.txt"), QByteArray("\xC2\xF2\xEE\xF0\xEE\xE9 \xF4\xE0\xE9\xEB."));
    fx.write(QStringLiteral("books/c.txt"), QStringLiteral("Третий файл.\nИ вторая строка.").toUtf8());
    const QString books = fx.path(QStringLiteral("books"));
    QString meterSeen;
    // The dialog gets its folder and names directly, and OK then starts the batch with exactly
    // these three files. The handler must be in place before the menu item is triggered.
    onNextModal<akc::gui::AudioBatchDialog>([&](akc::gui::AudioBatchDialog* d) {
        d->setListing(books, {QStringLiteral("a.txt"), QStringLiteral("b.txt"), QStringLiteral("c.txt")});
        d->okButton->click();
    });
    QString done;
    // This answers the closing message of the batch. No question about the text comes before it,
    // as it would in a single recording.
    answerMessageBox(QMessageBox::Ok, nullptr, &done);
    QTimer meterWatch;
    // The counter is empty again once the batch ends, so it has to be sampled while the work runs.
    // Empty readings are skipped, which leaves the last count shown: "3/3".
    connect(&meterWatch, &QTimer::timeout, w, [&] {
        const QString t = ui<QLabel>(w, "fileCounter")->text();
        if (!t.isEmpty())
            meterSeen = t;
    });
    meterWatch.start(5);
    action(w, "AudioMenuItem")->trigger();
    akc::test::waitForWork(w);
    meterWatch.stop();
    // The recordings are made beside their sources, so the text files must be filtered out. Even
    // these short texts get the number _001, because splitting is on.
    QCOMPARE(
        filesIn(books).filter(QStringLiteral(".wav")),
        (QStringList{QStringLiteral("a_001.wav"), QStringLiteral("b_001.wav"), QStringLiteral("c_001.wav")}));
    for (const char* name : {"a_001.wav", "b_001.wav", "c_001.wav"})
        QVERIFY(isWav(books + QLatin1Char('/') + QLatin1String(name)));
    QVERIFY2(w->statusText().startsWith(
                 QStringLiteral("Пакетная обработка завершена. Обработано файлов: 3/3. Время обработки: ")),
             qPrintable(w->statusText()));
    QVERIFY(done.startsWith(QStringLiteral("Пакетная обработка завершена.\r\nВремя обработки: ")));
    QCOMPARE(meterSeen, QStringLiteral("3/3"));
    QVERIFY(ui<QLabel>(w, "fileCounter")->text().isEmpty());
    QVERIFY(ui<QPushButton>(w, "SaveAudioButton")->isEnabled());
    fx.finish();
}

void TestRecording::stopEndsTheBatch() {
    WindowFixture fx;
    MainWindow* w = fx.start();
    if (!hasVoices(w))
        QSKIP("espeak-ng has no voices here");
    QDir().mkpath(fx.path(QStringLiteral("books")));
    QStringList lines;
    // Only the second file is long. The first finishes quickly, and the second is still being
    // recorded when the timer below presses Stop.
    for (int i = 0; i < 300; ++i)
        lines << QStringLiteral("Строка номер %1 довольно длинного текста для записи.").arg(i);
    fx.write(QStringLiteral("books/a.txt"), QStringLiteral("Короткий файл.").toUtf8());
    fx.write(QStringLiteral("books/b.txt"), lines.join(QLatin1Char('\n')).toUtf8());
    fx.write(QStringLiteral("books/c.txt"), QStringLiteral("Третий файл.").toUtf8());
    const QString books = fx.path(QStringLiteral("books"));
    onNextModal<akc::gui::AudioBatchDialog>([&](akc::gui::AudioBatchDialog* d) {
        d->setListing(books, {QStringLiteral("a.txt"), QStringLiteral("b.txt"), QStringLiteral("c.txt")});
        d->okButton->click();
    });
    // Stop (confirmed) once the second file is being recorded.
    QTimer watch;
    connect(&watch, &QTimer::timeout, w, [&] {
        if (ui<QLabel>(w, "fileCounter")->text() != QStringLiteral("2/3"))
            return;
        // The timer is stopped before the click, since the confirmation runs its own event loop,
        // in which another tick would press Stop again.
        watch.stop();
        answerMessageBox(QMessageBox::Yes);
        ui<QToolButton>(w, "ToolButtonStop")->click();
    });
    watch.start(20);
    action(w, "AudioMenuItem")->trigger();
    akc::test::waitForWork(w);
    // The counter said "2/3" when Stop was pressed, but the interrupted file does not count as
    // processed, so the status gives 1/3.
    QVERIFY2(
        w->statusText().startsWith(QStringLiteral("Пакетная обработка прервана. Обработано файлов: 1/3.")),
        qPrintable(w->statusText()));
    // The file finished before the stop is kept, and the third is never begun. Nothing is claimed
    // here about a part of the second file.
    QVERIFY(QFileInfo::exists(books + QStringLiteral("/a_001.wav")));
    QVERIFY(!QFileInfo::exists(books + QStringLiteral("/c_001.wav")));
    QVERIFY(!w->speech()->recordingActive());
    QVERIFY(ui<QToolButton>(w, "ToolButtonPlay")->isEnabled());
    fx.finish();
}

// A file that cannot be created fails the recording before anything is spoken, and the
// status says it failed; a document with nothing to say is not recorded at all.
void TestRecording::failedAndEmptyRecordingsSaySo() {
    WindowFixture fx;
    MainWindow* w = fx.start();
    if (!hasVoices(w))
        QSKIP("espeak-ng has no voices here");
    w->document()->view().model().setViewText(kText);
    // The folder "нет" is not created by the test, and this is what makes creating the file fail.
    const QString wav = fx.path(QStringLiteral("нет/kniga.wav"));
    QString error;
    answerMessageBox(QMessageBox::Yes);
    // The dialog is driven by hand rather than through answerFileDialog(), so that the answer to
    // the error message can be set up just before the name is accepted. The earlier message box
    // answer has been used by the question by then.
    onNextModal<QFileDialog>([&](QFileDialog* d) {
        d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(wav);
        answerMessageBox(QMessageBox::Ok, nullptr, &error);
        // accept() is a protected slot of QFileDialog, so it is called by name through the
        // meta-object.
        QMetaObject::invokeMethod(d, "accept");
    });
    QTest::mouseClick(ui<QPushButton>(w, "SaveAudioButton"), Qt::LeftButton);
    akc::test::waitForWork(w);
    // The error names kniga_001.wav and not the kniga.wav that was typed: the part number is added
    // before the file is created.
    QVERIFY2(error.startsWith(QStringLiteral("Не удалось создать файл ") +
                              fx.path(QStringLiteral("нет/kniga_001.wav"))),
             qPrintable(error));
    QVERIFY2(w->statusText().startsWith(QStringLiteral("Запись файла ") +
                                        fx.path(QStringLiteral("нет/kniga_001.wav")) +
                                        QStringLiteral("... не удалась. Время обработки: ")),
             qPrintable(w->statusText()));
    QVERIFY(ui<QPushButton>(w, "SaveAudioButton")->isEnabled());
    QVERIFY(!w->speech()->recordingActive());

    // Blank lines only: a message instead of the question (which "No" would end), no file.
    w->document()->view().model().setViewText(QStringLiteral("  \n\n"));
    // Kept for comparison afterwards: the refusal must leave the status line as the previous
    // recording left it.
    const QString statusBefore = w->statusText();
    QString text;
    answerMessageBox(QMessageBox::No, nullptr, &text);
    QTest::mouseClick(ui<QPushButton>(w, "SaveAudioButton"), Qt::LeftButton);
    akc::test::waitForWork(w);
    QCOMPARE(text, QStringLiteral("Нет текста для записи."));
    QCOMPARE(w->statusText(), statusBefore);
    fx.finish();
}

// Stop while the MP3 is being written: the status says that recording was stopped,
// whatever the status bar showed meanwhile, and no MP3 (nor its .part) is left.
void TestRecording::stopDuringTheMp3RecordingSaysSo() {
    WindowFixture fx;
    MainWindow* w = fx.start();
    if (!hasVoices(w))
        QSKIP("espeak-ng has no voices here");
    if (!w->recording()->lame().loaded())
        QSKIP("libmp3lame.so.0 is not installed here");
    // Without splitting the file is called book.mp3 with no part number, and the status text
    // awaited below depends on that exact name.
    w->options().change([](akc::ProgramOptions& o) {
        o.recording.split = akc::AudioSplit::None;
        o.recording.useMp3 = true;
    });
    choose(stripList(w, "AudioFormatComboBox"), int(akc::AudioFileFormat::Mp3));
    QStringList lines;
    for (int i = 0; i < 120; ++i)
        lines << QStringLiteral("Строка номер %1 довольно длинного текста для записи.").arg(i);
    w->document()->view().model().setViewText(lines.join(QLatin1Char('\n')));
    const QString mp3 = fx.path(QStringLiteral("book.mp3"));
    QTimer watch;
    connect(&watch, &QTimer::timeout, w, [&] {
        // The whole text must match, so Stop is pressed only once the window says that this very
        // file is being written, not during the preparation.
        if (w->statusText() != QStringLiteral("Запись в файл ") + mp3 + QStringLiteral("..."))
            return;
        watch.stop();
        answerMessageBox(QMessageBox::Yes);
        ui<QToolButton>(w, "ToolButtonStop")->click();
    });
    watch.start(5);
    // The typed extension is .wav while the watch waits for book.mp3, as the format chosen decides
    // the extension.
    recordWhole(w, fx.path(QStringLiteral("book.wav")));
    QVERIFY2(w->statusText().startsWith(QStringLiteral("Запись в файл ") + mp3 +
                                        QStringLiteral("... прервана. Время обработки: ")),
             qPrintable(w->statusText()));
    QVERIFY(!QFileInfo::exists(mp3));
    QVERIFY(!QFileInfo::exists(mp3 + QStringLiteral(".part")));
    fx.finish();
}

// "Аудиофайл" proposes the open document's name: the one opened, or the name it was last
// saved under, never another book's.
void TestRecording::theProposedNameIsTheOpenDocuments() {
    WindowFixture fx;
    MainWindow* w = fx.start();
    if (!hasVoices(w))
        QSKIP("espeak-ng has no voices here");
    // The file types offered are the format's: WAV and MP3 here.
    QStringList filters;
    // Opens the file dialog, reads what it offers and rejects it, so nothing is recorded and it
    // can be called again after each change of document. The inner lambda refers to the local
    // name, which stays alive because waitForWork() comes before the return.
    auto proposed = [w, &filters] {
        QString name;
        answerMessageBox(QMessageBox::Yes);
        onNextModal<QFileDialog>([&](QFileDialog* d) {
            name = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text();
            filters = d->nameFilters();
            d->reject();
        });
        QTest::mouseClick(ui<QPushButton>(w, "SaveAudioButton"), Qt::LeftButton);
        akc::test::waitForWork(w);
        return name;
    };
    w->document()->FilePrepare(
        fx.write(QStringLiteral("kniga.txt"), QStringLiteral("Первая книга.").toUtf8()));
    QCOMPARE(proposed(), QStringLiteral("kniga.wav"));
    QCOMPARE(filters, QStringList{QStringLiteral("Аудиофайлы (WAV, MP3) (*.wav *.mp3)")});
    // Answers the dialog of "save as", not the one for a recording. The document is then known as
    // kopiya.txt, and the next proposal must follow.
    answerFileDialog(fx.path(QStringLiteral("kopiya.txt")));
    w->document()->SaveAsFileMenuItemClick();
    QCOMPARE(proposed(), QStringLiteral("kopiya.wav"));
    // Opening another book must replace both the opened and the saved name, or "kopiya.wav" would
    // be proposed again.
    w->document()->FilePrepare(
        fx.write(QStringLiteral("tretya.txt"), QStringLiteral("Третья книга.").toUtf8()));
    QCOMPARE(proposed(), QStringLiteral("tretya.wav"));
    fx.finish();
}

// An FB2 book of two sections, by chapters, to MP3: one file per chapter named after it,
// the tags' fields filled from the book, the status naming both files.
void TestRecording::fb2ByChaptersToMp3_data() {
    QTest::addColumn<QString>("voice");
    // An empty name means that the test adds no command voice and keeps the one selected at the
    // start.
    QTest::newRow("espeak-ng") << QString();
    // espeak-ng's own program as a long-running voice, its example as the user adds it.
    QTest::newRow("command voice") << QStringLiteral("espeak-ng (поток)");
}

void TestRecording::fb2ByChaptersToMp3() {
    QFETCH(QString, voice);
    WindowFixture fx;
    if (!voice.isEmpty()) {
        // The shell's "command -v" gives status 0 only when the program is found, so any other
        // result skips this row.
        if (std::system("command -v espeak-ng > /dev/null 2>&1") != 0)
            QSKIP("the espeak-ng program is not installed (scripts/setup installs it)");
        std::vector<akc::speech::CommandVoice> chosen;
        for (const akc::speech::CommandVoice& v : akc::speech::commandVoiceExamples())
            if (v.name == voice.toStdString())
                chosen.push_back(v);
        // Exactly one example must carry the name from the data row. If the example were renamed,
        // the test would stop here instead of recording with some other voice.
        QCOMPARE(chosen.size(), std::size_t{1});
        akc::SettingsStore store;
        akc::writeCommandVoices(store, chosen);
        // The settings have to be written before start(), because the window reads its command
        // voices from them when it starts.
        store.saveToFile(akc::gui::settingsFilePath().toStdString());
    }
    MainWindow* w = fx.start();
    if (!hasVoices(w))
        QSKIP("espeak-ng has no voices here");
    if (!voice.isEmpty()) {
        auto* voices = ui<QComboBox>(w, "TTSVoiceComboBox");
        // findData() gives -1 for a voice that is not in the list, and the selection would then be
        // cleared. The comparison with the engine's voice catches that, and also shows that the
        // choice has reached the engine.
        voices->setCurrentIndex(voices->findData(voice));
        QCOMPARE(w->speech()->engine().voice(), voice.toStdString());
    }
    if (!w->recording()->lame().loaded())
        QSKIP("libmp3lame.so.0 is not installed here");
    QVERIFY(w->document()->FilePrepare(fx.write(QStringLiteral("dve.fb2"), twoChapterBook())));
    w->options().change([](akc::ProgramOptions& o) { o.recording.useMp3 = true; });
    choose(stripList(w, "AudioFormatComboBox"), int(akc::AudioFileFormat::Mp3));
    choose(stripList(w, "AudioSplitComboBox"), int(akc::AudioSplit::ByChapters));
    QDir().mkpath(fx.path(QStringLiteral("out")));
    QStringList shown;
    QString proposed;
    // Only the folder of the typed name matters when splitting by chapters: dve.mp3 itself is not
    // made, and the files are named after the chapters.
    recordBook(w, fx.path(QStringLiteral("out/dve.mp3")), &shown, &proposed);
    // The author is put together from the first and last name, which are separate elements in the
    // book.
    QCOMPARE(shown, (QStringList{QStringLiteral("Две главы"), QStringLiteral("Иван Петров")}));
    QCOMPARE(proposed, QStringLiteral("dve.mp3"));
    // The names are a three-digit number, a space and the chapter's title, so sorting by name
    // keeps the order of the book.
    const QStringList expected{QStringLiteral("001 Начало.mp3"), QStringLiteral("002 Конец.mp3")};
    QCOMPARE(filesIn(fx.path(QStringLiteral("out"))), expected);
    for (const QString& name : expected) {
        QFile f(fx.path(QStringLiteral("out/") + name));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(f.read(3) == "ID3" && f.size() > 10000);
        // The status line's tooltip lists them.
        QVERIFY2(ui<QLabel>(w, "StatusText")->toolTip().contains(fx.path(QStringLiteral("out/") + name)),
                 qPrintable(ui<QLabel>(w, "StatusText")->toolTip()));
    }
    // The status must give the count and the folder, and must not name any file as not written.
    QVERIFY2(w->statusText().contains(QStringLiteral(" завершена. Время обработки: ")) &&
                 w->statusText().contains(QStringLiteral(" Записано файлов: 2 в папке ") +
                                          fx.path(QStringLiteral("out"))) &&
                 !w->statusText().contains(QStringLiteral("Не записан")),
             qPrintable(w->statusText()));
    fx.finish();
}

// To M4B: the whole book in one .m4b (whatever extension was typed), the split aside;
// Cancel in the tags dialog records nothing.
void TestRecording::fb2ToOneM4b() {
    WindowFixture fx;
    MainWindow* w = fx.start();
    if (!hasVoices(w))
        QSKIP("espeak-ng has no voices here");
    QVERIFY(w->document()->FilePrepare(fx.write(QStringLiteral("dve.fb2"), twoChapterBook())));
    // The split is left at its default on purpose: M4B has to give a single file without a part
    // number all the same.
    choose(stripList(w, "AudioFormatComboBox"), int(akc::AudioFileFormat::M4b));
    QDir().mkpath(fx.path(QStringLiteral("out")));

    answerMessageBox(QMessageBox::Yes);
    // recordBook() is not used here, because it would answer a file dialog that must not appear
    // after Cancel.
    onNextModal<akc::gui::BookTagsDialog>([](akc::gui::BookTagsDialog* d) { d->cancelButton->click(); });
    QTest::mouseClick(ui<QPushButton>(w, "SaveAudioButton"), Qt::LeftButton);
    akc::test::waitForWork(w);
    QVERIFY(filesIn(fx.path(QStringLiteral("out"))).isEmpty());

    QStringList shown;
    QString proposed;
    recordBook(w, fx.path(QStringLiteral("out/kniga.wav")), &shown, &proposed, QStringLiteral("Другое"));
    // The proposal comes from the open book and the chosen format. It is read before the test
    // types kniga.wav, whose extension is replaced in its turn.
    QCOMPARE(proposed, QStringLiteral("dve.m4b"));
    QCOMPARE(filesIn(fx.path(QStringLiteral("out"))), QStringList{QStringLiteral("kniga.m4b")});
    QFile f(fx.path(QStringLiteral("out/kniga.m4b")));
    QVERIFY(f.open(QIODevice::ReadOnly));
    // An MP4 file starts with a box: four bytes of length, then four bytes of type. The length is
    // skipped and the type must be "ftyp".
    QCOMPARE(f.read(8).mid(4), QByteArray("ftyp"));
    QVERIFY2(w->statusText().contains(QStringLiteral(" Записан файл: ") +
                                      fx.path(QStringLiteral("out/kniga.m4b"))),
             qPrintable(w->statusText()));
    fx.finish();
}

// The format and split chosen beside "Аудиофайл" are the settings': the next start shows
// them there, in the settings dialog and in the batch dialog.
void TestRecording::formatAndSplitSurviveARestart() {
    WindowFixture fx;
    MainWindow* w = fx.start();
    // The defaults are checked first, so that finding other values after the restart proves they
    // were stored.
    QCOMPARE(stripList(w, "AudioFormatComboBox")->currentIndex(), int(akc::AudioFileFormat::Wav));
    QCOMPARE(stripList(w, "AudioSplitComboBox")->currentIndex(), int(akc::AudioSplit::ByMinutes));
    choose(stripList(w, "AudioFormatComboBox"), int(akc::AudioFileFormat::M4b));
    choose(stripList(w, "AudioSplitComboBox"), int(akc::AudioSplit::ByChapters));
    fx.finish();

    // The same fixture is started again, so it finds the settings saved by the first run. The
    // pointer is replaced because the window of the first run must not be used after finish().
    w = fx.start();
    QCOMPARE(stripList(w, "AudioFormatComboBox")->currentText(), QStringLiteral("M4B"));
    QCOMPARE(stripList(w, "AudioSplitComboBox")->currentText(), QStringLiteral("по главам"));
    QCOMPARE(ui<akc::gui::AudioBatchDialog>(w, "AudioBatchDialog")->AudioFormatComboBox->currentText(),
             QStringLiteral("M4B"));
    QCOMPARE(ui<akc::gui::AudioBatchDialog>(w, "AudioBatchDialog")->AudioSplitComboBox->currentText(),
             QStringLiteral("по главам"));
    QCOMPARE(w->settingsDialog->AudioFormatComboBox->currentText(), QStringLiteral("M4B"));
    // The settings dialog has no split list but two check boxes, and splitting by chapters shows
    // as both being checked.
    QVERIFY(w->settingsDialog->splitWaveCheckBox->isChecked() &&
            w->settingsDialog->ChaptersCheckBox->isChecked());
    fx.finish();
}

// Stop while the M4B is written: nothing is left under its name (nor its .part), and
// the status says that this file was not written.
void TestRecording::stopDuringTheM4bNamesTheFileNotWritten() {
    WindowFixture fx;
    MainWindow* w = fx.start();
    if (!hasVoices(w))
        QSKIP("espeak-ng has no voices here");
    choose(stripList(w, "AudioFormatComboBox"), int(akc::AudioFileFormat::M4b));
    QStringList lines;
    // Long enough for the recording to be still under way when the timer sees the awaited status.
    for (int i = 0; i < 120; ++i)
        lines << QStringLiteral("Строка номер %1 довольно длинного текста для записи.").arg(i);
    w->document()->view().model().setViewText(lines.join(QLatin1Char('\n')));
    const QString m4b = fx.path(QStringLiteral("book.m4b"));
    QTimer watch;
    connect(&watch, &QTimer::timeout, w, [&] {
        // The name carries no part number although the split was not turned off, because M4B puts
        // the whole text into one file.
        if (w->statusText() != QStringLiteral("Запись в файл ") + m4b + QStringLiteral("..."))
            return;
        watch.stop();
        answerMessageBox(QMessageBox::Yes);
        ui<QToolButton>(w, "ToolButtonStop")->click();
    });
    watch.start(5);
    QStringList shown;
    QString proposed;
    // M4B brings up the tags dialog for plain text too, so recordBook() is needed. It writes
    // through both pointers, so they are passed even though their values are not checked here.
    recordBook(w, m4b, &shown, &proposed);
    const QString status = w->statusText();
    QVERIFY2(status.startsWith(QStringLiteral("Запись в файл ") + m4b +
                               QStringLiteral("... прервана. Время обработки: ")),
             qPrintable(status));
    QVERIFY2(status.contains(QStringLiteral(" Не записан: ") + m4b + QLatin1Char('.')), qPrintable(status));
    // The comparison is case-sensitive, so the "Не записан" required above, with its small letter,
    // does not match this text.
    QVERIFY(!status.contains(QStringLiteral("Записан файл")));
    QVERIFY(!QFileInfo::exists(m4b));
    QVERIFY(!QFileInfo::exists(m4b + QStringLiteral(".part")));
    QVERIFY(ui<QPushButton>(w, "SaveAudioButton")->isEnabled());
    QVERIFY(!w->speech()->recordingActive());
    fx.finish();
}

// The batch dialog's format is the settings': M4B there gives one audiobook per text
// file, and the list beside "Аудиофайл" shows the choice afterwards.
void TestRecording::batchToM4bKeepsTheChoice() {
    WindowFixture fx;
    MainWindow* w = fx.start();
    if (!hasVoices(w))
        QSKIP("espeak-ng has no voices here");
    QDir().mkpath(fx.path(QStringLiteral("books")));
    fx.write(QStringLiteral("books/a.txt"), QStringLiteral("Глава 1\nПервый файл.").toUtf8());
    fx.write(QStringLiteral("books/b.txt"), QStringLiteral("Второй файл.").toUtf8());
    const QString books = fx.path(QStringLiteral("books"));
    onNextModal<akc::gui::AudioBatchDialog>([&](akc::gui::AudioBatchDialog* d) {
        d->setListing(books, {QStringLiteral("a.txt"), QStringLiteral("b.txt")});
        // The format is set in the batch dialog only. The list beside the button is not touched,
        // so its value at the end can only have come from here.
        d->AudioFormatComboBox->setCurrentIndex(int(akc::AudioFileFormat::M4b));
        d->okButton->click();
    });
    answerMessageBox(QMessageBox::Ok);
    action(w, "AudioMenuItem")->trigger();
    akc::test::waitForWork(w);
    // The whole folder is compared, sources included, so a WAV, a numbered part or an unfinished
    // file left behind would fail the test.
    QCOMPARE(filesIn(books), (QStringList{QStringLiteral("a.m4b"), QStringLiteral("a.txt"),
                                          QStringLiteral("b.m4b"), QStringLiteral("b.txt")}));
    QVERIFY2(
        w->statusText().startsWith(QStringLiteral("Пакетная обработка завершена. Обработано файлов: 2/2.")),
        qPrintable(w->statusText()));
    QCOMPARE(stripList(w, "AudioFormatComboBox")->currentText(), QStringLiteral("M4B"));
    fx.finish();
}

// Creates the application object that widgets need and runs the slots of the class. The .moc file
// is included after it because a class with Q_OBJECT defined in a .cpp file needs its generated
// code in the same unit.
QTEST_MAIN(TestRecording)
#include "test_recording.moc"

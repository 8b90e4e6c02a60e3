/*
 * Records the open document, or its selection, to audio files and holds what batch recording
 * shares with it. A click collects everything on the window's thread first: options from the
 * settings, the lines, the book's tags, a file name, and consent to replace earlier parts. Any
 * refusal ends it before work starts. Then runRecording() runs the recorder on the worker, gathers
 * result, errors and notices in one outcome, and hands that to a closing step which restores the
 * controls and writes the status line. The format and split choice lives in the program options,
 * and the strip's and the dialog's lists only mirror it.
 */
#include "speech/recording_controller.h"

#include "app/background_work.h"
#include "app/window_services.h"
#include "common/qt_text.h"
#include "core/document/document.h"
#include "core/recording/recording_parts.h"
#include "core/text/encoding.h"
#include "core/text/fileio.h"
#include "core/text/times.h"
#include "core/textprep/book_chapters.h"
#include "dialogs/audio_batch_dialog.h"
#include "dialogs/book_tags_dialog.h"
#include "document/document_controller.h"
#include "document/document_view.h"
#include "speech/speech_controller.h"
#include "widgets/audio_choice.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>

#include <chrono>
#include <memory>

namespace akc::gui {

namespace {

const QString kCaption = QStringLiteral("Акцентум");

QString elapsedSince(TimePoint start) {
    return qs(Times(start, std::chrono::system_clock::now()));
}

} // namespace

RecordingController::RecordingController(WindowServices& services, SpeechController& speech,
                                         DocumentController& document, QWidget* stripParent, QHBoxLayout* row,
                                         QObject* parent)
    : Controller(services, parent), m_speech(speech), m_document(document) {
    // Created first, because showAudioChoice() further down fills this dialog's lists together
    // with the strip's.
    AudioForm = new AudioBatchDialog(services.window());
    m_saveAudioButton = named(new QPushButton(QStringLiteral("Аудиофайл"), stripParent), "SaveAudioButton");
    m_saveAudioButton->setToolTip(QStringLiteral("Создать аудиофайл"));
    row->addWidget(m_saveAudioButton);
    m_formatList = makeAudioFormatList(stripParent);
    row->addWidget(m_formatList);
    m_splitList = makeAudioSplitList(stripParent);
    row->addWidget(m_splitList);
    // MP3 waits for the encoder library to be found.
    offerMp3(m_formatList, false);
    connect(m_saveAudioButton, &QPushButton::clicked, this, [this] { SaveAudioButtonClick(); });
    QAction* audio = services.actions().create(this, "AudioMenuItem", QStringLiteral("Запись аудиофайлов"));
    connect(audio, &QAction::triggered, this, [this] { AudioMenuItemClick(); });
    // The recording is named after the document: the file it was opened from or saved to.
    connect(&document, &DocumentController::documentLoaded, this,
            [this](const QString& fileName) { m_documentName = fileName; });
    connect(&document, &DocumentController::documentSaved, this,
            [this](const QString& fileName) { m_documentName = fileName; });
    // The strip's lists are the settings': a choice there is stored, and the settings'
    // OK shows its own.
    showAudioChoice();
    // The activated signal comes only from the user's own choice, not from setting a list in code.
    // So when showAudioChoice() updates the lists, the choice is not stored again and no loop
    // arises.
    for (QComboBox* list : {m_formatList, m_splitList})
        connect(list, &QComboBox::activated, this,
                [this] { storeAudioChoice(chosenFormat(m_formatList), chosenSplit(m_splitList)); });
    connect(&services.options(), &ProgramOptions::changed, this, [this] { showAudioChoice(); });
}

RecordingController::~RecordingController() = default;

void RecordingController::setDocumentPageShown(bool shown) {
    // Only the strip's three controls follow the page; the batch action is left as it is.
    m_saveAudioButton->setVisible(shown);
    m_formatList->setVisible(shown);
    m_splitList->setVisible(shown);
}

void RecordingController::firstActivation() {
    CheckLame();
}

void RecordingController::releaseRun() {
    m_lame.unload();
}

void RecordingController::showAudioChoice() {
    const akc::RecordingSettings& r = m_services.options().values().recording;
    // The gui:: prefix is needed: inside the class, the member of the same name hides the free
    // function.
    gui::showAudioChoice(m_formatList, m_splitList, r);
    gui::showAudioChoice(AudioForm->AudioFormatComboBox, AudioForm->AudioSplitComboBox, r);
}

void RecordingController::storeAudioChoice(akc::AudioFileFormat format, akc::AudioSplit split) {
    // Both values go in with one change, so the stored format and split belong to the same choice.
    m_services.options().change([&](akc::ProgramOptions& o) {
        o.recording.format = format;
        o.recording.split = split;
    });
}

// Without the library MP3 cannot be chosen for the run; recording to WAV and M4B goes on.
void RecordingController::CheckLame() {
    // Runs at first activation and not in the constructor, which is why the constructor offers the
    // format list without MP3. The result is kept in m_mp3Available, which later decides whether
    // formatAllowed() lets MP3 through and whether the recorder is given the library.
    const auto result = m_lame.load();
    m_mp3Available = result == speech::LameLibrary::LoadResult::Loaded;
    offerMp3(m_formatList, m_mp3Available);
    offerMp3(AudioForm->AudioFormatComboBox, m_mp3Available);
    const QString name = QString::fromLatin1(speech::LameLibraryName);
    using R = speech::LameLibrary::LoadResult;
    // A library that is simply absent is passed over in silence, since MP3 is then just not
    // offered. The warning is for a file that is there and still does not load.
    if (result == R::Unloadable || (result == R::Missing && QFileInfo::exists(name)))
        QMessageBox::warning(m_services.window(), kCaption, QStringLiteral("Невозможно загрузить ") + name,
                             QMessageBox::Ok);
    else if (result == R::EntryPointMissing)
        QMessageBox::critical(m_services.window(), kCaption,
                              QStringLiteral("Не найдена процедура входа в библиотеку %1.").arg(name),
                              QMessageBox::Ok);
}

// Gives the options that do not depend on the format. formatAllowed() must run on the result
// before recording, as it adds the format and, where needed, the encoder record.
speech::RecordingOptions RecordingController::baseOptions(const akc::RecordingSettings& rs) const {
    speech::RecordingOptions o;
    o.pauseMs = m_services.options().values().paragraphPauseMs;
    // By chapters, a chapter longer than the minutes is cut as the parts by minutes are.
    o.partLimit = speech::recordingPartLimit(rs.split != akc::AudioSplit::None, rs.minutes);
    // The two flags together tell three cases apart: no split gives false and false, by minutes
    // true and false, by chapters true and true.
    o.split = rs.split != akc::AudioSplit::None;
    o.byChapters = rs.split == akc::AudioSplit::ByChapters;
    o.saveWav = rs.keepWav;
    o.m4bKbps = rs.m4bKbps;
    // The helpers sit beside the program (speech::speechWorkerPath()).
    o.jobs = rs.jobs > 0 ? rs.jobs : std::min(speech::machineCores(), speech::kMaxSynthesisJobs);
    // The folder comes from the batch dialog's field, also when a single document is recorded.
    o.outputFolder = toPath(AudioForm->AudioDirectoryEdit->text());
    return o;
}

// MP3 wanted: the settings must allow it and the library be there; the encoder record
// is built from the settings.
// Encoding AAC or MP3 costs as much as speaking or more: each format has its own speed.
std::string RecordingController::speedKey(akc::AudioFileFormat format) const {
    const std::string extension = speech::formatInfo(format).extension;
    // WAV uses the voice's name alone, other formats add the extension without its dot: ".m4b"
    // turns the key into the voice's name followed by " m4b". The lookup before a recording and
    // the store after it must both use this key.
    return m_speech.engine().voice() + (format == akc::AudioFileFormat::Wav ? "" : " " + extension.substr(1));
}

bool RecordingController::formatAllowed(akc::AudioFileFormat format, speech::RecordingOptions& options) {
    options.format = format;
    // Remembered for runRecording(), which files the measured speed under this format. So this
    // method has to be called before each recording, also for formats that need no library.
    m_formatChosen = format;
    if (!speech::formatInfo(format).needsLame)
        return true;
    const akc::RecordingSettings& rs = m_services.options().values().recording;
    if (!rs.useMp3) {
        QMessageBox::information(m_services.window(), kCaption,
                                 QStringLiteral("Включите в настройках \"Использовать настройки MP3.\""));
        return false;
    }
    if (!m_mp3Available) {
        m_services.showUserError(QStringLiteral("Невозможно загрузить ") +
                                 QString::fromLatin1(speech::LameLibraryName));
        return false;
    }
    options.encoderConfig = speech::BuildEncoderConfig(rs.mp3);
    return true;
}

void RecordingController::setRecordingControls(bool recording) {
    m_saveAudioButton->setEnabled(!recording);
    m_formatList->setEnabled(!recording);
    m_splitList->setEnabled(!recording);
    if (recording) {
        m_speech.beginRecording();
    } else if (m_speech.recordingActive()) {
        m_speech.endRecording();
        // Nothing is left for a stop question to stop.
        m_services.work().closeStopQuestion();
    }
}

// The selection, or (confirmed with the time estimate) the whole document; false, after
// a message when there is nothing to say, when nothing is to be recorded.
bool RecordingController::chooseRecordingLines(akc::AudioFileFormat format, Lines& lines,
                                               bool& wholeDocument) {
    DocumentView& v = m_document.view();
    const QTextCursor c = v.view()->textCursor();
    wholeDocument = !c.hasSelection();
    // The full text is kept beside its lines because the time estimate below counts its
    // characters. With a selection it is not needed and stays empty.
    const std::string whole = c.hasSelection() ? std::string() : v.model().text();
    if (c.hasSelection()) {
        // The cursor's positions count in the text as the view shows it, so the selection is cut
        // from viewText() and not from the model's own text.
        const TextPositions& map = v.model().positions();
        lines =
            splitLines(utf8(map.viewText().mid(c.selectionStart(), c.selectionEnd() - c.selectionStart())));
    } else {
        lines = splitLines(whole);
    }
    // Checked before the question, so the user is not asked to confirm a recording that would have
    // nothing to say.
    if (!speech::hasTextToRecord(lines)) {
        QMessageBox::warning(m_services.window(), kCaption, QString::fromUtf8(speech::kNothingToRecord),
                             QMessageBox::Ok);
        return false;
    }
    if (c.hasSelection())
        return true;
    // The time from this voice's speed measured by an earlier recording; the first one
    // shows it in the status line once its first seconds are measured.
    const auto measured = m_measuredSpeed.find(speedKey(format));
    const QString question =
        QStringLiteral("Нет выделенного текста. Записать весь текст?\r\n") +
        (measured == m_measuredSpeed.end()
             ? QStringLiteral("Время записи будет видно в строке состояния после первых секунд записи.")
             : QStringLiteral("Время записи ~ ") +
                   qs(speech::recordingTimeAt(codePointCount(whole), measured->second)));
    if (QMessageBox::question(m_services.window(), kCaption, question, QMessageBox::Yes | QMessageBox::No) !=
        QMessageBox::Yes)
        return false;
    return true;
}

// The FB2 book's chapters stand on the document's lines: a selection takes the headings
// it holds itself, and the book's title, authors and cover.
BookInfo RecordingController::documentBook(const Lines& lines, bool wholeDocument) const {
    // Null when the document has no book information, so it is tested before its metadata is used.
    const BookInfo* fb2 = m_document.bookInfo();
    BookInfo book = akc::bookInfoFor(toPath(m_documentName), lines, wholeDocument ? fb2 : nullptr);
    if (fb2 && !wholeDocument)
        book.metadata = fb2->metadata;
    return book;
}

bool RecordingController::confirmBookTags(BookInfo& book) {
    QStringList authors;
    for (const auto& a : book.metadata.authors)
        authors << qs(a);
    // The joined form is kept to compare with the field afterwards. With authors A and B the field
    // shows "A, B": left alone, the list still has two entries; edited, it becomes one entry with
    // the whole typed text; emptied, it has none.
    const QString shownAuthor = authors.join(QStringLiteral(", "));
    BookTagsDialog tags(qs(book.metadata.title), shownAuthor, m_services.window());
    // Cancelling leaves the book untouched, and the caller gives up the recording.
    if (tags.exec() != QDialog::Accepted)
        return false;
    book.metadata.title = utf8(tags.title());
    // Several authors stay as they are unless the field was changed.
    if (tags.author() != shownAuthor)
        book.metadata.authors = tags.author().isEmpty() ? std::vector<std::string>{}
                                                        : std::vector<std::string>{utf8(tags.author())};
    return true;
}

QString RecordingController::askAudioName(akc::AudioFileFormat format) {
    const speech::AudioFileFormatInfo& info = speech::formatInfo(format);
    // Skips the leading dot, as the suffix and the suggested name below are put together without
    // it.
    const QString extension = QString::fromLatin1(info.extension + 1);
    QFileDialog SaveDialogWav(m_services.window());
    SaveDialogWav.setObjectName(QStringLiteral("SaveDialogWav"));
    SaveDialogWav.setAcceptMode(QFileDialog::AcceptSave);
    SaveDialogWav.setOption(QFileDialog::DontUseNativeDialog);
    SaveDialogWav.setDefaultSuffix(extension);
    SaveDialogWav.setNameFilter(QString::fromUtf8(info.fileFilter));
    // Only the last extension is replaced: a document "book.v2.fb2" suggests "book.v2" with the
    // new extension. A document neither opened from a file nor saved suggests no name.
    if (!m_documentName.isEmpty())
        SaveDialogWav.selectFile(QFileInfo(m_documentName).completeBaseName() + QLatin1Char('.') + extension);
    // An empty name means the dialog was cancelled, and the caller takes it as the end of the
    // whole recording.
    if (SaveDialogWav.exec() != QDialog::Accepted || SaveDialogWav.selectedFiles().isEmpty())
        return QString();
    QString name = SaveDialogWav.selectedFiles().first();
    // The audiobook is always an .m4b, whatever else was typed.
    if (info.wholeBook && !name.endsWith(QLatin1Char('.') + extension, Qt::CaseInsensitive))
        name = fromPath(akc::changeFileExt(toPath(name), info.extension));
    return name;
}

void RecordingController::SaveAudioButtonClick() {
    if (m_services.work().busy() || m_speech.recordingActive())
        return;
    m_speech.stopReading();
    // A copy, not a reference: the dialogs below let other events run, and a change of the options
    // meanwhile must not mix two choices in one recording.
    const akc::RecordingSettings settings = m_services.options().values().recording;
    speech::RecordingOptions options = baseOptions(settings);
    if (!formatAllowed(settings.format, options))
        return;
    Lines lines;
    bool wholeDocument = true;
    if (!chooseRecordingLines(settings.format, lines, wholeDocument))
        return;
    options.book = documentBook(lines, wholeDocument);
    // An audiobook's tags and chapter files carry the book's title and author.
    const bool tagged =
        speech::formatInfo(settings.format).wholeBook || settings.split == akc::AudioSplit::ByChapters;
    if (tagged && !confirmBookTags(options.book))
        return;
    QString name;
    // Refusing to replace earlier parts, or failing to remove them, leads back to the name dialog.
    // Only cancelling that dialog leaves the loop without recording.
    do {
        name = askAudioName(settings.format);
        if (name.isEmpty())
            return;
    } while (!clearEarlierParts(name, settings, options));
    recordDocument(lines, name, settings, options);
}

// The list must not be empty, since the folder shown is taken from its first entry; both callers
// check this. True means that the files were removed and recording may go on. otherName only
// changes the second button's text, for a caller that can ask for another name.
bool RecordingController::replaceEarlier(const std::vector<std::string>& earlier, bool otherName) {
    QStringList names;
    for (const std::string& f : earlier)
        names << QFileInfo(qs(f)).fileName();
    // At most five names stand in the question: five are shown in full, seven as the first five
    // and an ellipsis. The detailed text lists them all.
    const QString shown = names.size() > 5
                              ? names.mid(0, 5).join(QStringLiteral(", ")) + QStringLiteral(", …")
                              : names.join(QStringLiteral(", "));
    QMessageBox box(QMessageBox::Question, kCaption,
                    QStringLiteral("В папке %1 уже есть файлы прежней записи (%2): %3.\r\n"
                                   "Новая запись смешалась бы с ними. Заменить их все?")
                        .arg(QFileInfo(qs(earlier.front())).absolutePath())
                        .arg(earlier.size())
                        .arg(shown),
                    QMessageBox::NoButton, m_services.window());
    box.setObjectName(QStringLiteral("EarlierPartsQuestion"));
    box.setDetailedText(names.join(QLatin1Char('\n')));
    QPushButton* replace = box.addButton(QStringLiteral("Заменить все"), QMessageBox::YesRole);
    QPushButton* other = box.addButton(otherName ? QStringLiteral("Другое имя") : QStringLiteral("Отмена"),
                                       QMessageBox::RejectRole);
    // Escape or closing the box counts as the refusing button, so nothing is removed without a
    // click on the replacing one.
    box.setEscapeButton(other);
    box.exec();
    if (box.clickedButton() != replace)
        return false;
    try {
        speech::removeRecordingFiles(earlier);
    } catch (const akc::UserError& e) {
        m_services.showUserError(qs(e.what()));
        return false;
    }
    return true;
}

// Parts of an earlier recording where these go: replaced all at once, or another name
// is chosen (false), so that no set holds pieces of two recordings.
bool RecordingController::clearEarlierParts(const QString& name, const akc::RecordingSettings& settings,
                                            const speech::RecordingOptions& options) {
    // Only a recording cut into parts can leave older parts among new ones, so a whole-book format
    // or no split needs no search.
    if (speech::formatInfo(settings.format).wholeBook || settings.split == akc::AudioSplit::None)
        return true;
    const std::vector<std::string> earlier = speech::earlierRecordingFiles(toPath(name), options);
    if (earlier.empty())
        return true;
    return replaceEarlier(earlier, true);
}

RecordingController::FilesReport RecordingController::filesReport(const speech::RecordingResult& result) {
    auto listed = [](const std::vector<std::string>& files) {
        QStringList names;
        for (const auto& f : files)
            names << qs(f);
        return names;
    };
    // The status line says how many and where; the names are listed in its tooltip.
    FilesReport report;
    // A single file is named with its path. For several, the line gives the number and the folder
    // of the first, which stands for them all.
    const QStringList written = listed(result.files);
    if (written.size() == 1)
        report.line += QStringLiteral(" Записан файл: ") + written.first() + QLatin1Char('.');
    else if (!written.isEmpty())
        report.line += QStringLiteral(" Записано файлов: %1 в папке %2.")
                           .arg(written.size())
                           .arg(QFileInfo(written.first()).absolutePath());
    if (!written.isEmpty())
        report.list += QStringLiteral("Записаны файлы:\n") + written.join(QLatin1Char('\n'));
    // Files not written are reported beside the written ones, because a recording that broke off
    // may have both. The line names a single lost file and only counts several, while the list
    // names each.
    const QStringList lost = listed(result.notWritten);
    if (!lost.isEmpty()) {
        report.line += lost.size() == 1 ? QStringLiteral(" Не записан: ") + lost.first() + QLatin1Char('.')
                                        : QStringLiteral(" Не записано файлов: %1.").arg(lost.size());
        report.list += (report.list.isEmpty() ? QString() : QStringLiteral("\n")) +
                       QStringLiteral("Не записаны:\n") + lost.join(QLatin1Char('\n'));
    }
    return report;
}

// Starts the record step on the worker and returns at once; false means it was not started, and
// then is not called. An exception from record does not leave the worker's function but becomes
// the outcome's error text, so the closing step handles success and failure alike.
bool RecordingController::runRecording(std::function<void(speech::Recorder&, RecordingOutcome&)> record,
                                       std::function<void(RecordingOutcome&)> then) {
    // The worker owns a share of the voice: choosing another one meanwhile cannot end it.
    std::shared_ptr<speech::Engine> engine = m_speech.sharedEngine();
    // The library is borrowed, not shared as the voice is: it must stay in place as long as the
    // worker runs. Null tells the recorder that there is no MP3 encoder.
    speech::LameLibrary* lame = m_mp3Available ? &m_lame : nullptr;
    const bool started = m_services.work().run<std::shared_ptr<RecordingOutcome>>(
        [engine, lame, record = std::move(record)](akc::Progress& progress) {
            auto out = std::make_shared<RecordingOutcome>();
            speech::Recorder recorder(*engine, lame, progress);
            bool failed = false;
            try {
                record(recorder, *out);
            } catch (const speech::RecordingError& e) {
                failed = true;
                out->error = e.what();
                // This error brings the result reached so far, so the files already written can
                // still be reported. It is caught before the general case, which has only a text.
                out->result = e.result;
            } catch (const std::exception& e) {
                failed = true;
                out->error = e.what();
            }
            // From the recording's own state, not the status bar, which others write too.
            out->ending = recorder.endStatus(failed);
            // Messages are joined with single spaces, with none before the first, and the
            // recorder's own notice comes last.
            for (const std::string& m : out->result.messages)
                out->notice += (out->notice.empty() ? "" : " ") + m;
            if (const std::string& spoken = recorder.notice(); !spoken.empty())
                out->notice += (out->notice.empty() ? "" : " ") + spoken;
            out->stopped = progress.cancelled();
            out->charsPerSecond = recorder.charsPerSecond();
            return out;
        },
        [this, key = speedKey(m_formatChosen),
         then = std::move(then)](std::shared_ptr<RecordingOutcome> out) {
            // A failed recording or one without a measured speed leaves the earlier value in
            // place.
            if (out->error.empty() && out->charsPerSecond > 0)
                m_measuredSpeed[key] = out->charsPerSecond;
            then(*out);
        });
    // Set only for work that did start, so a refused recording does not put its question on other
    // work.
    if (started)
        m_services.work().setStopQuestion(QStringLiteral("Прервать запись аудиофайлов?"));
    return started;
}

void RecordingController::showConversionErrors(const RecordingOutcome& out) {
    for (const std::string& e : out.conversionErrors)
        m_services.showUserError(qs(e));
}

void RecordingController::recordDocument(const Lines& lines, const QString& name,
                                         const akc::RecordingSettings& settings,
                                         const speech::RecordingOptions& options) {
    const TimePoint start = std::chrono::system_clock::now();
    // Switched before the start, so the controls are already locked when the worker begins. The
    // closing step switches them back, or the last lines here if the start was refused.
    setRecordingControls(true);
    const bool started = runRecording(
        [lines, path = toPath(name), options](speech::Recorder& recorder, RecordingOutcome& out) {
            out.result = recorder.record(lines, path, options,
                                         [&out](const std::string& e) { out.conversionErrors.push_back(e); });
        },
        [this, start](RecordingOutcome& out) {
            showConversionErrors(out);
            if (!out.error.empty())
                m_services.showUserError(qs(out.error));
            // The selection recorded stays, to be recorded again or read.
            setRecordingControls(false);
            // Built after failures too: the outcome may hold files written before the error, and
            // the status line then names them beside the ending.
            const FilesReport files = filesReport(out.result);
            m_services.setStatusText(
                qs(out.ending) + QStringLiteral(" Время обработки: ") + elapsedSince(start) + files.line +
                    (out.notice.empty() ? QString() : QStringLiteral(" ") + qs(out.notice)),
                files.list);
            m_services.progressBar()->setValue(0);
            m_services.progressBar()->setMaximum(100);
        });
    if (!started)
        setRecordingControls(false);
}

} // namespace akc::gui

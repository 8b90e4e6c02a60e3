#include "speech/recording_controller.h"

#include "app/background_work.h"
#include "app/window_services.h"
#include "common/qt_text.h"
#include "core/speech/recording_parts.h"
#include "core/text/encoding.h"
#include "core/text/times.h"
#include "dialogs/taudio_form.h"
#include "document/document_controller.h"
#include "document/document_view.h"
#include "speech/reading_strip.h"
#include "speech/speech_controller.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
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
                                         DocumentController& document, QObject* parent)
    : Controller(services, parent), m_speech(speech), m_document(document) {
    AudioForm = new TAudioForm(services.window());
    ReadingStrip& s = speech.strip();
    connect(s.SaveAudioButton, &QPushButton::clicked, this, [this] { SaveAudioButtonClick(); });
    QAction* audio = services.actions().create(this, "AudioMenuItem", QStringLiteral("Запись аудиофайлов"));
    connect(audio, &QAction::triggered, this, [this] { AudioMenuItemClick(); });
    // The recording is named after the document: the file it was opened from or saved to.
    connect(&document, &DocumentController::documentLoaded, this,
            [this](const QString& fileName) { m_documentName = fileName; });
    connect(&document, &DocumentController::documentSaved, this,
            [this](const QString& fileName) { m_documentName = fileName; });
}

RecordingController::~RecordingController() = default;

void RecordingController::firstActivation() {
    CheckLame();
}

void RecordingController::releaseRun() {
    m_lame.unload();
}

// Without the library the MP3 box goes for the run; recording to WAV goes on.
void RecordingController::CheckLame() {
    ReadingStrip& s = m_speech.strip();
    const auto result = m_lame.load();
    m_mp3Available = result == speech::LameLibrary::LoadResult::Loaded;
    s.mp3Available = m_mp3Available;
    s.MP3CheckBox->setEnabled(m_mp3Available);
    s.MP3CheckBox->setVisible(m_mp3Available && !s.SaveAudioButton->isHidden());
    AudioForm->MP3CheckBox->setEnabled(m_mp3Available);
    AudioForm->MP3CheckBox->setVisible(m_mp3Available);
    const QString name = QString::fromLatin1(speech::LameLibraryName);
    using R = speech::LameLibrary::LoadResult;
    if (result == R::Unloadable || (result == R::Missing && QFileInfo::exists(name)))
        QMessageBox::warning(m_services.window(), kCaption, QStringLiteral("Невозможно загрузить ") + name,
                             QMessageBox::Ok);
    else if (result == R::EntryPointMissing)
        QMessageBox::critical(m_services.window(), kCaption,
                              QStringLiteral("Не найдена процедура входа в библиотеку %1.").arg(name),
                              QMessageBox::Ok);
}

speech::RecordingOptions RecordingController::baseOptions() const {
    const StoredRecordingSettings rs = m_services.options().recordingSettings();
    speech::RecordingOptions o;
    o.pauseMs = rs.pauseMs;
    o.partLimit = speech::recordingPartLimit(rs.split, rs.minutes);
    o.saveWav = m_services.options().keepWav();
    o.outputFolder = toPath(AudioForm->AudioDirectoryEdit->text());
    return o;
}

// MP3 wanted: the settings must allow it; the encoder record is built from them.
bool RecordingController::mp3Allowed(bool wanted, speech::RecordingOptions& options) {
    options.mp3 = false;
    if (!wanted)
        return true;
    const StoredRecordingSettings rs = m_services.options().recordingSettings();
    if (!rs.useMp3) {
        QMessageBox::information(m_services.window(), kCaption,
                                 QStringLiteral("Включите в настройках \"Использовать настройки MP3.\""));
        return false;
    }
    options.mp3 = true;
    options.encoderConfig = speech::BuildEncoderConfig(rs.mp3);
    return true;
}

void RecordingController::setRecordingControls(bool recording) {
    ReadingStrip& s = m_speech.strip();
    s.SaveAudioButton->setEnabled(!recording);
    s.MP3CheckBox->setEnabled(!recording && m_mp3Available);
    if (recording)
        m_speech.beginRecording();
    else if (m_speech.RecordingActive || !s.ToolButtonPlay->isEnabled())
        m_speech.endRecording();
}

// The selection, or (confirmed with the time estimate) the whole document; false, after
// a message when there is nothing to say, when nothing is to be recorded.
bool RecordingController::chooseRecordingLines(bool mp3, Lines& lines) {
    DocumentView& v = m_document.view();
    const QTextCursor c = v.view()->textCursor();
    const std::string whole = c.hasSelection() ? std::string() : v.model().text();
    if (c.hasSelection()) {
        const TextPositions& map = v.model().positions();
        lines =
            splitLines(utf8(map.viewText().mid(c.selectionStart(), c.selectionEnd() - c.selectionStart())));
    } else {
        lines = splitLines(whole);
    }
    if (!speech::hasTextToRecord(lines)) {
        QMessageBox::warning(m_services.window(), kCaption, QString::fromUtf8(speech::kNothingToRecord),
                             QMessageBox::Ok);
        return false;
    }
    if (c.hasSelection())
        return true;
    const QString question =
        QStringLiteral("Нет выделенного текста. Записать весь текст?\r\nВремя записи ~ ") +
        qs(speech::recordingTimeEstimate(codePointCount(whole), mp3));
    if (QMessageBox::question(m_services.window(), kCaption, question, QMessageBox::Yes | QMessageBox::No) !=
        QMessageBox::Yes)
        return false;
    return true;
}

QString RecordingController::askWavName() {
    QFileDialog SaveDialogWav(m_services.window());
    SaveDialogWav.setObjectName(QStringLiteral("SaveDialogWav"));
    SaveDialogWav.setAcceptMode(QFileDialog::AcceptSave);
    SaveDialogWav.setOption(QFileDialog::DontUseNativeDialog);
    SaveDialogWav.setDefaultSuffix(QStringLiteral("wav"));
    SaveDialogWav.setNameFilter(QStringLiteral("Аудиофайлы (WAV, MP3) (*.wav *mp3)"));
    if (!m_documentName.isEmpty())
        SaveDialogWav.selectFile(QFileInfo(m_documentName).completeBaseName() + QStringLiteral(".wav"));
    if (SaveDialogWav.exec() != QDialog::Accepted || SaveDialogWav.selectedFiles().isEmpty())
        return QString();
    return SaveDialogWav.selectedFiles().first();
}

void RecordingController::SaveAudioButtonClick() {
    if (m_services.work().busy() || m_speech.RecordingActive)
        return;
    m_speech.stopReading();
    speech::RecordingOptions options = baseOptions();
    ReadingStrip& s = m_speech.strip();
    if (!mp3Allowed(m_mp3Available && s.MP3CheckBox->isChecked(), options))
        return;
    Lines lines;
    if (!chooseRecordingLines(options.mp3, lines))
        return;
    const QString name = askWavName();
    if (name.isEmpty())
        return;
    recordDocument(lines, name, options);
}

bool RecordingController::runRecording(std::function<void(speech::Recorder&, RecordingOutcome&)> record,
                                       std::function<void(RecordingOutcome&)> then) {
    speech::Engine& engine = m_speech.engine();
    speech::LameLibrary* lame = m_mp3Available ? &m_lame : nullptr;
    const bool started = m_services.work().run<std::shared_ptr<RecordingOutcome>>(
        [&engine, lame, record = std::move(record)](akc::Progress& progress) {
            auto out = std::make_shared<RecordingOutcome>();
            speech::Recorder recorder(engine, lame, progress);
            bool failed = false;
            try {
                record(recorder, *out);
            } catch (const std::exception& e) {
                failed = true;
                out->error = e.what();
            }
            // From the recording's own state, not the status bar, which others write too.
            out->ending = recorder.endStatus(failed);
            out->notice = recorder.notice();
            out->stopped = progress.cancelled();
            return out;
        },
        [then = std::move(then)](std::shared_ptr<RecordingOutcome> out) { then(*out); });
    if (started)
        m_services.work().setStopQuestion(QStringLiteral("Прервать запись аудиофайлов?"));
    return started;
}

void RecordingController::showConversionErrors(const RecordingOutcome& out) {
    for (const std::string& e : out.conversionErrors)
        m_services.showUserError(qs(e));
}

void RecordingController::recordDocument(const Lines& lines, const QString& name,
                                         speech::RecordingOptions options) {
    const TimePoint start = std::chrono::system_clock::now();
    const bool split = m_services.options().recordingSettings().split;
    setRecordingControls(true);
    const bool started = runRecording(
        [lines, path = toPath(name), options, split](speech::Recorder& recorder, RecordingOutcome& out) {
            if (split)
                recorder.SpliteFileWithBookList(lines, path, options, [&out](const std::string& e) {
                    out.conversionErrors.push_back(e);
                });
            else
                recorder.recordWhole(joinLines(lines), path, options);
        },
        [this, start](RecordingOutcome& out) {
            showConversionErrors(out);
            if (!out.error.empty())
                m_services.showUserError(qs(out.error));
            QTextCursor c = m_document.view().view()->textCursor();
            c.clearSelection();
            m_document.view().view()->setTextCursor(c);
            setRecordingControls(false);
            m_services.setStatusText(qs(out.ending) + QStringLiteral(" Время обработки: ") +
                                     elapsedSince(start) +
                                     (out.notice.empty() ? QString() : QStringLiteral(" ") + qs(out.notice)));
            m_services.progressBar()->setValue(0);
            m_services.progressBar()->setMaximum(100);
        });
    if (!started)
        setRecordingControls(false);
}

} // namespace akc::gui

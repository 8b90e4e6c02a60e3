#include "speech/speech_controller.h"

#include "app/window_services.h"
#include "common/qt_text.h"
#include "core/settings/command_voices.h"
#include "core/settings/settings_keys.h"
#include "core/speech/reading.h"
#include "core/speech/voice_choice.h"
#include "core/text/encoding.h"
#include "document/document_view.h"
#include "homographs/homographs_controller.h"
#include "settings/form_settings.h"
#include "speech/command_voices_dialog.h"
#include "speech/reading_strip.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMainWindow>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QStyle>
#include <QTimer>
#include <QToolButton>

#include <algorithm>

namespace akc::gui {

namespace {
const QString kCaption = QStringLiteral("Акцентум");
}

SpeechController::SpeechController(WindowServices& services, QWidget* stripParent, QHBoxLayout* stripRow,
                                   DocumentView& view, HomographsController& homographs, QObject* parent)
    : Controller(services, parent), m_view(view), m_homographs(homographs) {
    m_strip = new ReadingStrip(stripParent, stripRow);
    pollTimer = new QTimer(this);
    pollTimer->setObjectName(QStringLiteral("pollTimer"));
    pollTimer->setInterval(100);
    pollTimer->setSingleShot(false);
    connect(pollTimer, &QTimer::timeout, this, &SpeechController::pollTimerTimeout);
    m_rateChange = new QTimer(this);
    m_rateChange->setSingleShot(true);
    m_rateChange->setInterval(250);
    connect(m_rateChange, &QTimer::timeout, this, &SpeechController::applyRateWhileReading);
    createActions();
    connectStrip();
    m_strip->registerSettings(services.settings());
    registerVoiceSettings(services.settings());
    SavedVoiceIndex = 0;
    TTSInit();
    VoiceRateTrackBarChange();
    const auto takeReadBuffer = [this] {
        m_readBufferChars = m_services.options().values().readBufferKb * 1024;
    };
    takeReadBuffer();
    connect(&services.options(), &ProgramOptions::changed, this, takeReadBuffer);
}

SpeechController::~SpeechController() {
    pollTimer->stop();
    TTSDone();
    SpeechVoice.reset();
}

void SpeechController::createActions() {
    ActionRegistry& r = m_services.actions();
    QMainWindow* w = m_services.window();
    struct Item {
        const char* name;
        QKeySequence key;
        void (SpeechController::*slot)();
    } items[] = {{"ReadWordsAction", QKeySequence(Qt::Key_F5), &SpeechController::ReadWordsActionExecute},
                 {"PauseButtonAction", {}, &SpeechController::TTSPause},
                 {"StopButtonAction", {}, &SpeechController::TTSStop},
                 {"ResumeButtonAction", {}, &SpeechController::TTSResume}};
    for (const Item& i : items) {
        QAction* a = r.create(this, i.name, QString(), i.key);
        a->setShortcutContext(Qt::WindowShortcut);
        connect(a, &QAction::triggered, this, i.slot);
        w->addAction(a);
    }
}

void SpeechController::connectStrip() {
    ReadingStrip& s = *m_strip;
    connect(s.TTSVoiceComboBox, &QComboBox::currentIndexChanged, this, [this] { TTSVoiceComboBoxChange(); });
    connect(s.ReinitTTSSpeedButton, &QToolButton::clicked, this, [this] { ReinitTTSSpeedButtonClick(); });
    connect(s.VoiceRateTrackBar, &QSlider::valueChanged, this, [this] { VoiceRateTrackBarChange(); });
    connect(s.ToolButtonPlay, &QToolButton::clicked, this, [this] { ToolButtonPlayClick(); });
    connect(s.ToolButtonPause, &QToolButton::clicked, this, [this] { ToolButtonPauseClick(); });
    connect(s.ToolButtonStop, &QToolButton::clicked, this, [this] { ToolButtonStopClick(); });
    connect(s.ToolButtonOnTop, &QToolButton::clicked, this, [this] { ToolButtonOnTopClick(); });
    connect(s.ReadWordButton, &QPushButton::clicked, this, [this] { ReadWordsActionExecute(); });
    connect(s.CommandVoicesButton, &QToolButton::clicked, this, [this] { CommandVoicesButtonClick(); });
}

bool SpeechController::reading() const {
    return !RecordingActive && (m_strip->ToolButtonStop->isEnabled() || pollTimer->isActive());
}

// ---- the engine and its voices ----

void SpeechController::TTSInit() {
    m_voices = speech::availableVoices(engineOptions());
    // A new engine: the re-initialisation asks for one.
    SpeechVoice.reset();
    m_engineName.clear();
    m_engineDefinition.clear();
    useEngineOf(SavedVoiceIndex);
    QComboBox* list = m_strip->TTSVoiceComboBox;
    const bool any = !m_voices.empty();
    list->setEnabled(any);
    m_strip->ReadWordButton->setEnabled(any);
    m_services.actions().get("ReadWordsAction")->setEnabled(any);
    if (!any) {
        m_services.setStatusText(QStringLiteral("Найдено Sapi Voices - %1").arg(m_voices.size()));
        return;
    }
    fillVoiceList(SavedVoiceIndex < int(m_voices.size()) ? SavedVoiceIndex : -1);
    TTSVoiceComboBoxChange();
}

speech::EngineOptions SpeechController::engineOptions() const {
    speech::EngineOptions options;
    if (const SettingsFile* file = m_services.settings().file())
        options.commandVoices = readCommandVoices(file->store());
    return options;
}

void SpeechController::CommandVoicesButtonClick() {
    SettingsFile* file = m_services.settings().file();
    CommandVoicesDialog dialog(file ? readCommandVoices(file->store()) : std::vector<speech::CommandVoice>{},
                               m_services.window());
    if (dialog.exec() != QDialog::Accepted || !file)
        return;
    writeCommandVoices(file->store(), dialog.voices());
    if (RecordingActive)
        return; // the list follows at the next activation
    stopReading();
    refreshVoices();
}

std::vector<speech::VoiceInfo> SpeechController::voiceInfos() const {
    std::vector<speech::VoiceInfo> out;
    for (const auto& v : m_voices)
        out.push_back(v.voice);
    return out;
}

void SpeechController::fillVoiceList(int index) {
    QComboBox* list = m_strip->TTSVoiceComboBox;
    const QSignalBlocker block(list);
    list->clear();
    for (const auto& v : m_voices)
        list->addItem(qs(v.voice.description), qs(v.voice.id));
    list->setCurrentIndex(index < list->count() ? index : -1);
}

void SpeechController::useEngineOf(int index) {
    const bool listed = index >= 0 && index < int(m_voices.size());
    const std::string name =
        listed ? m_voices[std::size_t(index)].engine : std::string(speech::kEspeakEngineName);
    // A command voice whose command was edited needs a new engine too.
    const std::string definition = listed ? m_voices[std::size_t(index)].definition : std::string();
    // A recording speaks with the engine it began with: a voice chosen meanwhile gets an
    // engine of its own, so the recording's voice, rate and speech stay untouched.
    if (SpeechVoice && name == m_engineName && definition == m_engineDefinition && !RecordingActive)
        return;
    std::string error;
    auto engine = speech::makeEngine(name, engineOptions(), &error);
    if (!engine) {
        m_services.setStatusText(qs(error));
        if (SpeechVoice)
            return;
        engine = speech::makeEngine(speech::kEspeakEngineName, engineOptions());
    }
    if (SpeechVoice && !RecordingActive)
        SpeechVoice->Speak("", speech::SpeakFlags::PurgeBeforeSpeak);
    SpeechVoice = std::move(engine);
    m_engineName = name;
    m_engineDefinition = definition;
    SpeechVoice->setRate(m_strip->VoiceRateTrackBar->value());
}

// The voices are read again; a list that stayed the same changes nothing, and the engine
// is made again only when the chosen voice now belongs to another one.
void SpeechController::refreshVoices() {
    auto voices = speech::availableVoices(engineOptions());
    if (voices == m_voices)
        return;
    const std::string chosen = m_voiceId;
    m_voices = std::move(voices);
    fillVoiceList(voiceIndexOf(chosen));
    if (m_strip->TTSVoiceComboBox->currentIndex() < 0 && !m_voices.empty())
        m_strip->TTSVoiceComboBox->setCurrentIndex(0); // the chosen voice has gone
    else
        TTSVoiceComboBoxChange();
}

// The voice is kept by its name; the list position is written too, for older versions.
// Both are read from this controller's state: at exit the list is emptied before the
// settings are written.
void SpeechController::registerVoiceSettings(FormSettings& settings) {
    namespace keys = akc::settings_keys;
    settings.addInt(
        qs(keys::VoiceIndex), [this] { return voiceIndexOf(m_voiceId); },
        [this](int index) {
            m_storedVoiceIndex = index;
            restoreVoice(std::nullopt);
        });
    settings.addString(
        qs(keys::VoiceName), [this] { return qs(m_voiceId); },
        [this](const QString& id) { restoreVoice(utf8(id)); });
}

int SpeechController::voiceIndexOf(const std::string& id) const {
    for (std::size_t i = 0; i < m_voices.size(); ++i)
        if (m_voices[i].voice.id == id)
            return int(i);
    return -1;
}

void SpeechController::restoreVoice(const std::optional<std::string>& id) {
    if (!SpeechVoice)
        return;
    const speech::StoredVoice choice = speech::chooseStoredVoice(voiceInfos(), id, m_storedVoiceIndex);
    m_strip->TTSVoiceComboBox->setCurrentIndex(choice.index);
    if (!choice.notice.empty())
        m_services.setStatusText(qs(choice.notice));
}

void SpeechController::TTSDone() {
    const QSignalBlocker block(m_strip->TTSVoiceComboBox);
    m_strip->TTSVoiceComboBox->clear();
}

void SpeechController::TTSVoiceComboBoxChange() {
    QComboBox* list = m_strip->TTSVoiceComboBox;
    if (list->currentIndex() < 0 || !SpeechVoice)
        return;
    m_voiceId = utf8(list->currentData().toString());
    useEngineOf(list->currentIndex());
    SpeechVoice->setVoice(m_voiceId);
    if (m_quietVoiceChange)
        return;
    m_services.setStatusText(list->currentText());
}

// A new engine: what it was saying ends, so reading stops first; a recording holds
// the engine and keeps it.
void SpeechController::ReinitTTSSpeedButtonClick() {
    if (RecordingActive || m_reinitRunning)
        return;
    m_reinitRunning = true;
    if (m_strip->ToolButtonPause->isEnabled())
        ToolButtonPauseClick();
    stopReading();
    QComboBox* list = m_strip->TTSVoiceComboBox;
    SavedVoiceIndex = list->currentIndex();
    TTSDone();
    TTSInit();
    if (list->currentIndex() != SavedVoiceIndex && SavedVoiceIndex < list->count())
        list->setCurrentIndex(SavedVoiceIndex);
    SpeechVoice->setRate(m_strip->VoiceRateTrackBar->value());
    speech::ReadText(*SpeechVoice, " ", false);
    m_reinitRunning = false;
}

void SpeechController::VoiceRateTrackBarChange() {
    const int rate = m_strip->VoiceRateTrackBar->value();
    // The recording keeps the rate it began with; the slider's applies when it ends.
    if (SpeechVoice && !RecordingActive)
        SpeechVoice->setRate(rate);
    if (m_rateChange && reading())
        m_rateChange->start();
    m_strip->SpeedLabel->setText(QStringLiteral("Скорость чтения: %1").arg(rate));
}

void SpeechController::windowActivated() {
    if (!SpeechVoice || m_strip->TTSVoiceComboBox->count() == 0 || reading() || RecordingActive ||
        m_reinitRunning)
        return;
    // The refresh is not the user's choice of a voice: it leaves the status bar alone, so
    // what it told stays (search results, a recording's end, also of one that ran while
    // the refresh let events through).
    m_quietVoiceChange = true;
    refreshVoices();
    m_quietVoiceChange = false;
    // A blank wakes the device; nothing waits for it, so the window never hangs on the
    // device, and the next text spoken purges it.
    speech::ReadText(*SpeechVoice, " ", false);
    VoiceRateTrackBarChange();
}

void SpeechController::firstActivation() {
    showDeviceNotice();
}

// Without a sound device speech keeps its pace in silence; the user is told once. A
// voice still learning its rate has not opened the device yet: the reading's poll asks
// again.
void SpeechController::showDeviceNotice() {
    if (m_noticeShown || !SpeechVoice)
        return;
    const std::optional<std::string> notice = SpeechVoice->soundDeviceNotice();
    if (!notice)
        return;
    m_noticeShown = true;
    if (!notice->empty())
        m_services.setStatusText(qs(*notice));
}

void SpeechController::releaseRun() {
    pollTimer->stop();
    if (SpeechVoice)
        TTSStop();
}

void SpeechController::TTSStop() {
    SpeechVoice->Speak("", speech::SpeakFlags::PurgeBeforeSpeak);
}
void SpeechController::TTSPause() {
    SpeechVoice->Pause();
}
void SpeechController::TTSResume() {
    SpeechVoice->Resume();
}

// ---- the recording state ----

void SpeechController::beginRecording() {
    RecordingActive = true;
    ReadingStrip::setButtonEnabled(m_strip->ToolButtonOnTop, false);
    ReadingStrip::setButtonEnabled(m_strip->ToolButtonPlay, false);
    ReadingStrip::setButtonEnabled(m_strip->ToolButtonStop, true);
    m_strip->ReinitTTSSpeedButton->setEnabled(false);
    // The voice a recording speaks with is fixed until it ends.
    m_strip->TTSVoiceComboBox->setEnabled(false);
    m_strip->VoiceRateTrackBar->setEnabled(false);
    m_strip->CommandVoicesButton->setEnabled(false);
}

void SpeechController::endRecording() {
    RecordingActive = false;
    ReadingStrip::setButtonEnabled(m_strip->ToolButtonOnTop, true);
    ReadingStrip::setButtonEnabled(m_strip->ToolButtonPlay, true);
    ReadingStrip::setButtonEnabled(m_strip->ToolButtonStop, false);
    m_strip->ReinitTTSSpeedButton->setEnabled(true);
    m_strip->TTSVoiceComboBox->setEnabled(m_strip->TTSVoiceComboBox->count() > 0);
    m_strip->VoiceRateTrackBar->setEnabled(true);
    m_strip->CommandVoicesButton->setEnabled(true);
    VoiceRateTrackBarChange();
}

void SpeechController::setDocumentPageShown(bool shown) {
    m_strip->setDocumentPageShown(shown);
}

} // namespace akc::gui

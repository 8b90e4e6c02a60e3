#pragma once
// Reading aloud: the speech engine and its voice list, the rate, the reading buttons
// and F5, the 100 ms poll that follows the engine through the text, and the
// recording state the Stop button ends (the recording itself is RecordingController's).
#include "app/controller.h"
#include "core/speech/engine.h"
#include "core/speech/reading.h"
#include "core/text/lines.h"
#include "core/voices/engine_factory.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class QHBoxLayout;
class QTimer;
class QWidget;

namespace akc::gui {

class DocumentView;
class FormSettings;
class HomographsController;
class ReadingStrip;

class SpeechController : public Controller {
    Q_OBJECT
public:
    SpeechController(WindowServices& services, QWidget* stripParent, QHBoxLayout* stripRow,
                     DocumentView& view, HomographsController& homographs, QObject* parent);
    ~SpeechController() override;

    // Some of the strip's controls show only on the document page.
    void setDocumentPageShown(bool shown);
    // The engine of the chosen voice; another voice may replace it at any time.
    speech::Engine& engine() { return *SpeechVoice; }
    // The same, shared: a recording keeps the voice it began with alive until it ends,
    // whatever voice is chosen meanwhile.
    std::shared_ptr<speech::Engine> sharedEngine() const { return SpeechVoice; }
    bool reading() const;

    // ---- the recording state the Stop button ends ----
    // A recording holds the engine (the reading buttons wait for it).
    bool recordingActive() const { return RecordingActive; }
    void beginRecording();
    void endRecording();

    // ---- the handlers the window is known by ----
    void TTSInit();
    void TTSDone();
    void TTSVoiceComboBoxChange();
    void ReinitTTSSpeedButtonClick();
    void VoiceRateTrackBarChange();
    void ToolButtonPlayClick();
    void ToolButtonPauseClick();
    void ToolButtonStopClick();
    void ToolButtonOnTopClick();
    void ReadWordsActionExecute();
    void pollTimerTimeout();
    void TTSStop();
    void TTSPause();
    void TTSResume();
    // "Голоса-программы": the command voices, edited and stored in the settings file.
    void CommandVoicesButtonClick();
    // Every activation of the window refreshes the voice list (skipped while the engine
    // works); the engine is rebuilt only when the chosen engine or voice changed.
    void windowActivated();
    // Reading ends without moving the cursor (the homograph page shows, a recording
    // starts).
    void stopReading();

    void firstActivation() override;
    void releaseRun() override;

    // The character position in the document where the chunk being read begins.
    int readOffset() const { return ReadOffset; }
    // The most characters read aloud at a time: the read buffer of the options, put
    // in force when they change.
    int readBufferChars() const { return m_readBufferChars; }
    void setReadBufferChars(int chars) { m_readBufferChars = chars; }

private:
    bool RecordingActive = false;
    int SavedVoiceIndex = 0;
    int ReadOffset = 0; // character position in the document where the chunk begins
    int m_readBufferChars = 0;
    bool ContinueReading = false;
    void registerVoiceSettings(FormSettings& settings);
    speech::EngineOptions engineOptions() const;
    std::vector<speech::VoiceInfo> voiceInfos() const;
    // The engine that speaks the voice of the list's entry `index` (espeak-ng for none),
    // made only when it is not the one there.
    void useEngineOf(int index);
    void fillVoiceList(int index);
    void refreshVoices();
    int voiceIndexOf(const std::string& id) const;
    void restoreVoice(const std::optional<std::string>& id);
    void createActions();
    void connectStrip();
    void splitText();
    void setPauseStopEnabled(bool on);
    void releasePause();
    void setPauseImage(bool pressed);
    void placeCursor(qsizetype charPos);
    void showDeviceNotice();
    // A fault of the synthesiser (a command voice's program): reading stops, the user is told.
    bool showEngineError();
    qsizetype chunkPosition(std::size_t offset) const;
    void applyRateWhileReading();

    DocumentView& m_view;
    HomographsController& m_homographs;
    ReadingStrip* m_strip = nullptr;
    std::shared_ptr<speech::Engine> SpeechVoice;
    std::string m_engineName;                  // the factory's name of SpeechVoice
    std::string m_engineDefinition;            // what SpeechVoice was made from (a command voice's settings)
    std::vector<speech::EngineVoice> m_voices; // the voice list's entries
    QTimer* pollTimer = nullptr;
    akc::Lines m_readingLines;
    qsizetype m_chunkChars = 0;     // characters of the chunk being read
    speech::SpokenChunk m_spoken;   // the chunk as the engine was given it
    bool m_continuing = false;      // the next chunk goes on from text spoken
    QTimer* m_rateChange = nullptr; // a moved rate slider settles before reading goes on
    bool m_chunkSpoken = false;     // the chunk held something to say
    bool m_noticeShown = false;
    bool m_reinitRunning = false;
    bool m_quietVoiceChange = false;             // the window's refresh: the status bar is not the voice's
    std::string m_voiceId;                       // the chosen voice
    std::optional<long long> m_storedVoiceIndex; // the settings file's list position
};

} // namespace akc::gui

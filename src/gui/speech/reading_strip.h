#pragma once
// The reading-aloud and recording controls of the window's top strip: voice,
// rate, the reading buttons, the audio file button. The window places the strip;
// the speech and recording controllers drive its controls.
#include <QObject>

class QComboBox;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QSlider;
class QToolBar;
class QToolButton;
class QWidget;

namespace akc::gui {

class FormSettings;

class ReadingStrip : public QObject {
    Q_OBJECT
public:
    ReadingStrip(QWidget* parent, QHBoxLayout* row);
    // The rate; the voice is kept by the speech controller.
    void registerSettings(FormSettings& settings);
    // Some controls show only on the document page.
    void setDocumentPageShown(bool shown);

    // A tool-bar button follows its tool-bar action: both change together, or the bar
    // would enable the button again whenever the action changes.
    static void setButtonEnabled(QToolButton* button, bool enabled);
    // The pause button held down (reading waits) or not, and its hint; its symbol stays.
    void setPauseImage(bool pressed);
    // The encoder library was found: MP3 may be chosen.
    bool mp3Available = false;

    QLabel* TTSLabel = nullptr;
    QComboBox* TTSVoiceComboBox = nullptr;
    QToolButton* ReinitTTSSpeedButton = nullptr;
    QToolButton* CommandVoicesButton = nullptr; // "Голоса-программы"
    QSlider* VoiceRateTrackBar = nullptr;
    QLabel* SpeedLabel = nullptr;
    QToolBar* stopToolBar = nullptr;
    QToolButton* ToolButtonOnTop = nullptr;
    QToolButton* ToolButtonStop = nullptr;
    QToolBar* playToolBar = nullptr;
    QToolButton* ToolButtonPlay = nullptr;
    QToolButton* ToolButtonPause = nullptr;
    QPushButton* SaveAudioButton = nullptr;
    QComboBox* AudioFormatComboBox = nullptr; // WAV, MP3, M4B
    QComboBox* AudioSplitComboBox = nullptr;  // целиком, по минутам, по главам
    QPushButton* ReadWordButton = nullptr;

    void buildVoice(QWidget* parent, QHBoxLayout* row);
    void buildReadingButtons(QWidget* parent, QHBoxLayout* row);
    void buildRecording(QWidget* parent, QHBoxLayout* row);

private:
    void disableUntilUsed();
};

} // namespace akc::gui

#pragma once
// The reading-aloud and recording controls of the window's top strip: voice,
// rate, the reading buttons, the audio file button. Reading aloud is not built
// yet, so every control here is present and disabled; the speech controller takes
// this strip over when it lands.
#include <QObject>

class QCheckBox;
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
    void registerSettings(FormSettings& settings);
    // Some controls show only on the document page.
    void setDocumentPageShown(bool shown);

    int SavedVoiceIndex = 0;

private:
    QLabel* TTSLabel = nullptr;
    QComboBox* TTSVoiceComboBox = nullptr;
    QToolButton* ReinitTTSSpeedButton = nullptr;
    QSlider* VoiceRateTrackBar = nullptr;
    QLabel* SpeedLabel = nullptr;
    QToolBar* ToolBar2 = nullptr;
    QToolButton* ToolButtonOnTop = nullptr;
    QToolButton* ToolButtonStop = nullptr;
    QToolBar* ToolBar1 = nullptr;
    QToolButton* ToolButtonPlay = nullptr;
    QToolButton* ToolButtonPause = nullptr;
    QPushButton* SaveAudioButton = nullptr;
    QCheckBox* MP3CheckBox = nullptr;
    QPushButton* ReadWordButton = nullptr;

    void buildVoice(QWidget* parent, QHBoxLayout* row);
    void buildReadingButtons(QWidget* parent, QHBoxLayout* row);
    void buildRecording(QWidget* parent, QHBoxLayout* row);
    void disableUntilBuilt();
};

} // namespace akc::gui

#pragma once
// The reading-aloud and recording controls of the window's top strip: voice,
// rate, the reading buttons. The speech controller builds it in the window's reading
// row and alone drives it; the recording controller adds its own controls after it.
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
    QPushButton* ReadWordButton = nullptr;

    void buildVoice(QWidget* parent, QHBoxLayout* row);
    void buildReadingButtons(QWidget* parent, QHBoxLayout* row);
    void buildWordButton(QWidget* parent, QHBoxLayout* row);

private:
    void disableUntilUsed();
};

} // namespace akc::gui

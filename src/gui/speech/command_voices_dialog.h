#pragma once
// "Голоса-программы": the command voices the user adds beside espeak-ng's — a name, the
// program's command line with placeholders, how it takes the text and gives the sound,
// and how it reads a stress mark. Ready templates fill the fields (examples to adjust).
#include "core/voices/command_voice.h"

#include <QDialog>

#include <vector>

class QComboBox;
class QLineEdit;
class QListWidget;
class QSpinBox;

namespace akc::gui {

class CommandVoicesDialog : public QDialog {
    Q_OBJECT
public:
    explicit CommandVoicesDialog(std::vector<speech::CommandVoice> voices, QWidget* parent = nullptr);

    const std::vector<speech::CommandVoice>& voices() const { return m_voices; }

    QListWidget* VoiceList = nullptr;
    QLineEdit* NameEdit = nullptr;
    QLineEdit* CommandEdit = nullptr;
    QComboBox* ModeComboBox = nullptr;   // per piece / long-running
    QSpinBox* RateSpinEdit = nullptr;    // Hz; 0: from the WAV (per piece)
    QComboBox* StressComboBox = nullptr; // acute, plus, none, espeak
    QSpinBox* TimeoutSpinEdit = nullptr;
    QComboBox* ExampleComboBox = nullptr;

    void accept() override;

private:
    void buildFields();
    void showVoice(int row);
    void storeVoice(int row);
    void addVoice(const speech::CommandVoice& v);
    void removeVoice();
    void useExample(int index);

    std::vector<speech::CommandVoice> m_voices;
    int m_row = -1;
    bool m_loading = false;
};

} // namespace akc::gui

#include "app/program_options.h"

#include "dialogs/tform2.h"
#include "dialogs/tform4.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

namespace akc::gui {

void ProgramOptions::setDialogs(TForm2* form2, TForm4* form4) {
    m_form2 = form2;
    m_form4 = form4;
    if (m_form2) {
        connect(m_form2, &TForm2::contextWordsAccepted, this, [this](int n) { ContextWords = n; });
        connect(m_form2, &TForm2::readingSettingsAccepted, this, [this](int chars, int pause) {
            ReadBufferChars = chars;
            ParagraphPause = pause;
        });
    }
}

QString ProgramOptions::homographListName() const {
    return m_form2 ? m_form2->LabeledEdit1->text() : QStringLiteral("all_omographs.hmg");
}
bool ProgramOptions::openFilesInProgramFolder() const {
    return !m_form2 || m_form2->OpenFileCheckBox->isChecked();
}
bool ProgramOptions::autoloadLastFile() const {
    return m_form2 && m_form2->AutoloadLastFileCheckBox->isChecked();
}
bool ProgramOptions::autoSaveOmo() const {
    return m_form2 && m_form2->AutoSaveOmoCheckBox->isChecked();
}
int ProgramOptions::readBufferKilobytes() const {
    return m_form2 ? m_form2->TTSReadBufferSpinEdit->value() : 500;
}
int ProgramOptions::paragraphPauseMs() const {
    return m_form2 ? m_form2->TTSPauseSpinEdit->value() : 500;
}
int ProgramOptions::fontSizeTag() const {
    return m_form2 ? m_form2->fontSizeTag() : 0;
}
std::string ProgramOptions::patternTemplate() const {
    return m_form4 ? m_form4->patternTemplate().toStdString() : std::string();
}
StoredRecordingSettings ProgramOptions::recordingSettings() const {
    StoredRecordingSettings s;
    if (!m_form2)
        return s;
    s.useMp3 = m_form2->CheckBoxMP3->isChecked();
    s.split = m_form2->SpliteWaveCheckBox->isChecked();
    s.minutes = m_form2->WavDurationSpinEdit->value();
    s.pauseMs = m_form2->TTSPauseSpinEdit->value();
    s.mp3 = m_form2->mp3Settings();
    return s;
}
bool ProgramOptions::keepWav() const {
    return m_form2 && m_form2->CheckBoxSaveWAV->isChecked();
}
QString ProgramOptions::reopenFileName() const {
    return m_form2 ? m_form2->ReopenFileName->text() : m_reopenFileName;
}
void ProgramOptions::setReopenFileName(const QString& name) {
    m_reopenFileName = name;
    if (m_form2)
        m_form2->ReopenFileName->setText(name);
}

} // namespace akc::gui

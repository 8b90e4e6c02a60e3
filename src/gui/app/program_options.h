#pragma once
// The values of the settings dialogs as the controllers read them, with their
// design defaults while a dialog does not exist (a window built on its own), and
// the values of the run those dialogs hand over when accepted.
#include <QObject>
#include <QString>

#include "core/settings/recording_settings.h"

#include <string>

namespace akc::gui {

class TForm2;
class TForm4;

class ProgramOptions : public QObject {
    Q_OBJECT
public:
    explicit ProgramOptions(QObject* parent = nullptr) : QObject(parent) {}

    // The dialogs created after the main window (nullptr until then).
    void setDialogs(TForm2* form2, TForm4* form4);
    TForm2* form2() const { return m_form2; }
    TForm4* form4() const { return m_form4; }

    QString homographListName() const;
    bool openFilesInProgramFolder() const;
    bool autoloadLastFile() const;
    bool autoSaveOmo() const;
    QString reopenFileName() const;
    void setReopenFileName(const QString& name);
    int readBufferKilobytes() const;
    int paragraphPauseMs() const;
    int fontSizeTag() const;
    std::string patternTemplate() const;
    // The "TTS" and "WAV MP3" pages' recording choices; keepWav: CheckBoxSaveWAV.
    StoredRecordingSettings recordingSettings() const;
    bool keepWav() const;

    // ---- values of the run ----
    int ContextWords = 3;
    int ReadBufferChars = 0;
    int ParagraphPause = 0;
    std::string PatternPrefix;
    std::string PatternSuffix;

private:
    TForm2* m_form2 = nullptr;
    TForm4* m_form4 = nullptr;
    QString m_reopenFileName;
};

} // namespace akc::gui

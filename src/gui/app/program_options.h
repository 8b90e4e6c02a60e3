#pragma once
// The program's options for the window's run: the value the controllers read
// (values()), changed only by the settings dialogs' OK and by the few commands that
// own an option themselves (the file to reopen, a loaded PLS list, the recording
// format chosen beside "Аудиофайл"). It reads the settings file when the window is
// made and writes it at the end of the run.
//
// A change the user left in the settings dialog and cancelled stays in the dialog,
// as its controls always kept it, and is what the file gets at the end of the run;
// it does not reach the controllers in this run.
#include <QObject>
#include <QString>
#include <QStringList>

#include "core/settings/program_options.h"

#include <functional>
#include <memory>
#include <string>

namespace akc::gui {

class FormSettings;
class SettingsFile;
class SettingsDialog;
class PatternDialog;

class ProgramOptions : public QObject {
    Q_OBJECT
public:
    explicit ProgramOptions(QObject* parent = nullptr);
    ~ProgramOptions() override;

    // Loads the options from the file and writes them back when the file is saved
    // (nullptr: the defaults, kept nowhere).
    void attach(SettingsFile* file);
    // The dialogs created after the main window: they edit the options from now on.
    void setDialogs(SettingsDialog* settingsDialog, PatternDialog* patternDialog);

    const akc::ProgramOptions& values() const { return m_values; }
    // A command's own option: in force at once and stored.
    void change(const std::function<void(akc::ProgramOptions&)>& edit);

    // Runs the settings dialog on the options: OK puts its values in force, Cancel
    // keeps them for the file only.
    void edit(SettingsDialog& dialog);
    // Runs the search-pattern dialog; OK puts the template in force.
    void editPattern(PatternDialog& dialog);

    QString homographListName() const;
    bool openFilesInProgramFolder() const { return m_values.openFilesInProgramFolder; }
    bool autoloadLastFile() const { return m_values.autoloadLastFile; }
    bool autoSaveOmo() const { return m_values.autoSaveOmo; }
    QString reopenFileName() const;
    void setReopenFileName(const QString& name);
    int readBufferKilobytes() const { return m_values.readBufferKb; }
    int paragraphPauseMs() const { return m_values.paragraphPauseMs; }
    int fontSizeTag() const { return m_values.fontSize; }
    const std::string& patternTemplate() const { return m_values.patternTemplate; }
    // The active PLS dictionary list ("activeDictionaryList"); setting it also gives the dictionary
    // chooser this list, so that confirming the settings later keeps it.
    QStringList activeDictionaryList() const;
    void setActiveDictionaryList(const QStringList& paths);

signals:
    // values() changed.
    void changed();

private:
    akc::ProgramOptions m_values;
    // What the file gets: the values with what the dialog kept after a Cancel.
    akc::ProgramOptions m_stored;
    std::unique_ptr<FormSettings> m_settings;
    SettingsDialog* m_settingsDialog = nullptr;
    PatternDialog* m_patternDialog = nullptr;
};

} // namespace akc::gui

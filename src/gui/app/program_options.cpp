/*
 * Holds the options twice: m_values is what the controllers read, m_stored is what the settings
 * file receives. Attaching a file fills both, a command or an accepted dialog updates both and
 * emits changed(), and a cancelled settings dialog touches only m_stored. setDialogs() loads the
 * dialogs from m_stored, so attach() has to come first for them to show the file's options.
 */
#include "app/program_options.h"

#include "common/qt_text.h"
#include "core/settings/settings_keys.h"
#include "dialogs/pattern_dialog.h"
#include "dialogs/settings_dialog.h"
#include "settings/form_settings.h"

namespace akc::gui {

ProgramOptions::ProgramOptions(QObject* parent) : QObject(parent) {}
ProgramOptions::~ProgramOptions() = default;

void ProgramOptions::attach(SettingsFile* file) {
    m_settings.reset();
    if (!file)
        return;
    m_values = m_stored = akc::readProgramOptions(file->store());
    m_settings = std::make_unique<FormSettings>(qs(akc::settings_keys::SettingsForm), file);
    // The reader is empty because the options were read just above. The writer looks at m_stored
    // when it is called, so it writes the state of that moment and not the one at attach time.
    m_settings->addValue([](const akc::SettingsStore&) {},
                         [this](akc::SettingsStore& store) { akc::writeProgramOptions(store, m_stored); });
}

void ProgramOptions::setDialogs(SettingsDialog* settingsDialog, PatternDialog* patternDialog) {
    m_settingsDialog = settingsDialog;
    m_patternDialog = patternDialog;
    if (m_settingsDialog) {
        m_settingsDialog->stopPersisting();
        m_settingsDialog->load(m_stored);
    }
    if (m_patternDialog) {
        m_patternDialog->stopPersisting();
        m_patternDialog->setPatternTemplate(qs(m_stored.patternTemplate));
    }
}

// The edit runs once on each copy, so it must give the same result twice. Copying m_values over
// m_stored instead would lose what a cancelled settings dialog left there.
void ProgramOptions::change(const std::function<void(akc::ProgramOptions&)>& edit) {
    edit(m_values);
    edit(m_stored);
    emit changed();
}

void ProgramOptions::edit(SettingsDialog& dialog) {
    dialog.load(m_stored);
    if (dialog.exec() != QDialog::Accepted) {
        // No changed() here, since m_values stays as it was. The next run of the dialog loads
        // these values again, and an OK then puts them in force.
        m_stored = dialog.values();
        return;
    }
    m_values = m_stored = dialog.values();
    emit changed();
}

void ProgramOptions::editPattern(PatternDialog& dialog) {
    dialog.setPatternTemplate(qs(m_stored.patternTemplate));
    if (dialog.exec() != QDialog::Accepted)
        return;
    change([&](akc::ProgramOptions& o) { o.patternTemplate = utf8(dialog.patternTemplate()); });
}

QString ProgramOptions::homographListName() const {
    return qs(m_values.dictionaryFile);
}

QString ProgramOptions::reopenFileName() const {
    return qs(m_values.reopenFileName);
}

void ProgramOptions::setReopenFileName(const QString& name) {
    change([&](akc::ProgramOptions& o) { o.reopenFileName = utf8(name); });
}

QStringList ProgramOptions::activeDictionaryList() const {
    QStringList paths;
    for (const auto& p : m_values.activeDictionaryList)
        paths << qs(p);
    return paths;
}

void ProgramOptions::setActiveDictionaryList(const QStringList& paths) {
    change([&](akc::ProgramOptions& o) {
        o.activeDictionaryList.clear();
        for (const QString& p : paths)
            o.activeDictionaryList.push_back(utf8(p));
    });
    if (m_settingsDialog)
        if (DictionaryChooser* chooser = m_settingsDialog->dictionaryChooser())
            chooser->setActiveList(paths);
}

} // namespace akc::gui

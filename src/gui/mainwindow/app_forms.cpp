#include "mainwindow/app_forms.h"

#include "app/program_folder.h"
#include "dialogs/about_box.h"
#include "dialogs/batch_dialog.h"
#include "dialogs/dictionary_list_dialog.h"
#include "dialogs/pattern_dialog.h"
#include "dialogs/settings_dialog.h"
#include "dialogs/view_and_save_dialog.h"
#include "mainwindow/main_window.h"
#include "settings/form_settings.h"

#include <QFileInfo>
#include <QPlainTextEdit>
#include <QTableView>

namespace akc::gui {

ApplicationForms::ApplicationForms() = default;
ApplicationForms::~ApplicationForms() {
    destroy();
}

void ApplicationForms::create() {
    m_settings = std::make_unique<SettingsFile>(settingsFilePath());
    m_mainWindow = std::make_unique<MainWindow>();
    mainWindow = m_mainWindow.get();
    // The dialogs belong to the main window and go with it. Still to come, in
    // their places of this order: ListDialog, ContentsDialog, WordsListDialog,
    // AudioBatchDialog before the About box.
    // The dictionary list files start beside the settings file.
    dictionaryListDialog =
        new DictionaryListDialog(mainWindow, m_settings.get(), QFileInfo(m_settings->path()).absolutePath());
    // The settings dialog lists the dictionaries of the data folder.
    settingsDialog = new SettingsDialog(AppearanceTargets{mainWindow, mainWindow->homographs()->recordGrid(),
                                                          mainWindow->document()->view().view()},
                                        mainWindow, m_settings.get(), dataFolder());
    settingsDialog->setDictionaryChooser(dictionaryListDialog);
    viewAndSaveDialog = new ViewAndSaveDialog(mainWindow);
    patternDialog = new PatternDialog(mainWindow, m_settings.get());
    BatchForm = new BatchDialog(mainWindow);
    aboutBox = new AboutBox(mainWindow);
    mainWindow->setDialogs(settingsDialog, patternDialog, aboutBox);
    mainWindow->lexicons()->setDialogs(viewAndSaveDialog, BatchForm);
    mainWindow->textprep()->setBatchForm(BatchForm);
}

void ApplicationForms::destroy() {
    mainWindow = nullptr;
    dictionaryListDialog = nullptr;
    settingsDialog = nullptr;
    viewAndSaveDialog = nullptr;
    patternDialog = nullptr;
    BatchForm = nullptr;
    aboutBox = nullptr;
    m_mainWindow.reset();
    if (m_settings) {
        m_settings->save();
        m_settings.reset();
    }
}

} // namespace akc::gui

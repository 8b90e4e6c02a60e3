#pragma once
// The program's windows, created in a fixed order (main window first), each with
// its stored settings applied right after its creation; at the end the main
// window goes first and the settings file is written last.
#include <memory>

namespace akc::gui {

class MainWindow;

class SettingsFile;
class BatchDialog;
class DictionaryListDialog;
class SettingsDialog;
class ViewAndSaveDialog;
class PatternDialog;
class AboutBox;

class ApplicationForms {
public:
    ApplicationForms();
    ~ApplicationForms();
    ApplicationForms(const ApplicationForms&) = delete;
    ApplicationForms& operator=(const ApplicationForms&) = delete;

    void create();
    void destroy();

    MainWindow* mainWindow = nullptr;
    DictionaryListDialog* dictionaryListDialog = nullptr;
    SettingsDialog* settingsDialog = nullptr;
    ViewAndSaveDialog* viewAndSaveDialog = nullptr;
    PatternDialog* patternDialog = nullptr;
    BatchDialog* BatchForm = nullptr;
    AboutBox* aboutBox = nullptr;

private:
    std::unique_ptr<SettingsFile> m_settings;
    std::unique_ptr<MainWindow> m_mainWindow;
};

} // namespace akc::gui

#pragma once
// The main window: a composition of one controller per subsystem (see
// src/gui/README.md). It builds the frame (top strip, pages, status bar, menus),
// creates the controllers, wires them, and runs the window's life. The handlers
// named after the window's components forward to the controller that owns them.
#include "app/program_options.h"
#include "document/document_controller.h"
#include "document/document_view.h"
#include "find/find_controller.h"
#include "homographs/homographs_controller.h"
#include "lexicons/lexicons_controller.h"
#include "speech/recording_controller.h"
#include "speech/speech_controller.h"
#include "textprep/textprep_controller.h"

#include <QMainWindow>
#include <QPointer>

#include <memory>
#include <utility>
#include <vector>

class QHBoxLayout;
class QLabel;
class QMenu;
class QProgressBar;
class QTabWidget;

namespace akc::gui {

class FormSettings;
class AboutBox;
class SettingsDialog;
class PatternDialog;
class WindowServices;

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    // ---- the subsystems ----
    WindowServices& services() { return *m_services; }
    ProgramOptions& options();
    DocumentController* document() const { return m_document; }
    FindController* find() const { return m_find; }
    HomographsController* homographs() const { return m_homographs; }
    LexiconsController* lexicons() const { return m_lexicons; }
    SpeechController* speech() const { return m_speech; }
    RecordingController* recording() const { return m_recording; }
    TextprepController* textprep() const { return m_textprep; }

    // ---- the dialogs created after this window (nullptr until then) ----
    SettingsDialog* settingsDialog = nullptr;
    PatternDialog* patternDialog = nullptr;
    AboutBox* aboutBox = nullptr;
    void setDialogs(SettingsDialog* settings, PatternDialog* pattern, AboutBox* about);
    void OptionsMenuItemClick();
    void PatternMenuItemClick();
    void AboutMenuItemClick();

    // ---- the window's life ----
    void FormCreate();
    void FormShow();
    void FormActivate();
    // askFirst: "Завершить работу?" is asked first.
    bool FormCloseQuery(bool askFirst = true);
    void FormDestroy();
    void CloseMenuItemClick();
    void pageControlChanging(int leavingIndex);
    void textPageShow();
    void homographsPageShow();
    // A page a controller added (the foreign words): the text view is hidden.
    void otherPageShow();
    bool FirstActivation = true;

    // ---- forwarders ----
    void FilePrepare(const QString& fileName) { m_document->FilePrepare(fileName); }
    void OpenFileMenuItemClick() { m_document->OpenFileMenuItemClick(); }
    void SaveFileMenuItemClick() { m_document->SaveFileMenuItemClick(); }
    void SaveAsFileMenuItemClick() { m_document->SaveAsFileMenuItemClick(); }
    void recentFileClick(const QString& name) { m_document->recentFileClick(name); }
    int FindInMemo(const QString& text, QPlainTextEdit* memo, bool forward, int startPos) {
        return m_find->FindInMemo(text, memo, forward, startPos);
    }
    void SearchFindActionExecute() { m_find->SearchFindActionExecute(); }
    void ReplaceMenuItemClick() { m_find->ReplaceMenuItemClick(); }
    void LoadHomographsList(const QString& fileName) { m_homographs->LoadHomographsList(fileName); }
    void AllHomographSearchMenuItemClick() { m_homographs->AllHomographSearchMenuItemClick(); }
    void TwoPassHomographSearchMenuItemClick() { m_homographs->TwoPassHomographSearchMenuItemClick(); }
    void HomographSearchMenuItemClick() { m_homographs->HomographSearchMenuItemClick(); }
    void ActionReplaceExecute() { m_homographs->ActionReplaceExecute(); }
    bool HomographSave(const QString& fileName) { return m_homographs->HomographSave(fileName); }
    bool HomographLoad(const QString& fileName) { return m_homographs->HomographLoad(fileName); }
    QString statusText() const;

protected:
    void closeEvent(QCloseEvent* e) override;
    // While a long command runs: no other command, no edit, no page switch.
    void setWindowBusy(bool busy);
    // Closing during a long command: asks to stop it; true when it is stopped.
    bool stopRunningCommand();
    void showEvent(QShowEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    // main_window.cpp: the frame
    void createWidgets();
    void createTopStrip();
    void createStatusBar();
    void createControllers();
    void connectControllers();
    void restoreStoredSettings();
    // main_menus.cpp: the window's own commands, the menus by name
    void createWindowActions();
    void createHiddenCommands();
    void createMenus();
    void fillMenu(QMenu* menu, std::initializer_list<const char*> names);
    QMenu* addMenu(const char* name, const QString& title);
    void buildFileMenu();
    void buildSearchMenu();
    void buildHomographMenu();
    void buildUtilitiesMenu();
    void buildSpeechMenu();
    void buildSettingsMenu();
    void buildHelpMenus();
    void createContextMenus();

    std::unique_ptr<FormSettings> m_settings;
    std::unique_ptr<WindowServices> m_services;
    std::vector<Controller*> m_controllers; // in the order their hooks run
    DocumentController* m_document = nullptr;
    FindController* m_find = nullptr;
    HomographsController* m_homographs = nullptr;
    LexiconsController* m_lexicons = nullptr;
    SpeechController* m_speech = nullptr;
    RecordingController* m_recording = nullptr;
    TextprepController* m_textprep = nullptr;

    QWidget* topStrip = nullptr;       // the top strip
    QHBoxLayout* m_stripRow = nullptr; // its first row: the homograph navigator and search box go first
    QProgressBar* progressBar = nullptr;
    QTabWidget* pageControl = nullptr;
    QLabel* StatusText = nullptr;
    QLabel* m_fileCounter = nullptr;     // the batch's file counter beside the progress bar
    QHBoxLayout* m_readingRow = nullptr; // the second row: reading aloud and recording
    int m_pageIndex = 0;
    bool m_closeAccepted = false;
    bool m_closeAfterRecording = false; // "Выход" stopped a recording: close when it has ended
    // What setWindowBusy disabled, with the state it had, to give back afterwards.
    std::vector<std::pair<QPointer<QAction>, bool>> m_actionsBeforeBusy;
    std::vector<std::pair<QPointer<QWidget>, bool>> m_widgetsBeforeBusy;
    bool m_shownOnce = false;
    bool m_destroyed = false;
};

} // namespace akc::gui

#pragma once
// The main window. Its member functions live in one source file per subsystem:
//   tform1.cpp            creation of the widgets and the layout
//   tform1_menus.cpp      menus, actions, shortcuts, the list of commands not built yet
//   tform1_lifecycle.cpp  start-up, page switch, shut-down
//   tform1_documents.cpp  open, save, recent files, encoding label, status counts
//   tform1_find.cpp       FindInMemo, find and replace, clipboard, delete all
//   tform1_homographs.cpp the homograph page: grid, filters, search box, navigation
//   tform1_homographs_commands.cpp  dictionary, search, replacement, files, import
#include "core/document/document.h"
#include "core/document/recent_files.h"
#include "core/homographs/dictionary.h"
#include "core/homographs/found_table.h"
#include "text_position.h"

#include <QElapsedTimer>
#include <QMainWindow>
#include <QString>
#include <QTextCursor>

#include <memory>
#include <string>

class QAction;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QFileDialog;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSlider;
class QSpinBox;
class QStandardItemModel;
class QTabWidget;
class QTableView;
class QTimer;
class QToolBar;
class QToolButton;
class TDBNavigator;
class TFindDialog;
class TReplaceDialog;
namespace akc::gui {
class FoundTableModel;
class GuiProgress;
} // namespace akc::gui

namespace akc::gui {
class FormSettings;
class TForm2;
class TForm4;
class TAboutBox;
} // namespace akc::gui

class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    // ---- widgets (the names are the component names) ----
    // top strip
    QWidget* Panel2 = nullptr;
    TDBNavigator* DBNavigator1 = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QLineEdit* LinuxSearch = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QLabel* ProgressMeterStaticText = nullptr;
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
    // pages
    QTabWidget* PageControl1 = nullptr;
    QWidget* FileTabSheet = nullptr;
    QPlainTextEdit* ViewText = nullptr;
    QWidget* ControlPanel = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn2 = nullptr;
    QPushButton* BitBtn3 = nullptr;
    QLabel* StaticText1 = nullptr;
    QWidget* OmografTabSheet = nullptr;
    QWidget* Panel4 = nullptr;
    QGroupBox* FilterGroupBox = nullptr;
    QSpinBox* FilterSpinEdit = nullptr;
    QSlider* FilterTrackBar = nullptr;
    QRadioButton* NoFilterRadioButton = nullptr;
    QRadioButton* LessOrEqualRadioButton = nullptr;
    QRadioButton* GreaterOrEqualRadioButton = nullptr;
    QPushButton* ApplyFilterButton = nullptr;
    QPushButton* CancelFilterButton = nullptr;
    QTableView* DBGrid1 = nullptr;
    QStandardItemModel* EmptyGridModel = nullptr;
    QWidget* Panel3 = nullptr;
    QGroupBox* ReplaceRadioGroup = nullptr;
    QButtonGroup* ReplaceRadioButtons = nullptr;
    QCheckBox* FilterCheckBox = nullptr;
    QCheckBox* SelectAllFilteredCheckBox = nullptr;
    QPushButton* ReplaceButton = nullptr;
    QToolButton* PriorButton = nullptr;
    QToolButton* NextButton = nullptr;
    QListWidget* OmographList = nullptr;
    QLabel* StatusText = nullptr; // the one text of StatusBar1

    // ---- menus ----
    QMenu* FileMenu = nullptr;
    QMenu* FileHistoryMenu = nullptr;
    QMenu* SearchMenu = nullptr;
    QMenu* OmographMenu = nullptr;
    QMenu* UtilsMenu = nullptr;
    QMenu* TTSMenu = nullptr;
    QMenu* IvonaMenu = nullptr;
    QMenu* SettingsMenu = nullptr;
    QMenu* CodingMenu = nullptr;
    QMenu* HelpMenu = nullptr;
    QMenu* FilePopupMenu = nullptr;
    QMenu* HomographPopupMenu = nullptr;

    QAction* OpenFileMenuItem = nullptr;
    QAction* FileHistoryMenuItem = nullptr;
    QAction* SaveFileMenuItem = nullptr;
    QAction* SaveAsFileMenuItem = nullptr;
    QAction* AudioMenuItem = nullptr;
    QAction* CloseMenuItem = nullptr;
    QAction* SearchMenuItem = nullptr;
    QAction* ReplaceMenuItem = nullptr;
    QAction* MenuFindnotRussian = nullptr;
    QAction* ReplacenotRussianMenuItem = nullptr;
    QAction* SearchBadWordsMenuItem = nullptr;
    QAction* SpaceReplaceMenuItem = nullptr;
    QAction* MenuItem23 = nullptr;
    QAction* SelectTextMenuItem = nullptr;
    QAction* OpenOmographMenuItem = nullptr;
    QAction* HomographLoadMenuItem = nullptr;
    QAction* HomographSaveMenuItem = nullptr;
    QAction* OmographImportMenuItem = nullptr;
    QAction* AllHomographsSearchMenuItem = nullptr;
    QAction* HomographSearchType2MenuItem = nullptr;
    QAction* HomographSearchMenuItem = nullptr;
    QAction* DeleteHomographsMenuItem = nullptr;
    QAction* FilterMenuItem = nullptr;
    QAction* NameListMenuItem = nullptr;
    QAction* ContentsMenuItem = nullptr;
    QAction* NotesMenuItem = nullptr;
    QAction* AbzacMenuItem = nullptr;
    QAction* NoWrapMenuItem = nullptr;
    QAction* SeperateParagraphMenuItem = nullptr;
    QAction* RedLinePacketMenuItem = nullptr;
    QAction* IndexDicMenuItem = nullptr;
    QAction* LoadIndexPLSMenuItem = nullptr;
    QAction* SaveIndexPLSMenuItem = nullptr;
    QAction* LoadListPLSMenuItem = nullptr;
    QAction* SaveListPLSMenuItem = nullptr;
    QAction* ReplacePLSWordsMenuItem = nullptr;
    QAction* SpliteTXTMenuItem = nullptr;
    QAction* PacketSpliteTXTMenuItem = nullptr;
    QAction* OptionsMenuItem = nullptr;
    QAction* AutoloadIndexMenuItem = nullptr;
    QAction* AutoNextMenuItem = nullptr;
    QAction* HomographSaveReplaceTypeMenuItem = nullptr;
    QAction* PatternMenuItem = nullptr;
    QAction* LowerCaseMenuItem = nullptr;
    QAction* CodingMenuItem = nullptr;
    QAction* AboutMenuItem = nullptr;
    // context menus
    QAction* SelectAllTextMenuItem = nullptr;
    QAction* HomographPopupMenuItem1 = nullptr;
    QAction* CopyToClipboardSelectedText = nullptr;
    QAction* CopyFromClipboard = nullptr;
    QAction* MenuItem25 = nullptr;
    QAction* SearchPopupMenuItem = nullptr;
    QAction* CopyPhraseToClipboardMenuItem = nullptr;
    // the action list
    QAction* ActionDeleteAll = nullptr;
    QAction* ActionFilterPrior = nullptr;
    QAction* ActionFilterNext = nullptr;
    QAction* ActionReplace = nullptr;
    QAction* ActionDBGridPageUp = nullptr;
    QAction* ActionDBGridPageDown = nullptr;
    QAction* EditCopy1 = nullptr;
    QAction* EditPaste1 = nullptr;
    QAction* SearchFind1 = nullptr;
    QAction* EditUndo1 = nullptr;
    QAction* ReadWordsAction = nullptr;
    QAction* PauseButtonAction = nullptr;
    QAction* StopButtonAction = nullptr;
    QAction* ResumeButtonAction = nullptr;

    // ---- dialogs ----
    QFileDialog* OpenDialog1 = nullptr;
    QFileDialog* SaveDialog1 = nullptr;
    TFindDialog* SearchFindDialog = nullptr; // the find dialog of SearchFind1
    TFindDialog* FindDialog1 = nullptr;      // hidden, carries the replace dialog's find step
    TReplaceDialog* ReplaceDialog1 = nullptr;

    // The dialogs created after this window (nullptr until then).
    akc::gui::TForm2* Form2 = nullptr;
    akc::gui::TForm4* Form4 = nullptr;
    akc::gui::TAboutBox* AboutBox = nullptr;
    void setDialogs(akc::gui::TForm2* form2, akc::gui::TForm4* form4, akc::gui::TAboutBox* about);
    void OptionsMenuItemClick();
    void PatternMenuItemClick();
    void AboutMenuItemClick();

    // ---- state of the run ----
    bool FirstActivation = true;
    std::string DocumentText; // UTF-8, lines joined by CR LF
    int ContextWords = 3;
    int SavedVoiceIndex = 0;
    int ReadBufferChars = 0;
    int ParagraphPause = 0;
    std::string PatternPrefix;
    std::string PatternSuffix;
    // Characters before the next forward search; follows the caret after a click or
    // a key in the view (resolved lazily, so typing in a long book stays cheap).
    int findPosition();
    void setFindPosition(int charPos);
    int MaxFrequency = 0;
    int ControlPanelAnswer = 0; // the answer of the "Заменить?" bar: 0 yes, 1 no, 2 cancel
    akc::RecentFiles RecentFiles;
    akc::Lines PreparedLines; // until the view-and-save dialog owns them
    QString OmoFileName;      // the found-homograph file of the document
    QString EncodingLabel = QStringLiteral("Неопределена");

    // ---- the document in the view ----
    // The view's text with '\n' between lines and its position map, rebuilt only
    // after the view changed.
    const akc::gui::TextPositions& viewPositions();
    // The view's whole text in the document's form (UTF-8, CR LF).
    std::string viewWholeText();
    void setViewLines(const akc::Lines& lines);
    void setViewWholeText(const std::string& wholeText);
    // Puts DocumentText back into the view as one undoable step (nothing when equal).
    void restoreViewFromDocumentText();
    // Character position of the caret / selection in the view.
    int caretCharPos();
    void setStatusText(const QString& text);
    QString statusText() const;
    bool documentPageActive() const;
    void showDocumentPage();

    // ---- life cycle ----
    void FormCreate();
    void FormShow();
    void FormActivate();
    bool FormCloseQuery();
    void FormDestroy();
    void CloseMenuItemClick();
    void PageControl1Changing(int leavingIndex);
    void FileTabSheetShow();
    void OmografTabSheetShow();

    // ---- documents ----
    void FilePrepare(const QString& fileName);
    bool SaveCurrentFile(); // false when the file could not be written
    void OpenFileMenuItemClick();
    void SaveAsFileMenuItemClick();
    void SaveFileMenuItemClick();
    void MRUManager1Click(const QString& recentName);
    void updateRecentFilesMenu();
    void setEncodingLabel(const QString& label);
    QString saveFileName() const { return m_saveFileName; }
    int saveFilterIndex() const { return m_saveFilterIndex; }
    // Shows an error from the core in a plain message box.
    void showUserError(const QString& message);

    // ---- find and replace ----
    int FindInMemo(const QString& searchText, QPlainTextEdit* memo, bool forward, int startPos);
    void SearchFind1Execute();
    void TFindDialogFind();
    void TFindDialogClose();
    void ReplaceMenuItemClick();
    void ReplaceDialog1Show();
    void ReplaceDialog1Find();
    void ReplaceDialog1Replace(bool all);
    bool ReplaceDialog1CanClose();
    bool FindDialog1Find(bool replaceAll);
    void SelectTextMenuItemClick();
    void CopyToClipboardSelectedTextClick();
    void CopyFromClipboardClick();
    void ActionDeleteAllExecute();
    void ViewTextClick();
    void ViewTextKeyUp();
    void EditCopy1Execute();
    void EditPaste1Execute();
    void EditUndo1Execute();
    void updateEditActions();

    // ---- homographs ----
    void HomographPopupMenuItem1Click();
    void FilterMenuItemClick();
    // The homograph dictionary: loaded at start, after each plain-text open and by
    // "Открыть список омографов".
    akc::HomographDictionary Homographs;
    void LoadHomographsList(const QString& fileName);
    void OpenOmographMenuItemClick();
    QFileDialog* OmographOpenDialog = nullptr;
    akc::FoundTable Table1;
    std::string SearchStatusText;
    int SavedReplaceType = 0;
    QFileDialog* OmoSaveDialog = nullptr;
    QFileDialog* OmoLoadDialog = nullptr;
    QFileDialog* OpenDialog2 = nullptr;
    QToolButton* StopHomographButton = nullptr; // shown while a long homograph command runs
    akc::gui::FoundTableModel* table1Model() const { return m_table1Model.get(); }
    // search
    void AllHomographSearchMenuItemClick();
    void HomographSearchType2MenuItemClick();
    void HomographSearchMenuItemClick();
    // table, filters, navigation
    void FillOmographList(const QString& homograph);
    void fillOmographListForCurrent();
    void showLocatedHomograph();
    void FilterCheckBoxClick();
    void SelectAllFilteredCheckBoxClick();
    void FilterTrackBarChange();
    void ApplyFilterButtonClick();
    void CancelFilterButtonClick();
    void ComboBox1Change();
    void ComboBox1CloseUp(int index);
    void ComboBox1Exit();
    void ActionFilterNextExecute();
    void ActionFilterPriorExecute();
    void NextButtonClick();
    void PriorButtonClick();
    void DBNavigator1Click(int button);
    void ActionDBGridPageUpExecute();
    void ActionDBGridPageDownExecute();
    void DBGrid1CellClick();
    void DBGrid1DblClick();
    void SearchPopupMenuItemClick();
    void CopyPhraseToClipboardMenuItemClick();
    // replacement
    void ActionReplaceExecute();
    void ReplaceButtonClick();
    void OmographListDblClick();
    int replaceMode() const;
    void setReplaceMode(int mode);
    // files, import, clean-up
    bool HomographSave(const QString& fileName);
    bool HomographLoad(const QString& fileName);
    void HomographLoadMenuItemClick();
    void HomographSaveMenuItemClick();
    void OmographImportMenuItemClick();
    void DeleteHomographsMenuItemClick();

    // ---- settings menu ----
    void AutoloadIndexMenuItemClick();
    void AutoNextMenuItemClick();
    void HomographSaveReplaceTypeMenuItemClick();

    // Values of the settings dialog with their design defaults while it is not there.
    QString homographListName() const;
    bool openFilesInProgramFolder() const;
    bool autoloadLastFile() const;
    bool autoSaveOmo() const;
    QString reopenFileName() const;
    void setReopenFileName(const QString& name);
    int readBufferKilobytes() const;
    int paragraphPauseMs() const;

    // Lets pending window events run at most every ~16 ms.
    void pumpEvents();

protected:
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void changeEvent(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void createWidgets();
    void createTopStrip();
    void createDocumentPage();
    void createHomographPage();
    void createStatusBar();
    void createActions();
    void createMenus();
    void createContextMenus();
    void createDialogs();
    void connectSignals();
    // Commands of subsystems that are not built yet: present, disabled.
    void disableUnbuiltCommands();
    // Applies the stored properties of this window (right after FormCreate).
    void restoreStoredSettings();

    QAction* makeAction(const char* name, const QString& caption, const QKeySequence& shortcut = {});
    QAction* proxyAction(QAction* source, const char* name);
    // The homograph page: its dialogs, model and signal wiring.
    void createHomographParts();
    void connectHomographSignals();
    void syncGridToTable(int row);
    void applyGridColumns();
    void setFilterBox(bool on);
    void clearSelectAllBox();
    void syncTableFilter();
    void setSearchBoxItems(const std::vector<std::string>& items, bool keepOld = false);
    void setMaxFrequency(int maxFrequency);
    void runSearchCommand(int mode);
    void moveToNeighbour(bool forward);
    void pageDown();
    void pageUp();
    bool homographPageActive() const;
    bool beginHomographWork(); // false when another homograph command runs
    void endHomographWork();

    std::unique_ptr<akc::gui::FormSettings> m_settings;

    akc::gui::TextPositions m_positions;
    bool m_positionsDirty = true;
    int m_pageIndex = 0;
    bool m_switchingPage = false;
    bool m_closing = false;
    bool m_closeAccepted = false;
    bool m_shownOnce = false;
    bool m_destroyed = false;
    QString m_saveFileName;
    int m_saveFilterIndex = 1;
    QString m_reopenFileName;
    QElapsedTimer m_pumpTimer;
    int m_findPosition = 0;
    bool m_findPositionAtCaret = false;
    QTextCursor m_findCaret;
    void setViewText(const QString& viewText);
    // Destroyed before Table1, which it listens to.
    struct ModelDeleter {
        void operator()(akc::gui::FoundTableModel* m) const;
    };
    std::unique_ptr<akc::gui::FoundTableModel, ModelDeleter> m_table1Model;
    akc::gui::GuiProgress* m_homographProgress = nullptr; // the running command's, for the stop button
    bool m_homographBusy = false;
    bool m_syncingGrid = false;
    long m_pagingMarker = 0;
    QString m_searchBoxDone; // the search box text the table was last moved to
};

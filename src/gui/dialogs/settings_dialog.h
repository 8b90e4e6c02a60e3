#pragma once
// The settings dialog "Настройки": homograph dictionary, PLS dictionaries, colours
// and fonts, audio/MP3 and reading options. It edits a copy of the program's options
// (akc::ProgramOptions): load() shows a value, values() is what the controls hold.
// Whoever runs it keeps the options (app/ProgramOptions); a dialog made on its own
// keeps its values in the settings file itself (section "TForm2").
//
// On OK the grid and text view given in AppearanceTargets get the colour and font
// directly, and the signals below tell what was accepted.
#include "core/audio/encoder_config.h"
#include "core/settings/program_options.h"
#include "settings/form_settings.h"

#include <QDialog>
#include <QFont>
#include <QPointer>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSlider;
class QSpinBox;
class QTabWidget;
class QToolButton;
class QVBoxLayout;

namespace akc::gui {

class ColorButton;

// The two-list chooser of PLS dictionaries (DictionaryListDialog) as the settings dialog
// sees it: its copy of the active list and a modal run over the available files.
class DictionaryChooser {
public:
    virtual ~DictionaryChooser() = default;
    virtual QStringList activeList() const = 0; // activeListBox
    virtual void setActiveList(const QStringList& paths) = 0;
    // Fills the available list (folderListBox) with these paths and shows the chooser
    // modally; true when it closed with OK.
    virtual bool chooseFrom(const QStringList& available) = 0;
};

// Widgets of the main window the dialog styles.
struct AppearanceTargets {
    QWidget* mainWindow = nullptr;
    QWidget* grid = nullptr;     // the homograph grid
    QWidget* textView = nullptr; // ViewText
};

class SettingsDialog : public QDialog {
    Q_OBJECT
public:
    // Builds the dialog, runs its creation handler and then restores its stored
    // values (settings: nullptr = SettingsFile::current()).
    explicit SettingsDialog(const AppearanceTargets& targets = {}, QWidget* parent = nullptr,
                            SettingsFile* settings = nullptr, QString programFolder = {});
    ~SettingsDialog() override;

    // The face for the grid and the text view: PT Sans when installed (it draws the
    // stress mark on its vowel), else the platform default; default size.
    static QFont defaultTextFont();
    // Font sizes offered for a face: the 16 standard sizes for a scalable face,
    // the face's own sizes for a bitmap face.
    static QList<int> fontSizesFor(const QFont& font);
    // The colour "Сброс" puts back (the button's colour at creation).
    QColor designColor() const { return m_designColor; }

    // Shows the value in the controls; values() gives them back with whatever the
    // dialog does not show (the file to reopen) as loaded.
    void load(const akc::ProgramOptions& options);
    akc::ProgramOptions values() const;
    // The options are kept by their owner from now on: the dialog no longer writes its
    // section of the settings file.
    void stopPersisting();

    void setDictionaryChooser(DictionaryChooser* chooser) { m_chooser = chooser; }
    DictionaryChooser* dictionaryChooser() const { return m_chooser; }
    void setAppearanceTargets(const AppearanceTargets& targets);

    // FontSizeComboBox.Tag: the chosen font size in points, 0 = not set.
    int fontSizeTag() const { return m_fontSizeTag; }
    int pendingFontSize() const { return m_pendingFontSize; }
    int readBufferChars() const;
    int paragraphPause() const;
    // The choices of the "WAV MP3" page, and the encoder record OK built from them.
    speech::Mp3Settings mp3Settings() const;
    speech::EncoderConfig EncoderConfig{};
    QString dictionaryFileName() const;
    // The folder dialog's title as FormShow sets it.
    QString folderDialogTitle() const { return m_folderDialogTitle; }

    // Handlers (public so the main window and tests can drive them).
    void FormShow();
    void FontSizeComboBoxCloseUp(int index);
    void okButtonClick();
    void cancelButtonClick();
    void defaultButtonClick();
    void dictionaryFileListClick();
    void PLSDirectoryEditButtonClick();
    void PLSDirectoryEditAcceptDirectory(const QString& folder);
    void vbrQualitySliderChange(int position);
    void CBoxSampleRateClick();
    void CBoxBitrateClick();
    void CBoxBitrateMaxClick();
    // Lists the "*.hmg" files of the data folder in dictionaryFileList.
    void fillDictionaryFiles();

    // Controls, named as the rest of the program refers to them.
    QLineEdit* dictionaryFileEdit = nullptr;
    QTabWidget* PageControl = nullptr;
    QListWidget* dictionaryFileList = nullptr;
    QSpinBox* contextWordsSpinEdit = nullptr;
    QLineEdit* PLSDirectoryEdit = nullptr;
    QToolButton* PLSDirectoryButton = nullptr;
    ColorButton* backgroundColorButton = nullptr;
    QComboBox* FontSizeComboBox = nullptr;
    QCheckBox* OpenFileCheckBox = nullptr;
    QCheckBox* AutoloadLastFileCheckBox = nullptr;
    QCheckBox* AutoSaveOmoCheckBox = nullptr;
    QComboBox* CBStreamFormattype = nullptr;
    QCheckBox* splitWaveCheckBox = nullptr;
    QSpinBox* WavDurationSpinEdit = nullptr;
    QCheckBox* ChaptersCheckBox = nullptr;    // split at the book's chapters, not by minutes
    QComboBox* AudioFormatComboBox = nullptr; // WAV, MP3, M4B
    QSpinBox* M4bBitrateSpinEdit = nullptr;
    QSpinBox* RecordingJobsSpinEdit = nullptr;
    QCheckBox* mp3CheckBox = nullptr;
    QCheckBox* CheckBoxSaveWAV = nullptr;
    QComboBox* CBoxSampleRate = nullptr;
    QComboBox* CBoxChannels = nullptr;
    QComboBox* CBoxMode = nullptr;
    QComboBox* CBoxBitrate = nullptr;
    QComboBox* CBoxBitrateMax = nullptr;
    QSlider* vbrQualitySlider = nullptr;
    QLabel* LabelVrbQ = nullptr;
    QComboBox* CBoxQuality = nullptr;
    QSpinBox* TTSReadBufferSpinEdit = nullptr;
    QSpinBox* TTSPauseSpinEdit = nullptr;
    QPushButton* okButton = nullptr;
    QPushButton* cancelButton = nullptr;
    QPushButton* defaultButton = nullptr;

    // The active PLS dictionary list ("List2.Strings"), full paths, indexing order.
    QStringList activeDictionaryList;

signals:
    void contextWordsAccepted(int ContextWords);
    void readingSettingsAccepted(int ReadBufferChars, int ParagraphPause);
    // OK with a WAV format chosen and "Использовать настройки MP3:" on.
    void encoderConfigRequested();
    // OK has applied colour and font to the appearance targets.
    void appearanceApplied();

public slots:
    void reject() override; // Escape and the window's close button act as Cancel

protected:
    void showEvent(QShowEvent* event) override;

private:
    // settings_dialog_ui.cpp
    void buildUi();
    void buildDictionaryBand(QVBoxLayout* top);
    QWidget* buildHomographTab();
    QHBoxLayout* buildPlsFolderRow(QWidget* page);
    QWidget* buildAudioTab();
    QGroupBox* buildMp3Group(QWidget* audioPage);
    QWidget* buildTtsTab();
    void buildButtons(QVBoxLayout* top);
    void FormCreate();
    void registerSettings();
    QHBoxLayout* buildFormatRow(QWidget* audioPage);
    void validateBitrate(QComboBox* list);
    QString browseFolder();

    AppearanceTargets m_targets;
    QPointer<QWidget> m_grid;
    QPointer<QWidget> m_textView;
    DictionaryChooser* m_chooser = nullptr;
    QString m_programFolder;
    QColor m_designColor;
    int m_pendingFontSize = 0;
    int m_fontSizeTag = 0;
    bool m_fontReset = false;
    QStringList m_shownActiveList;
    QString m_shownFolder;
    QString m_folderDialogTitle;
    akc::ProgramOptions m_loaded;
    // Last member: destroyed first, while the members it reads still exist.
    FormSettings m_settings;
};

} // namespace akc::gui

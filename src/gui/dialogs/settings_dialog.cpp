/*
 * Edits the program's options and applies the accepted ones to the grid and the text view. Options
 * travel in one struct: load() spreads it over the widgets and values() gathers it again, and
 * registerSettings() ties both to the settings store. FormShow() remembers the dictionary list and
 * folder so that Cancel can return them. OK updates the shared state first, then emits signals for
 * the parts of the program that use reading, encoder and appearance settings. The dialog works
 * without a grid, text view or dictionary chooser, as each is tested before use.
 */
#include "dialogs/settings_dialog.h"

#include "common/qt_text.h"
#include "core/audio/encoder_config.h"
#include "core/settings/settings_keys.h"
#include "widgets/color_button.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace akc::gui {

namespace keys = akc::settings_keys;

namespace {

// Position of 128 in BitratesKbps counted from zero: 96 is at 9, 112 at 10, 128 at 11. The bit
// rate lists must keep that order, as validateBitrate() selects by this index.
constexpr int Bitrate128Index = 11;

} // namespace

SettingsDialog::SettingsDialog(const AppearanceTargets& targets, QWidget* parent, SettingsFile* settings,
                               QString programFolder)
    : QDialog(parent), m_targets(targets), m_grid(targets.grid), m_textView(targets.textView),
      m_programFolder(programFolder.isEmpty() ? QCoreApplication::applicationDirPath() : programFolder),
      m_settings(QString::fromUtf8(keys::SettingsForm.data(), keys::SettingsForm.size()), settings) {
    setObjectName(QStringLiteral("SettingsDialog"));
    setWindowTitle(QStringLiteral("Настройки"));
    buildUi();
    // Must come before restore(): load() checks the stored size index against the number of
    // entries filled in here, and the colour for a reset has to be taken before a stored one
    // replaces it.
    FormCreate();
    registerSettings();
    m_settings.restore();
    // A slider sends no change signal when it is set to the value it already has, so the label is
    // brought up to date by hand.
    vbrQualitySliderChange(vbrQualitySlider->value());
}

SettingsDialog::~SettingsDialog() = default;

// Only the family changes; the size stays that of the application font. Without PT Sans installed
// the application font is returned as it is.
QFont SettingsDialog::defaultTextFont() {
    QFont font = QApplication::font();
    if (QFontDatabase::families().contains(QStringLiteral("PT Sans")))
        font.setFamily(QStringLiteral("PT Sans"));
    return font;
}

// Scalable fonts, and families the system doesn't know, get a fixed list from 8 to 72 points.
// Other fonts get just the sizes they contain, or Qt's standard sizes if they report none.
QList<int> SettingsDialog::fontSizesFor(const QFont& font) {
    const QString family = font.family();
    if (!QFontDatabase::families().contains(family) || QFontDatabase::isSmoothlyScalable(family) ||
        QFontDatabase::isScalable(family))
        return {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};
    QList<int> sizes = QFontDatabase::pointSizes(family);
    return sizes.isEmpty() ? QFontDatabase::standardSizes() : sizes;
}

// Sets the starting look before any stored options are loaded. The main window takes over the
// application's font family but keeps its own size.
void SettingsDialog::FormCreate() {
    if (m_targets.mainWindow) {
        QFont f = m_targets.mainWindow->font();
        f.setFamily(QApplication::font().family());
        m_targets.mainWindow->setFont(f);
    }
    QFont gridFont = defaultTextFont();
    // pointSize() is -1 for a font sized in pixels, in which case 10 is assumed. The grid is then
    // one point larger: 10 becomes 11.
    const int defaultPt = gridFont.pointSize() > 0 ? gridFont.pointSize() : 10;
    gridFont.setPointSize(defaultPt + 1);
    if (m_grid)
        m_grid->setFont(gridFont);
    FontSizeComboBox->clear();
    for (int size : fontSizesFor(m_grid ? m_grid->font() : gridFont))
        FontSizeComboBox->addItem(QString::number(size));
    // Adding entries to an empty combo box selects the first one, so the selection is cleared to
    // mean that no size has been picked.
    FontSizeComboBox->setCurrentIndex(-1);
    fillDictionaryFiles();
    m_designColor = backgroundColorButton->buttonColor();
}

// Replaces the widgets that OK will paint and gives a new grid the same enlarged default font as
// FormCreate(). The list of font sizes is not refilled here.
void SettingsDialog::setAppearanceTargets(const AppearanceTargets& targets) {
    m_targets = targets;
    m_grid = targets.grid;
    m_textView = targets.textView;
    if (m_grid) {
        QFont gridFont = defaultTextFont();
        gridFont.setPointSize((gridFont.pointSize() > 0 ? gridFont.pointSize() : 10) + 1);
        m_grid->setFont(gridFont);
    }
}

void SettingsDialog::registerSettings() {
    m_settings.addValue([this](const akc::SettingsStore& store) { load(akc::readProgramOptions(store)); },
                        [this](akc::SettingsStore& store) {
                            // The pattern's entry is the search-pattern dialog's to write.
                            akc::ProgramOptions o = values();
                            // values() starts from m_loaded, whose pattern dates from the last
                            // load. Taking the pattern from the store just before writing keeps a
                            // newer one from being overwritten.
                            o.patternTemplate = akc::readProgramOptions(store).patternTemplate;
                            akc::writeProgramOptions(store, o);
                        });
}

void SettingsDialog::stopPersisting() {
    m_settings.detach();
}

// The whole struct is kept in m_loaded, so that values() can return the options that have no
// widget here unchanged.
void SettingsDialog::load(const akc::ProgramOptions& o) {
    m_loaded = o;
    dictionaryFileEdit->setText(qs(o.dictionaryFile));
    contextWordsSpinEdit->setValue(o.contextWords);
    PLSDirectoryEdit->setText(qs(o.plsFolder));
    activeDictionaryList.clear();
    for (const auto& path : o.activeDictionaryList)
        activeDictionaryList << qs(path);
    backgroundColorButton->setButtonColor(QColor::fromRgb(QRgb(o.backgroundColor)));
    // An index beyond the current list, possible when the font now offers fewer sizes, shows as no
    // selection. The size itself is kept separately in m_fontSizeTag.
    FontSizeComboBox->setCurrentIndex(o.fontSizeIndex < FontSizeComboBox->count() ? o.fontSizeIndex : -1);
    m_fontSizeTag = o.fontSize;
    // The stored size is the one in force until the user picks another; OK must
    // not turn it back to "not set".
    m_pendingFontSize = m_fontSizeTag;
    OpenFileCheckBox->setChecked(o.openFilesInProgramFolder);
    AutoloadLastFileCheckBox->setChecked(o.autoloadLastFile);
    AutoSaveOmoCheckBox->setChecked(o.autoSaveOmo);
    const akc::RecordingSettings& r = o.recording;
    CBStreamFormattype->setCurrentIndex(r.streamFormat);
    // One value is spread over two boxes: None clears both, ByMinutes ticks only the first,
    // ByChapters ticks both. values() reverses this.
    splitWaveCheckBox->setChecked(r.split != akc::AudioSplit::None);
    ChaptersCheckBox->setChecked(r.split == akc::AudioSplit::ByChapters);
    WavDurationSpinEdit->setValue(r.minutes);
    AudioFormatComboBox->setCurrentIndex(int(r.format));
    M4bBitrateSpinEdit->setValue(r.m4bKbps);
    RecordingJobsSpinEdit->setValue(r.jobs);
    mp3CheckBox->setChecked(r.useMp3);
    CheckBoxSaveWAV->setChecked(r.keepWav);
    CBoxSampleRate->setCurrentIndex(r.mp3.sampleRateIndex);
    CBoxChannels->setCurrentIndex(r.mp3.channelsIndex);
    CBoxMode->setCurrentIndex(r.mp3.modeIndex);
    CBoxBitrate->setCurrentIndex(r.mp3.bitrateIndex);
    CBoxBitrateMax->setCurrentIndex(r.mp3.bitrateMaxIndex);
    vbrQualitySlider->setValue(r.mp3.vbrQuality);
    CBoxQuality->setCurrentIndex(r.mp3.qualityIndex);
    TTSReadBufferSpinEdit->setValue(o.readBufferKb);
    TTSPauseSpinEdit->setValue(o.paragraphPauseMs);
}

// Reads the widgets as they stand, accepted or not. The font size is an exception: it comes from
// m_fontSizeTag, which a newly picked size reaches only through OK.
akc::ProgramOptions SettingsDialog::values() const {
    akc::ProgramOptions o = m_loaded;
    o.dictionaryFile = utf8(dictionaryFileEdit->text());
    o.contextWords = contextWordsSpinEdit->value();
    o.plsFolder = utf8(PLSDirectoryEdit->text());
    o.activeDictionaryList.clear();
    for (const QString& path : activeDictionaryList)
        o.activeDictionaryList.push_back(utf8(path));
    // rgb() puts full opacity in the top byte; the mask removes it, so white is stored as 0xFFFFFF
    // rather than 0xFFFFFFFF.
    o.backgroundColor = backgroundColorButton->buttonColor().rgb() & 0xFFFFFFu;
    o.fontSizeIndex = FontSizeComboBox->currentIndex();
    o.fontSize = m_fontSizeTag;
    o.openFilesInProgramFolder = OpenFileCheckBox->isChecked();
    o.autoloadLastFile = AutoloadLastFileCheckBox->isChecked();
    o.autoSaveOmo = AutoSaveOmoCheckBox->isChecked();
    akc::RecordingSettings& r = o.recording;
    r.streamFormat = CBStreamFormattype->currentIndex();
    // The chapters box counts only while splitting is on; ticked on its own it still gives None.
    r.split = !splitWaveCheckBox->isChecked() ? akc::AudioSplit::None
              : ChaptersCheckBox->isChecked() ? akc::AudioSplit::ByChapters
                                              : akc::AudioSplit::ByMinutes;
    r.minutes = WavDurationSpinEdit->value();
    r.format = speech::audioFileFormatAt(AudioFormatComboBox->currentIndex());
    r.m4bKbps = M4bBitrateSpinEdit->value();
    r.jobs = RecordingJobsSpinEdit->value();
    r.useMp3 = mp3CheckBox->isChecked();
    r.keepWav = CheckBoxSaveWAV->isChecked();
    r.mp3 = mp3Settings();
    o.readBufferKb = TTSReadBufferSpinEdit->value();
    o.paragraphPauseMs = TTSPauseSpinEdit->value();
    return o;
}

// Lists the .hmg files directly in the program folder, by name, and selects the previously
// selected one again if it is still there.
void SettingsDialog::fillDictionaryFiles() {
    const QString current =
        dictionaryFileList->currentItem() ? dictionaryFileList->currentItem()->text() : QString();
    // Holds back the list's signals while it is cleared and refilled, so the rebuild isn't taken
    // for a choice by the user.
    QSignalBlocker block(dictionaryFileList);
    dictionaryFileList->clear();
    QDir dir(m_programFolder);
    const auto names = dir.entryList({QStringLiteral("*.hmg")}, QDir::Files | QDir::Readable, QDir::Name);
    dictionaryFileList->addItems(names);
    const auto found = dictionaryFileList->findItems(current, Qt::MatchExactly);
    if (!found.isEmpty())
        dictionaryFileList->setCurrentItem(found.first());
}

void SettingsDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
}

// Takes the copies that cancelButtonClick() returns to, so it has to run at each opening before
// the user can change anything. The file list is read again to catch files added or removed
// meanwhile.
void SettingsDialog::FormShow() {
    m_shownActiveList = activeDictionaryList;
    m_shownFolder = PLSDirectoryEdit->text();
    // Without a folder yet the title asks for one.
    m_folderDialogTitle = m_shownFolder.isEmpty() ? QStringLiteral("Укажите папку со словарями")
                                                  : QStringLiteral("Словари PLS: ") + m_shownFolder;
    fillDictionaryFiles();
    vbrQualitySliderChange(vbrQualitySlider->value());
}

// Only notes the choice; the grid changes on OK. An entry "12" gives 12, while no selection or
// text that isn't a positive number gives 0, which OK takes as leaving the font size alone.
void SettingsDialog::FontSizeComboBoxCloseUp(int index) {
    bool ok = false;
    const int size = index >= 0 ? FontSizeComboBox->itemText(index).trimmed().toInt(&ok) : 0;
    m_pendingFontSize = ok && size > 0 ? size : 0;
}

// The grid is updated before the text view, which copies its font and colour from the grid. State
// such as the dictionary list is settled before the closing signals, so their receivers see the
// new values.
void SettingsDialog::okButtonClick() {
    m_fontSizeTag = m_pendingFontSize;
    emit contextWordsAccepted(contextWordsSpinEdit->value());
    if (m_grid) {
        setBackgroundColor(m_grid, backgroundColorButton->buttonColor());
        if (m_pendingFontSize > 0) {
            QFont f = m_grid->font();
            f.setPointSize(m_pendingFontSize);
            m_grid->setFont(f);
        }
        // After "Сброс" the grid is back at the default size; the text view follows.
        if (m_textView && (m_pendingFontSize > 0 || m_fontReset))
            m_textView->setFont(m_grid->font());
        // The colour is read back from the grid, so both views end up with the same one.
        if (m_textView)
            setBackgroundColor(m_textView, backgroundColor(m_grid));
        m_grid->update();
    }
    // Cleared only after the text view has had its chance to follow; otherwise a later OK would
    // copy the font again.
    m_fontReset = false;
    if (m_chooser)
        activeDictionaryList = m_chooser->activeList();
    if (CBStreamFormattype->currentIndex() >= 0 && mp3CheckBox->isChecked()) {
        // Stored before the signal, so a receiver can read EncoderConfig straight away.
        EncoderConfig = speech::BuildEncoderConfig(mp3Settings());
        emit encoderConfigRequested();
    }
    emit readingSettingsAccepted(readBufferChars(), paragraphPause());
    emit appearanceApplied();
    QDialog::accept();
}

void SettingsDialog::cancelButtonClick() {
    activeDictionaryList = m_shownActiveList;
    // The chooser is reset as well, because a later OK takes the active list from it and would
    // otherwise bring back the abandoned choice.
    if (m_chooser)
        m_chooser->setActiveList(m_shownActiveList);
    PLSDirectoryEdit->setText(m_shownFolder);
    if (m_grid)
        m_grid->update();
    mp3CheckBox->setChecked(false);
    // Calls the base version on purpose: this class's reject() leads back here and would recurse
    // without end.
    QDialog::reject();
}

// Sends Escape and the close button down the same path as Cancel, so the remembered list and
// folder are restored for them too.
void SettingsDialog::reject() {
    cancelButtonClick();
}

// Puts defaults into the widgets and leaves the dialog open. The grid's font size changes at once,
// whereas the colour and the text view wait for OK.
void SettingsDialog::defaultButtonClick() {
    contextWordsSpinEdit->setValue(3);
    OpenFileCheckBox->setChecked(true);
    FontSizeComboBox->setCurrentIndex(-1);
    m_pendingFontSize = 0;
    m_fontSizeTag = 0;
    if (m_grid) {
        QFont f = m_grid->font();
        const int defaultPt = QApplication::font().pointSize();
        f.setPointSize(defaultPt > 0 ? defaultPt : 10);
        m_grid->setFont(f);
        // Needed because the pending size is now 0, which alone would make OK skip the text view
        // and leave it at the old size.
        m_fontReset = true;
    }
    backgroundColorButton->setButtonColor(m_designColor);
    mp3CheckBox->setChecked(false);
    CBoxMode->setCurrentIndex(keys::DefaultMp3Mode);
    CBoxBitrate->setCurrentIndex(keys::DefaultMp3Bitrate);
    CBoxQuality->setCurrentIndex(keys::DefaultMp3Quality);
    CBoxChannels->setCurrentIndex(keys::DefaultMp3Channels);
    CBoxBitrateMax->setCurrentIndex(keys::DefaultMp3BitrateMax);
    CBoxSampleRate->setCurrentIndex(keys::DefaultMp3SampleRate);
    vbrQualitySlider->setValue(keys::DefaultMp3VbrQuality);
    TTSPauseSpinEdit->setValue(300);
    // The default is the largest buffer the spin box allows, so it follows any change of that
    // range.
    TTSReadBufferSpinEdit->setValue(TTSReadBufferSpinEdit->maximum());
}

void SettingsDialog::dictionaryFileListClick() {
    if (auto* item = dictionaryFileList->currentItem())
        dictionaryFileEdit->setText(QFileInfo(item->text()).fileName());
}

// Brings the chooser in line with the dialog's list before the user starts picking a folder.
void SettingsDialog::PLSDirectoryEditButtonClick() {
    if (m_chooser)
        m_chooser->setActiveList(activeDictionaryList);
}

// Searches the folder and its subfolders for .pls files and offers them in the chooser. If the
// choice is declined, the chooser gets its former list back. activeDictionaryList is not touched
// here: OK copies it from the chooser.
void SettingsDialog::PLSDirectoryEditAcceptDirectory(const QString& folder) {
    if (!m_chooser)
        return;
    const QStringList remembered = m_chooser->activeList();
    QStringList available;
    QDirIterator it(folder, {QStringLiteral("*.pls")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        available << QDir::toNativeSeparators(it.next());
    if (!m_chooser->chooseFrom(available))
        m_chooser->setActiveList(remembered);
}

// Returns an empty string when the user cancels, so the caller must test for that before using the
// result.
QString SettingsDialog::browseFolder() {
    return QFileDialog::getExistingDirectory(this, m_folderDialogTitle, PLSDirectoryEdit->text());
}

void SettingsDialog::vbrQualitySliderChange(int position) {
    LabelVrbQ->setText(QString::number(position));
}

// Checks the selected bit rate against the MPEG version that belongs to the selected sample rate.
// ValidBitrate() returning the same number means the pair is allowed. Any other answer moves the
// list to 128, not to the returned value: if 320 came back as 160, the list would still go to 128.
void SettingsDialog::validateBitrate(QComboBox* list) {
    const int rateIndex = CBoxSampleRate->currentIndex();
    const int bitrateIndex = list->currentIndex();
    // An index of -1 means nothing is selected; converted to size_t it would point far outside the
    // tables.
    if (rateIndex < 0 || bitrateIndex < 0)
        return;
    const int version = speech::mpegVersionOf(speech::SampleRates[size_t(rateIndex)]);
    const int kbps = speech::Bitrates[size_t(bitrateIndex)];
    if (speech::ValidBitrate(version, kbps) != kbps)
        list->setCurrentIndex(Bitrate128Index);
}

// Passes on list positions, not rates, with -1 for a list without a selection. Both values() and
// OK use it, so the stored options and the encoder setup are read the same way.
speech::Mp3Settings SettingsDialog::mp3Settings() const {
    speech::Mp3Settings s;
    s.sampleRateIndex = CBoxSampleRate->currentIndex();
    s.channelsIndex = CBoxChannels->currentIndex();
    s.modeIndex = CBoxMode->currentIndex();
    s.bitrateIndex = CBoxBitrate->currentIndex();
    s.bitrateMaxIndex = CBoxBitrateMax->currentIndex();
    s.vbrQuality = vbrQualitySlider->value();
    s.qualityIndex = CBoxQuality->currentIndex();
    return s;
}

void SettingsDialog::CBoxSampleRateClick() {
    // A new rate may change the MPEG version; keep both lists legal for it.
    validateBitrate(CBoxBitrate);
    validateBitrate(CBoxBitrateMax);
}

void SettingsDialog::CBoxBitrateClick() {
    validateBitrate(CBoxBitrate);
}

void SettingsDialog::CBoxBitrateMaxClick() {
    validateBitrate(CBoxBitrateMax);
}

// The box counts in units of 1024, so 64 gives 65536.
int SettingsDialog::readBufferChars() const {
    return TTSReadBufferSpinEdit->value() * 1024;
}

int SettingsDialog::paragraphPause() const {
    return TTSPauseSpinEdit->value();
}

QString SettingsDialog::dictionaryFileName() const {
    return dictionaryFileEdit->text();
}

} // namespace akc::gui

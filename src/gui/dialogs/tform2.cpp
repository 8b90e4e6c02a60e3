/*
 * Edits the program's options, from fonts and colours to dictionaries, recording and MP3 encoding.
 * On construction the stored options pass through load into the widgets, and values gathers them
 * again for writing, starting from m_loaded. Work in progress sits beside the accepted state:
 * m_pendingFontSize beside m_fontSizeTag, the chooser's list beside List2, with the m_shown copies
 * taken in FormShow for Cancel. OkBitBtnClick settles these, applies the look to the grid and text
 * view, and tells the rest of the program by signals.
 */
#include "dialogs/tform2.h"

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

constexpr int Bitrate128Index = 11;

} // namespace

// The order matters: FormCreate needs the widgets, registerSettings supplies the callbacks that
// restore runs, and restore comes after FormCreate because load checks the stored font index
// against the filled size list. The closing call sets the quality label even if the slider kept
// its value and sent no signal.
TForm2::TForm2(const AppearanceTargets& targets, QWidget* parent, SettingsFile* settings,
               QString programFolder)
    : QDialog(parent), m_targets(targets), m_grid(targets.grid), m_textView(targets.textView),
      m_programFolder(programFolder.isEmpty() ? QCoreApplication::applicationDirPath() : programFolder),
      m_settings(QString::fromUtf8(keys::SettingsForm.data(), keys::SettingsForm.size()), settings) {
    setObjectName(QStringLiteral("TForm2"));
    setWindowTitle(QStringLiteral("Настройки"));
    buildUi();
    FormCreate();
    registerSettings();
    m_settings.restore();
    TkBarVBRQualityChange(TkBarVBRQuality->value());
}

TForm2::~TForm2() = default;

QFont TForm2::defaultTextFont() {
    QFont font = QApplication::font();
    if (QFontDatabase::families().contains(QStringLiteral("PT Sans")))
        font.setFamily(QStringLiteral("PT Sans"));
    return font;
}

QList<int> TForm2::fontSizesFor(const QFont& font) {
    const QString family = font.family();
    // Families the database does not know also take this fixed list; a bitmap font offers its own
    // sizes, or the standard ones if it reports none.
    if (!QFontDatabase::families().contains(family) || QFontDatabase::isSmoothlyScalable(family) ||
        QFontDatabase::isScalable(family))
        return {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};
    QList<int> sizes = QFontDatabase::pointSizes(family);
    return sizes.isEmpty() ? QFontDatabase::standardSizes() : sizes;
}

void TForm2::FormCreate() {
    if (m_targets.mainWindow) {
        QFont f = m_targets.mainWindow->font();
        f.setFamily(QApplication::font().family());
        m_targets.mainWindow->setFont(f);
    }
    QFont gridFont = defaultTextFont();
    // pointSize is -1 for a font sized in pixels, so 10 steps in. A 9 pt default gives the grid 10
    // pt, the fallback 11.
    const int defaultPt = gridFont.pointSize() > 0 ? gridFont.pointSize() : 10;
    gridFont.setPointSize(defaultPt + 1);
    if (m_grid)
        m_grid->setFont(gridFont);
    FontSizeComboBox->clear();
    for (int size : fontSizesFor(m_grid ? m_grid->font() : gridFont))
        FontSizeComboBox->addItem(QString::number(size));
    FontSizeComboBox->setCurrentIndex(-1);
    fillDictionaryFiles();
    // Read before restore replaces it with the stored colour; this is the value DefaultBitBtnClick
    // goes back to.
    m_designColor = ColorButton1->buttonColor();
}

void TForm2::setAppearanceTargets(const AppearanceTargets& targets) {
    m_targets = targets;
    m_grid = targets.grid;
    m_textView = targets.textView;
    if (m_grid) {
        QFont gridFont = defaultTextFont();
        gridFont.setPointSize((gridFont.pointSize() > 0 ? gridFont.pointSize() : 10) + 1);
        m_grid->setFont(gridFont);
    }
}

void TForm2::registerSettings() {
    m_settings.addValue([this](const akc::SettingsStore& store) { load(akc::readProgramOptions(store)); },
                        [this](akc::SettingsStore& store) {
                            // The pattern's entry is the search-pattern dialog's to write.
                            akc::ProgramOptions o = values();
                            // values starts from m_loaded, whose template may be older than the
                            // stored one; reading it afresh keeps the save from undoing a newer
                            // pattern.
                            o.patternTemplate = akc::readProgramOptions(store).patternTemplate;
                            akc::writeProgramOptions(store, o);
                        });
}

void TForm2::stopPersisting() {
    m_settings.detach();
}

void TForm2::load(const akc::ProgramOptions& o) {
    // Fields without a widget survive in this copy and come back out of values unchanged.
    m_loaded = o;
    LabeledEdit1->setText(qs(o.dictionaryFile));
    SpinEdit1->setValue(o.contextWords);
    PLSDirectoryEdit->setText(qs(o.plsFolder));
    List2.clear();
    for (const auto& path : o.activeDictionaryList)
        List2 << qs(path);
    ColorButton1->setButtonColor(QColor::fromRgb(QRgb(o.backgroundColor)));
    // An index from a longer size list may not fit this one: 12 in a list of nine becomes -1, no
    // choice.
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
    // The split mode spreads over two boxes: None clears both, ByChapters ticks both, and any
    // other mode ticks the first alone.
    SpliteWaveCheckBox->setChecked(r.split != akc::AudioSplit::None);
    ChaptersCheckBox->setChecked(r.split == akc::AudioSplit::ByChapters);
    WavDurationSpinEdit->setValue(r.minutes);
    AudioFormatComboBox->setCurrentIndex(int(r.format));
    M4bBitrateSpinEdit->setValue(r.m4bKbps);
    RecordingJobsSpinEdit->setValue(r.jobs);
    CheckBoxMP3->setChecked(r.useMp3);
    CheckBoxSaveWAV->setChecked(r.keepWav);
    CBoxSampleRate->setCurrentIndex(r.mp3.sampleRateIndex);
    CBoxChannels->setCurrentIndex(r.mp3.channelsIndex);
    CBoxMode->setCurrentIndex(r.mp3.modeIndex);
    CBoxBitrate->setCurrentIndex(r.mp3.bitrateIndex);
    CBoxBitrateMax->setCurrentIndex(r.mp3.bitrateMaxIndex);
    TkBarVBRQuality->setValue(r.mp3.vbrQuality);
    CBoxQuality->setCurrentIndex(r.mp3.qualityIndex);
    TTSReadBufferSpinEdit->setValue(o.readBufferKb);
    TTSPauseSpinEdit->setValue(o.paragraphPauseMs);
}

akc::ProgramOptions TForm2::values() const {
    akc::ProgramOptions o = m_loaded;
    o.dictionaryFile = utf8(LabeledEdit1->text());
    o.contextWords = SpinEdit1->value();
    o.plsFolder = utf8(PLSDirectoryEdit->text());
    o.activeDictionaryList.clear();
    for (const QString& path : List2)
        o.activeDictionaryList.push_back(utf8(path));
    // rgb() carries the opaque alpha in its top byte; the mask leaves 0xRRGGBB, so white is
    // 0xFFFFFF and not 0xFFFFFFFF.
    o.backgroundColor = ColorButton1->buttonColor().rgb() & 0xFFFFFFu;
    o.fontSizeIndex = FontSizeComboBox->currentIndex();
    o.fontSize = m_fontSizeTag;
    o.openFilesInProgramFolder = OpenFileCheckBox->isChecked();
    o.autoloadLastFile = AutoloadLastFileCheckBox->isChecked();
    o.autoSaveOmo = AutoSaveOmoCheckBox->isChecked();
    akc::RecordingSettings& r = o.recording;
    r.streamFormat = CBStreamFormattype->currentIndex();
    // The split box wins: with it off the result is None even if the chapters box is still ticked.
    r.split = !SpliteWaveCheckBox->isChecked() ? akc::AudioSplit::None
              : ChaptersCheckBox->isChecked()  ? akc::AudioSplit::ByChapters
                                               : akc::AudioSplit::ByMinutes;
    r.minutes = WavDurationSpinEdit->value();
    r.format = speech::audioFileFormatAt(AudioFormatComboBox->currentIndex());
    r.m4bKbps = M4bBitrateSpinEdit->value();
    r.jobs = RecordingJobsSpinEdit->value();
    r.useMp3 = CheckBoxMP3->isChecked();
    r.keepWav = CheckBoxSaveWAV->isChecked();
    r.mp3 = mp3Settings();
    o.readBufferKb = TTSReadBufferSpinEdit->value();
    o.paragraphPauseMs = TTSPauseSpinEdit->value();
    return o;
}

void TForm2::fillDictionaryFiles() {
    const QString current = FileListBox1->currentItem() ? FileListBox1->currentItem()->text() : QString();
    // Holds back the list's signals until return, so emptying and refilling it does not look like
    // a change of selection.
    QSignalBlocker block(FileListBox1);
    FileListBox1->clear();
    QDir dir(m_programFolder);
    const auto names = dir.entryList({QStringLiteral("*.hmg")}, QDir::Files | QDir::Readable, QDir::Name);
    FileListBox1->addItems(names);
    const auto found = FileListBox1->findItems(current, Qt::MatchExactly);
    if (!found.isEmpty())
        FileListBox1->setCurrentItem(found.first());
}

void TForm2::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormShow();
}

void TForm2::FormShow() {
    m_shownList2 = List2;
    m_shownFolder = PLSDirectoryEdit->text();
    // Without a folder yet the title asks for one.
    m_folderDialogTitle = m_shownFolder.isEmpty() ? QStringLiteral("Укажите папку со словарями")
                                                  : QStringLiteral("Словари PLS: ") + m_shownFolder;
    fillDictionaryFiles();
    TkBarVBRQualityChange(TkBarVBRQuality->value());
}

void TForm2::FontSizeComboBoxCloseUp(int index) {
    bool ok = false;
    // Zero stands for no size: a cleared choice or text that is not a number gives 0, while "14"
    // gives 14. It takes effect on OK.
    const int size = index >= 0 ? FontSizeComboBox->itemText(index).trimmed().toInt(&ok) : 0;
    m_pendingFontSize = ok && size > 0 ? size : 0;
}

void TForm2::OkBitBtnClick() {
    m_fontSizeTag = m_pendingFontSize;
    emit contextWordsAccepted(SpinEdit1->value());
    if (m_grid) {
        setBackgroundColor(m_grid, ColorButton1->buttonColor());
        if (m_pendingFontSize > 0) {
            QFont f = m_grid->font();
            f.setPointSize(m_pendingFontSize);
            m_grid->setFont(f);
        }
        // After "Сброс" the grid is back at the default size; the text view follows.
        if (m_textView && (m_pendingFontSize > 0 || m_fontReset))
            m_textView->setFont(m_grid->font());
        if (m_textView)
            setBackgroundColor(m_textView, backgroundColor(m_grid));
        m_grid->update();
    }
    m_fontReset = false;
    // Dictionaries accepted in the chooser reach List2 here, and through values the store.
    if (m_chooser)
        List2 = m_chooser->activeList();
    if (CBStreamFormattype->currentIndex() >= 0 && CheckBoxMP3->isChecked()) {
        // Assigned before the signal, which carries no data, so a receiver finds it ready. With
        // MP3 off or no stream format the earlier configuration stays.
        EncoderConfig = speech::BuildEncoderConfig(mp3Settings());
        emit encoderConfigRequested();
    }
    emit readingSettingsAccepted(readBufferChars(), paragraphPause());
    emit appearanceApplied();
    QDialog::accept();
}

// Puts back the folder and list taken by FormShow, in the chooser as well, since it may hold a
// list the user accepted there.
void TForm2::CancelBitBtnClick() {
    List2 = m_shownList2;
    if (m_chooser)
        m_chooser->setActiveList(m_shownList2);
    PLSDirectoryEdit->setText(m_shownFolder);
    if (m_grid)
        m_grid->update();
    CheckBoxMP3->setChecked(false);
    // The qualified call is needed: reject is overridden to come here, and a plain call would
    // recurse without end.
    QDialog::reject();
}

// Escape and closing the window arrive by this route, so they undo the same things as the button.
void TForm2::reject() {
    CancelBitBtnClick();
}

void TForm2::DefaultBitBtnClick() {
    SpinEdit1->setValue(3);
    OpenFileCheckBox->setChecked(true);
    FontSizeComboBox->setCurrentIndex(-1);
    m_pendingFontSize = 0;
    m_fontSizeTag = 0;
    if (m_grid) {
        QFont f = m_grid->font();
        const int defaultPt = QApplication::font().pointSize();
        f.setPointSize(defaultPt > 0 ? defaultPt : 10);
        m_grid->setFont(f);
        // With the pending size at 0, this flag is what makes OK copy the grid's font to the text
        // view.
        m_fontReset = true;
    }
    ColorButton1->setButtonColor(m_designColor);
    CheckBoxMP3->setChecked(false);
    CBoxMode->setCurrentIndex(keys::DefaultMp3Mode);
    CBoxBitrate->setCurrentIndex(keys::DefaultMp3Bitrate);
    CBoxQuality->setCurrentIndex(keys::DefaultMp3Quality);
    CBoxChannels->setCurrentIndex(keys::DefaultMp3Channels);
    CBoxBitrateMax->setCurrentIndex(keys::DefaultMp3BitrateMax);
    CBoxSampleRate->setCurrentIndex(keys::DefaultMp3SampleRate);
    TkBarVBRQuality->setValue(keys::DefaultMp3VbrQuality);
    TTSPauseSpinEdit->setValue(300);
    TTSReadBufferSpinEdit->setValue(TTSReadBufferSpinEdit->maximum());
}

void TForm2::FileListBox1Click() {
    if (auto* item = FileListBox1->currentItem())
        LabeledEdit1->setText(QFileInfo(item->text()).fileName());
}

void TForm2::PLSDirectoryEditButtonClick() {
    // Seeds the chooser with the form's list. PLSDirectoryEditAcceptDirectory takes the chooser's
    // list as its restore point, so this has to run first.
    if (m_chooser)
        m_chooser->setActiveList(List2);
}

void TForm2::PLSDirectoryEditAcceptDirectory(const QString& folder) {
    if (!m_chooser)
        return;
    const QStringList remembered = m_chooser->activeList();
    QStringList available;
    // Subfolders are searched too, and the paths get native separators, so on Windows C:/d/a.pls
    // is offered as C:\d\a.pls.
    QDirIterator it(folder, {QStringLiteral("*.pls")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        available << QDir::toNativeSeparators(it.next());
    // chooseFrom leaves its edits in place on Cancel, hence the restore; after OK the new list
    // waits in the chooser for OkBitBtnClick.
    if (!m_chooser->chooseFrom(available))
        m_chooser->setActiveList(remembered);
}

QString TForm2::browseFolder() {
    return QFileDialog::getExistingDirectory(this, m_folderDialogTitle, PLSDirectoryEdit->text());
}

void TForm2::TkBarVBRQualityChange(int position) {
    LabelVrbQ->setText(QString::number(position));
}

void TForm2::validateBitrate(QComboBox* list) {
    const int rateIndex = CBoxSampleRate->currentIndex();
    const int bitrateIndex = list->currentIndex();
    // An index of -1 means nothing is chosen, and as an array subscript below it would be out of
    // range.
    if (rateIndex < 0 || bitrateIndex < 0)
        return;
    const int version = speech::mpegVersionOf(speech::SampleRates[size_t(rateIndex)]);
    const int kbps = speech::Bitrates[size_t(bitrateIndex)];
    // A bitrate that ValidBitrate returns unchanged is kept; any other answer moves the list to
    // Bitrate128Index.
    if (speech::ValidBitrate(version, kbps) != kbps)
        list->setCurrentIndex(Bitrate128Index);
}

speech::Mp3Settings TForm2::mp3Settings() const {
    speech::Mp3Settings s;
    s.sampleRateIndex = CBoxSampleRate->currentIndex();
    s.channelsIndex = CBoxChannels->currentIndex();
    s.modeIndex = CBoxMode->currentIndex();
    s.bitrateIndex = CBoxBitrate->currentIndex();
    s.bitrateMaxIndex = CBoxBitrateMax->currentIndex();
    s.vbrQuality = TkBarVBRQuality->value();
    s.qualityIndex = CBoxQuality->currentIndex();
    return s;
}

void TForm2::CBoxSampleRateClick() {
    // A new rate may change the MPEG version; keep both lists legal for it.
    validateBitrate(CBoxBitrate);
    validateBitrate(CBoxBitrateMax);
}

void TForm2::CBoxBitrateClick() {
    validateBitrate(CBoxBitrate);
}

void TForm2::CBoxBitrateMaxClick() {
    validateBitrate(CBoxBitrateMax);
}

int TForm2::readBufferChars() const {
    // The spin box counts in units of 1024: 4 gives 4096.
    return TTSReadBufferSpinEdit->value() * 1024;
}

int TForm2::paragraphPause() const {
    return TTSPauseSpinEdit->value();
}

QString TForm2::dictionaryFileName() const {
    return LabeledEdit1->text();
}

} // namespace akc::gui

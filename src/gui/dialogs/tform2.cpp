#include "dialogs/tform2.h"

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

namespace akc::gui {

namespace keys = akc::settings_keys;

namespace {

const int SampleRatesHz[] = {8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100, 48000};
const int BitratesKbps[] = {8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 192, 224, 256, 320};
constexpr int Bitrate128Index = 11;

// The rate when the MPEG version allows it, else 128.
int validBitrate(int mpegVersion, int kbps) {
    static const int mpeg1[] = {32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320};
    static const int mpeg2[] = {8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160};
    if (mpegVersion == 1) {
        for (int r : mpeg1)
            if (r == kbps)
                return kbps;
    } else if (mpegVersion == 0) {
        for (int r : mpeg2)
            if (r == kbps)
                return kbps;
    }
    return 128;
}

QStringList streamFormats() {
    QStringList items;
    for (const char* rate : {"8", "11", "12", "16", "22", "24", "32", "44", "48"})
        for (const char* bits : {"8", "16"})
            for (const char* channels : {"Mono", "Stereo"})
                items << QStringLiteral("  SAFT%1kHz%2Bit%3")
                             .arg(QLatin1String(rate), QLatin1String(bits), QLatin1String(channels));
    return items;
}

QStringList mp3Modes() {
    return {QStringLiteral("CBR-Constant Bitrate"),
            QStringLiteral("ABR-Average Bitrate "),
            QStringLiteral("VBR-Variable bitrate "),
            QStringLiteral("r3mix"),
            QStringLiteral("MODE_VOICE_QUALITY"),
            QStringLiteral("LQP_NORMAL_QUALITY"),
            QStringLiteral("LQP_LOW_QUALITY"),
            QStringLiteral("LQP_HIGH_QUALITY"),
            QStringLiteral("LQP_VOICE_QUALITY"),
            QStringLiteral("LQP_VERYHIGH_QUALITY"),
            QStringLiteral("LQP_STANDARD"),
            QStringLiteral("LQP_FAST_STANDARD"),
            QStringLiteral("LQP_EXTREME"),
            QStringLiteral("LQP_FAST_EXTREME"),
            QStringLiteral("LQP_INSANE"),
            QStringLiteral("LQP_ABR"),
            QStringLiteral("LQP_CBR"),
            QStringLiteral("LQP_MEDIUM"),
            QStringLiteral("LQP_FAST_MEDIUM"),
            QStringLiteral("LQP_PHONE"),
            QStringLiteral("LQP_SW"),
            QStringLiteral("LQP_AM"),
            QStringLiteral("LQP_FM"),
            QStringLiteral("LQP_VOICE"),
            QStringLiteral("LQP_RADIO"),
            QStringLiteral("LQP_TAPE"),
            QStringLiteral("LQP_HIFI"),
            QStringLiteral("LQP_CD"),
            QStringLiteral("LQP_STUDIO")};
}

QStringList mp3Qualities() {
    return {QStringLiteral("0 - Налучшее качество (очень медленно)"),
            QStringLiteral("1 - Очень высокое качество"),
            QStringLiteral("2 - Высокое качество"),
            QStringLiteral("3 - Очень хорошее качество"),
            QStringLiteral("4 - Хорошее качество"),
            QStringLiteral("5 - Хорошее качество (быстро)"),
            QStringLiteral("6 - Среднее качество "),
            QStringLiteral("7 - Среднее качество (быстро)"),
            QStringLiteral("8 - Низкое качество"),
            QStringLiteral("9 - Наихудшее качество")};
}

QSpinBox* makeSpin(QWidget* parent, const char* name, int min, int max, int step, int value) {
    auto* s = new QSpinBox(parent);
    s->setObjectName(QLatin1String(name));
    s->setRange(min, max);
    s->setSingleStep(step);
    s->setValue(value);
    return s;
}

QComboBox* makeList(QWidget* parent, const char* name, const QStringList& items, int index) {
    auto* c = new QComboBox(parent);
    c->setObjectName(QLatin1String(name));
    c->addItems(items);
    c->setCurrentIndex(index);
    return c;
}

QCheckBox* makeCheck(QWidget* parent, const char* name, const QString& text, bool checked) {
    auto* c = new QCheckBox(text, parent);
    c->setObjectName(QLatin1String(name));
    c->setChecked(checked);
    return c;
}

} // namespace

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
    // The stored size is the one in force until the user picks another; OK must
    // not turn it back to "not set".
    m_pendingFontSize = m_fontSizeTag;
    TkBarVBRQualityChange(TkBarVBRQuality->value());
}

TForm2::~TForm2() = default;

void TForm2::buildUi() {
    auto* top = new QVBoxLayout(this);

    // Top band: the dictionary file name.
    auto* dictRow = new QHBoxLayout;
    auto* dictLabel = new QLabel(QStringLiteral("Список омографов: "), this);
    LabeledEdit1 = new QLineEdit(
        QString::fromUtf8(keys::DefaultDictionaryFile.data(), keys::DefaultDictionaryFile.size()), this);
    LabeledEdit1->setObjectName(QStringLiteral("LabeledEdit1"));
    LabeledEdit1->setReadOnly(true);
    dictLabel->setBuddy(LabeledEdit1);
    dictRow->addWidget(dictLabel);
    dictRow->addWidget(LabeledEdit1, 1);
    top->addLayout(dictRow);

    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl1"));
    top->addWidget(PageControl, 1);

    // Page "Homograph".
    auto* homographPage = new QWidget;
    auto* hLayout = new QHBoxLayout(homographPage);
    FileListBox1 = new QListWidget(homographPage);
    FileListBox1->setObjectName(QStringLiteral("FileListBox1"));
    FileListBox1->setMinimumWidth(180);
    hLayout->addWidget(FileListBox1);
    connect(FileListBox1, &QListWidget::itemClicked, this, [this] { FileListBox1Click(); });
    connect(FileListBox1, &QListWidget::currentRowChanged, this, [this] { FileListBox1Click(); });

    auto* right = new QGridLayout;
    int row = 0;
    auto* contextLabel =
        new QLabel(QStringLiteral("Число слов во\nфразе до и \nпосле омографа"), homographPage);
    SpinEdit1 = makeSpin(homographPage, "SpinEdit1", 1, 4, 1, 3);
    contextLabel->setBuddy(SpinEdit1);
    right->addWidget(contextLabel, row, 0);
    right->addWidget(SpinEdit1, row++, 1, Qt::AlignLeft);

    auto* plsLabel = new QLabel(QStringLiteral("Словари PLS:"), homographPage);
    auto* plsRow = new QHBoxLayout;
    PLSDirectoryEdit = new QLineEdit(homographPage);
    PLSDirectoryEdit->setObjectName(QStringLiteral("PLSDirectoryEdit"));
    PLSDirectoryButton = new QToolButton(homographPage);
    PLSDirectoryButton->setObjectName(QStringLiteral("PLSDirectoryButton"));
    PLSDirectoryButton->setText(QStringLiteral("..."));
    PLSDirectoryButton->setToolTip(QStringLiteral("Укажите папку со словарями"));
    plsLabel->setBuddy(PLSDirectoryEdit);
    plsRow->addWidget(PLSDirectoryEdit, 1);
    plsRow->addWidget(PLSDirectoryButton);
    right->addWidget(plsLabel, row, 0);
    right->addLayout(plsRow, row++, 1);
    connect(PLSDirectoryButton, &QToolButton::clicked, this, [this] {
        PLSDirectoryEditButtonClick();
        const QString folder = browseFolder();
        if (!folder.isEmpty()) {
            PLSDirectoryEdit->setText(QDir::toNativeSeparators(folder));
            PLSDirectoryEditAcceptDirectory(folder);
        }
    });

    ColorButton1 = new ColorButton(QStringLiteral("Цвет фона "), homographPage);
    ColorButton1->setObjectName(QStringLiteral("ColorButton1"));
    ColorButton1->setButtonColor(Qt::white);
    right->addWidget(ColorButton1, row++, 0, 1, 2, Qt::AlignLeft);

    auto* sizeLabel = new QLabel(QStringLiteral("Размер шрифта"), homographPage);
    FontSizeComboBox = new QComboBox(homographPage);
    FontSizeComboBox->setObjectName(QStringLiteral("FontSizeComboBox"));
    sizeLabel->setBuddy(FontSizeComboBox);
    right->addWidget(sizeLabel, row, 0);
    right->addWidget(FontSizeComboBox, row++, 1, Qt::AlignLeft);
    connect(FontSizeComboBox, &QComboBox::activated, this, &TForm2::FontSizeComboBoxCloseUp);

    OpenFileCheckBox = makeCheck(homographPage, "OpenFileCheckBox",
                                 QStringLiteral("Открывать\nфайлы в папке \nпрограммы"), true);
    right->addWidget(OpenFileCheckBox, row++, 0, 1, 2);
    AutoloadLastFileCheckBox = makeCheck(homographPage, "AutoloadLastFileCheckBox",
                                         QStringLiteral("Автозагрузка открытого файла"), false);
    right->addWidget(AutoloadLastFileCheckBox, row++, 0, 1, 2);
    AutoSaveOmoCheckBox = makeCheck(homographPage, "AutoSaveOmoCheckBox",
                                    QStringLiteral("Автозагрузка/автосохранение файлов omo"), false);
    right->addWidget(AutoSaveOmoCheckBox, row++, 0, 1, 2);
    ReopenFileName = new QLabel(homographPage);
    ReopenFileName->setObjectName(QStringLiteral("ReopenFileName"));
    ReopenFileName->hide();
    right->setRowStretch(row, 1);
    hLayout->addLayout(right, 1);
    PageControl->addTab(homographPage, QStringLiteral("Homograph"));

    // Page "WAV MP3".
    auto* audioPage = new QWidget;
    auto* aLayout = new QVBoxLayout(audioPage);
    auto* formatRow = new QHBoxLayout;
    auto* formatLabel = new QLabel(QStringLiteral("Частота дискретизации WAV"), audioPage);
    CBStreamFormattype = makeList(audioPage, "CBStreamFormattype", streamFormats(), -1);
    CBStreamFormattype->setPlaceholderText(QStringLiteral("по умолчанию TTS"));
    CBStreamFormattype->setEnabled(false);
    formatLabel->setBuddy(CBStreamFormattype);
    formatRow->addWidget(formatLabel);
    formatRow->addWidget(CBStreamFormattype, 1);
    aLayout->addLayout(formatRow);

    SpliteWaveCheckBox =
        makeCheck(audioPage, "SpliteWaveCheckBox", QStringLiteral("Разделить аудиофайл на части"), true);
    aLayout->addWidget(SpliteWaveCheckBox);
    auto* durationRow = new QHBoxLayout;
    auto* durationLabel = new QLabel(QStringLiteral("длительностью звучания около"), audioPage);
    WavDurationSpinEdit =
        makeSpin(audioPage, "WavDurationSpinEdit", 5, 60, 1, keys::DefaultWavDurationMinutes);
    durationLabel->setBuddy(WavDurationSpinEdit);
    durationRow->addWidget(durationLabel);
    durationRow->addWidget(WavDurationSpinEdit);
    durationRow->addWidget(new QLabel(QStringLiteral("минут"), audioPage));
    durationRow->addStretch(1);
    aLayout->addLayout(durationRow);

    auto* mp3Group = new QGroupBox(audioPage);
    mp3Group->setObjectName(QStringLiteral("MP3GroupBox"));
    auto* mLayout = new QGridLayout(mp3Group);
    CheckBoxMP3 = makeCheck(mp3Group, "CheckBoxMP3", QStringLiteral("Использовать настройки MP3:"), false);
    mLayout->addWidget(CheckBoxMP3, 0, 0, 1, 4);
    auto addLabelled = [&](int r, int c, const QString& text, QWidget* w) {
        auto* l = new QLabel(text, mp3Group);
        l->setBuddy(w);
        mLayout->addWidget(l, r, c);
        mLayout->addWidget(w, r, c + 1);
    };
    QStringList rates, bitrates;
    for (int hz : SampleRatesHz)
        rates << QStringLiteral("%1 Hz").arg(hz);
    for (int kbps : BitratesKbps)
        bitrates << QStringLiteral("%1 kbps").arg(kbps);
    CBoxSampleRate = makeList(mp3Group, "CBoxSampleRate", rates, keys::DefaultMp3SampleRate);
    CBoxChannels =
        makeList(mp3Group, "CBoxChannels",
                 {QStringLiteral("Mono  "), QStringLiteral("Stereo  "), QStringLiteral("Joint Stereo  ")},
                 keys::DefaultMp3Channels);
    CBoxMode = makeList(mp3Group, "CBoxMode", mp3Modes(), keys::DefaultMp3Mode);
    CBoxBitrate = makeList(mp3Group, "CBoxBitrate", bitrates, keys::DefaultMp3Bitrate);
    CBoxBitrateMax = makeList(mp3Group, "CBoxBitrateMax", bitrates, keys::DefaultMp3BitrateMax);
    CBoxQuality = makeList(mp3Group, "CBoxQuality", mp3Qualities(), keys::DefaultMp3Quality);
    TkBarVBRQuality = new QSlider(Qt::Horizontal, mp3Group);
    TkBarVBRQuality->setObjectName(QStringLiteral("TkBarVBRQuality"));
    TkBarVBRQuality->setRange(0, 9);
    TkBarVBRQuality->setPageStep(1);
    TkBarVBRQuality->setTickPosition(QSlider::TicksBelow);
    TkBarVBRQuality->setValue(keys::DefaultMp3VbrQuality);
    LabelVrbQ = new QLabel(mp3Group);
    LabelVrbQ->setObjectName(QStringLiteral("LabelVrbQ"));
    addLabelled(1, 0, QStringLiteral("Частота дискретизации"), CBoxSampleRate);
    addLabelled(1, 2, QStringLiteral("Количество каналов"), CBoxChannels);
    addLabelled(2, 0, QStringLiteral("Режим кодирования"), CBoxMode);
    addLabelled(2, 2, QStringLiteral("Выбор алгоритма\nкачества"), CBoxQuality);
    addLabelled(3, 0, QStringLiteral("Битрейт CBR\n(постоянный)"), CBoxBitrate);
    addLabelled(3, 2, QStringLiteral("Битрейт VBR\n(максимальный)"), CBoxBitrateMax);
    auto* vbrLabel = new QLabel(QStringLiteral("Качество VBR (0-макс, 9-мин.)"), mp3Group);
    vbrLabel->setBuddy(TkBarVBRQuality);
    mLayout->addWidget(vbrLabel, 4, 0);
    mLayout->addWidget(TkBarVBRQuality, 4, 1, 1, 2);
    mLayout->addWidget(LabelVrbQ, 4, 3);
    CheckBoxSaveWAV = makeCheck(mp3Group, "CheckBoxSaveWAV",
                                QStringLiteral(" Сохранять исходный файл WAV при создании MP3"), false);
    mLayout->addWidget(CheckBoxSaveWAV, 5, 0, 1, 4);
    aLayout->addWidget(mp3Group);
    aLayout->addStretch(1);
    PageControl->addTab(audioPage, QStringLiteral("WAV MP3"));

    connect(TkBarVBRQuality, &QSlider::valueChanged, this, &TForm2::TkBarVBRQualityChange);
    connect(CBoxSampleRate, &QComboBox::activated, this, [this] { CBoxSampleRateClick(); });
    connect(CBoxBitrate, &QComboBox::activated, this, [this] { CBoxBitrateClick(); });
    connect(CBoxBitrateMax, &QComboBox::activated, this, [this] { CBoxBitrateMaxClick(); });

    // Page "TTS".
    auto* ttsPage = new QWidget;
    auto* tLayout = new QGridLayout(ttsPage);
    TTSReadBufferSpinEdit =
        makeSpin(ttsPage, "TTSReadBufferSpinEdit", 50, 500, 50, keys::DefaultReadBufferKb);
    TTSPauseSpinEdit = makeSpin(ttsPage, "TTSPauseSpinEdit", 0, 1200, 50, keys::DefaultParagraphPauseMs);
    auto* bufLabel = new QLabel(QStringLiteral("Буфер чтения\n(килобайт)"), ttsPage);
    bufLabel->setBuddy(TTSReadBufferSpinEdit);
    auto* pauseLabel = new QLabel(QStringLiteral("Пауза между\nабзацами (мс)"), ttsPage);
    pauseLabel->setBuddy(TTSPauseSpinEdit);
    tLayout->addWidget(bufLabel, 0, 0);
    tLayout->addWidget(TTSReadBufferSpinEdit, 0, 1, Qt::AlignLeft);
    tLayout->addWidget(pauseLabel, 1, 0);
    tLayout->addWidget(TTSPauseSpinEdit, 1, 1, Qt::AlignLeft);
    tLayout->setRowStretch(2, 1);
    tLayout->setColumnStretch(2, 1);
    PageControl->addTab(ttsPage, QStringLiteral("TTS"));

    // Bottom band.
    auto* buttons = new QHBoxLayout;
    OkBitBtn = new QPushButton(QStringLiteral("OK"), this);
    OkBitBtn->setObjectName(QStringLiteral("OkBitBtn"));
    OkBitBtn->setDefault(true);
    CancelBitBtn = new QPushButton(QStringLiteral("Отмена"), this);
    CancelBitBtn->setObjectName(QStringLiteral("CancelBitBtn"));
    DefaultBitBtn = new QPushButton(QStringLiteral("Сброс"), this);
    DefaultBitBtn->setObjectName(QStringLiteral("DefaultBitBtn"));
    buttons->addStretch(1);
    buttons->addWidget(OkBitBtn);
    buttons->addWidget(CancelBitBtn);
    buttons->addWidget(DefaultBitBtn);
    top->addLayout(buttons);
    connect(OkBitBtn, &QPushButton::clicked, this, &TForm2::OkBitBtnClick);
    connect(CancelBitBtn, &QPushButton::clicked, this, &TForm2::CancelBitBtnClick);
    connect(DefaultBitBtn, &QPushButton::clicked, this, &TForm2::DefaultBitBtnClick);
}

QFont TForm2::defaultTextFont() {
    QFont font = QApplication::font();
    if (QFontDatabase::families().contains(QStringLiteral("PT Sans")))
        font.setFamily(QStringLiteral("PT Sans"));
    return font;
}

QList<int> TForm2::fontSizesFor(const QFont& font) {
    const QString family = font.family();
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
    const int defaultPt = gridFont.pointSize() > 0 ? gridFont.pointSize() : 10;
    gridFont.setPointSize(defaultPt + 1);
    if (m_grid)
        m_grid->setFont(gridFont);
    FontSizeComboBox->clear();
    for (int size : fontSizesFor(m_grid ? m_grid->font() : gridFont))
        FontSizeComboBox->addItem(QString::number(size));
    FontSizeComboBox->setCurrentIndex(-1);
    fillDictionaryFiles();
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
    auto key = [](std::string_view k) { return QString::fromUtf8(k.data(), static_cast<int>(k.size())); };
    m_settings.addText(LabeledEdit1);
    m_settings.addText(PLSDirectoryEdit);
    m_settings.addStrings(
        key(keys::ActiveDictionaryList), [this] { return List2; },
        [this](const QStringList& l) { List2 = l; });
    m_settings.addColor(
        key(keys::BackgroundColor), [this] { return ColorButton1->buttonColor(); },
        [this](const QColor& c) { ColorButton1->setButtonColor(c); });
    m_settings.addItemIndex(FontSizeComboBox);
    m_settings.addInt(
        key(keys::FontSize), [this] { return m_fontSizeTag; },
        [this](int v) { m_fontSizeTag = v < 0 ? 0 : v; });
    m_settings.addChecked(OpenFileCheckBox);
    m_settings.addChecked(AutoloadLastFileCheckBox);
    m_settings.addCaption(ReopenFileName);
    m_settings.addChecked(AutoSaveOmoCheckBox);
    m_settings.addItemIndex(CBStreamFormattype);
    m_settings.addChecked(SpliteWaveCheckBox);
    m_settings.addValue(WavDurationSpinEdit);
    m_settings.addChecked(CheckBoxMP3);
    m_settings.addItemIndex(CBoxSampleRate);
    m_settings.addItemIndex(CBoxChannels);
    m_settings.addItemIndex(CBoxMode);
    m_settings.addItemIndex(CBoxBitrate);
    m_settings.addItemIndex(CBoxBitrateMax);
    m_settings.addPosition(TkBarVBRQuality);
    m_settings.addItemIndex(CBoxQuality);
    m_settings.addValue(TTSReadBufferSpinEdit);
    m_settings.addValue(TTSPauseSpinEdit);
}

void TForm2::fillDictionaryFiles() {
    const QString current = FileListBox1->currentItem() ? FileListBox1->currentItem()->text() : QString();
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
    if (m_chooser)
        List2 = m_chooser->activeList();
    if (CBStreamFormattype->currentIndex() >= 0 && CheckBoxMP3->isChecked())
        emit encoderConfigRequested();
    emit readingSettingsAccepted(readBufferChars(), paragraphPause());
    emit appearanceApplied();
    QDialog::accept();
}

void TForm2::CancelBitBtnClick() {
    List2 = m_shownList2;
    if (m_chooser)
        m_chooser->setActiveList(m_shownList2);
    PLSDirectoryEdit->setText(m_shownFolder);
    if (m_grid)
        m_grid->update();
    CheckBoxMP3->setChecked(false);
    QDialog::reject();
}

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
    if (m_chooser)
        m_chooser->setActiveList(List2);
}

void TForm2::PLSDirectoryEditAcceptDirectory(const QString& folder) {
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

QString TForm2::browseFolder() {
    return QFileDialog::getExistingDirectory(this, m_folderDialogTitle, PLSDirectoryEdit->text());
}

void TForm2::TkBarVBRQualityChange(int position) {
    LabelVrbQ->setText(QString::number(position));
}

void TForm2::validateBitrate(QComboBox* list) {
    const int rateIndex = CBoxSampleRate->currentIndex();
    const int bitrateIndex = list->currentIndex();
    if (rateIndex < 0 || bitrateIndex < 0)
        return;
    const int version = SampleRatesHz[rateIndex] >= 32000 ? 1 : 0;
    const int kbps = BitratesKbps[bitrateIndex];
    if (validBitrate(version, kbps) != kbps)
        list->setCurrentIndex(Bitrate128Index);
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
    return TTSReadBufferSpinEdit->value() * 1024;
}

int TForm2::paragraphPause() const {
    return TTSPauseSpinEdit->value();
}

QString TForm2::dictionaryFileName() const {
    return LabeledEdit1->text();
}

} // namespace akc::gui

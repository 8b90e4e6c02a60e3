// SettingsDialog: building the dialog, one function per band and per tab.
#include "core/audio/encoder_config.h"
#include "dialogs/settings_dialog.h"

#include "core/recording/parallel_synthesis.h"
#include "core/settings/settings_keys.h"
#include "widgets/color_button.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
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

// Builds 9 rates × 2 sample sizes × 2 channel layouts = 36 items. The nesting order fixes each
// row: rate index × 4, plus 2 for 16 bit, plus 1 for stereo. "22" has rate index 4, so its 16-bit
// mono entry is row 4 × 4 + 2 + 0 = 18. Adding a rate anywhere but at the end shifts the rows
// after it. The two leading spaces are part of the item text.
QStringList streamFormats() {
    QStringList items;
    for (const char* rate : {"8", "11", "12", "16", "22", "24", "32", "44", "48"})
        for (const char* bits : {"8", "16"})
            for (const char* channels : {"Mono", "Stereo"})
                items << QStringLiteral("  SAFT%1kHz%2Bit%3")
                             .arg(QLatin1String(rate), QLatin1String(bits), QLatin1String(channels));
    return items;
}

// Row n of the returned list is entry n of speech::EncoderModes, so a combo box index can serve as
// an index into that table. Reordering the table changes what a given row means.
QStringList mp3Modes() {
    QStringList items;
    // The text is passed with its explicit length, so it needs no terminating zero.
    for (const auto& mode : speech::EncoderModes)
        items << QString::fromUtf8(mode.text.data(), qsizetype(mode.text.size()));
    return items;
}

// Keeps the order of speech::QualityItems, so row and table index agree here as well.
QStringList mp3Qualities() {
    QStringList items;
    for (std::string_view item : speech::QualityItems)
        items << QString::fromUtf8(item.data(), qsizetype(item.size()));
    return items;
}

// Creates a spin box that is complete before anyone connects to it, so its starting value triggers
// no handler. A starting value outside min..max is silently clamped to the nearer end.
QSpinBox* makeSpin(QWidget* parent, const char* name, int min, int max, int step, int value) {
    auto* s = new QSpinBox(parent);
    s->setObjectName(QLatin1String(name));
    // The range has to come before the value: a new QSpinBox accepts only 0 to 99, so a value of
    // 500 set first would be cut to 99 and stay there after the range was widened.
    s->setRange(min, max);
    s->setSingleStep(step);
    s->setValue(value);
    return s;
}

// Index -1 leaves the list with nothing selected; an index past the last item has the same effect,
// so the default indexes passed in must fit their item lists.
QComboBox* makeList(QWidget* parent, const char* name, const QStringList& items, int index) {
    auto* c = new QComboBox(parent);
    c->setObjectName(QLatin1String(name));
    c->addItems(items);
    // Set after the items are added, because no row can be selected in an empty list. It also
    // overrides the first row, which Qt may select by itself when items arrive.
    c->setCurrentIndex(index);
    return c;
}

// The state is set before the caller can connect to the box, so toggled handlers do not see the
// initial value. Whatever depends on the box must therefore start out matching it.
QCheckBox* makeCheck(QWidget* parent, const char* name, const QString& text, bool checked) {
    auto* c = new QCheckBox(text, parent);
    c->setObjectName(QLatin1String(name));
    c->setChecked(checked);
    return c;
}

} // namespace

// Creates the bands from top to bottom: dictionary name, tabs, buttons. The public control
// pointers stay null until the builder that owns them has run, so code that reads the controls has
// to wait until this function is done. Tab positions follow the addTab calls: Homograph 0, WAV MP3
// 1, TTS 2.
void SettingsDialog::buildUi() {
    auto* top = new QVBoxLayout(this);
    buildDictionaryBand(top);
    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("pageControl"));
    // Stretch 1 gives the tabs the extra height when the dialog grows; the two bands keep their
    // natural size.
    top->addWidget(PageControl, 1);
    // The builders return pages without a parent; addTab hands each one to the tab widget, which
    // then deletes it with the dialog.
    PageControl->addTab(buildHomographTab(), QStringLiteral("Homograph"));
    PageControl->addTab(buildAudioTab(), QStringLiteral("WAV MP3"));
    PageControl->addTab(buildTtsTab(), QStringLiteral("TTS"));
    buildButtons(top);
}

// The top band: the dictionary file name.
void SettingsDialog::buildDictionaryBand(QVBoxLayout* top) {
    auto* dictRow = new QHBoxLayout;
    auto* dictLabel = new QLabel(QStringLiteral("Список омографов: "), this);
    dictionaryFileEdit = new QLineEdit(
        QString::fromUtf8(keys::DefaultDictionaryFile.data(), keys::DefaultDictionaryFile.size()), this);
    dictionaryFileEdit->setObjectName(QStringLiteral("dictionaryFileEdit"));
    // Read-only blocks typing only; setText from code still changes the name shown.
    dictionaryFileEdit->setReadOnly(true);
    dictLabel->setBuddy(dictionaryFileEdit);
    dictRow->addWidget(dictLabel);
    dictRow->addWidget(dictionaryFileEdit, 1);
    top->addLayout(dictRow);
}

// Lays out the dictionary list on the left and a two-column grid on the right. The counter row
// advances in the last call that fills a grid row, so a label and its control share one row. The
// rows run: context words 0, PLS folder 1, colour 2, font size 3, check boxes 4 to 6.
QWidget* SettingsDialog::buildHomographTab() {
    auto* homographPage = new QWidget;
    auto* hLayout = new QHBoxLayout(homographPage);
    dictionaryFileList = new QListWidget(homographPage);
    dictionaryFileList->setObjectName(QStringLiteral("dictionaryFileList"));
    dictionaryFileList->setMinimumWidth(180);
    hLayout->addWidget(dictionaryFileList);
    // Both signals are needed: itemClicked catches a click on the row that is already current,
    // currentRowChanged catches keyboard moves and changes made by code. A click on another row
    // raises both, so the handler runs twice and must tolerate being repeated for the same row.
    connect(dictionaryFileList, &QListWidget::itemClicked, this, [this] { dictionaryFileListClick(); });
    connect(dictionaryFileList, &QListWidget::currentRowChanged, this, [this] { dictionaryFileListClick(); });

    auto* right = new QGridLayout;
    int row = 0;
    auto* contextLabel =
        new QLabel(QStringLiteral("Число слов во\nфразе до и \nпосле омографа"), homographPage);
    contextWordsSpinEdit = makeSpin(homographPage, "contextWordsSpinEdit", 1, 4, 1, 3);
    contextLabel->setBuddy(contextWordsSpinEdit);
    right->addWidget(contextLabel, row, 0);
    right->addWidget(contextWordsSpinEdit, row++, 1, Qt::AlignLeft);

    auto* plsLabel = new QLabel(QStringLiteral("Словари PLS:"), homographPage);
    // Must run before the setBuddy call, since it is what creates PLSDirectoryEdit. The returned
    // layout has no owner until addLayout takes it.
    QHBoxLayout* plsRow = buildPlsFolderRow(homographPage);
    plsLabel->setBuddy(PLSDirectoryEdit);
    right->addWidget(plsLabel, row, 0);
    right->addLayout(plsRow, row++, 1);

    backgroundColorButton = new ColorButton(QStringLiteral("Цвет фона "), homographPage);
    backgroundColorButton->setObjectName(QStringLiteral("backgroundColorButton"));
    backgroundColorButton->setButtonColor(Qt::white);
    right->addWidget(backgroundColorButton, row++, 0, 1, 2, Qt::AlignLeft);

    auto* sizeLabel = new QLabel(QStringLiteral("Размер шрифта"), homographPage);
    // Left without items here, so no size can be read from it until it has been filled.
    FontSizeComboBox = new QComboBox(homographPage);
    FontSizeComboBox->setObjectName(QStringLiteral("FontSizeComboBox"));
    sizeLabel->setBuddy(FontSizeComboBox);
    right->addWidget(sizeLabel, row, 0);
    right->addWidget(FontSizeComboBox, row++, 1, Qt::AlignLeft);
    // activated comes only from a choice by the user, including choosing the current item again.
    // Filling the list or setting its index from code does not run the handler.
    connect(FontSizeComboBox, &QComboBox::activated, this, &SettingsDialog::FontSizeComboBoxCloseUp);

    OpenFileCheckBox = makeCheck(homographPage, "OpenFileCheckBox",
                                 QStringLiteral("Открывать\nфайлы в папке \nпрограммы"), true);
    right->addWidget(OpenFileCheckBox, row++, 0, 1, 2);
    AutoloadLastFileCheckBox = makeCheck(homographPage, "AutoloadLastFileCheckBox",
                                         QStringLiteral("Автозагрузка открытого файла"), false);
    right->addWidget(AutoloadLastFileCheckBox, row++, 0, 1, 2);
    AutoSaveOmoCheckBox = makeCheck(homographPage, "AutoSaveOmoCheckBox",
                                    QStringLiteral("Автозагрузка/автосохранение файлов omo"), false);
    right->addWidget(AutoSaveOmoCheckBox, row++, 0, 1, 2);
    // row is 7 by now, an empty row below the last check box. Giving it the stretch keeps the
    // controls together at the top of a tall page.
    right->setRowStretch(row, 1);
    hLayout->addLayout(right, 1);
    return homographPage;
}

// The PLS dictionaries' folder: the field and its "..." button.
QHBoxLayout* SettingsDialog::buildPlsFolderRow(QWidget* page) {
    auto* plsRow = new QHBoxLayout;
    PLSDirectoryEdit = new QLineEdit(page);
    PLSDirectoryEdit->setObjectName(QStringLiteral("PLSDirectoryEdit"));
    PLSDirectoryButton = new QToolButton(page);
    PLSDirectoryButton->setObjectName(QStringLiteral("PLSDirectoryButton"));
    PLSDirectoryButton->setText(QStringLiteral("..."));
    PLSDirectoryButton->setToolTip(QStringLiteral("Укажите папку со словарями"));
    plsRow->addWidget(PLSDirectoryEdit, 1);
    plsRow->addWidget(PLSDirectoryButton);
    // The order matters: the button handler runs before the folder dialog opens, and the accept
    // handler runs after the field already shows the new folder. The field gets the platform's
    // separators (on Windows C:/Dict is shown with a backslash), while the accept handler receives
    // the path exactly as browseFolder returned it. An empty result leaves the field alone and
    // skips the accept handler.
    connect(PLSDirectoryButton, &QToolButton::clicked, this, [this] {
        PLSDirectoryEditButtonClick();
        const QString folder = browseFolder();
        if (!folder.isEmpty()) {
            PLSDirectoryEdit->setText(QDir::toNativeSeparators(folder));
            PLSDirectoryEditAcceptDirectory(folder);
        }
    });
    return plsRow;
}

// Stacks the WAV format, output format, splitting, duration and MP3 rows, then connects the MP3
// controls. Those controls are created by buildMp3Group, so the connections have to stay below
// that call.
QWidget* SettingsDialog::buildAudioTab() {
    auto* audioPage = new QWidget;
    auto* aLayout = new QVBoxLayout(audioPage);
    auto* formatRow = new QHBoxLayout;
    auto* formatLabel = new QLabel(QStringLiteral("Частота дискретизации WAV"), audioPage);
    CBStreamFormattype = makeList(audioPage, "CBStreamFormattype", streamFormats(), -1);
    // Shown only while the index is -1, which is how "no format chosen" looks to the user. Code
    // reading this list has to handle -1.
    CBStreamFormattype->setPlaceholderText(QStringLiteral("по умолчанию TTS"));
    CBStreamFormattype->setEnabled(false);
    formatLabel->setBuddy(CBStreamFormattype);
    formatRow->addWidget(formatLabel);
    formatRow->addWidget(CBStreamFormattype, 1);
    aLayout->addLayout(formatRow);

    aLayout->addLayout(buildFormatRow(audioPage));
    splitWaveCheckBox =
        makeCheck(audioPage, "splitWaveCheckBox", QStringLiteral("Разделить аудиофайл на части"), true);
    ChaptersCheckBox = makeCheck(audioPage, "ChaptersCheckBox", QStringLiteral("по главам"), false);
    ChaptersCheckBox->setToolTip(QStringLiteral("По файлу на главу книги вместо частей по времени"));
    auto* splitRow = new QHBoxLayout;
    splitRow->addWidget(splitWaveCheckBox);
    splitRow->addWidget(ChaptersCheckBox);
    splitRow->addStretch(1);
    aLayout->addLayout(splitRow);
    // toggled fires only on a change, so the two boxes must start in step: splitting is on and the
    // chapter box enabled. Starting with splitting off would need an explicit setEnabled(false).
    // Disabling the chapter box does not clear its check mark, so its state means something only
    // together with splitWaveCheckBox.
    connect(splitWaveCheckBox, &QCheckBox::toggled, ChaptersCheckBox, &QWidget::setEnabled);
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

    auto* mp3Group = buildMp3Group(audioPage);
    aLayout->addWidget(mp3Group);
    aLayout->addStretch(1);

    // valueChanged also fires when code moves the slider, unlike activated on the lists below.
    // Setting the value it already has raises nothing, and the default was set before this
    // connection, so the handler has not yet run for it.
    connect(vbrQualitySlider, &QSlider::valueChanged, this, &SettingsDialog::vbrQualitySliderChange);
    connect(CBoxSampleRate, &QComboBox::activated, this, [this] { CBoxSampleRateClick(); });
    connect(CBoxBitrate, &QComboBox::activated, this, [this] { CBoxBitrateClick(); });
    connect(CBoxBitrateMax, &QComboBox::activated, this, [this] { CBoxBitrateMaxClick(); });
    return audioPage;
}

// What a recording writes: WAV, MP3 or one M4B audiobook, and the M4B's bitrate.
QHBoxLayout* SettingsDialog::buildFormatRow(QWidget* audioPage) {
    auto* row = new QHBoxLayout;
    auto* label = new QLabel(QStringLiteral("Формат аудиофайла"), audioPage);
    // The rows are WAV 0, MP3 1, M4B 2; any code that works with the index depends on this order.
    AudioFormatComboBox = makeList(audioPage, "AudioFormatComboBox",
                                   {QStringLiteral("WAV"), QStringLiteral("MP3"), QStringLiteral("M4B")}, 0);
    label->setBuddy(AudioFormatComboBox);
    auto* kbpsLabel = new QLabel(QStringLiteral("Битрейт M4B (кбит/с)"), audioPage);
    // The step of 8 applies to the arrows only, giving 32, 40, 48 and so on up to 128. A typed
    // value such as 50 is accepted as it is.
    M4bBitrateSpinEdit = makeSpin(audioPage, "M4bBitrateSpinEdit", 32, 128, 8, keys::DefaultM4bKbps);
    kbpsLabel->setBuddy(M4bBitrateSpinEdit);
    row->addWidget(label);
    row->addWidget(AudioFormatComboBox);
    row->addSpacing(12);
    row->addWidget(kbpsLabel);
    row->addWidget(M4bBitrateSpinEdit);
    // More lines spoken at once use more of the machine's cores.
    auto* jobsLabel = new QLabel(QStringLiteral("Озвучивать строк одновременно"), audioPage);
    RecordingJobsSpinEdit = makeSpin(audioPage, "RecordingJobsSpinEdit", 0, speech::kMaxSynthesisJobs, 1, 0);
    // Qt shows this text in place of the number when the box is at its minimum. value() still
    // returns 0 then, so 0 is the marker for "by number of cores", and raising the minimum would
    // attach the text to a real job count.
    RecordingJobsSpinEdit->setSpecialValueText(QStringLiteral("по числу ядер"));
    jobsLabel->setBuddy(RecordingJobsSpinEdit);
    row->addSpacing(12);
    row->addWidget(jobsLabel);
    row->addWidget(RecordingJobsSpinEdit);
    row->addStretch(1);
    return row;
}

// The MP3 encoder's settings on the audio tab.
QGroupBox* SettingsDialog::buildMp3Group(QWidget* audioPage) {
    auto* mp3Group = new QGroupBox(audioPage);
    mp3Group->setObjectName(QStringLiteral("MP3GroupBox"));
    auto* mLayout = new QGridLayout(mp3Group);
    mp3CheckBox = makeCheck(mp3Group, "mp3CheckBox", QStringLiteral("Использовать настройки MP3:"), false);
    mLayout->addWidget(mp3CheckBox, 0, 0, 1, 4);
    // Puts a label in column c and its control in c + 1, so calls with c = 0 and c = 2 fill the
    // four columns of a row. The label's buddy link ties it to the control for accessibility
    // tools.
    auto addLabelled = [&](int r, int c, const QString& text, QWidget* w) {
        auto* l = new QLabel(text, mp3Group);
        l->setBuddy(w);
        mLayout->addWidget(l, r, c);
        mLayout->addWidget(w, r, c + 1);
    };
    // The bitrates list fills both the constant and the maximum bitrate boxes, so equal indexes in
    // the two mean the same bitrate.
    QStringList rates, bitrates, channels;
    for (std::string_view item : speech::SampleRateItems)
        rates << QString::fromUtf8(item.data(), qsizetype(item.size()));
    for (std::string_view item : speech::BitrateItems)
        bitrates << QString::fromUtf8(item.data(), qsizetype(item.size()));
    for (std::string_view item : speech::ChannelItems)
        channels << QString::fromUtf8(item.data(), qsizetype(item.size()));
    CBoxSampleRate = makeList(mp3Group, "CBoxSampleRate", rates, keys::DefaultMp3SampleRate);
    CBoxChannels = makeList(mp3Group, "CBoxChannels", channels, keys::DefaultMp3Channels);
    CBoxMode = makeList(mp3Group, "CBoxMode", mp3Modes(), keys::DefaultMp3Mode);
    CBoxBitrate = makeList(mp3Group, "CBoxBitrate", bitrates, keys::DefaultMp3Bitrate);
    CBoxBitrateMax = makeList(mp3Group, "CBoxBitrateMax", bitrates, keys::DefaultMp3BitrateMax);
    CBoxQuality = makeList(mp3Group, "CBoxQuality", mp3Qualities(), keys::DefaultMp3Quality);
    vbrQualitySlider = new QSlider(Qt::Horizontal, mp3Group);
    vbrQualitySlider->setObjectName(QStringLiteral("vbrQualitySlider"));
    vbrQualitySlider->setRange(0, 9);
    // The default page step of 10 would jump across the whole 0 to 9 range; 1 makes Page Up, Page
    // Down and clicks in the groove move by one position.
    vbrQualitySlider->setPageStep(1);
    vbrQualitySlider->setTickPosition(QSlider::TicksBelow);
    vbrQualitySlider->setValue(keys::DefaultMp3VbrQuality);
    // Created without text; it takes the last column of the slider's row, beside the slider that
    // spans columns 1 and 2.
    LabelVrbQ = new QLabel(mp3Group);
    LabelVrbQ->setObjectName(QStringLiteral("LabelVrbQ"));
    addLabelled(1, 0, QStringLiteral("Частота дискретизации"), CBoxSampleRate);
    addLabelled(1, 2, QStringLiteral("Количество каналов"), CBoxChannels);
    addLabelled(2, 0, QStringLiteral("Режим кодирования"), CBoxMode);
    addLabelled(2, 2, QStringLiteral("Выбор алгоритма\nкачества"), CBoxQuality);
    addLabelled(3, 0, QStringLiteral("Битрейт CBR\n(постоянный)"), CBoxBitrate);
    addLabelled(3, 2, QStringLiteral("Битрейт VBR\n(максимальный)"), CBoxBitrateMax);
    auto* vbrLabel = new QLabel(QStringLiteral("Качество VBR (0-макс, 9-мин.)"), mp3Group);
    vbrLabel->setBuddy(vbrQualitySlider);
    mLayout->addWidget(vbrLabel, 4, 0);
    mLayout->addWidget(vbrQualitySlider, 4, 1, 1, 2);
    mLayout->addWidget(LabelVrbQ, 4, 3);
    CheckBoxSaveWAV = makeCheck(mp3Group, "CheckBoxSaveWAV",
                                QStringLiteral(" Сохранять исходный файл WAV при создании MP3"), false);
    mLayout->addWidget(CheckBoxSaveWAV, 5, 0, 1, 4);
    return mp3Group;
}

// Two labelled spin boxes in the top left corner. The empty row 2 and column 2 take all the
// stretch, so the boxes do not spread over the page.
QWidget* SettingsDialog::buildTtsTab() {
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
    return ttsPage;
}

// The bottom band: OK, Отмена, Сброс.
void SettingsDialog::buildButtons(QVBoxLayout* top) {
    auto* buttons = new QHBoxLayout;
    okButton = new QPushButton(QStringLiteral("OK"), this);
    okButton->setObjectName(QStringLiteral("okButton"));
    // Enter presses OK unless another push button has the focus: push buttons in a QDialog are
    // auto-default, so with the focus on one of the others Enter presses that one.
    okButton->setDefault(true);
    cancelButton = new QPushButton(QStringLiteral("Отмена"), this);
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    defaultButton = new QPushButton(QStringLiteral("Сброс"), this);
    defaultButton->setObjectName(QStringLiteral("defaultButton"));
    // The stretch comes first and pushes the three buttons to the right edge.
    buttons->addStretch(1);
    buttons->addWidget(okButton);
    buttons->addWidget(cancelButton);
    buttons->addWidget(defaultButton);
    top->addLayout(buttons);
    // The clicks go straight to the handlers, with no accept or reject connected here, so closing
    // the dialog is up to the handlers.
    connect(okButton, &QPushButton::clicked, this, &SettingsDialog::okButtonClick);
    connect(cancelButton, &QPushButton::clicked, this, &SettingsDialog::cancelButtonClick);
    connect(defaultButton, &QPushButton::clicked, this, &SettingsDialog::defaultButtonClick);
}

} // namespace akc::gui

// TForm1: creation of the widgets and the layout of the main window.
#include "tform1.h"

#include "dialogs/about_box.h"
#include "dialogs/find_dialog.h"
#include "dialogs/replace_dialog.h"
#include "dialogs/tform2.h"
#include "dialogs/tform4.h"
#include "settings/form_settings.h"
#include "widgets/db_navigator.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Gives a new widget its object name and returns the same pointer with its own type, so creating,
// naming and assigning to a typed member fit in one expression. W has to derive from QObject, and
// the names must be Latin-1.
template <class W> W* named(W* w, const char* name) {
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

const QString kViewTextHint = QStringLiteral("Выделить с начала текста до курсора <Ctrl-Shift-Home>\n"
                                             "Выделить от курсора до конца текста<Ctrl-Shift-End>");

} // namespace

// The order of the steps matters. Widgets exist before anything that refers to them, and signals
// are connected once widgets, actions, menus and dialogs have been made. Stored settings come
// last, so a value they change in a connected widget also reaches its slot.
TForm1::TForm1(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Акцентум"));
    resize(1004, 481);
    createWidgets();
    createActions();
    createMenus();
    createContextMenus();
    createDialogs();
    connectSignals();
    createHomographParts();
    disableUnbuiltCommands();
    FormCreate();
    restoreStoredSettings();
}

// Runs while the child widgets still exist: Qt deletes them in the base class destructors, after
// this body and after the members of this class are gone. A slot called from the application
// object at that point would work on a half-destroyed window, hence the disconnect before anything
// else.
TForm1::~TForm1() {
    // Focus moves while the widgets go away; this window no longer listens.
    disconnect(qApp, nullptr, this, nullptr);
    // The flag keeps the shutdown work from running again when FormDestroy has already been done
    // by the time the window is deleted.
    if (!m_destroyed)
        FormDestroy();
}

// Stacks the top strip over the tabs. Each create function fills members that later ones use as
// parents, so the calls can't be swapped freely; the order of the two page calls also fixes the
// tab indexes, 0 for the document and 1 for the homographs.
void TForm1::createWidgets() {
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(2, 2, 2, 0);
    layout->setSpacing(2);
    // Must come before createTopStrip, which takes its parent from centralWidget(); until this
    // call that returns null.
    setCentralWidget(central);

    createTopStrip();
    layout->addWidget(Panel2);

    PageControl1 = named(new QTabWidget(central), "PageControl1");
    // The stretch of 1 gives the tabs all the spare height, while the strip above keeps its fixed
    // 90 pixels.
    layout->addWidget(PageControl1, 1);
    createDocumentPage();
    createHomographPage();
    createStatusBar();
}

// Builds two rows inside Panel2. Every control gets Panel2 or one of its tool bars as parent, so
// they are all deleted together with the panel.
void TForm1::createTopStrip() {
    Panel2 = named(new QWidget(centralWidget()), "Panel2");
    Panel2->setFixedHeight(90);
    auto* rows = new QVBoxLayout(Panel2);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(2);

    // First row: navigator, homograph search box, progress.
    auto* row1 = new QHBoxLayout;
    DBNavigator1 = named(new TDBNavigator(Panel2), "DBNavigator1");
    row1->addWidget(DBNavigator1);
    ComboBox1 = named(new QComboBox(Panel2), "ComboBox1");
    // Has to precede the lines below: a combo box that isn't editable returns null from both
    // lineEdit() and completer(), and those calls would crash.
    ComboBox1->setEditable(true);
    ComboBox1->setInsertPolicy(QComboBox::InsertAlphabetically);
    ComboBox1->lineEdit()->setMaxLength(50);
    // Inline completion writes the rest of the first match into the field as selected text, so
    // further typing replaces it. Case is ignored, so a lower-case start also finds a capitalised
    // entry.
    ComboBox1->completer()->setCompletionMode(QCompleter::InlineCompletion);
    ComboBox1->completer()->setCaseSensitivity(Qt::CaseInsensitive);
    ComboBox1->setToolTip(QStringLiteral("Поиск"));
    ComboBox1->setMinimumWidth(200);
    ComboBox1->setEnabled(false);
    row1->addWidget(ComboBox1);
    LinuxSearch = named(new QLineEdit(Panel2), "LinuxSearch");
    row1->addWidget(LinuxSearch);
    ProgressBar1 = named(new QProgressBar(Panel2), "ProgressBar1");
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);
    // The bar takes the spare width of the row. The label after it starts hidden, and a hidden
    // widget takes no room in a layout.
    row1->addWidget(ProgressBar1, 1);
    ProgressMeterStaticText = named(new QLabel(Panel2), "ProgressMeterStaticText");
    ProgressMeterStaticText->setVisible(false);
    row1->addWidget(ProgressMeterStaticText);
    rows->addLayout(row1);

    // Second row: voice, rate, reading tool bars, recording.
    auto* row2 = new QHBoxLayout;
    TTSLabel = named(new QLabel(QStringLiteral("TTS"), Panel2), "TTSLabel");
    row2->addWidget(TTSLabel);
    TTSVoiceComboBox = named(new QComboBox(Panel2), "TTSVoiceComboBox");
    TTSVoiceComboBox->setEditable(false);
    TTSVoiceComboBox->setMinimumWidth(220);
    row2->addWidget(TTSVoiceComboBox);
    ReinitTTSSpeedButton = named(new QToolButton(Panel2), "ReinitTTSSpeedButton");
    ReinitTTSSpeedButton->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    ReinitTTSSpeedButton->setToolTip(QStringLiteral("Перезагрузка TTS"));
    row2->addWidget(ReinitTTSSpeedButton);

    auto* rateBox = new QVBoxLayout;
    rateBox->setSpacing(0);
    VoiceRateTrackBar = named(new QSlider(Qt::Horizontal, Panel2), "VoiceRateTrackBar");
    // The scale is symmetric around 0, the starting value. The tooltip begins with that same
    // number, so a different starting value needs a different tooltip text too.
    VoiceRateTrackBar->setRange(-10, 10);
    VoiceRateTrackBar->setValue(0);
    VoiceRateTrackBar->setTickPosition(QSlider::TicksBelow);
    VoiceRateTrackBar->setToolTip(QStringLiteral("0 (Скорость чтения)"));
    VoiceRateTrackBar->setMinimumWidth(160);
    rateBox->addWidget(VoiceRateTrackBar);
    SpeedLabel = named(new QLabel(QStringLiteral("Скорость чтения"), Panel2), "SpeedLabel");
    SpeedLabel->setAlignment(Qt::AlignHCenter);
    rateBox->addWidget(SpeedLabel);
    row2->addLayout(rateBox);

    // Makes an icon button, puts it on the given bar and returns it for the member. A tool bar
    // wraps an added widget in an action, so showing or hiding such a button later has to go
    // through that action rather than the button's own setVisible.
    auto makeToolButton = [this](QToolBar* bar, const char* name, QStyle::StandardPixmap icon,
                                 const QString& hint) {
        auto* b = named(new QToolButton(bar), name);
        b->setIcon(style()->standardIcon(icon));
        b->setIconSize(QSize(32, 32));
        b->setToolTip(hint);
        bar->addWidget(b);
        return b;
    };
    ToolBar2 = named(new QToolBar(Panel2), "ToolBar2");
    ToolBar2->setIconSize(QSize(32, 32));
    ToolButtonOnTop = makeToolButton(ToolBar2, "ToolButtonOnTop", QStyle::SP_MediaSkipBackward,
                                     QStringLiteral("Читать с начала"));
    ToolButtonStop =
        makeToolButton(ToolBar2, "ToolButtonStop", QStyle::SP_MediaStop, QStringLiteral("Остановить"));
    ToolButtonStop->setEnabled(false);
    row2->addWidget(ToolBar2);
    ToolBar1 = named(new QToolBar(Panel2), "ToolBar1");
    ToolBar1->setIconSize(QSize(32, 32));
    ToolButtonPlay =
        makeToolButton(ToolBar1, "ToolButtonPlay", QStyle::SP_MediaPlay, QStringLiteral("Читать"));
    ToolButtonPause = makeToolButton(ToolBar1, "ToolButtonPause", QStyle::SP_MediaPause,
                                     QStringLiteral("Пауза/Продолжение"));
    // Checkable, so the button stays down while pressed in and one control can stand for both
    // pause and resume, as its hint says. Like Stop, it starts disabled.
    ToolButtonPause->setCheckable(true);
    ToolButtonPause->setEnabled(false);
    row2->addWidget(ToolBar1);

    SaveAudioButton = named(new QPushButton(QStringLiteral("Аудиофайл"), Panel2), "SaveAudioButton");
    SaveAudioButton->setToolTip(QStringLiteral("Создать аудиофайл"));
    row2->addWidget(SaveAudioButton);
    MP3CheckBox = named(new QCheckBox(QStringLiteral("MP3"), Panel2), "MP3CheckBox");
    MP3CheckBox->setToolTip(QStringLiteral("Преобразовывать в MP3"));
    row2->addWidget(MP3CheckBox);
    ReadWordButton = named(new QPushButton(Panel2), "ReadWordButton");
    // Created without text and hidden, so the member is a valid pointer although the row shows
    // nothing for it.
    ReadWordButton->setVisible(false);
    row2->addWidget(ReadWordButton);
    row2->addStretch(1);
    rows->addLayout(row2);
}

void TForm1::createDocumentPage() {
    FileTabSheet = named(new QWidget(PageControl1), "FileTabSheet");
    auto* layout = new QVBoxLayout(FileTabSheet);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    ViewText = named(new QPlainTextEdit(FileTabSheet), "ViewText");
    ViewText->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    ViewText->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    ViewText->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    ViewText->setToolTip(kViewTextHint);
    // With this policy a right click emits customContextMenuRequested instead of opening the
    // editor's built-in menu. The homograph grid is set up the same way.
    ViewText->setContextMenuPolicy(Qt::CustomContextMenu);
    // Two filters are needed because the editor is a scroll area: key events go to the editor
    // itself, while mouse and wheel events go to its viewport. With only one of them, half of the
    // input would bypass eventFilter.
    ViewText->installEventFilter(this);
    ViewText->viewport()->installEventFilter(this);
    layout->addWidget(ViewText, 1);

    // The question bar for replacements sits under the text and takes only the height it needs.
    // The ampersands give the first two buttons the shortcuts Alt+Д and Alt+Н; the cancel button
    // has none.
    ControlPanel = named(new QWidget(FileTabSheet), "ControlPanel");
    auto* bar = new QHBoxLayout(ControlPanel);
    bar->setContentsMargins(4, 2, 4, 2);
    StaticText1 = named(new QLabel(QStringLiteral("Заменить?"), ControlPanel), "StaticText1");
    bar->addWidget(StaticText1);
    bar->addStretch(1);
    BitBtn1 = named(new QPushButton(QStringLiteral(" &Да"), ControlPanel), "BitBtn1");
    BitBtn2 = named(new QPushButton(QStringLiteral(" &Нет"), ControlPanel), "BitBtn2");
    BitBtn3 = named(new QPushButton(QStringLiteral(" Отмена"), ControlPanel), "BitBtn3");
    bar->addWidget(BitBtn1);
    bar->addWidget(BitBtn2);
    bar->addWidget(BitBtn3);
    layout->addWidget(ControlPanel);

    PageControl1->addTab(FileTabSheet, QStringLiteral("Файл"));
}

// Places the filter panel on the left and, in a column that takes all remaining width, the grid
// above the replacement panel.
void TForm1::createHomographPage() {
    OmografTabSheet = named(new QWidget(PageControl1), "OmografTabSheet");
    auto* page = new QHBoxLayout(OmografTabSheet);
    page->setContentsMargins(0, 0, 0, 0);

    // Filter panel on the left.
    Panel4 = named(new QWidget(OmografTabSheet), "Panel4");
    auto* panel4Layout = new QVBoxLayout(Panel4);
    panel4Layout->setContentsMargins(2, 2, 2, 2);
    FilterGroupBox = named(new QGroupBox(QStringLiteral("Фильтр"), Panel4), "FilterGroupBox");
    auto* fl = new QGridLayout(FilterGroupBox);
    FilterSpinEdit = named(new QSpinBox(FilterGroupBox), "FilterSpinEdit");
    // The spin box and the slider share the range 0 to 10, so a value copied from one to the other
    // is never clamped. Change both ranges together.
    FilterSpinEdit->setRange(0, 10);
    fl->addWidget(FilterSpinEdit, 0, 0);
    FilterTrackBar = named(new QSlider(Qt::Vertical, FilterGroupBox), "FilterTrackBar");
    FilterTrackBar->setRange(0, 10);
    // A vertical slider normally has its minimum at the bottom; inverted, 0 is at the top and 10
    // at the bottom.
    FilterTrackBar->setInvertedAppearance(true);
    // Row 0, column 1, four rows high: the slider stands beside the spin box and the three radio
    // buttons in rows 0 to 3. The two push buttons below span both columns.
    fl->addWidget(FilterTrackBar, 0, 1, 4, 1);
    NoFilterRadioButton =
        named(new QRadioButton(QStringLiteral("Без фильтра"), FilterGroupBox), "NoFilterRadioButton");
    // The three buttons exclude each other because they share one parent, so exactly one filter
    // mode is chosen from the start.
    NoFilterRadioButton->setChecked(true);
    LessOrEqualRadioButton =
        named(new QRadioButton(QStringLiteral("Меньше или равно"), FilterGroupBox), "LessOrEqualRadioButton");
    GreaterOrEqualRadioButton = named(new QRadioButton(QStringLiteral("Больше или равно"), FilterGroupBox),
                                      "GreaterOrEqualRadioButton");
    fl->addWidget(NoFilterRadioButton, 1, 0);
    fl->addWidget(LessOrEqualRadioButton, 2, 0);
    fl->addWidget(GreaterOrEqualRadioButton, 3, 0);
    ApplyFilterButton =
        named(new QPushButton(QStringLiteral("Применить"), FilterGroupBox), "ApplyFilterButton");
    CancelFilterButton =
        named(new QPushButton(QStringLiteral("Отменить"), FilterGroupBox), "CancelFilterButton");
    fl->addWidget(ApplyFilterButton, 4, 0, 1, 2);
    fl->addWidget(CancelFilterButton, 5, 0, 1, 2);
    panel4Layout->addWidget(FilterGroupBox);
    panel4Layout->addStretch(1);
    page->addWidget(Panel4);

    auto* right = new QVBoxLayout;
    page->addLayout(right, 1);

    DBGrid1 = named(new QTableView(OmografTabSheet), "DBGrid1");
    // A model with four columns and no rows, so the grid shows its headings while it has no
    // records. The grid is its parent because setModel doesn't take ownership.
    EmptyGridModel = new QStandardItemModel(0, 4, DBGrid1);
    EmptyGridModel->setHorizontalHeaderLabels({QStringLiteral("Частота"), QStringLiteral("Выбор"),
                                               QStringLiteral("Омограф"), QStringLiteral("Фраза")});
    DBGrid1->setModel(EmptyGridModel);
    // A click selects a whole row and at most one row at a time, so the selection stands for a
    // single record.
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->verticalHeader()->setVisible(true);
    // The row height follows the grid's font: a font 16 pixels high gives rows of 22. It is worked
    // out once here, so a later font change doesn't adjust it.
    DBGrid1->verticalHeader()->setDefaultSectionSize(DBGrid1->fontMetrics().height() + 6);
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    // Widths can be set only after setModel, since the header has no sections before that and
    // ignores the calls. Column 3, the phrase, stretches to fill what is left.
    DBGrid1->setColumnWidth(0, 56);
    DBGrid1->setColumnWidth(2, 160);
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    right->addWidget(DBGrid1, 1);

    Panel3 = named(new QWidget(OmografTabSheet), "Panel3");
    auto* bottom = new QHBoxLayout(Panel3);
    bottom->setContentsMargins(2, 2, 2, 2);
    ReplaceRadioGroup = named(new QGroupBox(QStringLiteral("Замена"), Panel3), "ReplaceRadioGroup");
    ReplaceRadioGroup->setToolTip(
        QStringLiteral("под курсором - только текущая запись\n"
                       "\"умная\" - отмеченные записи получают выбранный вариант, остальные - соседний\n"
                       "по выбору - только отмеченные записи\n"
                       "все - все показанные записи"));
    // The group makes the modes exclusive and gives them numbers; it has no look of its own. The
    // visible frame is ReplaceRadioGroup, which also owns it.
    ReplaceRadioButtons = new QButtonGroup(ReplaceRadioGroup);
    auto* rl = new QGridLayout(ReplaceRadioGroup);
    const QString modes[4] = {QStringLiteral("под курсором"), QStringLiteral("\"умная\""),
                              QStringLiteral("по выбору"), QStringLiteral("все")};
    // The index serves as the button's id, its object name suffix and its place. Cells fill column
    // by column: 0 goes to row 0, column 0; 1 to row 1, column 0; 2 to row 0, column 1; 3 to row
    // 1, column 1. Reordering the texts changes which mode an id means.
    for (int i = 0; i < 4; ++i) {
        auto* rb = new QRadioButton(modes[i], ReplaceRadioGroup);
        rb->setObjectName(QStringLiteral("ReplaceRadioButton%1").arg(i));
        ReplaceRadioButtons->addButton(rb, i);
        rl->addWidget(rb, i % 2, i / 2);
    }
    // One mode is checked from the start, and an exclusive group doesn't let the user clear it, so
    // checkedId() doesn't fall back to -1 through clicks.
    ReplaceRadioButtons->button(0)->setChecked(true);
    bottom->addWidget(ReplaceRadioGroup);

    auto* checks = new QVBoxLayout;
    FilterCheckBox = named(new QCheckBox(QStringLiteral("  Фильтр"), Panel3), "FilterCheckBox");
    checks->addWidget(FilterCheckBox);
    SelectAllFilteredCheckBox =
        named(new QCheckBox(QStringLiteral("X"), Panel3), "SelectAllFilteredCheckBox");
    SelectAllFilteredCheckBox->setToolTip(QStringLiteral("Фильтр отметить все "));
    // This box and the replace button start disabled; other code has to enable them before they
    // can be used.
    SelectAllFilteredCheckBox->setEnabled(false);
    checks->addWidget(SelectAllFilteredCheckBox);
    bottom->addLayout(checks);

    ReplaceButton = named(new QPushButton(QStringLiteral("Заменить"), Panel3), "ReplaceButton");
    ReplaceButton->setToolTip(QStringLiteral("(F3)"));
    ReplaceButton->setEnabled(false);
    bottom->addWidget(ReplaceButton);
    PriorButton = named(new QToolButton(Panel3), "PriorButton");
    PriorButton->setArrowType(Qt::LeftArrow);
    PriorButton->setToolTip(QStringLiteral("Предыдущий омограф\n(F2)"));
    bottom->addWidget(PriorButton);
    NextButton = named(new QToolButton(Panel3), "NextButton");
    NextButton->setArrowType(Qt::RightArrow);
    NextButton->setToolTip(QStringLiteral("Следующий омограф\n(F4)"));
    bottom->addWidget(NextButton);

    OmographList = named(new QListWidget(Panel3), "OmographList");
    OmographList->setToolTip(QStringLiteral("Двойной щелчок левой клавишей мыши,\n"
                                            "вызывает нажатие кнопки \"заменить\"."));
    OmographList->setMaximumHeight(90);
    // The variants carry U+0301: the list needs the face that draws it on the vowel.
    OmographList->setFont(akc::gui::TForm2::defaultTextFont());
    bottom->addWidget(OmographList, 1);
    right->addWidget(Panel3);

    PageControl1->addTab(OmografTabSheet, QStringLiteral("Омографы"));
}

void TForm1::createStatusBar() {
    auto* bar = named(new QStatusBar(this), "StatusBar1");
    // An ordinary status bar widget, so a temporary message from showMessage() covers it until
    // that message is cleared. The text can be selected with the mouse for copying.
    StatusText = named(new QLabel(bar), "StatusText");
    StatusText->setTextInteractionFlags(Qt::TextSelectableByMouse);
    bar->addWidget(StatusText, 1);
    setStatusBar(bar);
}

// The dialogs are children of the window and live as long as it does, so what is set here holds
// for each later use unless changed.
void TForm1::createDialogs() {
    OpenDialog1 = named(new QFileDialog(this), "OpenDialog1");
    // Options first: they decide how the file types are listed.
    OpenDialog1->setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::HideNameFilterDetails);
    OpenDialog1->setWindowTitle(QStringLiteral("Открыть файл"));
    OpenDialog1->setAcceptMode(QFileDialog::AcceptOpen);
    OpenDialog1->setFileMode(QFileDialog::ExistingFile);
    OpenDialog1->setNameFilters({QStringLiteral("Поддерживаемые форматы (*.txt *.fb2)"),
                                 QStringLiteral("Текстовые файлы (*.txt)"),
                                 QStringLiteral("Файлы Fb2 (*.fb2)"), QStringLiteral("Все файлы (*)")});

    SaveDialog1 = named(new QFileDialog(this), "SaveDialog1");
    SaveDialog1->setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::HideNameFilterDetails);
    SaveDialog1->setWindowTitle(QStringLiteral("Сохранить файл как"));
    SaveDialog1->setAcceptMode(QFileDialog::AcceptSave);
    SaveDialog1->setFileMode(QFileDialog::AnyFile);
    // The first three filters share the pattern *.txt and differ only in the encoding they name.
    // The file name can't tell them apart, so the choice can be read only from the selected
    // filter, and their texts and order matter.
    SaveDialog1->setNameFilters({QStringLiteral("Текстовые файлы (автоопределение) (*.txt)"),
                                 QStringLiteral("Текстовые файлы (ANSI) (*.txt)"),
                                 QStringLiteral("Текстовые файлы (UTF8) (*.txt)"),
                                 QStringLiteral("Все файлы (*)")});
    // Added when the typed name has no extension, whichever filter is selected: "chapter" becomes
    // "chapter.txt", while "chapter.fb2" stays as it is.
    SaveDialog1->setDefaultSuffix(QStringLiteral("txt"));

    SearchFindDialog = new TFindDialog(this);
    SearchFindDialog->setObjectName(QStringLiteral("SearchFindDialog"));
    // Matching case is switched on and locked for this dialog only; FindDialog1 keeps the defaults
    // of its class.
    SearchFindDialog->setMatchCase(true);
    SearchFindDialog->setMatchCaseChangeable(false);
    FindDialog1 = new TFindDialog(this);
    FindDialog1->setObjectName(QStringLiteral("FindDialog1"));
    ReplaceDialog1 = new TReplaceDialog(this);
}

// Takes dialogs made elsewhere and keeps plain pointers without reparenting them, so they must
// outlive their use here. Any of them may be null, and its menu item is then disabled. The menu
// items must already exist, so this can't run before the constructor has made them.
void TForm1::setDialogs(akc::gui::TForm2* form2, akc::gui::TForm4* form4, akc::gui::TAboutBox* about) {
    Form2 = form2;
    Form4 = form4;
    AboutBox = about;
    OptionsMenuItem->setEnabled(Form2 != nullptr);
    PatternMenuItem->setEnabled(Form4 != nullptr);
    AboutMenuItem->setEnabled(AboutBox != nullptr);
    if (Form2) {
        // The window keeps its own copies of the accepted values and updates them only on these
        // signals. Passing this as the context object ends the connections when the window is
        // destroyed, so the lambdas never run on a dead window.
        connect(Form2, &akc::gui::TForm2::contextWordsAccepted, this, [this](int n) { ContextWords = n; });
        // Both numbers arrive in one signal, so the buffer size and the pause change together.
        connect(Form2, &akc::gui::TForm2::readingSettingsAccepted, this, [this](int chars, int pause) {
            ReadBufferChars = chars;
            ParagraphPause = pause;
        });
    }
}

void TForm1::OptionsMenuItemClick() {
    // The menu item is disabled without a dialog, but the slot can still be called directly, hence
    // the check here and in the two slots below. The result of exec() isn't needed, because
    // accepted values come through the signals connected in setDialogs.
    if (Form2)
        Form2->exec();
}

void TForm1::PatternMenuItemClick() {
    if (Form4)
        Form4->PatternMenuItemClick(PatternPrefix, PatternSuffix);
}

void TForm1::AboutMenuItemClick() {
    if (AboutBox)
        AboutBox->exec();
}

// TForm1: the main menu, the context menus, the action list and their wiring.
#include "tform1.h"

#include "dialogs/find_dialog.h"
#include "dialogs/replace_dialog.h"
#include "widgets/db_navigator.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>

namespace {
// One wording shared by two tooltips, the one on SelectTextMenuItem and the one on SearchMenu, so
// an edit here changes both. The line break splits it into one row per selection key.
const QString kViewTextHint = QStringLiteral("Выделить с начала текста до курсора <Ctrl-Shift-Home>\n"
                                             "Выделить от курсора до конца текста<Ctrl-Shift-End>");
}

// The window becomes the action's parent and deletes it, so callers keep plain pointers. The name
// is stored as the object name, which is how findChild or a style sheet can reach the action.
// Making an action does not yet make its key work: Qt listens for a shortcut only once the action
// is attached to a widget or to a menu, which the callers do afterwards.
QAction* TForm1::makeAction(const char* name, const QString& caption, const QKeySequence& shortcut) {
    auto* a = new QAction(caption, this);
    a->setObjectName(QString::fromLatin1(name));
    // Calls that pass no key leave the action without a shortcut.
    if (!shortcut.isEmpty())
        a->setShortcut(shortcut);
    return a;
}

// A menu item that stands for an action of the action list: same caption and
// shortcut text, but the key itself stays with the action (one owner per key).
QAction* TForm1::proxyAction(QAction* source, const char* name) {
    // Text, key, tooltip, enabled and visible state are copied from the source once, here, so the
    // source has to be fully set up before its proxy is made.
    auto* a = makeAction(name, source->text());
    a->setShortcut(source->shortcut());
    // With WidgetShortcut the key is still drawn beside the menu caption but does not compete for
    // the window's key presses. If both actions answered in the window context, Qt would see the
    // key as ambiguous and trigger neither of them.
    a->setShortcutContext(Qt::WidgetShortcut);
    a->setToolTip(source->toolTip());
    a->setEnabled(source->isEnabled());
    a->setVisible(source->isVisible());
    // Only the enabled state and the caption follow the source later on. A change to its
    // visibility, tooltip or shortcut after this point has to be made on the proxy as well.
    // Passing the proxy as context drops the connection when the proxy is deleted.
    connect(source, &QAction::changed, a, [a, source] {
        a->setEnabled(source->isEnabled());
        a->setText(source->text());
    });
    // Choosing the menu item fires the source, so its slot is connected once and runs once whether
    // the command came by key or by menu. Example: MenuItem23 triggers EditUndo1, and EditUndo1
    // calls EditUndo1Execute.
    connect(a, &QAction::triggered, source, [source] { source->trigger(); });
    return a;
}

// Runs before createMenus, createContextMenus, disableUnbuiltCommands and connectSignals, because
// all of them use the pointers filled in here. Within the method, a source action has to be made
// before the proxy that copies it: SearchFind1 before SearchMenuItem, EditUndo1 before MenuItem23,
// ActionDeleteAll before MenuItem25.
void TForm1::createActions() {
    // The action list, in the order in which a key finds its action.
    ActionDeleteAll =
        makeAction("ActionDeleteAll", QStringLiteral("Удалить всё"), QKeySequence(Qt::CTRL | Qt::Key_N));
    // The captions of the filter, replace and grid paging actions stay empty because none of the
    // menus built below lists them; here they are set up to be reached by key.
    ActionFilterPrior = makeAction("ActionFilterPrior", QString(), QKeySequence(Qt::Key_F2));
    ActionFilterNext = makeAction("ActionFilterNext", QString(), QKeySequence(Qt::Key_F4));
    ActionReplace = makeAction("ActionReplace", QString(), QKeySequence(Qt::Key_F3));
    ActionDBGridPageUp = makeAction("ActionDBGridPageUp", QString(), QKeySequence(Qt::CTRL | Qt::Key_Space));
    ActionDBGridPageDown =
        makeAction("ActionDBGridPageDown", QString(), QKeySequence(Qt::ALT | Qt::Key_Space));
    // The ampersand stands before the mnemonic letter and is not displayed. The tooltip is set
    // separately as plain text. A proxy copies both, so the undo item in the search menu keeps its
    // mnemonic.
    EditCopy1 = makeAction("EditCopy1", QStringLiteral("Копиров&ать"), QKeySequence(Qt::CTRL | Qt::Key_C));
    EditCopy1->setToolTip(QStringLiteral("Копировать"));
    EditPaste1 = makeAction("EditPaste1", QStringLiteral("&Вставить"), QKeySequence(Qt::CTRL | Qt::Key_V));
    EditPaste1->setToolTip(QStringLiteral("Вставить"));
    SearchFind1 = makeAction("SearchFind1", QStringLiteral("&Найти ..."), QKeySequence(Qt::CTRL | Qt::Key_F));
    EditUndo1 = makeAction("EditUndo1", QStringLiteral("Отменит&ь"), QKeySequence(Qt::CTRL | Qt::Key_Z));
    EditUndo1->setToolTip(QStringLiteral("Отменить"));
    ReadWordsAction = makeAction("ReadWordsAction", QString(), QKeySequence(Qt::Key_F5));
    // Pause, stop and resume get no key of their own, unlike ReadWordsAction with F5.
    PauseButtonAction = makeAction("PauseButtonAction", QString());
    StopButtonAction = makeAction("StopButtonAction", QString());
    ResumeButtonAction = makeAction("ResumeButtonAction", QString());
    // A new action with a key has to be added to this list too, unless a menu carries it. Created
    // but attached nowhere, it would never receive its key.
    for (QAction* a : {ActionDeleteAll, ActionFilterPrior, ActionFilterNext, ActionReplace,
                       ActionDBGridPageUp, ActionDBGridPageDown, EditCopy1, EditPaste1, SearchFind1,
                       EditUndo1, ReadWordsAction, PauseButtonAction, StopButtonAction, ResumeButtonAction}) {
        a->setShortcutContext(Qt::WindowShortcut);
        // Attaching the action to the window itself lets its key work wherever the focus is inside
        // the window, without a menu entry.
        addAction(a);
    }

    // Menu items.
    OpenFileMenuItem = makeAction("OpenFileMenuItem", QStringLiteral("Открыть"));
    SaveFileMenuItem = makeAction("SaveFileMenuItem", QStringLiteral("Сохранить"));
    // Starts disabled, so the slot connected to it cannot be reached from the menu until something
    // calls setEnabled(true).
    SaveFileMenuItem->setEnabled(false);
    SaveAsFileMenuItem = makeAction("SaveAsFileMenuItem", QStringLiteral("Сохранить как..."));
    AudioMenuItem = makeAction("AudioMenuItem", QStringLiteral("Запись аудиофайлов"));
    // This action is not in the window's action list above. Alt+X works because the item sits in a
    // menu of the menu bar, which also registers its key; taking it out of FileMenu would lose the
    // shortcut. The same holds for FilterMenuItem and Alt+F.
    CloseMenuItem = makeAction("CloseMenuItem", QStringLiteral("Выход"), QKeySequence(Qt::ALT | Qt::Key_X));

    // Shows Ctrl+F in the menu while SearchFind1 keeps the key, so SearchMenuItem needs no
    // connection of its own in connectSignals.
    SearchMenuItem = proxyAction(SearchFind1, "SearchMenuItem");
    ReplaceMenuItem = makeAction("ReplaceMenuItem", QStringLiteral("Поиск/замена"));
    MenuFindnotRussian = makeAction("MenuFindnotRussian", QStringLiteral("Поиск иностранных слов"));
    ReplacenotRussianMenuItem =
        makeAction("ReplacenotRussianMenuItem", QStringLiteral("Поиск слов не русского алфавита"));
    SearchBadWordsMenuItem = makeAction("SearchBadWordsMenuItem", QStringLiteral("Поиск текста в разрядку"));
    SpaceReplaceMenuItem = makeAction("SpaceReplaceMenuItem", QStringLiteral("Заменить неразрывные пробелы"));
    MenuItem23 = proxyAction(EditUndo1, "MenuItem23");
    SelectTextMenuItem = makeAction("SelectTextMenuItem", QStringLiteral("Выделить всё"));
    SelectTextMenuItem->setToolTip(kViewTextHint);

    OpenOmographMenuItem = makeAction("OpenOmographMenuItem", QStringLiteral("Открыть список омографов"));
    HomographLoadMenuItem =
        makeAction("HomographLoadMenuItem", QStringLiteral("Загрузить найденные омографы"));
    HomographSaveMenuItem =
        makeAction("HomographSaveMenuItem", QStringLiteral("Сохранить найденные омографы"));
    OmographImportMenuItem =
        makeAction("OmographImportMenuItem", QStringLiteral("Импорт из txt-файла (программа Balabolka)"));
    AllHomographsSearchMenuItem =
        makeAction("AllHomographsSearchMenuItem", QStringLiteral("Поиск всех омографов"));
    HomographSearchType2MenuItem = makeAction("HomographSearchType2MenuItem",
                                              QStringLiteral("Поиск необработанных омографов (в 2 прохода)"));
    HomographSearchMenuItem =
        makeAction("HomographSearchMenuItem", QStringLiteral("Поиск необработанных омографов (в 1 проход)"));
    DeleteHomographsMenuItem =
        makeAction("DeleteHomographsMenuItem", QStringLiteral("Удалить обработанные омографы из списка"));
    FilterMenuItem =
        makeAction("FilterMenuItem", QStringLiteral("Фильтр"), QKeySequence(Qt::ALT | Qt::Key_F));
    FilterMenuItem->setCheckable(true);
    // The tick is set right after creation, when nothing can be connected to the action yet, so no
    // slot runs because of it.
    FilterMenuItem->setChecked(true);

    NameListMenuItem = makeAction("NameListMenuItem", QStringLiteral("Список названий, имен и аббревиатур"));
    ContentsMenuItem = makeAction("ContentsMenuItem", QStringLiteral("Разбить файл на части по оглавлению"));
    NotesMenuItem = makeAction("NotesMenuItem", QStringLiteral("Вставка примечаний в текст"));
    AbzacMenuItem = makeAction("AbzacMenuItem", QStringLiteral("Отделить абзацы пустой строкой"));
    NoWrapMenuItem = makeAction("NoWrapMenuItem", QStringLiteral("Удалить перенос слов в тексте"));

    SeperateParagraphMenuItem =
        makeAction("SeperateParagraphMenuItem", QStringLiteral("Отделить абзац паузой"));
    RedLinePacketMenuItem =
        makeAction("RedLinePacketMenuItem", QStringLiteral("Отделить абзац паузой  (пакетный режим)"));
    IndexDicMenuItem = makeAction("IndexDicMenuItem", QStringLiteral("Индексация PLS-словарей"));
    LoadIndexPLSMenuItem =
        makeAction("LoadIndexPLSMenuItem", QStringLiteral("Загрузить индексацию PLS-словарей"));
    SaveIndexPLSMenuItem =
        makeAction("SaveIndexPLSMenuItem", QStringLiteral("Сохранить индексацию PLS-словарей"));
    LoadListPLSMenuItem = makeAction("LoadListPLSMenuItem", QStringLiteral("Загрузить список словарей PLS"));
    SaveListPLSMenuItem = makeAction("SaveListPLSMenuItem", QStringLiteral("Сохранить список словарей PLS"));
    ReplacePLSWordsMenuItem =
        makeAction("ReplacePLSWordsMenuItem", QStringLiteral("Замена слов на фонемы (открытый файл)"));
    SpliteTXTMenuItem = makeAction("SpliteTXTMenuItem",
                                   QStringLiteral("Замена слов на фонемы (пакетный режим без разбивки)"));
    PacketSpliteTXTMenuItem =
        makeAction("PacketSpliteTXTMenuItem", QStringLiteral("Замена слов на фонемы (пакетный режим)"));

    OptionsMenuItem = makeAction("OptionsMenuItem", QStringLiteral("Настройки"));
    AutoloadIndexMenuItem = makeAction("AutoloadIndexMenuItem", QStringLiteral("Автозагрузка PLS словарей"));
    AutoNextMenuItem = makeAction("AutoNextMenuItem", QStringLiteral("Автоматический переход при замене"));
    HomographSaveReplaceTypeMenuItem =
        makeAction("HomographSaveReplaceTypeMenuItem", QStringLiteral("Сохранять тип замены омографов"));
    // These three start unticked. Qt flips a checkable action before it emits triggered, so the
    // tick itself holds the setting and isChecked() gives the new value at once.
    for (QAction* a : {AutoloadIndexMenuItem, AutoNextMenuItem, HomographSaveReplaceTypeMenuItem})
        a->setCheckable(true);
    PatternMenuItem = makeAction("PatternMenuItem", QStringLiteral("Шаблон поиска омографов"));
    LowerCaseMenuItem =
        makeAction("LowerCaseMenuItem", QStringLiteral("Изменить прописные буквы на строчные"));

    // The action takes the value of EncodingLabel at this moment. A different encoding shown later
    // needs setText on the action; changing a string elsewhere does not reach the menu.
    CodingMenuItem = makeAction("CodingMenuItem", EncodingLabel);
    // This entry only displays the encoding, so it is greyed out and connectSignals gives it no
    // slot.
    CodingMenuItem->setEnabled(false);
    AboutMenuItem = makeAction("AboutMenuItem", QStringLiteral("О программе"));

    // Context menu items.
    SelectAllTextMenuItem = makeAction("SelectAllTextMenuItem", QStringLiteral("Выделить всё"));
    HomographPopupMenuItem1 = makeAction("HomographPopupMenuItem1", QStringLiteral("Показать омографы"));
    CopyToClipboardSelectedText =
        makeAction("CopyToClipboardSelectedText", QStringLiteral("Скопировать в буфер обмена"));
    CopyFromClipboard = makeAction("CopyFromClipboard", QStringLiteral("Вставить из буфера обмена"));
    // Shows Ctrl+N in the context menu; the key and the slot stay with ActionDeleteAll.
    MenuItem25 = proxyAction(ActionDeleteAll, "MenuItem25");
    SearchPopupMenuItem = makeAction("SearchPopupMenuItem", QStringLiteral("Показать в тексте"));
    CopyPhraseToClipboardMenuItem =
        makeAction("CopyPhraseToClipboardMenuItem", QStringLiteral("Скопировать в буфер обмена"));
}

// The menus only refer to the actions, which stay owned by the window, so one action may appear in
// several menus and removing it from a menu does not delete it. The order of the addAction calls
// is the order on screen.
void TForm1::createMenus() {
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));
    auto addMenu = [bar](const char* name, const QString& title) {
        QMenu* m = bar->addMenu(title);
        m->setObjectName(QString::fromLatin1(name));
        // QMenu does not show the tooltips of its items unless told to. Submenus made with addMenu
        // on another menu do not pass through this helper, so FileHistoryMenu and IvonaMenu keep
        // the default.
        m->setToolTipsVisible(true);
        return m;
    };

    FileMenu = addMenu("FileMenuItem", QStringLiteral("Файл"));
    FileMenu->addAction(OpenFileMenuItem);
    FileHistoryMenu = FileMenu->addMenu(QStringLiteral("Список файлов"));
    FileHistoryMenu->setObjectName(QStringLiteral("FileHistoryMenu"));
    // This is the submenu's own action, the line that opens it from the file menu, not an extra
    // item. Disabling it greys out the whole submenu, which starts with no entries.
    FileHistoryMenuItem = FileHistoryMenu->menuAction();
    FileHistoryMenuItem->setObjectName(QStringLiteral("FileHistoryMenuItem"));
    FileHistoryMenuItem->setEnabled(false);
    FileMenu->addSeparator();
    FileMenu->addAction(SaveFileMenuItem);
    FileMenu->addAction(SaveAsFileMenuItem);
    FileMenu->addSeparator();
    FileMenu->addAction(AudioMenuItem);
    FileMenu->addSeparator();
    FileMenu->addAction(CloseMenuItem);

    SearchMenu = addMenu("SearchMenu", QStringLiteral("Поиск"));
    SearchMenu->setToolTip(kViewTextHint);
    SearchMenu->addAction(SearchMenuItem);
    SearchMenu->addAction(ReplaceMenuItem);
    SearchMenu->addSeparator();
    SearchMenu->addAction(MenuFindnotRussian);
    SearchMenu->addAction(ReplacenotRussianMenuItem);
    SearchMenu->addAction(SearchBadWordsMenuItem);
    SearchMenu->addAction(SpaceReplaceMenuItem);
    SearchMenu->addSeparator();
    SearchMenu->addAction(MenuItem23);
    SearchMenu->addAction(SelectTextMenuItem);

    OmographMenu = addMenu("OmographMenu", QStringLiteral("Омографы"));
    OmographMenu->addAction(OpenOmographMenuItem);
    OmographMenu->addSeparator();
    OmographMenu->addAction(HomographLoadMenuItem);
    OmographMenu->addAction(HomographSaveMenuItem);
    OmographMenu->addAction(OmographImportMenuItem);
    OmographMenu->addSeparator();
    OmographMenu->addAction(AllHomographsSearchMenuItem);
    OmographMenu->addAction(HomographSearchType2MenuItem);
    OmographMenu->addAction(HomographSearchMenuItem);
    OmographMenu->addAction(DeleteHomographsMenuItem);
    OmographMenu->addSeparator();
    OmographMenu->addAction(FilterMenuItem);

    UtilsMenu = addMenu("UtilsMenu", QStringLiteral("Утилиты"));
    UtilsMenu->addAction(NameListMenuItem);
    UtilsMenu->addAction(ContentsMenuItem);
    UtilsMenu->addAction(NotesMenuItem);
    UtilsMenu->addSeparator();
    UtilsMenu->addAction(AbzacMenuItem);
    UtilsMenu->addAction(NoWrapMenuItem);

    TTSMenu = addMenu("TTSMenu", QStringLiteral("TTS"));
    TTSMenu->addAction(SeperateParagraphMenuItem);
    TTSMenu->addAction(RedLinePacketMenuItem);
    TTSMenu->addSeparator();
    // A nested menu is made from TTSMenu directly, since the helper above adds to the menu bar;
    // its object name is therefore set by hand.
    IvonaMenu = TTSMenu->addMenu(QStringLiteral("Ivona  TTS"));
    IvonaMenu->setObjectName(QStringLiteral("IvonaMenu"));
    IvonaMenu->addAction(IndexDicMenuItem);
    IvonaMenu->addAction(LoadIndexPLSMenuItem);
    IvonaMenu->addAction(SaveIndexPLSMenuItem);
    IvonaMenu->addSeparator();
    IvonaMenu->addAction(LoadListPLSMenuItem);
    IvonaMenu->addAction(SaveListPLSMenuItem);
    IvonaMenu->addSeparator();
    IvonaMenu->addAction(ReplacePLSWordsMenuItem);
    // Stays in the menu's order although disableUnbuiltCommands hides it; a hidden action takes up
    // no row.
    IvonaMenu->addAction(SpliteTXTMenuItem);
    IvonaMenu->addAction(PacketSpliteTXTMenuItem);

    SettingsMenu = addMenu("SettingsMenu", QStringLiteral("Настройки"));
    SettingsMenu->addAction(OptionsMenuItem);
    SettingsMenu->addSeparator();
    SettingsMenu->addAction(AutoloadIndexMenuItem);
    SettingsMenu->addAction(AutoNextMenuItem);
    SettingsMenu->addAction(HomographSaveReplaceTypeMenuItem);
    SettingsMenu->addSeparator();
    SettingsMenu->addAction(PatternMenuItem);
    SettingsMenu->addAction(LowerCaseMenuItem);

    CodingMenu = addMenu("CodingMenu", QStringLiteral("Кодировка"));
    CodingMenu->addAction(CodingMenuItem);

    HelpMenu = addMenu("HelpMenu", QStringLiteral("Справка"));
    HelpMenu->addAction(AboutMenuItem);
}

// Builds the two menus that connectSignals opens on a right click, FilePopupMenu over the text and
// HomographPopupMenu over the grid. The window owns them and they are reused for each click rather
// than built anew.
void TForm1::createContextMenus() {
    FilePopupMenu = new QMenu(this);
    FilePopupMenu->setObjectName(QStringLiteral("FilePopupMenu"));
    FilePopupMenu->addAction(SelectAllTextMenuItem);
    FilePopupMenu->addAction(HomographPopupMenuItem1);
    FilePopupMenu->addSeparator();
    FilePopupMenu->addAction(CopyToClipboardSelectedText);
    FilePopupMenu->addAction(CopyFromClipboard);
    FilePopupMenu->addSeparator();
    FilePopupMenu->addAction(MenuItem25);

    HomographPopupMenu = new QMenu(this);
    HomographPopupMenu->setObjectName(QStringLiteral("HomographPopupMenu"));
    HomographPopupMenu->addAction(SearchPopupMenuItem);
    HomographPopupMenu->addAction(CopyPhraseToClipboardMenuItem);
}

// Every command whose subsystem is not built yet: present with its caption and
// shortcut, but disabled, so that no enabled command does nothing. A subsystem
// that lands enables its commands by taking them off this list.
void TForm1::disableUnbuiltCommands() {
    // Built hidden and disabled; nothing enables them.
    for (QAction* a : {MenuFindnotRussian, SpaceReplaceMenuItem, SpliteTXTMenuItem}) {
        // Hiding removes the entry from its menu. Disabling it as well keeps the command inactive
        // even if it is made visible again, because Qt remembers an explicit disable separately.
        a->setVisible(false);
        a->setEnabled(false);
    }
    LinuxSearch->setEnabled(false);
    LinuxSearch->setVisible(false);

    // The list is applied once and simply overwrites the state, so anything that enables one of
    // these commands has to do so after this method has run. A disabled action ignores its key as
    // well: F5 does nothing while ReadWordsAction is off. Slots may already be connected, as for
    // OptionsMenuItem, since a disabled menu item cannot be chosen.
    const QList<QAction*> notBuilt = {
        // batch audio recording
        AudioMenuItem,
        // Latin look-alikes, spaced-out words
        ReplacenotRussianMenuItem, SearchBadWordsMenuItem,
        // text utilities
        NameListMenuItem, ContentsMenuItem, NotesMenuItem, AbzacMenuItem, NoWrapMenuItem,
        SeperateParagraphMenuItem, RedLinePacketMenuItem, LowerCaseMenuItem,
        // PLS lexicons
        IndexDicMenuItem, LoadIndexPLSMenuItem, SaveIndexPLSMenuItem, LoadListPLSMenuItem,
        SaveListPLSMenuItem, ReplacePLSWordsMenuItem, PacketSpliteTXTMenuItem,
        // enabled when their dialogs are created beside the window (setDialogs)
        OptionsMenuItem, PatternMenuItem, AboutMenuItem,
        // reading aloud
        ReadWordsAction, PauseButtonAction, StopButtonAction, ResumeButtonAction};
    for (QAction* a : notBuilt)
        a->setEnabled(false);

    // Widgets need their own list because they share no enabling interface with QAction. All of
    // them have to exist before this method runs.
    const QList<QWidget*> notBuiltControls = {// speech and recording
                                              TTSVoiceComboBox, ReinitTTSSpeedButton, VoiceRateTrackBar,
                                              ToolButtonOnTop, ToolButtonStop, ToolButtonPlay,
                                              ToolButtonPause, SaveAudioButton, MP3CheckBox, ReadWordButton,
                                              // the confirmation bar
                                              BitBtn1, BitBtn2, BitBtn3};
    for (QWidget* w : notBuiltControls)
        w->setEnabled(false);
}

// Needs the actions, the dialogs and the page widgets to exist, since connect on a null sender
// makes no connection and only prints a warning. The proxies SearchMenuItem, MenuItem23 and
// MenuItem25 are left out on purpose: they already trigger their sources, and a second connection
// would run the command twice.
void TForm1::connectSignals() {
    connect(OpenFileMenuItem, &QAction::triggered, this, &TForm1::OpenFileMenuItemClick);
    connect(SaveFileMenuItem, &QAction::triggered, this, &TForm1::SaveFileMenuItemClick);
    connect(SaveAsFileMenuItem, &QAction::triggered, this, &TForm1::SaveAsFileMenuItemClick);
    connect(CloseMenuItem, &QAction::triggered, this, &TForm1::CloseMenuItemClick);
    connect(OptionsMenuItem, &QAction::triggered, this, &TForm1::OptionsMenuItemClick);
    connect(PatternMenuItem, &QAction::triggered, this, &TForm1::PatternMenuItemClick);
    connect(AboutMenuItem, &QAction::triggered, this, &TForm1::AboutMenuItemClick);
    connect(OpenOmographMenuItem, &QAction::triggered, this, &TForm1::OpenOmographMenuItemClick);

    connect(SearchFind1, &QAction::triggered, this, &TForm1::SearchFind1Execute);
    connect(ReplaceMenuItem, &QAction::triggered, this, &TForm1::ReplaceMenuItemClick);
    connect(SelectTextMenuItem, &QAction::triggered, this, &TForm1::SelectTextMenuItemClick);
    connect(SelectAllTextMenuItem, &QAction::triggered, this, &TForm1::SelectTextMenuItemClick);
    connect(CopyToClipboardSelectedText, &QAction::triggered, this,
            &TForm1::CopyToClipboardSelectedTextClick);
    connect(CopyFromClipboard, &QAction::triggered, this, &TForm1::CopyFromClipboardClick);
    connect(ActionDeleteAll, &QAction::triggered, this, &TForm1::ActionDeleteAllExecute);
    connect(EditCopy1, &QAction::triggered, this, &TForm1::EditCopy1Execute);
    connect(EditPaste1, &QAction::triggered, this, &TForm1::EditPaste1Execute);
    connect(EditUndo1, &QAction::triggered, this, &TForm1::EditUndo1Execute);
    connect(HomographPopupMenuItem1, &QAction::triggered, this, &TForm1::HomographPopupMenuItem1Click);

    // The option items use triggered rather than toggled, so the slots answer a user's choice but
    // not a setChecked call made while stored settings are applied.
    connect(AutoloadIndexMenuItem, &QAction::triggered, this, &TForm1::AutoloadIndexMenuItemClick);
    connect(AutoNextMenuItem, &QAction::triggered, this, &TForm1::AutoNextMenuItemClick);
    connect(HomographSaveReplaceTypeMenuItem, &QAction::triggered, this,
            &TForm1::HomographSaveReplaceTypeMenuItemClick);

    connect(SearchFindDialog, &TFindDialog::find, this, &TForm1::TFindDialogFind);
    connect(SearchFindDialog, &TFindDialog::closed, this, &TForm1::TFindDialogClose);
    connect(ReplaceDialog1, &TReplaceDialog::shown, this, &TForm1::ReplaceDialog1Show);
    connect(ReplaceDialog1, &TReplaceDialog::find, this, &TForm1::ReplaceDialog1Find);
    // Both replace buttons share one method; the flag tells a single replacement (false) from
    // replacing all (true).
    connect(ReplaceDialog1, &TReplaceDialog::replace, this, [this] { ReplaceDialog1Replace(false); });
    connect(ReplaceDialog1, &TReplaceDialog::replaceAll, this, [this] { ReplaceDialog1Replace(true); });
    // The dialog asks through a reference, and the answer has to be in ok by the time its emit
    // returns. That works with a direct call in the same thread; a queued connection could not
    // deliver it.
    connect(ReplaceDialog1, &TReplaceDialog::canClose, this,
            [this](bool& ok) { ok = ReplaceDialog1CanClose(); });

    // For a scroll area the click position is relative to the viewport, so the viewport has to
    // convert it. Example: a click at (10, 5) in a viewport whose corner is at (300, 200) on
    // screen opens the menu at (310, 205). Converting through the outer widget would shift it by
    // the frame. Qt emits this signal only when the widget's context menu policy is
    // CustomContextMenu.
    connect(ViewText, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { FilePopupMenu->popup(ViewText->viewport()->mapToGlobal(p)); });
    // The same conversion matters more here, as the grid's headers lie outside the viewport and
    // would shift the menu by their size.
    connect(DBGrid1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { HomographPopupMenu->popup(DBGrid1->viewport()->mapToGlobal(p)); });
    // Only a flag is set, so typing stays cheap however long the text is. The connection belongs
    // to the document object in use now; giving ViewText another document would leave the flag
    // without updates.
    connect(ViewText->document(), &QTextDocument::contentsChanged, this, [this] { m_positionsDirty = true; });
    // The edit actions are refreshed on three events: a selection appears or disappears, undo
    // becomes possible or impossible, and the focus moves. The lambdas drop the signals' arguments
    // because updateEditActions takes none.
    connect(ViewText, &QPlainTextEdit::copyAvailable, this, [this] { updateEditActions(); });
    connect(ViewText, &QPlainTextEdit::undoAvailable, this, [this] { updateEditActions(); });
    // The application object outlives the window, so the window is given as context to end this
    // connection when it is destroyed.
    connect(qApp, &QApplication::focusChanged, this, [this] { updateEditActions(); });

    // Qt emits currentChanged after the switch and passes only the new index, so m_pageIndex
    // remembers the old one. Going from page 0 to 1 gives leaving = 0: the view's text is stored
    // in DocumentText, then the homograph page is shown. Going back gives leaving = 1: the view is
    // refilled from DocumentText, then the file page is shown.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int index) {
        // The page being left decides what moves between the view and DocumentText.
        const int leaving = m_pageIndex;
        // Updated before the handlers run, so a switch started from inside one of them would
        // already see the new page as the current one.
        m_pageIndex = index;
        // If the index has not really changed, no text is moved. The transfer comes before the
        // show handlers, so DocumentText is already filled when OmografTabSheetShow calls
        // pageShown.
        if (leaving != index)
            PageControl1Changing(leaving);
        // Any index other than 0 is treated as the homograph page, so a further tab would need its
        // own branch here.
        if (index == 0)
            FileTabSheetShow();
        else
            OmografTabSheetShow();
    });
}

void TForm1::AutoloadIndexMenuItemClick() {} // the check mark flips by itself; read at start and close
void TForm1::AutoNextMenuItemClick() {}      // read by the homograph replacement
// Empty like the two above, because the tick holds the setting; the method exists as the target of
// the connection in connectSignals.
void TForm1::HomographSaveReplaceTypeMenuItemClick() {}

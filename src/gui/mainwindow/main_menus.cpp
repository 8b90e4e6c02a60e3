// MainWindow: the window's own commands, the commands not built yet, and the menus.
// The menus are laid out by the object names of the commands; each controller
// registers its own commands (see src/gui/README.md).
#include "app/window_services.h"
#include "mainwindow/main_window.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace akc::gui {

namespace {
const QString kViewTextHint = QStringLiteral("Выделить с начала текста до курсора <Ctrl-Shift-Home>\n"
                                             "Выделить от курсора до конца текста<Ctrl-Shift-End>");
}

// Needs m_services, so createWidgets must have run. It has to come before createMenus, which looks
// these commands up by name, and before restoreStoredSettings, which asks for
// AutoloadIndexMenuItem.
void MainWindow::createWindowActions() {
    ActionRegistry& r = m_services->actions();
    QAction* close =
        r.create(this, "CloseMenuItem", QStringLiteral("Выход"), QKeySequence(Qt::ALT | Qt::Key_X));
    QAction* options = r.create(this, "OptionsMenuItem", QStringLiteral("Настройки"));
    QAction* pattern = r.create(this, "PatternMenuItem", QStringLiteral("Шаблон поиска омографов"));
    QAction* about = r.create(this, "AboutMenuItem", QStringLiteral("О программе"));
    // Enabled when their dialogs are created beside the window (setDialogs).
    for (QAction* a : {options, pattern, about})
        a->setEnabled(false);
    // A stored check mark, read at start and close by the PLS lexicons.
    r.create(this, "AutoloadIndexMenuItem", QStringLiteral("Автозагрузка PLS словарей"))->setCheckable(true);
    // triggered carries a checked flag; the handlers take no argument, so Qt drops it.
    connect(close, &QAction::triggered, this, &MainWindow::CloseMenuItemClick);
    connect(options, &QAction::triggered, this, &MainWindow::OptionsMenuItemClick);
    connect(pattern, &QAction::triggered, this, &MainWindow::PatternMenuItemClick);
    connect(about, &QAction::triggered, this, &MainWindow::AboutMenuItemClick);
}

// The two commands the window has in its menus but never shows or enables, with no
// handler behind them (a controller registers every other name itself).
void MainWindow::createHiddenCommands() {
    // Both names also stand in the menu lists of buildSearchMenu and buildSpeechMenu, so they must
    // be registered before createMenus runs.
    ActionRegistry& r = m_services->actions();
    struct Hidden {
        const char* name;
        QString caption;
        QKeySequence key;
    };
    const Hidden hidden[] = {
        {"SpaceReplaceMenuItem", QStringLiteral("Заменить неразрывные пробелы"), {}},
        {"SplitTextMenuItem", QStringLiteral("Замена слов на фонемы (пакетный режим без разбивки)"), {}}};
    for (const Hidden& c : hidden) {
        QAction* a = r.create(this, c.name, c.caption, c.key);
        a->setVisible(false);
        a->setEnabled(false);
    }
}

// ---- the menus ----

QMenu* MainWindow::addMenu(const char* name, const QString& title) {
    // The menu bar owns the new menu and appends it, so the order of calls is the order on screen.
    // The returned pointer is for filling the menu, not for deleting it.
    QMenu* m = menuBar()->addMenu(title);
    m->setObjectName(QString::fromLatin1(name));
    // QMenu does not show the tooltips of its actions unless this is switched on.
    m->setToolTipsVisible(true);
    return m;
}

// The named commands in order; "-" is a separator.
void MainWindow::fillMenu(QMenu* menu, std::initializer_list<const char*> names) {
    // addAction does not take ownership, so one action can stand in several menus:
    // ConfirmSuggestionMenuItem is in the homograph menu and in its context menu, and a change of
    // its enabled state shows in both.
    for (const char* name : names) {
        // The first character alone decides, so a command name must not begin with a hyphen.
        if (name[0] == '-')
            menu->addSeparator();
        else
            menu->addAction(m_services->actions().get(name));
    }
}

// Runs after createControllers, because the lists below name commands that the controllers
// register. The calls set the order of the menus from left to right.
void MainWindow::createMenus() {
    menuBar()->setObjectName(QStringLiteral("mainMenu"));
    buildFileMenu();
    buildSearchMenu();
    buildHomographMenu();
    buildUtilitiesMenu();
    buildSpeechMenu();
    buildSettingsMenu();
    buildHelpMenus();
}

// The nine entries give six commands in four groups, split by three separators.
void MainWindow::buildFileMenu() {
    fillMenu(addMenu("FileMenuItem", QStringLiteral("Файл")),
             {"OpenFileMenuItem", "FileHistoryMenuItem", "-", "SaveFileMenuItem", "SaveAsFileMenuItem", "-",
              "AudioMenuItem", "-", "CloseMenuItem"});
}

void MainWindow::buildSearchMenu() {
    QMenu* m = addMenu("SearchMenu", QStringLiteral("Поиск"));
    // This hint belongs to the menu as a whole, not to one of its commands.
    m->setToolTip(kViewTextHint);
    fillMenu(m,
             {"SearchMenuItem", "ReplaceMenuItem", "-", "MenuFindnotRussian", "ReplacenotRussianMenuItem",
              "SearchBadWordsMenuItem", "SpaceReplaceMenuItem", "-", "UndoMenuItem", "SelectTextMenuItem"});
}

void MainWindow::buildHomographMenu() {
    fillMenu(addMenu("OmographMenu", QStringLiteral("Омографы")),
             {"OpenOmographMenuItem", "-", "HomographLoadMenuItem", "HomographSaveMenuItem",
              "OmographImportMenuItem", "-", "AllHomographsSearchMenuItem", "TwoPassHomographSearchMenuItem",
              "HomographSearchMenuItem", "DeleteHomographsMenuItem", "-", "SuggestMenuItem",
              "ConfirmSuggestionMenuItem", "ConfirmHomographSuggestionsMenuItem",
              "ConfirmSureSuggestionsMenuItem", "-", "FilterMenuItem"});
}

void MainWindow::buildUtilitiesMenu() {
    fillMenu(
        addMenu("UtilsMenu", QStringLiteral("Утилиты")),
        {"NameListMenuItem", "ContentsMenuItem", "NotesMenuItem", "-", "AbzacMenuItem", "NoWrapMenuItem"});
}

void MainWindow::buildSpeechMenu() {
    QMenu* tts = addMenu("TTSMenu", QStringLiteral("TTS"));
    // The closing separator divides these commands from the submenu, which is appended next;
    // filling the submenu first would not move it, but creating it first would.
    fillMenu(tts, {"SeparateParagraphMenuItem", "RedLinePacketMenuItem", "-"});
    // Made on the TTS menu directly, since addMenu would put it on the menu bar; its object name
    // is therefore set here by hand.
    QMenu* ivona = tts->addMenu(QStringLiteral("Ivona  TTS"));
    ivona->setObjectName(QStringLiteral("IvonaMenu"));
    fillMenu(ivona, {"IndexDicMenuItem", "LoadIndexPLSMenuItem", "SaveIndexPLSMenuItem", "-",
                     "LoadListPLSMenuItem", "SaveListPLSMenuItem", "-", "ReplacePLSWordsMenuItem",
                     "SplitTextMenuItem", "BatchSplitTextMenuItem"});
}

void MainWindow::buildSettingsMenu() {
    fillMenu(addMenu("SettingsMenu", QStringLiteral("Настройки")),
             {"OptionsMenuItem", "-", "AutoloadIndexMenuItem", "AutoNextMenuItem",
              "HomographSaveReplaceTypeMenuItem", "-", "PatternMenuItem", "LowerCaseMenuItem"});
}

void MainWindow::buildHelpMenus() {
    fillMenu(addMenu("CodingMenu", QStringLiteral("Кодировка")), {"CodingMenuItem"});
    fillMenu(addMenu("HelpMenu", QStringLiteral("Справка")), {"AboutMenuItem"});
}

// The window is the parent of both menus and deletes them with itself. m_document and m_homographs
// are used here, so the controllers must already exist.
void MainWindow::createContextMenus() {
    auto* file = new QMenu(this);
    file->setObjectName(QStringLiteral("FilePopupMenu"));
    fillMenu(file, {"SelectAllTextMenuItem", "ShowHomographsMenuItem", "-", "CopyToClipboardSelectedText",
                    "CopyFromClipboard", "-", "DeleteAllMenuItem"});
    m_document->view().setContextMenu(file);

    // The two confirming commands are the same actions as in the homograph menu, not copies, so
    // they need no connections of their own here.
    auto* homographs = new QMenu(this);
    homographs->setObjectName(QStringLiteral("HomographPopupMenu"));
    fillMenu(homographs, {"SearchPopupMenuItem", "CopyPhraseToClipboardMenuItem", "-",
                          "ConfirmSuggestionMenuItem", "ConfirmHomographSuggestionsMenuItem"});
    m_homographs->setContextMenu(homographs);
}

} // namespace akc::gui

// MainWindow: the frame of the main window, its controllers and their wiring.
#include "mainwindow/main_window.h"

#include "app/background_work.h"
#include "app/window_services.h"
#include "common/qt_text.h"
#include "dialogs/about_box.h"
#include "dialogs/pattern_dialog.h"
#include "dialogs/settings_dialog.h"
#include "document/edit_commands.h"
#include "settings/form_settings.h"
#include "widgets/record_navigator.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace akc::gui {

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("mainWindow"));
    setWindowTitle(QStringLiteral("Акцентум"));
    resize(1004, 481);
    m_settings = std::make_unique<FormSettings>(QStringLiteral("TForm1"));
    createWidgets();
    createWindowActions();
    createHiddenCommands();
    createControllers();
    createMenus();
    createContextMenus();
    connectControllers();
    FormCreate();
    restoreStoredSettings();
}

MainWindow::~MainWindow() {
    // No worker outlives the window whose data it reads.
    m_services->work().stopAndWait();
    // Focus moves while the widgets go away; this window no longer listens.
    disconnect(qApp, nullptr, this, nullptr);
    if (!m_destroyed)
        FormDestroy();
    // The stored values are taken while every control is there; then the
    // controllers go, while the widgets they own are still there.
    m_settings.reset();
    for (auto it = m_controllers.rbegin(); it != m_controllers.rend(); ++it)
        delete *it;
    m_controllers.clear();
}

ProgramOptions& MainWindow::options() {
    return m_services->options();
}

QString MainWindow::statusText() const {
    return m_services->statusText();
}

// ---- the frame ----

void MainWindow::createWidgets() {
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(2, 2, 2, 0);
    layout->setSpacing(2);
    setCentralWidget(central);
    createTopStrip();
    layout->addWidget(topStrip);
    pageControl = named(new QTabWidget(central), "pageControl");
    layout->addWidget(pageControl, 1);
    createStatusBar();

    // Stops a long command; Escape does the same.
    auto* stop = named(new QToolButton(topStrip), "StopWorkButton");
    stop->setText(QStringLiteral("Остановить"));
    stop->setToolTip(QStringLiteral("Остановить (Esc)"));
    stop->setShortcut(QKeySequence(Qt::Key_Escape));
    stop->setVisible(false);
    m_stripRow->insertWidget(m_stripRow->indexOf(progressBar) + 1, stop);

    m_services = std::make_unique<WindowServices>(WindowServices::Parts{
        this, StatusText, progressBar, stop, pageControl, m_settings.get(), m_fileCounter});
    // Before the controllers, which read the options as they are made.
    m_services->options().attach(m_settings->file());
}

// Two rows: the homograph navigator and search box with the progress bar, then
// the reading-aloud and recording controls.
void MainWindow::createTopStrip() {
    topStrip = named(new QWidget(centralWidget()), "topStrip");
    topStrip->setFixedHeight(90);
    auto* rows = new QVBoxLayout(topStrip);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(2);

    m_stripRow = new QHBoxLayout;
    auto* linuxSearch = named(new QLineEdit(topStrip), "LinuxSearch");
    linuxSearch->setEnabled(false);
    linuxSearch->setVisible(false);
    m_stripRow->addWidget(linuxSearch);
    progressBar = named(new QProgressBar(topStrip), "progressBar");
    progressBar->setRange(0, 100);
    progressBar->setValue(0);
    progressBar->setTextVisible(false);
    m_stripRow->addWidget(progressBar, 1);
    m_fileCounter = named(new QLabel(topStrip), "fileCounter");
    m_fileCounter->setVisible(false);
    m_stripRow->addWidget(m_fileCounter);
    rows->addLayout(m_stripRow);

    m_readingRow = new QHBoxLayout;
    rows->addLayout(m_readingRow);
}

void MainWindow::createStatusBar() {
    auto* bar = named(new QStatusBar(this), "statusBar");
    StatusText = named(new QLabel(bar), "StatusText");
    StatusText->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // However long the line, the window keeps its width: the label takes the room there is.
    StatusText->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    StatusText->setMinimumWidth(0);
    bar->addWidget(StatusText, 1);
    setStatusBar(bar);
}

// ---- the controllers ----

void MainWindow::createControllers() {
    m_document = new DocumentController(*m_services, this);
    m_find = new FindController(*m_services, m_document->view(), this);
    // Before the homographs, which ask about its lower-case mark.
    m_textprep = new TextprepController(*m_services, *m_document, this);
    m_homographs = new HomographsController(*m_services, m_document->view(), *m_find, this);
    m_lexicons = new LexiconsController(*m_services, m_document->view(), this);
    m_speech =
        new SpeechController(*m_services, topStrip, m_readingRow, m_document->view(), *m_homographs, this);
    m_recording = new RecordingController(*m_services, *m_speech, *m_document, topStrip, m_readingRow, this);
    m_readingRow->addStretch(1);
    m_controllers = {m_document, m_find, m_textprep, m_homographs, m_lexicons, m_speech, m_recording};

    m_homographs->placeStripWidgets(m_stripRow);
}

void MainWindow::connectControllers() {
    DocumentController* d = m_document;
    HomographsController* h = m_homographs;
    connect(d, &DocumentController::documentLoaded, h, &HomographsController::documentLoaded);
    connect(d, &DocumentController::documentOpenedByUser, h, &HomographsController::documentOpenedByUser);
    connect(d, &DocumentController::documentSaved, h, &HomographsController::documentSaved);
    connect(&d->edit(), &EditCommands::allDeleted, h, &HomographsController::documentDeleted);
    // A new or emptied document is searched from its start.
    connect(d, &DocumentController::documentLoaded, m_find, [this] { m_find->setFindPosition(0); });
    connect(&d->edit(), &EditCommands::allDeleted, m_find, [this] { m_find->setFindPosition(0); });
    connect(h, &HomographsController::lowerCaseSearchAnswered, m_textprep,
            &TextprepController::lowerCaseSearchAnswered);
    h->setLowerCaseViewQuery([t = m_textprep] { return t->lowerCaseViewOn(); });
    connect(m_lexicons, &LexiconsController::lowerCaseMarkDropped, m_textprep,
            &TextprepController::dropLowerCaseMark);
    connect(&m_services->work(), &BackgroundWork::busyChanged, this, &MainWindow::setWindowBusy);
    connect(d, &DocumentController::documentLoaded, m_lexicons, &LexiconsController::documentNamed);
    connect(d, &DocumentController::documentSaved, m_lexicons, &LexiconsController::documentNamed);
    connect(d, &DocumentController::documentLoaded, m_textprep, &TextprepController::documentLoaded);

    connect(pageControl, &QTabWidget::currentChanged, this, [this](int index) {
        // The page being left decides whether the search box works.
        const int leaving = m_pageIndex;
        m_pageIndex = index;
        if (leaving != index)
            pageControlChanging(leaving);
        if (index == 0)
            textPageShow();
        else if (index == 1)
            homographsPageShow();
        else
            otherPageShow();
    });
}

// Applies the stored properties of this window (right after FormCreate); the
// controllers have added theirs.
void MainWindow::restoreStoredSettings() {
    m_settings->addChecked(m_services->actions().get("AutoloadIndexMenuItem"));
    m_settings->restore();
}

// ---- the dialogs ----

void MainWindow::setDialogs(SettingsDialog* settings, PatternDialog* pattern, AboutBox* about) {
    settingsDialog = settings;
    patternDialog = pattern;
    aboutBox = about;
    m_services->options().setDialogs(settingsDialog, patternDialog);
    ActionRegistry& r = m_services->actions();
    r.get("OptionsMenuItem")->setEnabled(settingsDialog != nullptr);
    r.get("PatternMenuItem")->setEnabled(patternDialog != nullptr);
    r.get("AboutMenuItem")->setEnabled(aboutBox != nullptr);
}

void MainWindow::OptionsMenuItemClick() {
    if (settingsDialog)
        m_services->options().edit(*settingsDialog);
}

void MainWindow::PatternMenuItemClick() {
    if (patternDialog)
        m_services->options().editPattern(*patternDialog);
}

void MainWindow::AboutMenuItemClick() {
    if (aboutBox)
        aboutBox->exec();
}

} // namespace akc::gui

// MainWindow: start-up, the page switch and shut-down. The window runs the order; each
// controller does its part through its hooks.
#include "app/background_work.h"
#include "app/file_name_completion.h"
#include "app/qt_translation.h"
#include "app/window_services.h"
#include "common/qt_text.h"
#include "mainwindow/main_window.h"
#include "widgets/record_navigator.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QToolButton>

namespace akc::gui {

void MainWindow::FormCreate() {
    FirstActivation = true;
    loadQtRussianStrings();
    completeFileNamesInPlace();
    // The speech engine (TTSInit) starts with its controller; the PLS index buffers
    // and the lower-case text start here once their subsystems exist.
}

void MainWindow::showEvent(QShowEvent* e) {
    QMainWindow::showEvent(e);
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    if (QScreen* s = screen()) {
        QRect r = frameGeometry();
        r.moveCenter(s->availableGeometry().center());
        move(r.topLeft());
    }
    FormShow();
}

void MainWindow::FormShow() {
    for (Controller* c : m_controllers)
        c->windowShown();
}

void MainWindow::changeEvent(QEvent* e) {
    QMainWindow::changeEvent(e);
    if (e->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate();
}

void MainWindow::FormActivate() {
    m_speech->windowActivated();
    if (!FirstActivation)
        return;
    // The text view takes the grid's face and background.
    QPlainTextEdit* view = m_document->view().view();
    const QWidget* grid = m_homographs->recordGrid();
    view->setFont(grid->font());
    QPalette p = view->palette();
    p.setColor(QPalette::Base, grid->palette().color(QPalette::Base));
    view->setPalette(p);
    FirstActivation = false;
    const ProgramOptions& o = options();
    for (Controller* c : m_controllers)
        c->firstActivation();
    const QString reopen = o.reopenFileName();
    if (o.autoloadLastFile() && !reopen.isEmpty() && QFileInfo(reopen).isFile()) {
        m_document->FilePrepare(reopen);
        m_homographs->documentOpenedByUser(reopen);
    }
}

void MainWindow::CloseMenuItemClick() {
    close();
}

void MainWindow::closeEvent(QCloseEvent* e) {
    if (m_closeAccepted) {
        e->accept();
        return;
    }
    // A recording is stopped (after its own question) and keeps what its Stop keeps;
    // the window closes as soon as it has ended.
    if (m_speech->recordingActive()) {
        e->ignore();
        if (m_services->work().stop())
            m_closeAfterRecording = true;
        return;
    }
    if (!stopRunningCommand()) {
        e->ignore();
        return;
    }
    // "Выход" during the recording was answered already.
    const bool askFirst = !m_closeAfterRecording;
    m_closeAfterRecording = false;
    if (FormCloseQuery(askFirst)) {
        m_closeAccepted = true;
        e->accept();
    } else {
        e->ignore();
    }
}

bool MainWindow::FormCloseQuery(bool askFirst) {
    if (askFirst &&
        QMessageBox::warning(this, QStringLiteral("Акцентум"), QStringLiteral("Завершить работу?"),
                             QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
        return false;
    // Changes not saved yet are offered for saving; cancelling keeps the window.
    if (!m_document->saveChangesIfAsked())
        return false;
    if (!options().autoloadLastFile())
        options().setReopenFileName(QString());
    for (Controller* c : m_controllers)
        c->runEnding();
    for (Controller* c : m_controllers)
        c->releaseRun();
    return true;
}

// A stopped command hands back nothing, or all of its work where its own rules
// keep what it did before the Stop: never half of it.
bool MainWindow::stopRunningCommand() {
    BackgroundWork& work = m_services->work();
    if (!work.busy())
        return true;
    if (QMessageBox::question(this, QStringLiteral("Акцентум"),
                              QStringLiteral("Команда ещё выполняется. Остановить?"),
                              QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
        return false;
    work.stopAndWait();
    return true;
}

// The commands that neither change the document nor start long work stay.
void MainWindow::setWindowBusy(bool busy) {
    // A recording stopped by "Выход" has ended once its result is shown.
    if (!busy && m_closeAfterRecording)
        QTimer::singleShot(0, this, [this] {
            if (m_closeAfterRecording && !m_services->work().busy() && !m_speech->recordingActive())
                close();
        });
    static const QStringList kStayEnabled = {QStringLiteral("CloseMenuItem"),
                                             QStringLiteral("EditCopyAction"),
                                             QStringLiteral("CopyToClipboardSelectedText"),
                                             QStringLiteral("SelectTextMenuItem"),
                                             QStringLiteral("SelectAllTextMenuItem"),
                                             QStringLiteral("AboutMenuItem")};
    m_document->view().setBusy(busy);
    if (busy) {
        for (const auto& [name, action] : m_services->actions().all())
            if (!kStayEnabled.contains(name)) {
                m_actionsBeforeBusy.emplace_back(action, action->isEnabled());
                action->setEnabled(false);
            }
        QWidget* tabs = pageControl->tabBar();
        m_widgetsBeforeBusy.emplace_back(tabs, !tabs->testAttribute(Qt::WA_ForceDisabled));
        tabs->setEnabled(false);
        for (Controller* c : m_controllers)
            c->setBusy(true);
        return;
    }
    for (const auto& [action, enabled] : m_actionsBeforeBusy)
        if (action)
            action->setEnabled(enabled);
    for (const auto& [widget, enabled] : m_widgetsBeforeBusy)
        if (widget)
            widget->setEnabled(enabled);
    m_actionsBeforeBusy.clear();
    m_widgetsBeforeBusy.clear();
    for (Controller* c : m_controllers)
        c->setBusy(false);
}

void MainWindow::FormDestroy() {
    m_destroyed = true;
    m_speech->TTSDone();
}

// Both pages show the one document model: only the search box follows the page.
void MainWindow::pageControlChanging(int leavingIndex) {
    m_homographs->setSearchBoxEnabled(leavingIndex == 0);
}

void MainWindow::textPageShow() {
    m_speech->setDocumentPageShown(true);
    m_recording->setDocumentPageShown(true);
}

void MainWindow::otherPageShow() {
    m_speech->setDocumentPageShown(false);
    m_recording->setDocumentPageShown(false);
    m_speech->stopReading();
}

void MainWindow::homographsPageShow() {
    m_speech->setDocumentPageShown(false);
    m_recording->setDocumentPageShown(false);
    m_speech->stopReading();
    m_homographs->pageShown();
}

} // namespace akc::gui

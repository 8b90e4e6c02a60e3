// TForm1: start-up, the page switch and shut-down. The window runs the order; each
// controller does its part through its hooks.
#include "app/qt_translation.h"
#include "app/window_services.h"
#include "common/qt_text.h"
#include "mainwindow/tform1.h"
#include "speech/reading_strip.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTableView>

namespace akc::gui {

void TForm1::FormCreate() {
    FirstActivation = true;
    loadQtRussianStrings();
    // The speech engine (TTSInit) starts with its controller; the PLS index buffers
    // and the lower-case text start here once their subsystems exist.
}

void TForm1::showEvent(QShowEvent* e) {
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

void TForm1::FormShow() {
    for (Controller* c : m_controllers)
        c->windowShown();
}

void TForm1::changeEvent(QEvent* e) {
    QMainWindow::changeEvent(e);
    if (e->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate();
}

void TForm1::FormActivate() {
    m_speech->windowActivated();
    if (!FirstActivation)
        return;
    // The text view takes the grid's face and background.
    QPlainTextEdit* view = m_document->view().view();
    const QTableView* grid = m_homographs->page().DBGrid1;
    view->setFont(grid->font());
    QPalette p = view->palette();
    p.setColor(QPalette::Base, grid->palette().color(QPalette::Base));
    view->setPalette(p);
    FirstActivation = false;
    ProgramOptions& o = options();
    o.ReadBufferChars = o.readBufferKilobytes() * 1024;
    o.ParagraphPause = o.paragraphPauseMs();
    for (Controller* c : m_controllers)
        c->firstActivation();
    const QString reopen = o.reopenFileName();
    if (o.autoloadLastFile() && !reopen.isEmpty() && QFileInfo(reopen).isFile()) {
        m_document->FilePrepare(reopen);
        m_homographs->documentOpenedByUser(reopen);
    }
}

void TForm1::CloseMenuItemClick() {
    close();
}

void TForm1::closeEvent(QCloseEvent* e) {
    if (m_closeAccepted) {
        e->accept();
        return;
    }
    // A recording runs below this event: it is stopped (if the user agrees) and
    // ends first; the window closes at the next request.
    if (m_speech->RecordingActive) {
        e->ignore();
        m_speech->ToolButtonStopClick();
        return;
    }
    if (FormCloseQuery()) {
        m_closeAccepted = true;
        e->accept();
    } else {
        e->ignore();
    }
}

bool TForm1::FormCloseQuery() {
    if (QMessageBox::warning(this, QStringLiteral("Акцентум"), QStringLiteral("Завершить работу?"),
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

void TForm1::FormDestroy() {
    m_destroyed = true;
    m_speech->TTSDone();
}

// The page being left decides which way the document travels.
void TForm1::PageControl1Changing(int leavingIndex) {
    DocumentView& view = m_document->view();
    if (leavingIndex == 0) {
        view.DocumentText = view.viewWholeText();
        m_homographs->setSearchBoxEnabled(true);
    } else {
        view.restoreViewFromDocumentText();
        m_homographs->setSearchBoxEnabled(false);
    }
}

void TForm1::FileTabSheetShow() {
    m_speech->strip().setDocumentPageShown(true);
}

void TForm1::OtherTabSheetShow() {
    m_speech->strip().setDocumentPageShown(false);
    m_speech->stopReading();
}

void TForm1::OmografTabSheetShow() {
    m_speech->strip().setDocumentPageShown(false);
    m_speech->stopReading();
    m_homographs->pageShown();
}

} // namespace akc::gui

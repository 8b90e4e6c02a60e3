// TForm1: start-up, the page switch and shut-down.
#include "tform1.h"

#include "core/error.h"
#include "core/fileio.h"
#include "mainwindow/program_folder.h"
#include "mainwindow/qt_translation.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>

namespace {
// The recent-files store lives in the working directory.
const char* const kHistoryFile = "History.ini";
} // namespace

void TForm1::FormCreate() {
    SpeedLabel->setText(QString());
    FirstActivation = true;
    akc::gui::loadQtRussianStrings();
    LinuxSearch->setEnabled(false);
    LinuxSearch->setVisible(false);
    SavedVoiceIndex = 0;
    // The speech engine (TTSInit) starts here once the speech subsystem exists.
    ControlPanel->setVisible(false);
    OpenDialog1->setDirectory(akc::gui::ProgramFolder());
    // The found-homograph table, the homograph lists and the pattern matcher are
    // created here once the homograph page is built.
    DocumentText.clear();
    ContextWords = 3;
    // The PLS index buffers are created here once the lexicon subsystem exists.
    RecentFiles.load(kHistoryFile);
    updateRecentFilesMenu();
    applyTextFonts();
}

void TForm1::restoreStoredSettings() {
    // The check items of "Настройки", the grid colour, the voice and the rate are
    // restored here from the settings file once the settings store is built.
}

void TForm1::showEvent(QShowEvent* e) {
    QMainWindow::showEvent(e);
    if (m_shownOnce) return;
    m_shownOnce = true;
    if (QScreen* s = screen()) {
        QRect r = frameGeometry();
        r.moveCenter(s->availableGeometry().center());
        move(r.topLeft());
    }
    FormShow();
}

void TForm1::FormShow() {
    // 1. The homograph dictionary is loaded here (ProgramFolder + homographListName())
    //    once the homograph subsystem is built.
    // 2. Initial folder of the file dialogs.
    const QString folder = openFilesInProgramFolder() ? akc::gui::ProgramFolder() : QString();
    OpenDialog1->setDirectory(folder);
    SaveDialog1->setDirectory(folder);
    // 3. The stored font size of the settings dialog is applied here once it exists.
    //    The face is ours: stress marks must be visible in the grid and the view.
    applyTextFonts();
    // 4. The search pattern template is split at "$$" here once its dialog exists.
    // 5. The homograph page opens without the filter panel.
    if (FilterMenuItem->isChecked())
        FilterMenuItemClick();
    else
        Panel4->setVisible(false);
    // 6. Loading or building the PLS index when AutoloadIndexMenuItem is checked
    //    happens here once the lexicon subsystem exists.
}

void TForm1::changeEvent(QEvent* e) {
    QMainWindow::changeEvent(e);
    if (e->type() == QEvent::ActivationChange && isActiveWindow()) FormActivate();
}

void TForm1::FormActivate() {
    // 1. The speech engine is refreshed here on every activation once it exists.
    if (!FirstActivation) return;
    // 2. One-time work.
    ViewText->setFont(DBGrid1->font());
    {
        QPalette p = ViewText->palette();
        p.setColor(QPalette::Base, DBGrid1->palette().color(QPalette::Base));
        ViewText->setPalette(p);
    }
    // The MP3 encoder library is looked for here (CheckLame) once it is built.
    FirstActivation = false;
    ReadBufferChars = readBufferKilobytes() * 1024;
    ParagraphPause = paragraphPauseMs();
    const QString reopen = reopenFileName();
    if (autoloadLastFile() && !reopen.isEmpty() && QFileInfo(reopen).isFile()) {
        FilePrepare(reopen);
        if (autoSaveOmo()) {
            OmoFileName = QString::fromStdString(akc::changeFileExt(reopen.toStdString(), ".omo"));
            // The found homographs of OmoFileName are loaded here once the homograph
            // files are built.
        }
    }
}

void TForm1::CloseMenuItemClick() { close(); }

void TForm1::closeEvent(QCloseEvent* e) {
    if (m_closeAccepted) {
        e->accept();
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
    // 2. Saving the found homographs (AutoSaveOmoCheckBox) happens here once the
    //    homograph files are built.
    // 3. Saving the PLS index happens here once the lexicon subsystem exists.
    if (!autoloadLastFile()) setReopenFileName(QString());
    try {
        RecentFiles.save(kHistoryFile);
    } catch (const akc::UserError& err) {
        // The list is only a convenience: report it and close anyway.
        showUserError(QString::fromStdString(err.what()));
    }
    if (ControlPanel->isVisible()) ControlPanelAnswer = 2;
    // Release what the run held.
    ViewText->clear();
    DocumentText.clear();
    PreparedLines.clear();
    m_positions = akc::gui::TextPositions();
    m_positionsDirty = true;
    return true;
}

void TForm1::FormDestroy() {
    m_destroyed = true;
    // The speech engine is released here (TTSDone) once it exists.
    RecentFiles.clear();
}

// The page being left decides which way the document travels.
void TForm1::PageControl1Changing(int leavingIndex) {
    if (leavingIndex == 0) {
        DocumentText = viewWholeText();
        ComboBox1->setEnabled(true);
    } else {
        restoreViewFromDocumentText();
        ComboBox1->setEnabled(false);
    }
}

void TForm1::FileTabSheetShow() {
    SaveAudioButton->setVisible(true);
    MP3CheckBox->setVisible(true);
    ToolButtonPause->setVisible(true);
    ToolButtonStop->setVisible(true);
    ToolBar2->setVisible(true);
}

void TForm1::OmografTabSheetShow() {
    SaveAudioButton->setVisible(false);
    MP3CheckBox->setVisible(false);
    ToolButtonPause->setVisible(false);
    ToolButtonStop->setVisible(false);
    ToolBar2->setVisible(false);
    // Stopping the reading and filling the variant list happen here once reading
    // aloud and the found-homograph table are built.
}

bool TForm1::documentPageActive() const { return PageControl1->currentWidget() == FileTabSheet; }

void TForm1::showDocumentPage() {
    if (!documentPageActive()) PageControl1->setCurrentWidget(FileTabSheet);
}

void TForm1::pumpEvents() {
    if (m_pumpTimer.isValid() && m_pumpTimer.elapsed() < 16) return;
    QCoreApplication::processEvents();
    m_pumpTimer.restart();
}

void TForm1::setStatusText(const QString& text) { StatusText->setText(text); }
QString TForm1::statusText() const { return StatusText->text(); }

// ---- values of the settings dialog ----
// Design defaults until the settings dialog is created beside this window.

QString TForm1::homographListName() const { return QStringLiteral("all_omographs.hmg"); }
bool TForm1::openFilesInProgramFolder() const { return true; }
bool TForm1::autoloadLastFile() const { return false; }
bool TForm1::autoSaveOmo() const { return false; }
int TForm1::readBufferKilobytes() const { return 500; }
int TForm1::paragraphPauseMs() const { return 500; }
QString TForm1::reopenFileName() const { return m_reopenFileName; }
void TForm1::setReopenFileName(const QString& name) { m_reopenFileName = name; }

// TForm1: start-up, the page switch and shut-down.
#include "tform1.h"

#include "core/homographs/pattern_template.h"
#include "core/text/error.h"
#include "core/text/fileio.h"
#include "dialogs/tform2.h"
#include "dialogs/tform4.h"
#include "mainwindow/program_folder.h"
#include "mainwindow/qt_translation.h"
#include "settings/form_settings.h"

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
#include <QSlider>
#include <QSpinBox>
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
}

void TForm1::restoreStoredSettings() {
    m_settings = std::make_unique<akc::gui::FormSettings>(QStringLiteral("TForm1"));
    m_settings->addChecked(AutoloadIndexMenuItem);
    m_settings->addChecked(AutoNextMenuItem);
    m_settings->addChecked(HomographSaveReplaceTypeMenuItem);
    m_settings->addColor(
        QStringLiteral("DBGrid1.Color"), [this] { return akc::gui::backgroundColor(DBGrid1); },
        [this](const QColor& c) { akc::gui::setBackgroundColor(DBGrid1, c); });
    m_settings->addItemIndex(TTSVoiceComboBox);
    m_settings->addPosition(VoiceRateTrackBar);
    m_settings->restore();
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
    if (Homographs.empty() && !homographListName().isEmpty())
        LoadHomographsList(akc::gui::ProgramFolder() + homographListName());
    // 2. Initial folder of the file dialogs.
    const QString folder = openFilesInProgramFolder() ? akc::gui::ProgramFolder() : QString();
    OpenDialog1->setDirectory(folder);
    SaveDialog1->setDirectory(folder);
    if (Form2 && Form2->fontSizeTag() > 0) {
        QFont f = DBGrid1->font();
        f.setPointSize(Form2->fontSizeTag());
        DBGrid1->setFont(f);
    }
    const akc::PatternParts parts =
        akc::splitPatternTemplate(Form4 ? Form4->patternTemplate().toStdString() : std::string());
    PatternPrefix = parts.PatternPrefix;
    PatternSuffix = parts.PatternSuffix;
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
    if (e->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate();
}

void TForm1::FormActivate() {
    // 1. The speech engine is refreshed here on every activation once it exists.
    if (!FirstActivation)
        return;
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
            if (QFileInfo(OmoFileName).isFile())
                HomographLoad(OmoFileName);
        }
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
    // 2. The found homographs (written only when the table holds records).
    if (autoSaveOmo())
        HomographSave(OmoFileName);
    // 3. Saving the PLS index happens here once the lexicon subsystem exists.
    if (!autoloadLastFile())
        setReopenFileName(QString());
    try {
        RecentFiles.save(kHistoryFile);
    } catch (const akc::UserError& err) {
        // The list is only a convenience: report it and close anyway.
        showUserError(QString::fromStdString(err.what()));
    }
    if (ControlPanel->isVisible())
        ControlPanelAnswer = 2;
    // Release what the run held.
    ViewText->clear();
    DocumentText.clear();
    PreparedLines.clear();
    Table1.clear();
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
    // Stopping the reading happens here once reading aloud is built.
    fillOmographListForCurrent();
}

bool TForm1::documentPageActive() const {
    return PageControl1->currentWidget() == FileTabSheet;
}

void TForm1::showDocumentPage() {
    if (!documentPageActive())
        PageControl1->setCurrentWidget(FileTabSheet);
}

void TForm1::pumpEvents() {
    if (m_pumpTimer.isValid() && m_pumpTimer.elapsed() < 16)
        return;
    QCoreApplication::processEvents();
    m_pumpTimer.restart();
}

void TForm1::setStatusText(const QString& text) {
    StatusText->setText(text);
}
QString TForm1::statusText() const {
    return StatusText->text();
}

// ---- values of the settings dialog ----
// Its design defaults while it does not exist (a window built on its own).

QString TForm1::homographListName() const {
    return Form2 ? Form2->LabeledEdit1->text() : QStringLiteral("all_omographs.hmg");
}
bool TForm1::openFilesInProgramFolder() const {
    return !Form2 || Form2->OpenFileCheckBox->isChecked();
}
bool TForm1::autoloadLastFile() const {
    return Form2 && Form2->AutoloadLastFileCheckBox->isChecked();
}
bool TForm1::autoSaveOmo() const {
    return Form2 && Form2->AutoSaveOmoCheckBox->isChecked();
}
int TForm1::readBufferKilobytes() const {
    return Form2 ? Form2->TTSReadBufferSpinEdit->value() : 500;
}
int TForm1::paragraphPauseMs() const {
    return Form2 ? Form2->TTSPauseSpinEdit->value() : 500;
}
QString TForm1::reopenFileName() const {
    return Form2 ? Form2->ReopenFileName->text() : m_reopenFileName;
}
void TForm1::setReopenFileName(const QString& name) {
    m_reopenFileName = name;
    if (Form2)
        Form2->ReopenFileName->setText(name);
}

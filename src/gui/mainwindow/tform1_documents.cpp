// TForm1: the document in the window: open, save, recent files, encoding label,
// caption and status counts.
#include "tform1.h"

#include "core/text/error.h"
#include "core/text/fileio.h"
#include "mainwindow/gui_progress.h"
#include "mainwindow/program_folder.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextDocument>

namespace {

// QFile::encodeName gives the bytes of the platform's file name encoding, the form in which paths
// go to the core functions. fromPath is the way back, so a name must pass through this pair and
// not through toStdString, which gives UTF-8.
std::string toPath(const QString& s) {
    return QFile::encodeName(s).toStdString();
}
QString fromPath(const std::string& s) {
    return QFile::decodeName(QByteArray::fromStdString(s));
}

// The view's form of a document text: '\n' for CR LF and for a lone CR.
QString viewFormOf(const std::string& wholeText) {
    QString q = akc::gui::fromUtf8KeepMark(wholeText);
    if (q.contains(u'\r')) {
        // The pair has to go first. "a\r\nb" becomes "a\nb" here, while replacing the lone CR
        // first would give "a\n\nb", one line too many.
        q.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        q.replace(u'\r', u'\n');
    }
    return q;
}

// Qt keeps override cursors on a stack, so each set needs its own restore. The destructor does it
// on every way out of the block, also when a UserError is thrown through it.
class WaitCursor {
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

} // namespace

// ---- the text of the view ----

const akc::gui::TextPositions& TForm1::viewPositions() {
    // The map is rebuilt only when the flag says that the view changed. The result refers to
    // m_positions itself, which setViewText and restoreViewFromDocumentText assign to, so a caller
    // must not expect a kept reference to describe the old text after a change.
    if (m_positionsDirty) {
        // The raw text keeps no-break spaces and line separators as they are; only
        // the paragraph separators become '\n'.
        QString raw = ViewText->document()->toRawText();
        raw.replace(QChar::ParagraphSeparator, u'\n');
        m_positions = akc::gui::TextPositions(raw);
        m_positionsDirty = false;
    }
    return m_positions;
}

std::string TForm1::viewWholeText() {
    // The copy is changed, not the cached map. Each break grows from one character to two:
    // "ab\ncd" has 5 characters in the view and 7 here.
    QString s = viewPositions().viewText();
    s.replace(u'\n', QStringLiteral("\r\n"));
    return s.toStdString();
}

// Replaces the whole text, clears the document's undo history and puts the caret at the start. The
// text must already have '\n' as its line break, because the position map is built from this
// argument and not read back from the document.
void TForm1::setViewText(const QString& viewText) {
    // Through the document: faster than the view's own call on a whole book.
    ViewText->document()->setPlainText(viewText);
    ViewText->document()->setModified(false);
    QTextCursor c(ViewText->document());
    c.movePosition(QTextCursor::Start);
    ViewText->setTextCursor(c);
    // Set after the last step that touches the document, so that the map and the cleared flag
    // describe the final text.
    m_positions = akc::gui::TextPositions(viewText);
    m_positionsDirty = false;
}

void TForm1::setViewLines(const akc::Lines& lines) {
    std::size_t size = 0;
    // One byte per line for its break, so that joining a whole book does not keep reallocating.
    // "ab" and "c" reserve 5 bytes and use 4.
    for (const auto& l : lines)
        size += l.size() + 1;
    std::string joined;
    joined.reserve(size);
    // The break goes before each line except the first, so no empty line is added at the end:
    // "ab", "c" give "ab\nc". An empty list gives an empty view.
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i)
            joined += '\n';
        joined += lines[i];
    }
    setViewText(akc::gui::fromUtf8KeepMark(joined));
}

void TForm1::setViewWholeText(const std::string& wholeText) {
    setViewText(viewFormOf(wholeText));
}

void TForm1::restoreViewFromDocumentText() {
    const QString text = viewFormOf(DocumentText);
    // When nothing differs, the caret, the selection and the undo steps stay untouched.
    if (text == viewPositions().viewText())
        return;
    // One edit step, so that the view's undo takes back what the homograph page did.
    QTextCursor c(ViewText->document());
    c.beginEditBlock();
    // insertText replaces the selection, so selecting the document first swaps the whole text.
    // setViewText would not do here, since it drops the undo history.
    c.select(QTextCursor::Document);
    c.insertText(text);
    c.endEditBlock();
    c.movePosition(QTextCursor::Start);
    ViewText->setTextCursor(c);
    m_positions = akc::gui::TextPositions(text);
    m_positionsDirty = false;
}

int TForm1::caretCharPos() {
    // Qt counts the caret in UTF-16 units with one unit per break, the map in code points with two
    // per break. A caret right after "ab\n" is at 3 for Qt and at 4 here.
    return int(viewPositions().toCharPos(ViewText->textCursor().position()));
}

void TForm1::showUserError(const QString& message) {
    QMessageBox::information(this, QStringLiteral("Акцентум"), message);
}

// ---- open ----

void TForm1::FilePrepare(const QString& fileName) {
    // Tested before any state is touched, so a missing file costs no more than the message.
    if (!QFileInfo(fileName).exists()) {
        showUserError(QStringLiteral("Файл ") + fileName + QStringLiteral(" не найден."));
        return;
    }
    OmoFileName = fromPath(akc::changeFileExt(toPath(fileName), ".omo"));
    MaxFrequency = 0;
    LowerCaseMenuItem->setChecked(false);
    showDocumentPage();
    // Kept so that a failed load can take the waiting text away again.
    const QString oldStatus = statusText();
    setStatusText(QStringLiteral("Ожидайте завершения загрузки..."));
    pumpEvents();

    akc::OpenedDocument doc;
    // The cursor guard and the progress object live inside the try block, so both are gone before
    // the handler opens its message box. doc is declared outside because it is used after the
    // block.
    try {
        WaitCursor wait;
        akc::gui::GuiProgress progress(this);
        doc = akc::openDocument(toPath(fileName), &progress);
        ProgressBar1->setValue(0);
    } catch (const akc::UserError& err) {
        // The document that was shown stays as it was.
        ProgressBar1->setValue(0);
        setStatusText(oldStatus);
        showUserError(QString::fromStdString(err.what()));
        return;
    }

    setWindowTitle(QStringLiteral("Акцентум (") + QFileInfo(fileName).fileName() + QStringLiteral(")"));
    {
        WaitCursor wait;
        setViewLines(doc.viewLines);
    }
    PreparedLines = std::move(doc.preparedLines);
    if (!doc.fb2)
        setEncodingLabel(QString::fromStdString(doc.encodingLabel));
    // Read back from the view and not joined from the loaded lines, so that an untouched text
    // compares equal in restoreViewFromDocumentText.
    DocumentText = viewWholeText();
    // SaveAsFileMenuItemClick enables it again once the text has been written under a chosen name.
    SaveFileMenuItem->setEnabled(false);
    setFindPosition(0);
    if (!doc.fb2) {
        // Every newly opened text is searched with the dictionary of the settings;
        // without any dictionary the user is asked for one first.
        if (Homographs.empty())
            OpenOmographMenuItemClick();
        if (!homographListName().isEmpty())
            LoadHomographsList(akc::gui::ProgramFolder() + homographListName());
    }
    setStatusText(
        QString::fromStdString(akc::documentStatusText(toPath(fileName), akc::countText(DocumentText))));
}

void TForm1::setEncodingLabel(const QString& label) {
    // More than a caption: SaveCurrentFile passes this label to chooseSaveEncoding, so changing
    // its wording can change how a file is written.
    EncodingLabel = label;
    CodingMenuItem->setText(label);
}

void TForm1::OpenFileMenuItemClick() {
    if (OpenDialog1->exec() != QDialog::Accepted)
        return;
    const QStringList files = OpenDialog1->selectedFiles();
    if (files.isEmpty())
        return;
    const QString file = files.first();
    RecentFiles.add(toPath(file));
    updateRecentFilesMenu();
    FilePrepare(file);
    if (autoloadLastFile())
        setReopenFileName(file);
    if (autoSaveOmo()) {
        OmoFileName = fromPath(akc::changeFileExt(toPath(file), ".omo"));
        // A text without an .omo file beside it is a normal case and passes silently. The load
        // follows FilePrepare, which has put the text in place by then.
        if (QFileInfo(OmoFileName).isFile())
            HomographLoad(OmoFileName);
    }
}

void TForm1::MRUManager1Click(const QString& recentName) {
    FilePrepare(recentName);
    if (autoloadLastFile())
        setReopenFileName(recentName);
}

void TForm1::updateRecentFilesMenu() {
    // clear() deletes the actions the menu owns, and their connections go with them, so repeated
    // rebuilding does not pile up handlers.
    FileHistoryMenu->clear();
    for (const std::string& item : RecentFiles.items()) {
        const QString path = fromPath(item);
        QString caption = path;
        // "R&D.txt" needs the caption "R&&D.txt" to be shown as it is. The handler captures path,
        // which keeps the single mark, by value because the loop variables are gone when it runs.
        caption.replace(u'&', QStringLiteral("&&")); // no accelerator marks
        QAction* a = FileHistoryMenu->addAction(caption);
        connect(a, &QAction::triggered, this, [this, path] { MRUManager1Click(path); });
    }
    FileHistoryMenuItem->setEnabled(!RecentFiles.items().empty());
}

// ---- save ----

bool TForm1::SaveCurrentFile() {
    // Has to come before viewWholeText: while the homograph page is in front, the view may lag
    // behind DocumentText and is refreshed on the way back.
    showDocumentPage();
    const std::string text = viewWholeText();
    const auto encoding = akc::chooseSaveEncoding(m_saveFilterIndex, EncodingLabel.toStdString());
    try {
        WaitCursor wait;
        // Failure arrives as a UserError and leaves as false, on which both callers skip the .omo
        // file.
        akc::saveDocument(toPath(m_saveFileName), text, encoding);
    } catch (const akc::UserError& err) {
        showUserError(QString::fromStdString(err.what()));
        return false;
    }
    setStatusText(QStringLiteral("Файл ") + m_saveFileName + QStringLiteral(" сохранен."));
    return true;
}

void TForm1::SaveAsFileMenuItemClick() {
    if (!m_saveFileName.isEmpty())
        SaveDialog1->selectFile(m_saveFileName);
    if (SaveDialog1->exec() != QDialog::Accepted)
        return;
    const QStringList files = SaveDialog1->selectedFiles();
    if (files.isEmpty())
        return;
    m_saveFileName = files.first();
    // The dialog reports the chosen type without its patterns.
    const QString chosen = SaveDialog1->selectedNameFilter();
    const QStringList filters = SaveDialog1->nameFilters();
    // The index counts from 1, and 1 also stands when no filter matches. The " (" in the
    // comparison keeps a name from matching a longer one: "Text" fits "Text (*.txt)" but not "Text
    // UTF-8 (*.txt)". A match at i = 1 gives 2.
    m_saveFilterIndex = 1;
    for (int i = 0; i < filters.size(); ++i)
        if (filters[i] == chosen || filters[i].startsWith(chosen + QStringLiteral(" ("))) {
            m_saveFilterIndex = i + 1;
            break;
        }
    RecentFiles.add(toPath(m_saveFileName));
    updateRecentFilesMenu();
    if (autoloadLastFile())
        setReopenFileName(m_saveFileName);
    // SaveCurrentFile takes the name and the filter index from the members, so both are set above
    // this call.
    if (!SaveCurrentFile())
        return;
    if (autoSaveOmo()) {
        OmoFileName = fromPath(akc::changeFileExt(toPath(m_saveFileName), ".omo"));
        HomographSave(OmoFileName);
    }
    SaveFileMenuItem->setEnabled(true);
}

void TForm1::SaveFileMenuItemClick() {
    if (m_saveFileName.isEmpty())
        return;
    if (!SaveCurrentFile())
        return;
    if (autoSaveOmo()) {
        OmoFileName = fromPath(akc::changeFileExt(toPath(m_saveFileName), ".omo"));
        HomographSave(OmoFileName);
    }
}

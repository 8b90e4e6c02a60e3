#include "document/document_controller.h"

#include "app/program_folder.h"
#include "app/window_services.h"
#include "common/document_filters.h"
#include "common/qt_text.h"
#include "common/wait_cursor.h"
#include "core/text/error.h"
#include "core/text/fileio.h"
#include "document/document_view.h"
#include "document/edit_commands.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMainWindow>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>

namespace akc::gui {

DocumentController::DocumentController(WindowServices& services, QObject* parent)
    : Controller(services, parent) {
    m_view = new DocumentView(services, this);
    m_edit = new EditCommands(services, *m_view, this);
    createActions();
    createDialogs();
    connect(m_view, &DocumentView::modificationChanged, this, [this] { updateTitle(); });
    connect(m_edit, &EditCommands::allDeleted, this, [this] {
        SaveFileMenuItem->setEnabled(false);
        updateTitle();
    });
    openDialog->setDirectory(ProgramFolder());
    RecentFiles.load(toPath(historyFilePath()));
    updateRecentFilesMenu();
}

DocumentController::~DocumentController() {
    RecentFiles.clear();
}

void DocumentController::createActions() {
    ActionRegistry& r = m_services.actions();
    QAction* open = r.create(this, "OpenFileMenuItem", QStringLiteral("Открыть"));
    SaveFileMenuItem = r.create(this, "SaveFileMenuItem", QStringLiteral("Сохранить"));
    SaveFileMenuItem->setEnabled(false);
    QAction* saveAs = r.create(this, "SaveAsFileMenuItem", QStringLiteral("Сохранить как..."));
    CodingMenuItem = r.create(this, "CodingMenuItem", EncodingLabel);
    CodingMenuItem->setEnabled(false);

    FileHistoryMenu =
        named(new QMenu(QStringLiteral("Список файлов"), m_services.window()), "FileHistoryMenu");
    FileHistoryMenuItem = named(FileHistoryMenu->menuAction(), "FileHistoryMenuItem");
    FileHistoryMenuItem->setEnabled(false);
    r.add(FileHistoryMenuItem);

    connect(open, &QAction::triggered, this, &DocumentController::OpenFileMenuItemClick);
    connect(SaveFileMenuItem, &QAction::triggered, this, &DocumentController::SaveFileMenuItemClick);
    connect(saveAs, &QAction::triggered, this, &DocumentController::SaveAsFileMenuItemClick);
}

void DocumentController::createDialogs() {
    openDialog = named(new QFileDialog(m_services.window()), "openDialog");
    // Options first: they decide how the file types are listed.
    openDialog->setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::HideNameFilterDetails);
    openDialog->setWindowTitle(QStringLiteral("Открыть файл"));
    openDialog->setAcceptMode(QFileDialog::AcceptOpen);
    openDialog->setFileMode(QFileDialog::ExistingFile);
    openDialog->setNameFilters(documentNameFilters());

    saveDialog = named(new QFileDialog(m_services.window()), "saveDialog");
    saveDialog->setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::HideNameFilterDetails);
    saveDialog->setWindowTitle(QStringLiteral("Сохранить файл как"));
    saveDialog->setAcceptMode(QFileDialog::AcceptSave);
    saveDialog->setFileMode(QFileDialog::AnyFile);
    saveDialog->setNameFilters({QStringLiteral("Текстовые файлы (автоопределение) (*.txt)"),
                                QStringLiteral("Текстовые файлы (ANSI) (*.txt)"),
                                QStringLiteral("Текстовые файлы (UTF8) (*.txt)"),
                                QStringLiteral("Все файлы (*)")});
    saveDialog->setDefaultSuffix(QStringLiteral("txt"));
}

void DocumentController::windowShown() {
    // The initial folder of the file dialogs.
    const QString folder = m_services.options().openFilesInProgramFolder() ? ProgramFolder() : QString();
    openDialog->setDirectory(folder);
    saveDialog->setDirectory(folder);
}

void DocumentController::runEnding() {
    // On the first run of an installed program the configuration folder may not
    // exist yet (the settings file is written after this list).
    const QString history = historyFilePath();
    QDir().mkpath(QFileInfo(history).absolutePath());
    try {
        RecentFiles.save(toPath(history));
    } catch (const akc::UserError& err) {
        // The list is only a convenience: report it and close anyway.
        m_services.showUserError(qs(err.what()));
    }
}

void DocumentController::releaseRun() {
    m_view->clear();
}

// ---- open ----

bool DocumentController::FilePrepare(const QString& fileName) {
    if (!QFileInfo(fileName).exists()) {
        m_services.showUserError(QStringLiteral("Файл ") + fileName + QStringLiteral(" не найден."));
        return false;
    }
    m_view->showPage();
    const QString oldStatus = m_services.statusText();
    m_services.showStatusNow(QStringLiteral("Ожидайте завершения загрузки..."));

    akc::OpenedDocument doc;
    try {
        WaitCursor wait;
        doc = akc::openDocument(toPath(fileName));
    } catch (const akc::UserError& err) {
        // The document that was shown stays as it was.
        m_services.setStatusText(oldStatus);
        m_services.showUserError(qs(err.what()));
        return false;
    }

    m_titleName = QFileInfo(fileName).fileName();
    m_utf8WithBom = false;
    {
        WaitCursor wait;
        m_view->model().setLines(doc.viewLines);
    }
    updateTitle();
    m_book = doc.isBook();
    m_bookInfo = std::move(doc.book);
    if (!doc.isBook())
        setEncodingLabel(qs(doc.encodingLabel));
    SaveFileMenuItem->setEnabled(false);
    // A book (FB2, EPUB) is saved as its text: the save dialog offers BOOK.txt beside it.
    if (doc.isBook()) {
        const QFileInfo opened(fileName);
        saveDialog->setDirectory(opened.absolutePath());
        saveDialog->selectFile(opened.completeBaseName() + QStringLiteral(".txt"));
    }
    emit documentLoaded(fileName, !doc.isBook());
    std::string status = akc::documentStatusText(toPath(fileName), akc::countText(m_view->model().text()));
    if (doc.badUtf8 > 0)
        status += ". " + akc::badUtf8Notice(doc.badUtf8);
    m_services.setStatusText(qs(status));
    return true;
}

void DocumentController::setEncodingLabel(const QString& label) {
    EncodingLabel = label;
    CodingMenuItem->setText(label);
}

void DocumentController::OpenFileMenuItemClick() {
    if (openDialog->exec() != QDialog::Accepted)
        return;
    const QStringList files = openDialog->selectedFiles();
    if (files.isEmpty() || !saveChangesIfAsked())
        return;
    const QString file = files.first();
    // Only a file that opened joins the recent files.
    if (!FilePrepare(file))
        return;
    RecentFiles.add(toPath(file));
    updateRecentFilesMenu();
    if (m_services.options().autoloadLastFile())
        m_services.options().setReopenFileName(file);
    emit documentOpenedByUser(file);
}

void DocumentController::recentFileClick(const QString& recentName) {
    if (!saveChangesIfAsked())
        return;
    FilePrepare(recentName);
    if (m_services.options().autoloadLastFile())
        m_services.options().setReopenFileName(recentName);
}

void DocumentController::updateRecentFilesMenu() {
    FileHistoryMenu->clear();
    for (const std::string& item : RecentFiles.items()) {
        const QString path = fromPath(item);
        QString caption = path;
        caption.replace(u'&', QStringLiteral("&&")); // no accelerator marks
        QAction* a = FileHistoryMenu->addAction(caption);
        connect(a, &QAction::triggered, this, [this, path] { recentFileClick(path); });
    }
    FileHistoryMenuItem->setEnabled(!RecentFiles.items().empty());
}

// ---- save ----

bool DocumentController::SaveCurrentFile() {
    // The document page comes to the front, as it always did; the text is the model's.
    m_view->showPage();
    const std::string& text = m_view->model().text();
    auto encoding = akc::chooseSaveEncoding(m_saveFilterIndex, EncodingLabel.toStdString());
    akc::Cp1251Losses dropped;
    if (encoding == akc::SaveEncoding::Windows1251 && !askBeforeCp1251Loss(text, encoding, dropped))
        return false;
    if (encoding == akc::SaveEncoding::Utf8 && m_utf8WithBom)
        encoding = akc::SaveEncoding::Utf8WithBom;
    try {
        WaitCursor wait;
        akc::saveDocument(toPath(m_saveFileName), text, encoding);
    } catch (const akc::UserError& err) {
        m_services.showUserError(qs(err.what()));
        return false;
    }
    if (dropped.any()) {
        // The file lacks what the window still holds: the document is not saved, so
        // closing or opening another one still asks.
        m_services.setStatusText(qs(akc::savedWithLossesStatusText(toPath(m_saveFileName), dropped)));
        m_view->model().setModified(true);
        updateTitle();
        return true;
    }
    m_services.setStatusText(QStringLiteral("Файл ") + m_saveFileName + QStringLiteral(" сохранен."));
    markSaved();
    return true;
}

// Windows-1251 has no stress marks: dropping them (or anything else) is the user's
// choice, never a silent one. Да switches this document to UTF-8 for good.
bool DocumentController::askBeforeCp1251Loss(const std::string& text, akc::SaveEncoding& encoding,
                                             akc::Cp1251Losses& dropped) {
    const akc::Cp1251Losses losses = akc::cp1251Losses(text);
    if (!losses.any())
        return true;
    switch (QMessageBox::question(
        m_services.window(), QStringLiteral("Акцентум"), qs(akc::cp1251LossQuestion(losses)),
        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes)) {
    case QMessageBox::Yes:
        // With the byte-order mark, so that any reader takes the file for UTF-8, and so on
        // for this document: "Сохранить" keeps the file type UTF8 without asking.
        encoding = akc::SaveEncoding::Utf8WithBom;
        m_utf8WithBom = true;
        m_saveFilterIndex = 3;
        return true;
    case QMessageBox::No:
        dropped = losses;
        return true;
    default:
        return false;
    }
}

void DocumentController::SaveAsFileMenuItemClick() {
    saveAs();
}

bool DocumentController::saveAs() {
    if (!m_saveFileName.isEmpty())
        saveDialog->selectFile(m_saveFileName);
    if (saveDialog->exec() != QDialog::Accepted)
        return false;
    const QStringList files = saveDialog->selectedFiles();
    if (files.isEmpty())
        return false;
    m_saveFileName = files.first();
    // The dialog reports the chosen type without its patterns.
    const QString chosen = saveDialog->selectedNameFilter();
    const QStringList filters = saveDialog->nameFilters();
    m_saveFilterIndex = 1;
    for (int i = 0; i < filters.size(); ++i)
        if (filters[i] == chosen || filters[i].startsWith(chosen + QStringLiteral(" ("))) {
            m_saveFilterIndex = i + 1;
            break;
        }
    if (!SaveCurrentFile())
        return false;
    // From now on the document is the file it was saved as.
    m_titleName = QFileInfo(m_saveFileName).fileName();
    updateTitle();
    // Only a file that was written joins the recent files.
    RecentFiles.add(toPath(m_saveFileName));
    updateRecentFilesMenu();
    if (m_services.options().autoloadLastFile())
        m_services.options().setReopenFileName(m_saveFileName);
    emit documentSaved(m_saveFileName);
    SaveFileMenuItem->setEnabled(true);
    return true;
}

void DocumentController::SaveFileMenuItemClick() {
    saveAgain();
}

bool DocumentController::saveAgain() {
    if (m_saveFileName.isEmpty() || !SaveCurrentFile())
        return false;
    emit documentSaved(m_saveFileName);
    return true;
}

// ---- unsaved changes ----

bool DocumentController::hasUnsavedChanges() const {
    return m_view->model().isModified();
}

void DocumentController::markSaved() {
    m_view->model().setModified(false);
    updateTitle();
}

// "Сохранить" keeps its rule: only after a "Сохранить как...", so the file that
// was opened is never overwritten unasked.
bool DocumentController::saveChangesIfAsked() {
    if (!hasUnsavedChanges())
        return true;
    // The question names the file Да writes: the save name once "Сохранить" works,
    // else the document (Да then asks for the name).
    const QString name = SaveFileMenuItem->isEnabled() ? QFileInfo(m_saveFileName).fileName() : m_titleName;
    const QString question = name.isEmpty()
                                 ? QStringLiteral("Текст изменён. Сохранить изменения?")
                                 : QStringLiteral("Текст «%1» изменён. Сохранить изменения?").arg(name);
    switch (QMessageBox::question(m_services.window(), QStringLiteral("Акцентум"), question,
                                  QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                                  QMessageBox::Yes)) {
    case QMessageBox::Yes:
        return SaveFileMenuItem->isEnabled() ? saveAgain() : saveAs();
    case QMessageBox::No:
        return true;
    default:
        return false;
    }
}

// The caption marks unsaved changes with an asterisk before the document's name.
void DocumentController::updateTitle() {
    const QString mark = hasUnsavedChanges() ? QStringLiteral("*") : QString();
    if (m_titleName.isEmpty())
        m_services.window()->setWindowTitle(mark + QStringLiteral("Акцентум"));
    else
        m_services.window()->setWindowTitle(QStringLiteral("Акцентум (") + mark + m_titleName +
                                            QStringLiteral(")"));
}

} // namespace akc::gui

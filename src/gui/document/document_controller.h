#pragma once
// The document: open (text, FB2 and EPUB), save with the four file types, the
// recent-files list, the encoding label, the caption with its mark of unsaved
// changes, the status counts and the question before changes would be lost.
#include "app/controller.h"
#include "core/document/document.h"
#include "core/document/recent_files.h"

#include <QString>

class QAction;
class QFileDialog;
class QMenu;

namespace akc::gui {

class DocumentView;
class EditCommands;

class DocumentController : public Controller {
    Q_OBJECT
public:
    DocumentController(WindowServices& services, QObject* parent);
    ~DocumentController() override;

    DocumentView& view() { return *m_view; }
    EditCommands& edit() { return *m_edit; }

    bool FilePrepare(const QString& fileName); // false when the file could not be opened
    bool SaveCurrentFile();                    // false when the file could not be written
    void OpenFileMenuItemClick();
    void SaveAsFileMenuItemClick();
    void SaveFileMenuItemClick();
    void recentFileClick(const QString& recentName);
    void updateRecentFilesMenu();
    void setEncodingLabel(const QString& label);
    QString saveFileName() const { return m_saveFileName; }
    int saveFilterIndex() const { return m_saveFilterIndex; }

    // The open book's (FB2, EPUB) title, authors, cover and chapters as its conversion
    // found them; nullptr when the open document is a text file.
    const akc::BookInfo* bookInfo() const { return m_book ? &m_bookInfo : nullptr; }

    // Changes not saved yet: the view's edits and the homograph page's replacements.
    bool hasUnsavedChanges() const;
    // With unsaved changes, asks whether to save them (Да / Нет / Отмена). False
    // when the user cancels or the save fails: the caller then stops.
    bool saveChangesIfAsked();

    const akc::RecentFiles& recentFiles() const { return RecentFiles; }

    void windowShown() override;
    void runEnding() override;
    void releaseRun() override;

signals:
    // A document was read into the view (plainText: not a book, FB2 or EPUB).
    void documentLoaded(const QString& fileName, bool plainText);
    // The user opened a document (the open dialog or the reopening at start).
    void documentOpenedByUser(const QString& fileName);
    // The document was written to fileName.
    void documentSaved(const QString& fileName);

private:
    bool m_utf8WithBom = false; // the user chose UTF-8 to keep what Windows-1251 lacks
    akc::RecentFiles RecentFiles;
    QString EncodingLabel = QStringLiteral("Неопределена");
    DocumentView* m_view = nullptr;
    EditCommands* m_edit = nullptr;
    QFileDialog* openDialog = nullptr;
    QFileDialog* saveDialog = nullptr;
    QAction* SaveFileMenuItem = nullptr;
    QAction* CodingMenuItem = nullptr;
    QAction* FileHistoryMenuItem = nullptr;
    QMenu* FileHistoryMenu = nullptr;
    QString m_saveFileName;
    int m_saveFilterIndex = 1;
    QString m_titleName; // the opened file's name in the caption
    bool m_book = false;
    akc::BookInfo m_bookInfo;

    void createActions();
    void createDialogs();
    bool saveAs();    // false when cancelled or not written
    bool saveAgain(); // "Сохранить"
    // False when the user cancels; may switch the encoding to UTF-8. With Нет,
    // `dropped` gets what the file will lack.
    bool askBeforeCp1251Loss(const std::string& text, akc::SaveEncoding& encoding,
                             akc::Cp1251Losses& dropped);
    void markSaved();
    void updateTitle();
};

} // namespace akc::gui

#pragma once
// The pronunciation lexicons: the commands of the "Ivona  TTS" submenu (the PLS
// index built, loaded and saved; the dictionary list files; the phoneme
// substitution of the open document and of a batch of files) and the index's
// start-up and exit rules. The work is the lexicon core's; here the window asks,
// shows progress and reports.
#include "app/controller.h"
#include "core/lexicons/pls_index.h"
#include "core/text/lines.h"
#include "core/text/progress.h"

#include <QString>
#include <QStringList>

#include <functional>

class QAction;
class QFileDialog;

namespace akc::gui {

class DocumentView;
class BatchDialog;
class ViewAndSaveDialog;

class LexiconsController : public Controller {
    Q_OBJECT
public:
    LexiconsController(WindowServices& services, DocumentView& view, QObject* parent);

    // The view-and-save window and the batch dialog, created after the main window.
    void setDialogs(ViewAndSaveDialog* viewAndSaveDialog, BatchDialog* batch);

    // The PLS index and whether it was built or loaded (none while a command has it).
    const akc::PLSIndex& index() const { return PLSIndex; }
    bool indexReady() const { return PLSIndexReady; }

    // "IndexPLS.index" beside the settings file.
    static QString indexFilePath();
    // The active dictionary list of the settings dialog (activeDictionaryList).
    QStringList activeList() const;
    void setActiveList(const QStringList& paths);

    void IndexDicMenuItemClick();
    void LoadIndexPLSMenuItemClick();
    void SaveIndexPLSMenuItemClick();
    void LoadListPLSMenuItemClick();
    void SaveListPLSMenuItemClick();
    void ReplacePLSWordsMenuItemClick();
    void BatchSplitTextMenuItemClick();
    // The silent start-up forms.
    void IndexingPLS();
    void LoadingIndexPLS();

    void windowShown() override;
    void runEnding() override;
    void releaseRun() override;

signals:
    // The batch leaves the lower-case view's mark off.
    void lowerCaseMarkDropped();

public slots:
    // The open document's file name (its folder is offered for saving results).
    void documentNamed(const QString& fileName) { m_documentName = fileName; }

private:
    akc::PLSIndex PLSIndex;
    bool PLSIndexReady = false;
    DocumentView& m_view;
    ViewAndSaveDialog* m_viewAndSaveDialog = nullptr;
    BatchDialog* m_batch = nullptr;
    QString m_documentName;
    QFileDialog* m_listOpenDialog = nullptr;
    QFileDialog* m_listSaveDialog = nullptr;

    void createCommands();
    void createListDialogs();
    struct IndexJob;
    // Runs work on a worker with the index handed over, then `then` on the window's
    // thread with the index back in place and the lexicons' messages shown.
    void runWithIndex(std::function<void(IndexJob&, akc::Progress&)> work,
                      std::function<void(IndexJob&)> then);
    // Shows what ended the job; false when nothing did.
    bool reportError(const IndexJob& job);
    void loadIndexFile(bool quiet);
    void showMessage(const QString& text);
    bool autoload();
};

} // namespace akc::gui

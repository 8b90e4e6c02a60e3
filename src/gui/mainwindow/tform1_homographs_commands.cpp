// TForm1: the homograph commands. The dictionary, the three searches, the
// replacement, the found-homograph files, the import and the clean-up. The work
// itself is the homograph core's; here the window asks, shows and reports.
#include "tform1.h"

#include "core/homographs/cleanup.h"
#include "core/homographs/omo_file.h"
#include "core/homographs/replace.h"
#include "core/homographs/search.h"
#include "core/text/error.h"
#include "core/text/fileio.h"
#include "mainwindow/gui_progress.h"
#include "mainwindow/program_folder.h"
#include "models/found_table_model.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>

namespace {

std::string toPath(const QString& s) {
    return QFile::encodeName(s).toStdString();
}
QString qs(const std::string& s) {
    return QString::fromStdString(s);
}

class WaitCursor {
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

// A long homograph command: the progress interface over the status bar and the
// progress bar, the stop button shown while it runs.
class HomographWork {
public:
    HomographWork(TForm1* form, akc::gui::GuiProgress*& slot) : m_progress(form), m_slot(slot), m_form(form) {
        m_slot = &m_progress;
        form->StopHomographButton->setVisible(true);
    }
    ~HomographWork() {
        m_slot = nullptr;
        m_form->StopHomographButton->setVisible(false);
    }
    akc::gui::GuiProgress& progress() { return m_progress; }

private:
    akc::gui::GuiProgress m_progress;
    akc::gui::GuiProgress*& m_slot;
    TForm1* m_form;
};

} // namespace

// One homograph command at a time: a long one lets window events run, and a key
// or a menu item must not start another one inside it.
bool TForm1::beginHomographWork() {
    if (m_homographBusy)
        return false;
    m_homographBusy = true;
    return true;
}

void TForm1::endHomographWork() {
    m_homographBusy = false;
}

// ---- the dictionary ----

void TForm1::LoadHomographsList(const QString& fileName) {
    const akc::DictionaryLoadResult r = akc::LoadHomographsList(Homographs, toPath(fileName));
    if (!r.ok)
        showUserError(qs(r.errorMessage));
    else
        ReplaceButton->setEnabled(true);
    pumpEvents();
    setStatusText(qs(r.statusText));
}

void TForm1::OpenOmographMenuItemClick() {
    OmographOpenDialog->setDirectory(akc::gui::ProgramFolder());
    if (OmographOpenDialog->exec() != QDialog::Accepted)
        return;
    const QStringList files = OmographOpenDialog->selectedFiles();
    if (files.isEmpty())
        return;
    LoadHomographsList(files.first());
}

// ---- the search ----

void TForm1::AllHomographSearchMenuItemClick() {
    runSearchCommand(int(akc::SearchMode::All));
}
void TForm1::HomographSearchType2MenuItemClick() {
    runSearchCommand(int(akc::SearchMode::TwoPass));
}
void TForm1::HomographSearchMenuItemClick() {
    runSearchCommand(int(akc::SearchMode::OnePass));
}

void TForm1::runSearchCommand(int modeValue) {
    const auto mode = akc::SearchMode(modeValue);
    if (!beginHomographWork())
        return;
    if (LowerCaseMenuItem->isChecked()) {
        const QString question =
            mode == akc::SearchMode::TwoPass
                ? QStringLiteral(
                      "Акцентум. Включен режим строчных букв. Искать омографы в режиме строчных букв?")
                : QStringLiteral(
                      "Акцентум. Включен режим прописных букв. Искать омографы в режиме прописных букв?");
        const auto answer = QMessageBox::warning(this, QStringLiteral("Акцентум"), question,
                                                 QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
        LowerCaseMenuItem->setChecked(false);
        if (answer != QMessageBox::Yes) {
            restoreViewFromDocumentText();
            endHomographWork();
            return;
        }
        // The lower-cased text of the view becomes the document.
        showDocumentPage();
        DocumentText = viewWholeText();
    }
    // While the homograph page shows, DocumentText holds the replacements made there
    // and the view is behind; otherwise the view is the document.
    if (documentPageActive())
        DocumentText = viewWholeText();

    // BeforeSearch: the view shows the document, the one-homograph box is cleared.
    showDocumentPage();
    pumpEvents();
    FilterCheckBox->setChecked(false);
    SelectAllFilteredCheckBox->setEnabled(false);
    clearSelectAllBox();

    akc::SearchCommandResult r;
    {
        WaitCursor wait;
        HomographWork work(this, m_homographProgress);
        r = akc::runHomographSearch(Homographs, DocumentText, mode, ContextWords, Table1, work.progress());
    }

    // AfterSearch.
    setSearchBoxItems(r.searchBoxItems);
    if (r.maxFrequencyChanged)
        setMaxFrequency(r.MaxFrequency);
    SearchStatusText = r.statusText;
    endHomographWork();
    PageControl1->setCurrentWidget(OmografTabSheet);
    setStatusText(qs(SearchStatusText));
}

// ---- the replacement ----

void TForm1::ActionReplaceExecute() {
    // F3 reaches this action on both pages; only the homograph page replaces.
    if (!homographPageActive() || !Table1.hasCurrent())
        return;
    if (!beginHomographWork())
        return;

    std::vector<std::string> variants;
    variants.reserve(std::size_t(OmographList->count()));
    for (int i = 0; i < OmographList->count(); ++i)
        variants.push_back(OmographList->item(i)->text().toStdString());
    const int selected = OmographList->selectedItems().isEmpty() ? -1 : OmographList->currentRow();
    const int mode = replaceMode();
    akc::PatternParts pattern;
    pattern.PatternPrefix = PatternPrefix;
    pattern.PatternSuffix = PatternSuffix;
    pattern.hasPlaceholder = true;

    akc::ReplaceCommandResult r;
    bool failed = false;
    {
        const bool bulk = FilterCheckBox->isChecked() && mode != 0;
        std::unique_ptr<WaitCursor> wait(bulk ? new WaitCursor : nullptr);
        HomographWork work(this, m_homographProgress);
        try {
            r = akc::ReplaceCommand(DocumentText, Table1, pattern, variants, akc::ReplaceMode(mode), selected,
                                    AutoNextMenuItem->isChecked(), work.progress());
        } catch (const akc::UserError& e) {
            failed = true;
            wait.reset();
            showUserError(qs(e.what()));
        }
    }
    endHomographWork();
    if (failed)
        return;

    // The grid's second visible column becomes its current column.
    if (Table1.hasCurrent()) {
        const int column = DBGrid1->isColumnHidden(akc::gui::FoundTableModel::CountColumn)
                               ? akc::gui::FoundTableModel::OmographColumn
                               : akc::gui::FoundTableModel::CheckColumn;
        m_syncingGrid = true;
        DBGrid1->selectionModel()->setCurrentIndex(table1Model()->index(int(Table1.currentRow()), column),
                                                   QItemSelectionModel::ClearAndSelect |
                                                       QItemSelectionModel::Rows);
        m_syncingGrid = false;
    }
    if (r.goToNextHomograph)
        NextButtonClick();
}

// The button and the double click keep the replacement mode when
// "Сохранять тип замены омографов" is on.
void TForm1::ReplaceButtonClick() {
    const bool keep = HomographSaveReplaceTypeMenuItem->isChecked();
    if (keep)
        SavedReplaceType = replaceMode();
    ActionReplaceExecute();
    if (keep)
        setReplaceMode(SavedReplaceType);
}

void TForm1::OmographListDblClick() {
    if (ReplaceButton->isEnabled())
        ReplaceButtonClick();
}

// ---- found-homograph files ----

bool TForm1::HomographSave(const QString& fileName) {
    if (fileName.isEmpty())
        return false;
    try {
        return akc::HomographSave(Table1, toPath(fileName));
    } catch (const akc::UserError& e) {
        showUserError(qs(e.what()));
        return false;
    }
}

bool TForm1::HomographLoad(const QString& fileName) {
    showDocumentPage();
    setFilterBox(false);
    SelectAllFilteredCheckBox->setEnabled(false);
    akc::OmoLoadResult r;
    try {
        WaitCursor wait;
        r = akc::HomographLoad(Table1, toPath(fileName));
    } catch (const akc::UserError& e) {
        // The table stays empty; nothing else changes.
        showUserError(qs(e.what()));
        return false;
    }
    setSearchBoxItems(r.searchBoxItems);
    setMaxFrequency(r.MaxFrequency);
    return true;
}

void TForm1::HomographLoadMenuItemClick() {
    if (m_homographBusy)
        return;
    if (!OmoFileName.isEmpty())
        OmoLoadDialog->setDirectory(QFileInfo(OmoFileName).absolutePath());
    if (OmoLoadDialog->exec() != QDialog::Accepted)
        return;
    const QStringList files = OmoLoadDialog->selectedFiles();
    if (files.isEmpty())
        return;
    HomographLoad(files.first());
    PageControl1->setCurrentWidget(OmografTabSheet);
}

void TForm1::HomographSaveMenuItemClick() {
    if (m_homographBusy)
        return;
    if (!OmoFileName.isEmpty())
        OmoSaveDialog->selectFile(OmoFileName);
    if (OmoSaveDialog->exec() != QDialog::Accepted)
        return;
    const QStringList files = OmoSaveDialog->selectedFiles();
    if (files.isEmpty())
        return;
    // The dialog's name is the document's found-homograph file from now on.
    OmoFileName = files.first();
    HomographSave(OmoFileName);
}

// ---- import and clean-up ----

void TForm1::OmographImportMenuItemClick() {
    if (m_homographBusy)
        return;
    OpenDialog2->setDirectory(akc::gui::ProgramFolder());
    if (OpenDialog2->exec() != QDialog::Accepted)
        return;
    const QStringList files = OpenDialog2->selectedFiles();
    if (files.isEmpty())
        return;
    if (!beginHomographWork())
        return;
    akc::ImportResult r;
    {
        WaitCursor wait;
        HomographWork work(this, m_homographProgress);
        r = akc::importHomographList(Table1, toPath(files.first()), work.progress());
    }
    endHomographWork();
    if (!r.errorMessage.empty())
        showUserError(qs(r.errorMessage));
    Table1.first();
    fillOmographListForCurrent();
    setStatusText(qs(r.statusText));
    setSearchBoxItems(r.FoundEntries, true);
    PageControl1->setCurrentWidget(OmografTabSheet);
}

void TForm1::DeleteHomographsMenuItemClick() {
    if (!beginHomographWork())
        return;
    showDocumentPage();
    {
        HomographWork work(this, m_homographProgress);
        akc::DeleteHomographs(Table1, work.progress());
    }
    // Filtering is off after the clean-up; the box shows it.
    FilterCheckBox->setChecked(false);
    SelectAllFilteredCheckBox->setEnabled(false);
    clearSelectAllBox();
    endHomographWork();
    setStatusText(QStringLiteral("Необработано: ") + QString::number(Table1.totalCount()));
    PageControl1->setCurrentWidget(OmografTabSheet);
}

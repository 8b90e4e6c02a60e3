// TForm1: the homograph page. The dictionary is loaded here; the page's other
// commands are listed in disableUnbuiltCommands() until they are built.
#include "tform1.h"

#include "core/homographs/dictionary.h"
#include "mainwindow/program_folder.h"

#include <QAction>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QTabWidget>
#include <QTableView>

void TForm1::HomographPopupMenuItem1Click() {
    PageControl1->setCurrentWidget(OmografTabSheet);
}

// The filter panel and the frequency column are visible exactly while the item is ticked.
void TForm1::FilterMenuItemClick() {
    FilterMenuItem->setChecked(!FilterMenuItem->isChecked());
    const bool on = FilterMenuItem->isChecked();
    Panel4->setVisible(on);
    DBGrid1->setColumnHidden(0, !on);
}

void TForm1::LoadHomographsList(const QString& fileName) {
    const akc::DictionaryLoadResult r =
        akc::LoadHomographsList(Homographs, QFile::encodeName(fileName).toStdString());
    if (!r.ok)
        QMessageBox::information(this, QStringLiteral("Акцентум"), QString::fromStdString(r.errorMessage));
    pumpEvents();
    setStatusText(QString::fromStdString(r.statusText));
}

void TForm1::OpenOmographMenuItemClick() {
    if (!OmographOpenDialog) {
        OmographOpenDialog = new QFileDialog(this);
        OmographOpenDialog->setObjectName(QStringLiteral("OmographOpenDialog"));
        OmographOpenDialog->setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::HideNameFilterDetails);
        OmographOpenDialog->setWindowTitle(QStringLiteral("Открыть список омографов"));
        OmographOpenDialog->setAcceptMode(QFileDialog::AcceptOpen);
        OmographOpenDialog->setFileMode(QFileDialog::ExistingFile);
        OmographOpenDialog->setNameFilters({QStringLiteral("Омографы (*.hmg)"),
                                            QStringLiteral("Файлы txt (*.txt)"),
                                            QStringLiteral("Все файлы (*)")});
    }
    OmographOpenDialog->setDirectory(akc::gui::ProgramFolder());
    if (OmographOpenDialog->exec() != QDialog::Accepted)
        return;
    const QStringList files = OmographOpenDialog->selectedFiles();
    if (!files.isEmpty())
        LoadHomographsList(files.first());
}

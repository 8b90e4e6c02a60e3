/*
 * Collects the input for a batch run: which text files to take, where to save, and how to split
 * the output. The open dialog's answer goes through filesChosen, which fills the list with bare
 * file names and keeps their folder in m_folder. OK joins the two again into full paths in
 * BatchFiles and stores the output folder; Cancel leaves both results as they were. The split and
 * whole-file boxes are not copied anywhere, so a caller reads them straight from the widgets.
 */
#include "dialogs/batch_dialog.h"

#include "common/qt_text.h"

#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace akc::gui {

BatchDialog::BatchDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("BatchForm"));
    setWindowTitle(QStringLiteral("Пакетная обработка файлов"));
    resize(560, 460);
    buildUi();
}

// Every widget is a child of the dialog, which therefore deletes it; the row layouts get their
// owner when they are added to top.
void BatchDialog::buildUi() {
    auto* top = new QVBoxLayout(this);
    auto* folderRow = new QHBoxLayout;
    folderRow->addWidget(new QLabel(QStringLiteral("Сохранять в папке"), this));
    directoryEdit = named(new QLineEdit(this), "directoryEdit");
    DirectoryButton = named(new QToolButton(this), "DirectoryButton");
    DirectoryButton->setText(QStringLiteral("..."));
    folderRow->addWidget(directoryEdit, 1);
    folderRow->addWidget(DirectoryButton);
    top->addLayout(folderRow);

    FilesButton = named(new QPushButton(QStringLiteral("Файлы"), this), "FilesButton");
    auto* filesRow = new QHBoxLayout;
    filesRow->addWidget(FilesButton);
    filesRow->addStretch(1);
    top->addLayout(filesRow);
    FileListing = named(new QListWidget(this), "FileListing");
    // Extended selection allows a click with Ctrl or Shift to pick several rows, and also allows
    // none, which okButtonClick reads as the whole list.
    FileListing->setSelectionMode(QAbstractItemView::ExtendedSelection);
    top->addWidget(FileListing, 1);

    auto* splitRow = new QHBoxLayout;
    SplitCheckBox = named(new QCheckBox(QStringLiteral("Разбить на файл(ы) по "), this), "SplitCheckBox");
    SizeSpinEdit = named(new QSpinBox(this), "SizeSpinEdit");
    SizeSpinEdit->setRange(5, 60);
    SizeSpinEdit->setValue(10);
    splitRow->addWidget(SplitCheckBox);
    splitRow->addWidget(SizeSpinEdit);
    m_sizeLabel = new QLabel(QStringLiteral("кбайт."), this);
    splitRow->addWidget(m_sizeLabel);
    splitRow->addStretch(1);
    top->addLayout(splitRow);
    saveWholeFileCheckBox =
        named(new QCheckBox(QStringLiteral("Сохранять файлы без разбиения"), this), "saveWholeFileCheckBox");
    // The whole-file box starts on and the split box off, so an untouched dialog asks for one
    // unsplit file per text.
    saveWholeFileCheckBox->setChecked(true);
    top->addWidget(saveWholeFileCheckBox);

    auto* buttons = new QHBoxLayout;
    okButton = named(new QPushButton(QStringLiteral("OK"), this), "okButton");
    cancelButton = named(new QPushButton(QStringLiteral("Отмена"), this), "cancelButton");
    okButton->setDefault(true);
    buttons->addStretch(1);
    buttons->addWidget(okButton);
    buttons->addWidget(cancelButton);
    top->addLayout(buttons);

    openDialog = named(new QFileDialog(this), "openDialog");
    // Options come before the other setters, since Qt wants the choice against the native dialog
    // made before its properties change.
    openDialog->setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::HideNameFilterDetails);
    openDialog->setWindowTitle(QStringLiteral("Выберите один или несколько файлов"));
    openDialog->setAcceptMode(QFileDialog::AcceptOpen);
    // Several files may be picked at once; filesChosen treats one file and two or more
    // differently.
    openDialog->setFileMode(QFileDialog::ExistingFiles);
    openDialog->setNameFilters({QStringLiteral("Файлы txt (*.txt)"),
                                QStringLiteral("Поддерживаемые форматы (*.txt *.fb2 *.epub)"),
                                QStringLiteral("Все файлы (*.*)")});

    connect(DirectoryButton, &QToolButton::clicked, this, &BatchDialog::chooseOutputFolder);
    connect(FilesButton, &QPushButton::clicked, this, &BatchDialog::FilesButtonClick);
    connect(okButton, &QPushButton::clicked, this, &BatchDialog::okButtonClick);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

void BatchDialog::setSizeControlsVisible(bool visible) {
    // The casts give the braces one element type, without which the list could not be deduced;
    // m_sizeLabel is a QWidget pointer already.
    for (QWidget* w : {static_cast<QWidget*>(SplitCheckBox), static_cast<QWidget*>(SizeSpinEdit), m_sizeLabel,
                       static_cast<QWidget*>(saveWholeFileCheckBox)})
        w->setVisible(visible);
}

void BatchDialog::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // The field is refilled from the stored folder at showing, so a path typed before Cancel does
    // not come back the next time.
    directoryEdit->setText(SavedBatchDirectory);
}

void BatchDialog::chooseOutputFolder() {
    const QString folder = QFileDialog::getExistingDirectory(
        this, QStringLiteral("Сохранять в папке"),
        directoryEdit->text().isEmpty() ? QDir::homePath() : directoryEdit->text(),
        QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
    // An empty answer means the user cancelled, and the field then keeps its text.
    if (!folder.isEmpty())
        directoryEdit->setText(QDir::toNativeSeparators(folder));
}

void BatchDialog::FilesButtonClick() {
    // Reopens where the listed files came from; before the first choice m_folder is empty and the
    // dialog keeps its own directory.
    if (!m_folder.isEmpty())
        openDialog->setDirectory(m_folder);
    if (openDialog->exec() == QDialog::Accepted)
        filesChosen(openDialog->selectedFiles());
}

// Replaces the list with the chosen files. One file alone raises a question: No lists just that
// file, Yes lists its folder's files of the same kind. The folder is taken from the first path
// only, so all paths passed in must lie in one folder.
void BatchDialog::filesChosen(const QStringList& files) {
    if (files.isEmpty())
        return;
    const QFileInfo first(files.first());
    QStringList names;
    if (files.size() >= 2) {
        for (const QString& f : files)
            names << QFileInfo(f).fileName();
    } else if (QMessageBox::question(this, QStringLiteral("Выбор файлов"),
                                     QStringLiteral("Выбран только один файл. Выбрать все файлы?"),
                                     QMessageBox::Yes | QMessageBox::No) == QMessageBox::No) {
        names << first.fileName();
    } else {
        // All the files of the chosen one's kind: texts, or books of its format.
        const QString suffix = first.suffix().toLower();
        // For Book.FB2 the lowered suffix is fb2 and the pattern *.fb2; a suffix other than fb2 or
        // epub gives *.txt. QDir matches name filters without regard to case by default, so
        // BOOK.FB2 is found too.
        const QString pattern = suffix == QStringLiteral("fb2") || suffix == QStringLiteral("epub")
                                    ? QStringLiteral("*.") + suffix
                                    : QStringLiteral("*.txt");
        names = first.absoluteDir().entryList({pattern}, QDir::Files, QDir::Name);
    }
    // m_folder and the rows must change together, because the rows hold names without a path and
    // okButtonClick resolves them against m_folder.
    m_folder = first.absolutePath();
    FileListing->clear();
    FileListing->addItems(names);
}

void BatchDialog::okButtonClick() {
    BatchFiles.clear();
    // With no row selected all are taken: of three rows, selecting the second gives one path,
    // selecting none gives three.
    const bool anySelected = !FileListing->selectedItems().isEmpty();
    const QDir dir(m_folder);
    // Walking the rows keeps the order of the list, whatever order the user clicked them in.
    for (int i = 0; i < FileListing->count(); ++i) {
        QListWidgetItem* item = FileListing->item(i);
        if (!anySelected || item->isSelected())
            BatchFiles << dir.filePath(item->text());
    }
    // Both results are stored before accept(), so they are ready when exec() returns to the
    // caller.
    SavedBatchDirectory = directoryEdit->text();
    accept();
}

} // namespace akc::gui

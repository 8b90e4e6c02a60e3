/*
 * Collects the files for a batch run together with an output folder and the splitting controls.
 * FilesButtonClick runs a reusable file dialog and passes its choice to filesChosen, which turns
 * it into a list of bare names under m_folder; OkBitBtnClick then builds full paths from the two
 * in BatchFiles. SavedBatchDirectory holds the accepted output folder: showEvent copies it into
 * the edit field, and OK copies the field back, so Cancel leaves it as it was.
 */
#include "dialogs/tbatch_form.h"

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

TBatchForm::TBatchForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("BatchForm"));
    setWindowTitle(QStringLiteral("Пакетная обработка файлов"));
    resize(560, 460);
    buildUi();
}

void TBatchForm::buildUi() {
    auto* top = new QVBoxLayout(this);
    auto* folderRow = new QHBoxLayout;
    folderRow->addWidget(new QLabel(QStringLiteral("Сохранять в папке"), this));
    DirectoryEdit1 = named(new QLineEdit(this), "DirectoryEdit1");
    DirectoryButton = named(new QToolButton(this), "DirectoryButton");
    DirectoryButton->setText(QStringLiteral("..."));
    folderRow->addWidget(DirectoryEdit1, 1);
    folderRow->addWidget(DirectoryButton);
    top->addLayout(folderRow);

    FilesButton = named(new QPushButton(QStringLiteral("Файлы"), this), "FilesButton");
    auto* filesRow = new QHBoxLayout;
    filesRow->addWidget(FilesButton);
    filesRow->addStretch(1);
    top->addLayout(filesRow);
    FileListing = named(new QListWidget(this), "FileListing");
    FileListing->setSelectionMode(QAbstractItemView::ExtendedSelection);
    top->addWidget(FileListing, 1);

    auto* splitRow = new QHBoxLayout;
    SplitCheckBox = named(new QCheckBox(QStringLiteral("Разбить на файл(ы) по "), this), "SplitCheckBox");
    SizeSpinEdit = named(new QSpinBox(this), "SizeSpinEdit");
    // The spin box clamps to 5..60, so a value of 3 set from code becomes 5.
    SizeSpinEdit->setRange(5, 60);
    SizeSpinEdit->setValue(10);
    splitRow->addWidget(SplitCheckBox);
    splitRow->addWidget(SizeSpinEdit);
    m_sizeLabel = new QLabel(QStringLiteral("кбайт."), this);
    splitRow->addWidget(m_sizeLabel);
    splitRow->addStretch(1);
    top->addLayout(splitRow);
    SaveFilesWithoutSpliteCheckBox =
        named(new QCheckBox(QStringLiteral("Сохранять файлы без разбиения"), this),
              "SaveFilesWithoutSpliteCheckBox");
    SaveFilesWithoutSpliteCheckBox->setChecked(true);
    top->addWidget(SaveFilesWithoutSpliteCheckBox);

    auto* buttons = new QHBoxLayout;
    OkBitBtn = named(new QPushButton(QStringLiteral("OK"), this), "OkBitBtn");
    CancelBitBtn = named(new QPushButton(QStringLiteral("Отмена"), this), "CancelBitBtn");
    OkBitBtn->setDefault(true);
    buttons->addStretch(1);
    buttons->addWidget(OkBitBtn);
    buttons->addWidget(CancelBitBtn);
    top->addLayout(buttons);

    // Made once and kept as a child, so it lasts from one press of FilesButton to the next, with
    // its filters set up here.
    OpenDialog1 = named(new QFileDialog(this), "OpenDialog1");
    OpenDialog1->setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::HideNameFilterDetails);
    OpenDialog1->setWindowTitle(QStringLiteral("Выберите один или несколько файлов"));
    OpenDialog1->setAcceptMode(QFileDialog::AcceptOpen);
    OpenDialog1->setFileMode(QFileDialog::ExistingFiles);
    OpenDialog1->setNameFilters({QStringLiteral("Файлы txt (*.txt)"),
                                 QStringLiteral("Поддерживаемые форматы (*.txt *.fb2 *.epub)"),
                                 QStringLiteral("Все файлы (*.*)")});

    connect(DirectoryButton, &QToolButton::clicked, this, &TBatchForm::chooseOutputFolder);
    connect(FilesButton, &QPushButton::clicked, this, &TBatchForm::FilesButtonClick);
    connect(OkBitBtn, &QPushButton::clicked, this, &TBatchForm::OkBitBtnClick);
    connect(CancelBitBtn, &QPushButton::clicked, this, &QDialog::reject);
}

// Hides or shows the splitting row and its companion check box as a group. Values and check states
// are untouched, so they can still be read while hidden.
void TBatchForm::setSizeControlsVisible(bool visible) {
    // The casts give the braced list a single element type; without them its type could not be
    // deduced from mixed widget pointers.
    for (QWidget* w : {static_cast<QWidget*>(SplitCheckBox), static_cast<QWidget*>(SizeSpinEdit), m_sizeLabel,
                       static_cast<QWidget*>(SaveFilesWithoutSpliteCheckBox)})
        w->setVisible(visible);
}

void TBatchForm::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    DirectoryEdit1->setText(SavedBatchDirectory);
}

void TBatchForm::chooseOutputFolder() {
    const QString folder = QFileDialog::getExistingDirectory(
        this, QStringLiteral("Сохранять в папке"),
        DirectoryEdit1->text().isEmpty() ? QDir::homePath() : DirectoryEdit1->text(),
        QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
    // A cancelled dialog returns an empty string, and the typed folder then stays.
    if (!folder.isEmpty())
        DirectoryEdit1->setText(QDir::toNativeSeparators(folder));
}

void TBatchForm::FilesButtonClick() {
    // On the first use m_folder is empty and the dialog keeps its own starting directory; later it
    // opens where the last files came from.
    if (!m_folder.isEmpty())
        OpenDialog1->setDirectory(m_folder);
    if (OpenDialog1->exec() == QDialog::Accepted)
        filesChosen(OpenDialog1->selectedFiles());
}

// Two or more files are listed as chosen; a single one leads to a question whether to take its
// whole folder. Nothing changes on an empty choice.
void TBatchForm::filesChosen(const QStringList& files) {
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
        // The suffix is lowered first, so Book.FB2 gives *.fb2; a.txt, like a suffix not named
        // here, gives *.txt. entryList matches without regard to case by default, so Book.FB2
        // itself is found.
        const QString pattern = suffix == QStringLiteral("fb2") || suffix == QStringLiteral("epub")
                                    ? QStringLiteral("*.") + suffix
                                    : QStringLiteral("*.txt");
        names = first.absoluteDir().entryList({pattern}, QDir::Files, QDir::Name);
    }
    // Set along with the new names, since OkBitBtnClick resolves them against it.
    m_folder = first.absolutePath();
    FileListing->clear();
    FileListing->addItems(names);
}

void TBatchForm::OkBitBtnClick() {
    BatchFiles.clear();
    // An empty selection means the whole list: five rows with none selected give five paths, with
    // two selected just those two, in list order.
    const bool anySelected = !FileListing->selectedItems().isEmpty();
    const QDir dir(m_folder);
    for (int i = 0; i < FileListing->count(); ++i) {
        QListWidgetItem* item = FileListing->item(i);
        if (!anySelected || item->isSelected())
            BatchFiles << dir.filePath(item->text());
    }
    SavedBatchDirectory = DirectoryEdit1->text();
    accept();
}

} // namespace akc::gui

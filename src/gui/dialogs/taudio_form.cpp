/*
 * Lets the user gather text files to be recorded as audio, pick the output format and splitting,
 * and name the output folder. setListing fills the list with bare names and keeps their common
 * folder in m_folder; FilesButtonClick feeds it from a file dialog, and OkBitBtnClick joins folder
 * and names again into SelectedFiles. SavedAudioDirectory carries the output folder from one
 * showing to the next: it is read when the form is shown and written on OK.
 */
#include "dialogs/taudio_form.h"

#include "common/document_filters.h"
#include "common/qt_text.h"
#include "widgets/audio_choice.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace akc::gui {

TAudioForm::TAudioForm(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TAudioForm"));
    setWindowTitle(QStringLiteral("Запись аудиофайлов"));
    auto* top = new QVBoxLayout(this);
    FileListing = named(new QListWidget(this), "FileListing");
    FileListing->setSelectionMode(QAbstractItemView::ExtendedSelection);
    top->addWidget(FileListing, 1);
    FilesButton = named(new QPushButton(QStringLiteral("Файлы"), this), "FilesButton");
    top->addWidget(FilesButton, 0, Qt::AlignLeft);
    auto* folderLabel = new QLabel(QStringLiteral("Сохранять в папке"), this);
    top->addWidget(folderLabel);
    AudioDirectoryEdit = named(new QLineEdit(this), "AudioDirectoryEdit");
    folderLabel->setBuddy(AudioDirectoryEdit);
    top->addWidget(AudioDirectoryEdit);
    auto* row = new QHBoxLayout;
    AudioFormatComboBox = makeAudioFormatList(this);
    row->addWidget(AudioFormatComboBox);
    AudioSplitComboBox = makeAudioSplitList(this);
    row->addWidget(AudioSplitComboBox);
    row->addStretch(1);
    OkBitBtn = named(new QPushButton(QStringLiteral("OK"), this), "OkBitBtn");
    OkBitBtn->setDefault(true);
    CancelBitBtn = named(new QPushButton(QStringLiteral("Отмена"), this), "CancelBitBtn");
    row->addWidget(OkBitBtn);
    row->addWidget(CancelBitBtn);
    top->addLayout(row);
    connect(FilesButton, &QPushButton::clicked, this, &TAudioForm::FilesButtonClick);
    connect(OkBitBtn, &QPushButton::clicked, this, &TAudioForm::OkBitBtnClick);
    connect(CancelBitBtn, &QPushButton::clicked, this, &QDialog::reject);
    resize(460, 380);
}

// The names are relative to folder, so both are replaced together; a listing left beside a newer
// m_folder would give wrong paths on OK.
void TAudioForm::setListing(const QString& folder, const QStringList& names) {
    m_folder = folder;
    FileListing->clear();
    FileListing->addItems(names);
}

void TAudioForm::FilesButtonClick() {
    // The books the program opens, as "Открыть" offers them.
    QFileDialog OpenDialog1(this, QStringLiteral("Выберите один или несколько файлов"), m_folder);
    OpenDialog1.setNameFilters(documentNameFilters());
    OpenDialog1.setObjectName(QStringLiteral("OpenDialog1"));
    OpenDialog1.setFileMode(QFileDialog::ExistingFiles);
    OpenDialog1.setOption(QFileDialog::DontUseNativeDialog);
    if (OpenDialog1.exec() != QDialog::Accepted || OpenDialog1.selectedFiles().isEmpty())
        return;
    const QStringList chosen = OpenDialog1.selectedFiles();
    // The dialog picks files from one directory, so the first file's folder serves for the whole
    // choice.
    const QString folder = QFileInfo(chosen.first()).absolutePath();
    QStringList names;
    for (const QString& f : chosen)
        names << QFileInfo(f).fileName();
    // With one file chosen, Yes replaces it by the folder's files that match documentFilePatterns,
    // sorted by name; No keeps the single name.
    if (chosen.size() == 1 &&
        QMessageBox::question(this, QStringLiteral("Выбор файлов"),
                              QStringLiteral("Выбран только один файл. Выбрать все файлы?"),
                              QMessageBox::Yes | QMessageBox::No) != QMessageBox::No)
        names = QDir(folder).entryList(documentFilePatterns(), QDir::Files, QDir::Name);
    setListing(folder, names);
}

void TAudioForm::OkBitBtnClick() {
    SelectedFiles.clear();
    // No selection stands for the whole listing: with three rows and none selected three paths
    // come out, with one selected just that one. An empty listing still closes the form, with
    // SelectedFiles empty.
    const bool any = !FileListing->selectedItems().isEmpty();
    for (int i = 0; i < FileListing->count(); ++i) {
        QListWidgetItem* item = FileListing->item(i);
        if (!any || item->isSelected())
            SelectedFiles << m_folder + QLatin1Char('/') + item->text();
    }
    SavedAudioDirectory = AudioDirectoryEdit->text();
    accept();
}

void TAudioForm::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    FormShow();
}

// Text typed before a Cancel is replaced here by the folder of the last OK.
void TAudioForm::FormShow() {
    AudioDirectoryEdit->setText(SavedAudioDirectory);
}

} // namespace akc::gui

/*
 * Lets the user pick the files to record and the folder for the audio. The list shows bare names,
 * and m_folder holds the one folder they all come from. OK joins the two into SelectedFiles and
 * stores the typed folder in SavedAudioDirectory; Cancel leaves both as they were.
 */
#include "dialogs/audio_batch_dialog.h"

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

AudioBatchDialog::AudioBatchDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("AudioBatchDialog"));
    setWindowTitle(QStringLiteral("Запись аудиофайлов"));
    auto* top = new QVBoxLayout(this);
    FileListing = named(new QListWidget(this), "FileListing");
    // Several rows can be selected, but none has to be: okButtonClick() takes an empty selection
    // as the whole list.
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
    okButton = named(new QPushButton(QStringLiteral("OK"), this), "okButton");
    okButton->setDefault(true);
    cancelButton = named(new QPushButton(QStringLiteral("Отмена"), this), "cancelButton");
    row->addWidget(okButton);
    row->addWidget(cancelButton);
    top->addLayout(row);
    connect(FilesButton, &QPushButton::clicked, this, &AudioBatchDialog::FilesButtonClick);
    connect(okButton, &QPushButton::clicked, this, &AudioBatchDialog::okButtonClick);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    resize(460, 380);
}

// The folder and the names must belong together, because okButtonClick() builds the paths from
// them. The folder comes without a trailing '/', which is added there.
void AudioBatchDialog::setListing(const QString& folder, const QStringList& names) {
    m_folder = folder;
    FileListing->clear();
    FileListing->addItems(names);
}

void AudioBatchDialog::FilesButtonClick() {
    // The books the program opens, as "Открыть" offers them.
    QFileDialog openDialog(this, QStringLiteral("Выберите один или несколько файлов"), m_folder);
    openDialog.setNameFilters(documentNameFilters());
    openDialog.setObjectName(QStringLiteral("openDialog"));
    openDialog.setFileMode(QFileDialog::ExistingFiles);
    openDialog.setOption(QFileDialog::DontUseNativeDialog);
    if (openDialog.exec() != QDialog::Accepted || openDialog.selectedFiles().isEmpty())
        return;
    const QStringList chosen = openDialog.selectedFiles();
    // The first file's folder stands for all the chosen ones, as only the names are kept from here
    // on.
    const QString folder = QFileInfo(chosen.first()).absolutePath();
    QStringList names;
    for (const QString& f : chosen)
        names << QFileInfo(f).fileName();
    // With a single file chosen, Yes replaces it by all files in its folder that match the
    // document patterns, sorted by name. Choosing b.txt beside a.fb2 then lists both; No keeps
    // b.txt alone.
    if (chosen.size() == 1 &&
        QMessageBox::question(this, QStringLiteral("Выбор файлов"),
                              QStringLiteral("Выбран только один файл. Выбрать все файлы?"),
                              QMessageBox::Yes | QMessageBox::No) != QMessageBox::No)
        names = QDir(folder).entryList(documentFilePatterns(), QDir::Files, QDir::Name);
    setListing(folder, names);
}

// Walks the rows instead of the selection, so the paths come out in list order whatever order the
// user clicked in. With three rows and the second selected the result is one path; with none
// selected it is three. The results are filled in before accept() closes the dialog, ready for
// whoever waits on it.
void AudioBatchDialog::okButtonClick() {
    SelectedFiles.clear();
    const bool any = !FileListing->selectedItems().isEmpty();
    for (int i = 0; i < FileListing->count(); ++i) {
        QListWidgetItem* item = FileListing->item(i);
        if (!any || item->isSelected())
            SelectedFiles << m_folder + QLatin1Char('/') + item->text();
    }
    SavedAudioDirectory = AudioDirectoryEdit->text();
    accept();
}

// The field is refilled at each show, so a folder typed before a Cancel does not come back the
// next time.
void AudioBatchDialog::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    FormShow();
}

void AudioBatchDialog::FormShow() {
    AudioDirectoryEdit->setText(SavedAudioDirectory);
}

} // namespace akc::gui

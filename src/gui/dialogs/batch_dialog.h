#pragma once
// BatchDialog "Пакетная обработка файлов": the text files of one folder to process,
// the output folder, and how to save (numbered parts and/or one file).
//
// Public face for the batch commands:
//   if (batch->exec() != QDialog::Accepted) return;
//   batch->BatchFiles                 // full paths, top down (rebuilt on OK)
//   batch->SavedBatchDirectory        // the output folder
//   batch->SplitCheckBox / SizeSpinEdit / saveWholeFileCheckBox
// The file list and output folder stay until the dialog is used again.
#include <QDialog>
#include <QString>
#include <QStringList>

class QCheckBox;
class QFileDialog;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;
class QToolButton;

namespace akc::gui {

class BatchDialog : public QDialog {
    Q_OBJECT
public:
    explicit BatchDialog(QWidget* parent = nullptr);

    QStringList BatchFiles;
    QString SavedBatchDirectory;

    void FilesButtonClick();
    // What the open dialog's answer does (also driven by tests).
    void filesChosen(const QStringList& files);
    void okButtonClick();
    // The folder FileListing shows.
    QString listingFolder() const { return m_folder; }
    // The split check box, the size field with its label and the whole-file box: hidden
    // for a batch that writes each file whole.
    void setSizeControlsVisible(bool visible);

    QLineEdit* directoryEdit = nullptr;
    QToolButton* DirectoryButton = nullptr;
    QPushButton* FilesButton = nullptr;
    QListWidget* FileListing = nullptr;
    QCheckBox* SplitCheckBox = nullptr;
    QSpinBox* SizeSpinEdit = nullptr;
    QCheckBox* saveWholeFileCheckBox = nullptr;
    QPushButton* okButton = nullptr;
    QPushButton* cancelButton = nullptr;
    QFileDialog* openDialog = nullptr;

protected:
    void showEvent(QShowEvent* e) override;

private:
    QString m_folder;
    QWidget* m_sizeLabel = nullptr;
    void buildUi();
    void chooseOutputFolder();
};

} // namespace akc::gui

#pragma once
// "Запись аудиофайлов": the text files of a batch recording, the output folder, the
// format and the split. The files and the folder are kept for the run; the format and
// the split are the recording settings', which the recording controller shows here.
#include <QDialog>
#include <QStringList>

class QComboBox;
class QFileDialog;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace akc::gui {

class AudioBatchDialog : public QDialog {
    Q_OBJECT
public:
    explicit AudioBatchDialog(QWidget* parent = nullptr);

    QListWidget* FileListing = nullptr;
    QPushButton* FilesButton = nullptr;
    QLineEdit* AudioDirectoryEdit = nullptr;
    QComboBox* AudioFormatComboBox = nullptr;
    QComboBox* AudioSplitComboBox = nullptr;
    QPushButton* okButton = nullptr;
    QPushButton* cancelButton = nullptr;

    // Filled on OK: the chosen entries (all when none is selected), folder joined with "/".
    QStringList SelectedFiles;
    QString SavedAudioDirectory;

    // The folder the list shows and its entries.
    QString folder() const { return m_folder; }
    void setListing(const QString& folder, const QStringList& names);

    void FilesButtonClick();
    void okButtonClick();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void FormShow();
    QString m_folder;
};

} // namespace akc::gui

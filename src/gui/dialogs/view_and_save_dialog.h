#pragma once
// ViewAndSaveDialog "Просмотр и сохранение": shows a prepared text and saves it as one file
// ("_000.txt") or as numbered parts of about SizeSpinEdit kilobytes.
//
// Public face for the commands that show a result:
//   viewAndSaveDialog->showPrepared(lines, documentFileName);   // modal; returns when closed
//     lines: PreparedLines as the caller made them (run akc::CheckAbzac first when
//     the view should show the sentence pauses); documentFileName: the open
//     document, whose folder and name the save dialog offers (may be empty).
// Commands that save without showing (the batches) use viewAndSave() directly:
//   viewAndSaveDialog->viewAndSave().PreparedLines = ...; setSplitSize; splitCurrentText.
#include "core/textprep/view_and_save.h"

#include <QDialog>
#include <QString>

class QCheckBox;
class QFileDialog;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;

namespace akc::gui {

class ViewAndSaveDialog : public QDialog {
    Q_OBJECT
public:
    explicit ViewAndSaveDialog(QWidget* parent = nullptr);

    akc::ViewAndSave& viewAndSave() { return m_form; }
    akc::Lines& PreparedLines() { return m_form.PreparedLines; }

    int showPrepared(const akc::Lines& lines, const QString& documentFileName);

    // Saves PreparedLines under fileName as the window's controls say; a message
    // box tells the result. False when a file could not be written.
    bool saveAs(const QString& fileName);
    void saveButtonClick();

    QPlainTextEdit* textEdit = nullptr;
    QCheckBox* SplitCheckBox = nullptr;
    QSpinBox* SizeSpinEdit = nullptr;
    QLabel* sizeLabel = nullptr;
    QPushButton* saveButton = nullptr;
    QPushButton* cancelButton = nullptr;
    QFileDialog* saveDialog = nullptr;

private:
    akc::ViewAndSave m_form;
    QString m_documentFileName;
    void buildUi();
};

} // namespace akc::gui

#pragma once
// ListDialog "Список названий, имен и аббревиатур": the list in an editable memo,
// saved as UTF-8 lines; either button closes the window.
#include <QDialog>
#include <QStringList>

class QFileDialog;
class QPlainTextEdit;
class QPushButton;

namespace akc::gui {

class ListDialog : public QDialog {
    Q_OBJECT
public:
    // folder: where the save dialog starts.
    explicit ListDialog(const QString& folder, QWidget* parent = nullptr);

    QPlainTextEdit* textEdit = nullptr;
    QPushButton* saveButton = nullptr; // "Сохранить"
    QPushButton* exitButton = nullptr; // "&Выход"
    QFileDialog* WordsSaveDialog = nullptr;

private:
    void saveButtonClick();
};

// "A|*.x|B|*.*" as the file dialog's filters "A (*.x)", "B (*.*)".
QStringList dialogFilters(const QString& pipeFilter);

} // namespace akc::gui

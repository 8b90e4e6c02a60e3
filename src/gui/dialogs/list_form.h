#pragma once
// TListForm "Список названий, имен и аббревиатур": the list in an editable memo,
// saved as UTF-8 lines; either button closes the window.
#include <QDialog>
#include <QStringList>

class QFileDialog;
class QPlainTextEdit;
class QPushButton;

namespace akc::gui {

class TListForm : public QDialog {
    Q_OBJECT
public:
    // folder: where the save dialog starts.
    explicit TListForm(const QString& folder, QWidget* parent = nullptr);

    QPlainTextEdit* Memo1 = nullptr;
    QPushButton* BitBtn1 = nullptr; // "Сохранить"
    QPushButton* BitBtn2 = nullptr; // "&Выход"
    QFileDialog* WordsSaveDialog = nullptr;

private:
    void BitBtn1Click();
};

// "A|*.x|B|*.*" as the file dialog's filters "A (*.x)", "B (*.*)".
QStringList dialogFilters(const QString& pipeFilter);

} // namespace akc::gui

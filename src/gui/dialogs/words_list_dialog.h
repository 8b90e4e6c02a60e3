#pragma once
// WordsListDialog: the words or rows a clean-up found, each with a check mark, the
// choice to confirm each change on the prompt bar, and the button that starts it.
// The command sets the caption and the button's text.
#include <QDialog>
#include <QStringList>

#include <vector>

class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;

namespace akc::gui {

class WordsListDialog : public QDialog {
    Q_OBJECT
public:
    explicit WordsListDialog(QWidget* parent = nullptr);

    // Caption, YesButton's caption, the entries unchecked and the status line.
    void setup(const QString& caption, const QString& yesCaption, const QStringList& entries);
    // One flag per entry: its check mark.
    std::vector<bool> ticked() const;
    bool confirmation() const;

    QListWidget* WordsCheckListBox = nullptr;
    QCheckBox* SelectAllCheckBox = nullptr;
    QCheckBox* ConfirmationCheckBox = nullptr;
    QPushButton* YesButton = nullptr;
    QPushButton* CloseButton = nullptr;
    QLabel* statusLabel = nullptr;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void setAllChecked(bool checked);
};

} // namespace akc::gui

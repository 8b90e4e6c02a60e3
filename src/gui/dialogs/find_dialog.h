#pragma once
// The modeless find dialog of the text view: search text, direction, match case.
#include <QDialog>

class QLineEdit;
class QCheckBox;
class QRadioButton;
class QPushButton;

namespace akc::gui {
class FindDialog : public QDialog {
    Q_OBJECT
public:
    explicit FindDialog(QWidget* parent = nullptr);

    QString findText() const;
    void setFindText(const QString& text);
    bool searchDown() const;
    void setSearchDown(bool down);
    bool matchCase() const;
    void setMatchCase(bool on);
    // Match case fixed on, no direction or the other way round.
    void setMatchCaseChangeable(bool changeable);

    QLineEdit* FindEdit = nullptr;
    QCheckBox* MatchCaseCheckBox = nullptr;
    QRadioButton* UpRadioButton = nullptr;
    QRadioButton* DownRadioButton = nullptr;
    QPushButton* FindButton = nullptr;
    QPushButton* CancelButton = nullptr;

signals:
    void find();   // the find-next button
    void closed(); // the dialog went away

protected:
    void done(int r) override;
};

} // namespace akc::gui

#pragma once
// The modeless find-and-replace dialog of the text view.
#include <QDialog>

class QLineEdit;
class QCheckBox;
class QRadioButton;
class QPushButton;

namespace akc::gui {
class ReplaceDialog : public QDialog {
    Q_OBJECT
public:
    explicit ReplaceDialog(QWidget* parent = nullptr);

    QString findText() const;
    void setFindText(const QString& text);
    QString replaceText() const;
    void setReplaceText(const QString& text);
    bool matchCase() const;
    void setMatchCase(bool on);
    // The whole text rather than from the caret.
    bool entireScope() const;
    void setEntireScope(bool on);

    QLineEdit* FindEdit = nullptr;
    QLineEdit* ReplaceEdit = nullptr;
    QCheckBox* MatchCaseCheckBox = nullptr;
    QRadioButton* FromCursorRadioButton = nullptr;
    QRadioButton* EntireScopeRadioButton = nullptr;
    QPushButton* FindButton = nullptr;
    QPushButton* ReplaceButton = nullptr;
    QPushButton* ReplaceAllButton = nullptr;
    QPushButton* CancelButton = nullptr;

signals:
    void shown();
    void find();
    void replace();
    void replaceAll();
    // Asked before the dialog closes; the receiver may refuse by setting canClose false.
    void canClose(bool& canClose);

protected:
    void showEvent(QShowEvent* e) override;
    void done(int r) override;
};

} // namespace akc::gui

#pragma once
// "Аудиокнига": the book's title and author as the audiobook's tags and chapter files
// will carry them, offered before an audiobook is recorded; the open document's own
// are filled in.
#include <QDialog>

class QLineEdit;
class QPushButton;

namespace akc::gui {

class BookTagsDialog : public QDialog {
    Q_OBJECT
public:
    BookTagsDialog(const QString& title, const QString& author, QWidget* parent = nullptr);

    QString title() const;
    QString author() const;

    QLineEdit* TitleEdit = nullptr;
    QLineEdit* AuthorEdit = nullptr;
    QPushButton* okButton = nullptr;
    QPushButton* cancelButton = nullptr;
};

} // namespace akc::gui

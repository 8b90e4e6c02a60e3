/*
 * Shows a title and an author in two edit fields and hands back the user's version of them. The
 * dialog stores nothing itself: the buttons only set the result of exec(), and the getters read
 * the fields as they stand, after Cancel as well. A caller must therefore check for Accepted
 * before using them.
 */
#include "dialogs/book_tags_dialog.h"

#include "common/qt_text.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace akc::gui {

BookTagsDialog::BookTagsDialog(const QString& title, const QString& author, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("BookTagsDialog"));
    setWindowTitle(QStringLiteral("Аудиокнига"));
    auto* top = new QVBoxLayout(this);
    auto* fields = new QFormLayout;
    TitleEdit = named(new QLineEdit(title, this), "TitleEdit");
    TitleEdit->setMinimumWidth(360);
    AuthorEdit = named(new QLineEdit(author, this), "AuthorEdit");
    fields->addRow(QStringLiteral("Название:"), TitleEdit);
    fields->addRow(QStringLiteral("Автор:"), AuthorEdit);
    top->addLayout(fields);
    auto* buttons = new QHBoxLayout;
    okButton = named(new QPushButton(QStringLiteral("OK"), this), "okButton");
    // Enter in either field presses OK, so values that need no change are confirmed with one key.
    okButton->setDefault(true);
    cancelButton = named(new QPushButton(QStringLiteral("Отмена"), this), "cancelButton");
    buttons->addStretch(1);
    buttons->addWidget(okButton);
    buttons->addWidget(cancelButton);
    top->addLayout(buttons);
    connect(okButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

// Spaces at both ends are cut and inner ones kept; a field of spaces alone gives an empty string,
// which the dialog accepts.
QString BookTagsDialog::title() const {
    return TitleEdit->text().trimmed();
}

QString BookTagsDialog::author() const {
    return AuthorEdit->text().trimmed();
}

} // namespace akc::gui

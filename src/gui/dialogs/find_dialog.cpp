/*
 * A small search form that other code drives through signals and accessors: it does no searching
 * itself. A click on the find button emits find() once there is text to look for, and the receiver
 * then reads the text, direction and case setting back through the accessors. The dialog stays
 * open between searches because it isn't modal. The ways to dismiss it run through done(), which
 * emits closed() if the dialog was on screen.
 */
#include "find_dialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace akc::gui {

FindDialog::FindDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FindDialog"));
    setWindowTitle(QStringLiteral(" Найти"));
    setModal(false);

    auto* label = new QLabel(QStringLiteral("&Найти:"), this);
    FindEdit = new QLineEdit(this);
    FindEdit->setObjectName(QStringLiteral("FindEdit"));
    label->setBuddy(FindEdit);

    MatchCaseCheckBox = new QCheckBox(QStringLiteral("С учётом регистра"), this);
    MatchCaseCheckBox->setObjectName(QStringLiteral("MatchCaseCheckBox"));
    // Ticked and greyed out from the start, so searches respect case until the owner calls
    // setMatchCaseChangeable(true). Disabling only stops the user: setMatchCase() still changes
    // the box.
    MatchCaseCheckBox->setChecked(true);
    MatchCaseCheckBox->setEnabled(false);

    auto* dirBox = new QGroupBox(QStringLiteral("Направление"), this);
    // Both radio buttons have dirBox as their parent, which is what makes Qt treat them as one
    // exclusive pair.
    UpRadioButton = new QRadioButton(QStringLiteral("Вверх"), dirBox);
    UpRadioButton->setObjectName(QStringLiteral("UpRadioButton"));
    DownRadioButton = new QRadioButton(QStringLiteral("Вниз"), dirBox);
    DownRadioButton->setObjectName(QStringLiteral("DownRadioButton"));
    DownRadioButton->setChecked(true);
    auto* dirLayout = new QHBoxLayout(dirBox);
    dirLayout->addWidget(UpRadioButton);
    dirLayout->addWidget(DownRadioButton);

    FindButton = new QPushButton(QStringLiteral("Найти далее"), this);
    FindButton->setObjectName(QStringLiteral("FindButton"));
    FindButton->setDefault(true);
    CancelButton = new QPushButton(QStringLiteral("Отмена"), this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));

    auto* grid = new QGridLayout(this);
    grid->addWidget(label, 0, 0);
    grid->addWidget(FindEdit, 0, 1);
    grid->addWidget(FindButton, 0, 2);
    grid->addWidget(MatchCaseCheckBox, 1, 0, 1, 2);
    grid->addWidget(CancelButton, 1, 2);
    grid->addWidget(dirBox, 2, 0, 1, 2);

    // With an empty field the click does nothing, so a receiver of find() gets at least one
    // character, though it may be a space.
    connect(FindButton, &QPushButton::clicked, this, [this] {
        if (!FindEdit->text().isEmpty())
            emit find();
    });
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

QString FindDialog::findText() const {
    return FindEdit->text();
}
void FindDialog::setFindText(const QString& text) {
    FindEdit->setText(text);
}
bool FindDialog::searchDown() const {
    return DownRadioButton->isChecked();
}
// Checks the wanted button rather than unchecking the other, because Qt refuses to uncheck the
// selected button of an exclusive group.
void FindDialog::setSearchDown(bool down) {
    (down ? DownRadioButton : UpRadioButton)->setChecked(true);
}
bool FindDialog::matchCase() const {
    return MatchCaseCheckBox->isChecked();
}
void FindDialog::setMatchCase(bool on) {
    MatchCaseCheckBox->setChecked(on);
}
void FindDialog::setMatchCaseChangeable(bool changeable) {
    MatchCaseCheckBox->setEnabled(changeable);
}

// Visibility has to be read before QDialog::done(), which hides the dialog. Calling done() on a
// dialog that is already hidden therefore emits no closed().
void FindDialog::done(int r) {
    const bool wasVisible = isVisible();
    QDialog::done(r);
    if (wasVisible)
        emit closed();
}

} // namespace akc::gui

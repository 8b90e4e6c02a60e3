/*
 * Collects what a find-and-replace needs and reports button presses as signals, leaving the work
 * on the text to the receiver. The three action buttons share one check that the search field
 * isn't empty, and the receiver then reads the texts and options through the accessors. Opening is
 * announced by shown(). Closing is a question rather than a notice: done() emits canClose() and
 * goes ahead only if no receiver objected.
 */
#include "replace_dialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace akc::gui {

ReplaceDialog::ReplaceDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("replaceDialog"));
    setWindowTitle(QStringLiteral(" Заменить"));
    setModal(false);
    resize(480, 184);

    auto* findLabel = new QLabel(QStringLiteral("&Найти:"), this);
    FindEdit = new QLineEdit(this);
    FindEdit->setObjectName(QStringLiteral("FindEdit"));
    findLabel->setBuddy(FindEdit);
    auto* replaceLabel = new QLabel(QStringLiteral("&Заменить на:"), this);
    ReplaceEdit = new QLineEdit(this);
    ReplaceEdit->setObjectName(QStringLiteral("ReplaceEdit"));
    replaceLabel->setBuddy(ReplaceEdit);

    MatchCaseCheckBox = new QCheckBox(QStringLiteral("С учётом регистра"), this);
    MatchCaseCheckBox->setObjectName(QStringLiteral("MatchCaseCheckBox"));

    auto* scopeBox = new QGroupBox(QStringLiteral("Начало поиска"), this);
    // Sharing scopeBox as parent makes the two buttons exclusive. The search starts at the cursor
    // unless the user or setEntireScope() picks the whole text.
    FromCursorRadioButton = new QRadioButton(QStringLiteral("От курсора"), scopeBox);
    FromCursorRadioButton->setObjectName(QStringLiteral("FromCursorRadioButton"));
    FromCursorRadioButton->setChecked(true);
    EntireScopeRadioButton = new QRadioButton(QStringLiteral("Весь текст"), scopeBox);
    EntireScopeRadioButton->setObjectName(QStringLiteral("EntireScopeRadioButton"));
    auto* scopeLayout = new QVBoxLayout(scopeBox);
    scopeLayout->addWidget(FromCursorRadioButton);
    scopeLayout->addWidget(EntireScopeRadioButton);

    FindButton = new QPushButton(QStringLiteral("Найти далее"), this);
    FindButton->setObjectName(QStringLiteral("FindButton"));
    FindButton->setDefault(true);
    ReplaceButton = new QPushButton(QStringLiteral("Заменить"), this);
    ReplaceButton->setObjectName(QStringLiteral("ReplaceButton"));
    ReplaceAllButton = new QPushButton(QStringLiteral("Заменить все"), this);
    ReplaceAllButton->setObjectName(QStringLiteral("ReplaceAllButton"));
    CancelButton = new QPushButton(QStringLiteral("Отмена"), this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));

    auto* grid = new QGridLayout(this);
    grid->addWidget(findLabel, 0, 0);
    grid->addWidget(FindEdit, 0, 1);
    grid->addWidget(FindButton, 0, 2);
    grid->addWidget(replaceLabel, 1, 0);
    grid->addWidget(ReplaceEdit, 1, 1);
    grid->addWidget(ReplaceButton, 1, 2);
    grid->addWidget(MatchCaseCheckBox, 2, 0, 1, 2);
    grid->addWidget(ReplaceAllButton, 2, 2);
    grid->addWidget(scopeBox, 3, 0, 1, 2);
    // Aligned to the top so that the button stays right under the others instead of being centred
    // beside the taller group box.
    grid->addWidget(CancelButton, 3, 2, Qt::AlignTop);

    // Builds a click handler for a given signal. The returned lambda copies the member pointer,
    // because sig is a parameter and is gone by the time of the click. Only the search text is
    // tested: an empty replacement is let through, and the receiver has to cope with it.
    auto ifText = [this](void (ReplaceDialog::*sig)()) {
        return [this, sig] {
            if (!FindEdit->text().isEmpty())
                emit(this->*sig)();
        };
    };
    connect(FindButton, &QPushButton::clicked, this, ifText(&ReplaceDialog::find));
    connect(ReplaceButton, &QPushButton::clicked, this, ifText(&ReplaceDialog::replace));
    connect(ReplaceAllButton, &QPushButton::clicked, this, ifText(&ReplaceDialog::replaceAll));
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

QString ReplaceDialog::findText() const {
    return FindEdit->text();
}
void ReplaceDialog::setFindText(const QString& text) {
    FindEdit->setText(text);
}
QString ReplaceDialog::replaceText() const {
    return ReplaceEdit->text();
}
void ReplaceDialog::setReplaceText(const QString& text) {
    ReplaceEdit->setText(text);
}
bool ReplaceDialog::matchCase() const {
    return MatchCaseCheckBox->isChecked();
}
// Unlike a radio button, the check box can be cleared directly, so both values are passed straight
// on.
void ReplaceDialog::setMatchCase(bool on) {
    MatchCaseCheckBox->setChecked(on);
}
bool ReplaceDialog::entireScope() const {
    return EntireScopeRadioButton->isChecked();
}
// The button to select is checked in both cases, because an exclusive group doesn't let its
// selected button be unchecked.
void ReplaceDialog::setEntireScope(bool on) {
    (on ? EntireScopeRadioButton : FromCursorRadioButton)->setChecked(true);
}

// The base class handles the event before shown() goes out, so receivers run after QDialog's own
// show handling.
void ReplaceDialog::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    emit shown();
}

// Cancel, Escape and the close button all arrive here through reject(). A refusal skips
// QDialog::done(), so the dialog stays visible and no finished() is emitted.
void ReplaceDialog::done(int r) {
    bool allow = true;
    // The answer is read on the next line, so a receiver has to be connected directly, not queued.
    // With no receiver allow stays true and the dialog closes; with several, the last one to write
    // it decides.
    emit canClose(allow);
    if (allow)
        QDialog::done(r);
}

} // namespace akc::gui

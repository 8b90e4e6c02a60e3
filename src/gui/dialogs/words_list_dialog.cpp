/*
 * Lets the user tick entries of a list and accept or dismiss the choice. The caller fills the list
 * with setup(), runs the dialog, and after it is accepted reads ticked() and confirmation(). The
 * check marks live only in the list items, and nothing here acts on them. Results are matched to
 * entries by position, so the caller must keep its own list in the order given to setup().
 */
#include "dialogs/words_list_dialog.h"

#include "common/qt_text.h"
#include "core/textprep/edits.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace akc::gui {

WordsListDialog::WordsListDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("WordsListForm"));
    resize(420, 500);
    auto* layout = new QVBoxLayout(this);
    WordsCheckListBox = named(new QListWidget(this), "WordsCheckListBox");
    layout->addWidget(WordsCheckListBox, 1);
    auto* checks = new QHBoxLayout;
    SelectAllCheckBox = named(new QCheckBox(qs(akc::kSelectAllCaption), this), "SelectAllCheckBox");
    ConfirmationCheckBox = named(new QCheckBox(qs(akc::kConfirmationCaption), this), "ConfirmationCheckBox");
    checks->addWidget(SelectAllCheckBox);
    checks->addWidget(ConfirmationCheckBox);
    checks->addStretch(1);
    layout->addLayout(checks);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    YesButton = named(new QPushButton(this), "YesButton");
    CloseButton = named(new QPushButton(qs(akc::kCloseCaption), this), "CloseButton");
    buttons->addWidget(YesButton);
    buttons->addWidget(CloseButton);
    layout->addLayout(buttons);
    statusLabel = named(new QLabel(this), "statusLabel");
    statusLabel->setFrameShape(QFrame::StyledPanel);
    layout->addWidget(statusLabel);

    connect(YesButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::reject);
    // Connected to clicked and not to toggled, because clicked is sent for a user's action but not
    // for setChecked(). The reset in showEvent() thus leaves the entries' marks alone.
    connect(SelectAllCheckBox, &QCheckBox::clicked, this, &WordsListDialog::setAllChecked);
}

void WordsListDialog::setup(const QString& caption, const QString& yesCaption, const QStringList& entries) {
    setWindowTitle(caption);
    YesButton->setText(yesCaption);
    // clear() deletes the old items, so pointers to them must not be kept across a call to
    // setup().
    WordsCheckListBox->clear();
    for (const QString& e : entries) {
        // Giving the list as parent appends the item and makes the list its owner. Equal entries
        // are not merged; each gets its own row and mark.
        auto* item = new QListWidgetItem(e, WordsCheckListBox);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // The mark has to be set explicitly: an item without a check state shows no check box,
        // whatever its flags say.
        item->setCheckState(Qt::Unchecked);
    }
    statusLabel->setText(qs(akc::totalStatusText(std::size_t(entries.size()))));
}

// Flag i belongs to entries[i] of the last setup(). With three entries and only the second ticked
// the result is false, true, false; an empty list gives an empty vector.
std::vector<bool> WordsListDialog::ticked() const {
    std::vector<bool> out(std::size_t(WordsCheckListBox->count()));
    for (int i = 0; i < WordsCheckListBox->count(); ++i)
        out[std::size_t(i)] = WordsCheckListBox->item(i)->checkState() == Qt::Checked;
    return out;
}

// Neither setup() nor showEvent() resets this box, so the user's choice holds for the next use of
// the same dialog.
bool WordsListDialog::confirmation() const {
    return ConfirmationCheckBox->isChecked();
}

void WordsListDialog::showEvent(QShowEvent* e) {
    SelectAllCheckBox->setChecked(false);
    QDialog::showEvent(e);
}

void WordsListDialog::setAllChecked(bool checked) {
    for (int i = 0; i < WordsCheckListBox->count(); ++i)
        WordsCheckListBox->item(i)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

} // namespace akc::gui

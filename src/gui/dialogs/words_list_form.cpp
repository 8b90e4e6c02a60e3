/*
 * Offers a list of entries to tick, with one box that sets all marks and another that asks for
 * confirmation of changes. setup() must run before the form is shown, since the constructor leaves
 * the list, the window title and YesButton's text empty. YesButton and CloseButton merely end the
 * dialog with accepted or rejected; the caller then fetches the choice through ticked() and
 * confirmation(). The marks outlast the closing and are replaced at the next setup().
 */
#include "dialogs/words_list_form.h"

#include "common/qt_text.h"
#include "core/textprep/edits.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace akc::gui {

TWordsListForm::TWordsListForm(QWidget* parent) : QDialog(parent) {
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
    StatusBar1 = named(new QLabel(this), "StatusBar1");
    StatusBar1->setFrameShape(QFrame::StyledPanel);
    layout->addWidget(StatusBar1);

    connect(YesButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::reject);
    // clicked passes the box's new state, which setAllChecked() copies to each row. A change made
    // by setChecked() sends no clicked, so code can move the box without touching the rows.
    connect(SelectAllCheckBox, &QCheckBox::clicked, this, &TWordsListForm::setAllChecked);
}

void TWordsListForm::setup(const QString& caption, const QString& yesCaption, const QStringList& entries) {
    setWindowTitle(caption);
    YesButton->setText(yesCaption);
    // Old rows go first, otherwise a second setup() would append to them and ticked() would no
    // longer line up with the new entries.
    WordsCheckListBox->clear();
    for (const QString& e : entries) {
        auto* item = new QListWidgetItem(e, WordsCheckListBox);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    // The count is that of the entries, not of the ticks, so it stays the same while the user
    // marks rows.
    StatusBar1->setText(qs(akc::totalStatusText(std::size_t(entries.size()))));
}

// The vector starts with one false per row, and each row then writes its own place. Ticking the
// first and last of four entries gives true, false, false, true.
std::vector<bool> TWordsListForm::ticked() const {
    std::vector<bool> out(std::size_t(WordsCheckListBox->count()));
    for (int i = 0; i < WordsCheckListBox->count(); ++i)
        out[std::size_t(i)] = WordsCheckListBox->item(i)->checkState() == Qt::Checked;
    return out;
}

bool TWordsListForm::confirmation() const {
    return ConfirmationCheckBox->isChecked();
}

// Each showing starts with the select-all box clear, while marks already on the rows survive,
// including any set between setup() and the showing.
void TWordsListForm::showEvent(QShowEvent* e) {
    SelectAllCheckBox->setChecked(false);
    QDialog::showEvent(e);
}

// Overwrites marks made by hand: with two of five rows ticked, checking the box gives five ticks
// and clearing it then gives none. On an empty list the loop does nothing.
void TWordsListForm::setAllChecked(bool checked) {
    for (int i = 0; i < WordsCheckListBox->count(); ++i)
        WordsCheckListBox->item(i)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

} // namespace akc::gui

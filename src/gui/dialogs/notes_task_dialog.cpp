/*
 * Asks the user to pick one of three note styles. The captions come from kNoteStyles, and the
 * position of a radio button is also the index of its style, which styleIndex() hands back.
 * Callers should use that index only after the dialog was accepted, since it is readable after
 * Cancel too.
 */
#include "dialogs/notes_task_dialog.h"

#include "common/qt_text.h"
#include "core/textprep/notes.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>

namespace akc::gui {

NotesTaskDialog::NotesTaskDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("notesDialog"));
    setWindowTitle(QStringLiteral("Акцентум"));
    auto* layout = new QVBoxLayout(this);
    auto* head = new QHBoxLayout;
    auto* icon = new QLabel(this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));
    head->addWidget(icon);
    auto* title = named(new QLabel(qs(akc::kNotesTaskTitle), this), "TitleLabel");
    QFont f = title->font();
    f.setBold(true);
    title->setFont(f);
    head->addWidget(title, 1);
    layout->addLayout(head);
    static const char* const names[] = {"noteStyleRadio0", "noteStyleRadio1", "noteStyleRadio2"};
    // The array size drives the loop, so names and kNoteStyles must each have at least as many
    // entries as RadioButtons, in the same order.
    for (std::size_t i = 0; i < RadioButtons.size(); ++i) {
        RadioButtons[i] = named(new QRadioButton(qs(akc::kNoteStyles[i].caption), this), names[i]);
        layout->addWidget(RadioButtons[i]);
    }
    // A style is preselected, so pressing OK straight away gives index 0.
    RadioButtons[0]->setChecked(true);
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // The button box creates and owns both buttons; the members only point at them.
    OkButton = named(box->button(QDialogButtonBox::Ok), "OkButton");
    CancelButton = named(box->button(QDialogButtonBox::Cancel), "CancelButton");
    layout->addWidget(box);
    connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

int NotesTaskDialog::styleIndex() const {
    for (std::size_t i = 0; i < RadioButtons.size(); ++i)
        if (RadioButtons[i]->isChecked())
            return int(i);
    return -1;
}

} // namespace akc::gui

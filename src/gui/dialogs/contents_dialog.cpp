/*
 * Lets the user tick headings and choose a pause to go with them. setEntries keeps a copy of the
 * entries and makes one row for each; entries() returns that copy with the marks read back from
 * the rows. The two are tied by index alone, so rows must not be added, removed or sorted in
 * between. Save and Close differ only in the result of exec().
 */
#include "dialogs/contents_dialog.h"

#include "common/qt_text.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace akc::gui {

ContentsDialog::ContentsDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("ContentsForm"));
    setWindowTitle(qs(akc::kContentsCaption));
    resize(520, 480);
    auto* layout = new QVBoxLayout(this);
    ContentsCheckListBox = named(new QListWidget(this), "ContentsCheckListBox");
    layout->addWidget(ContentsCheckListBox, 1);

    auto* row = new QHBoxLayout;
    SelectAllCheckBox = named(new QCheckBox(qs(akc::kContentsSelectAllCaption), this), "SelectAllCheckBox");
    row->addWidget(SelectAllCheckBox);
    row->addStretch(1);
    PauseCheckBox = named(new QCheckBox(qs(akc::kContentsPauseCaption), this), "PauseCheckBox");
    row->addWidget(PauseCheckBox);
    auto* pauseLabels = new QVBoxLayout;
    pauseLabels->addWidget(new QLabel(QStringLiteral("после заголовка"), this));
    pauseLabels->addWidget(new QLabel(QStringLiteral("(в миллисекундах)"), this));
    row->addLayout(pauseLabels);
    PauseSpinEdit = named(new QSpinBox(this), "PauseSpinEdit");
    PauseSpinEdit->setRange(akc::kContentsPauseMin, akc::kContentsPauseMax);
    PauseSpinEdit->setSingleStep(akc::kContentsPauseStep);
    // The starting value has no effect until PauseCheckBox is ticked, see pauseMs().
    PauseSpinEdit->setValue(akc::kContentsPauseMin);
    row->addWidget(PauseSpinEdit);
    layout->addLayout(row);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    saveButton = named(new QPushButton(QStringLiteral("&Сохранить"), this), "saveButton");
    closeButton = named(new QPushButton(QStringLiteral("Закрыть"), this), "closeButton");
    buttons->addWidget(saveButton);
    buttons->addWidget(closeButton);
    layout->addLayout(buttons);

    connect(saveButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);
    // Only a click of the user's own changes every entry.
    connect(SelectAllCheckBox, &QCheckBox::clicked, this, &ContentsDialog::setAllChecked);
}

// The checked flags passed in are not looked at: each row starts ticked, and entries() later
// overwrites the flags in its copy.
void ContentsDialog::setEntries(const std::vector<akc::ContentsEntry>& entries) {
    m_entries = entries;
    ContentsCheckListBox->clear();
    for (const auto& e : entries) {
        // Giving the list as parent appends the item to it and makes the list its owner, so row i
        // stands for entries[i].
        auto* item = new QListWidgetItem(qs(e.text), ContentsCheckListBox);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // A list item shows a check box only once it has a check state; the flag above merely lets
        // the user change it.
        item->setCheckState(Qt::Checked);
    }
    SelectAllCheckBox->setChecked(true);
}

// Unticked entries are returned too, with checked false: of three headings with the second
// unticked, three come back and only out[1] is off. The caller does the filtering.
std::vector<akc::ContentsEntry> ContentsDialog::entries() const {
    std::vector<akc::ContentsEntry> out = m_entries;
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i].checked = ContentsCheckListBox->item(int(i))->checkState() == Qt::Checked;
    return out;
}

int ContentsDialog::pauseMs() const {
    // 0 means no pause, whatever number the spin box still holds.
    return PauseCheckBox->isChecked() ? PauseSpinEdit->value() : 0;
}

void ContentsDialog::setAllChecked(bool checked) {
    for (int i = 0; i < ContentsCheckListBox->count(); ++i)
        ContentsCheckListBox->item(i)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

} // namespace akc::gui

#pragma once
// ContentsDialog "Оглавление": the headings of the document, each with a check
// mark, and the pause to put after each heading of the parts written.
#include "core/textprep/contents.h"

#include <QDialog>

#include <vector>

class QCheckBox;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QSpinBox;

namespace akc::gui {

class ContentsDialog : public QDialog {
    Q_OBJECT
public:
    explicit ContentsDialog(QWidget* parent = nullptr);

    // Fills the check list, every entry checked, and checks "Отметить все".
    void setEntries(const std::vector<akc::ContentsEntry>& entries);
    // The entries with the check marks as the user left them.
    std::vector<akc::ContentsEntry> entries() const;
    // The pause after each heading; 0 when "Вставить паузу" is off.
    int pauseMs() const;

    QListWidget* ContentsCheckListBox = nullptr;
    QCheckBox* SelectAllCheckBox = nullptr;
    QCheckBox* PauseCheckBox = nullptr;
    QSpinBox* PauseSpinEdit = nullptr;
    QPushButton* saveButton = nullptr;
    QPushButton* closeButton = nullptr;

private:
    std::vector<akc::ContentsEntry> m_entries; // the lines of the entries
    void setAllChecked(bool checked);
};

} // namespace akc::gui

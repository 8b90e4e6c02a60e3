#pragma once
// m_notesDialog of the notes insertion: "Укажите тип примечаний в тексте" with the
// three styles of a note put into the text as radio buttons.
#include <QDialog>

#include <array>

class QRadioButton;
class QPushButton;

namespace akc::gui {

class NotesTaskDialog : public QDialog {
    Q_OBJECT
public:
    explicit NotesTaskDialog(QWidget* parent = nullptr);

    // The chosen style (an index of kNoteStyles), -1 when none is chosen.
    int styleIndex() const;

    std::array<QRadioButton*, 3> RadioButtons{};
    QPushButton* OkButton = nullptr;
    QPushButton* CancelButton = nullptr;
};

} // namespace akc::gui

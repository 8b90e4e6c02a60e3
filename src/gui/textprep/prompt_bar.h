#pragma once
// The "Заменить?" bar under the text view: asks about one change at a time and
// waits for Да / Нет / Отмена while window events run (the user can scroll). The
// main window closing or the bar going away while it waits answers Отмена.
#include "core/textprep/edits.h"

#include <QObject>

class QEventLoop;
class QPushButton;
class QWidget;

namespace akc::gui {

class PromptBar : public QObject {
    Q_OBJECT
public:
    // panel: the empty bar area under the text view, which the bar fills with its
    // question and its Да / Нет / Отмена buttons; window: the main window.
    PromptBar(QWidget* panel, QWidget* window, QObject* parent = nullptr);

    // Shows the bar (once), clears the answer and waits for one.
    akc::PromptAnswer ask();
    // Hides the bar and clears its answer.
    void finish();
    bool waiting() const { return m_loop != nullptr; }
    akc::PromptAnswer answer() const { return m_answer; }
    // Gives the answer as a button does (the wait ends).
    void store(akc::PromptAnswer a);

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    QWidget* m_panel;
    QWidget* m_window;
    QPushButton* m_buttons[3] = {};
    QEventLoop* m_loop = nullptr;
    akc::PromptAnswer m_answer = akc::PromptAnswer::None;
    void setButtonsEnabled(bool on);
};

} // namespace akc::gui

#pragma once
// The record navigator of the found-homograph grid: four buttons, first, prior,
// next and last. It only reports the button; the window moves the table.
#include <QWidget>

class QToolButton;

namespace akc::gui {
class RecordNavigator : public QWidget {
    Q_OBJECT
public:
    enum Button { First, Prior, Next, Last };
    explicit RecordNavigator(QWidget* parent = nullptr);
    QToolButton* button(Button b) const { return m_buttons[b]; }

signals:
    void beforeAction(RecordNavigator::Button b);
    void clicked(RecordNavigator::Button b);

private:
    QToolButton* m_buttons[4] = {};
};

} // namespace akc::gui

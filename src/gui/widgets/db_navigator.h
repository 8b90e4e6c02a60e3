#pragma once
// The record navigator of the found-homograph grid: four buttons, first, prior,
// next and last. It only reports the button; the window moves the table.
#include <QWidget>

class QToolButton;

namespace akc::gui {
class TDBNavigator : public QWidget {
    Q_OBJECT
public:
    enum Button { First, Prior, Next, Last };
    explicit TDBNavigator(QWidget* parent = nullptr);
    QToolButton* button(Button b) const { return m_buttons[b]; }

signals:
    void beforeAction(TDBNavigator::Button b);
    void clicked(TDBNavigator::Button b);

private:
    QToolButton* m_buttons[4] = {};
};

} // namespace akc::gui

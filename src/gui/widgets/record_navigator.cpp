/*
 * Builds the four buttons from one table and turns each click into two signals carrying the
 * button's position in it.
 */
#include "record_navigator.h"

#include <QHBoxLayout>
#include <QStyle>
#include <QToolButton>

namespace akc::gui {

RecordNavigator::RecordNavigator(QWidget* parent) : QWidget(parent) {
    struct Spec {
        const char* name;
        QStyle::StandardPixmap icon;
        QString hint;
    };
    // The rows must follow the order of the Button enum, because the loop index is cast to it and
    // also indexes m_buttons.
    const Spec specs[4] = {
        {"FirstButton", QStyle::SP_MediaSkipBackward, QStringLiteral(" Первая")},
        {"PriorButton", QStyle::SP_MediaSeekBackward, QStringLiteral("<- Листать (Ctrl+пробел)")},
        {"NextButton", QStyle::SP_MediaSeekForward, QStringLiteral("Листать -> (Alt+пробел)")},
        {"LastButton", QStyle::SP_MediaSkipForward, QStringLiteral("Последняя")},
    };
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    for (int i = 0; i < 4; ++i) {
        auto* b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(specs[i].name));
        b->setIcon(style()->standardIcon(specs[i].icon));
        b->setToolTip(specs[i].hint);
        b->setAutoRaise(false);
        // A click leaves the keyboard focus where it was.
        b->setFocusPolicy(Qt::NoFocus);
        layout->addWidget(b);
        m_buttons[i] = b;
        const auto which = Button(i);
        connect(b, &QToolButton::clicked, this, [this, which] {
            // Directly connected slots of beforeAction finish before clicked is emitted, so they
            // can still act on the state before the move.
            emit beforeAction(which);
            emit clicked(which);
        });
    }
}

} // namespace akc::gui

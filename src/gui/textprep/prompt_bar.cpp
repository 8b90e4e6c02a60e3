/*
 * Puts a question to the user inside the window instead of in a dialog. ask() runs a nested event
 * loop and returns when store() has set the answer and quit that loop; button clicks and the event
 * filter both answer through store(). m_loop is set while ask() waits and null otherwise, so a
 * close or hide outside a wait changes nothing.
 */
#include "textprep/prompt_bar.h"

#include "common/qt_text.h"

#include <QEvent>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QWidget>

namespace akc::gui {

PromptBar::PromptBar(QWidget* panel, QWidget* window, QObject* parent)
    : QObject(parent), m_panel(panel), m_window(window) {
    auto* bar = qobject_cast<QHBoxLayout*>(panel->layout());
    if (!bar)
        bar = new QHBoxLayout(panel);
    bar->setContentsMargins(4, 2, 4, 2);
    bar->addWidget(named(new QLabel(QStringLiteral("Заменить?"), panel), "promptLabel"));
    bar->addStretch(1);
    const char* names[] = {"yesButton", "noButton", "cancelButton"};
    const QString captions[] = {QStringLiteral(" &Да"), QStringLiteral(" &Нет"), QStringLiteral(" Отмена")};
    const akc::PromptAnswer answers[] = {akc::PromptAnswer::Yes, akc::PromptAnswer::No,
                                         akc::PromptAnswer::Cancel};
    for (int i = 0; i < 3; ++i) {
        m_buttons[i] = named(new QPushButton(captions[i], panel), names[i]);
        m_buttons[i]->setEnabled(false);
        bar->addWidget(m_buttons[i]);
        const akc::PromptAnswer a = answers[i];
        connect(m_buttons[i], &QPushButton::clicked, this, [this, a] { store(a); });
    }
    m_panel->installEventFilter(this);
    m_window->installEventFilter(this);
}

akc::PromptAnswer PromptBar::ask() {
    m_answer = akc::PromptAnswer::None;
    setButtonsEnabled(true);
    m_panel->setVisible(true);
    QEventLoop loop;
    m_loop = &loop;
    // The nested loop may run code that deletes this bar. Its members are then gone, so the check
    // uses this local pointer before m_loop or m_answer is touched.
    QPointer<QObject> alive(this);
    loop.exec();
    if (!alive)
        return akc::PromptAnswer::Cancel;
    m_loop = nullptr;
    return m_answer;
}

void PromptBar::finish() {
    setButtonsEnabled(false);
    // Once ask() has returned, m_loop is null, so the Hide event this raises is not taken for a
    // Cancel.
    m_panel->setVisible(false);
    m_answer = akc::PromptAnswer::None;
}

void PromptBar::store(akc::PromptAnswer a) {
    m_answer = a;
    if (m_loop)
        m_loop->quit();
}

void PromptBar::setButtonsEnabled(bool on) {
    for (QPushButton* b : m_buttons)
        b->setEnabled(on);
}

bool PromptBar::eventFilter(QObject* watched, QEvent* e) {
    // A closed window or a bar no longer shown can't be answered: that is Отмена.
    const bool closing = watched == m_window && e->type() == QEvent::Close;
    const bool hidden = watched == m_panel && e->type() == QEvent::Hide;
    if (m_loop && (closing || hidden))
        store(akc::PromptAnswer::Cancel);
    return QObject::eventFilter(watched, e);
}

} // namespace akc::gui

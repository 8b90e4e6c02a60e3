/*
 * Shows the progress of work that runs on the window's own thread, letting events through so that
 * the window can react meanwhile. StoppableWork ties such a progress to the stop button: a click
 * handled during a pump sets the cancelled flag, which the work has to check itself.
 */
#include "app/gui_progress.h"

#include "app/window_services.h"
#include "common/qt_text.h"

#include <QProgressBar>
#include <QToolButton>

#include <algorithm>

namespace akc::gui {

GuiProgress::GuiProgress(WindowServices& window) : m_window(window) {}

// Long operations leave the progress bar at 0.
GuiProgress::~GuiProgress() {
    m_window.progressBar()->setValue(0);
}

void GuiProgress::status(const std::string& text) {
    m_window.setStatusText(qs(text));
    m_window.pumpEvents();
}

void GuiProgress::setRange(std::int64_t max) {
    m_max = max;
    m_value = 0;
    show();
}

void GuiProgress::setPosition(std::int64_t value) {
    m_value = value;
    show();
}

void GuiProgress::step() {
    ++m_value;
    show();
}

// The bar counts in per mille, so a long run changes it only when it moves visibly.
void GuiProgress::show() {
    // 3 of 8 gives 375; a value past the maximum counts as full, and an empty range as 0.
    const int permille = m_max > 0 ? int(std::min<std::int64_t>(m_value, m_max) * 1000 / m_max) : 0;
    // m_shown starts at -1, so the first call sets the bar even for 0.
    if (permille == m_shown)
        return;
    m_shown = permille;
    m_window.progressBar()->setRange(0, 1000);
    m_window.progressBar()->setValue(permille);
}

void GuiProgress::pumpEvents() {
    m_window.pumpEvents();
}

StoppableWork::StoppableWork(WindowServices& window) : m_window(window), m_progress(window) {
    QToolButton* stop = m_window.stopButton();
    // The lambda holds this, so the connection must be cut in the destructor.
    QObject::connect(stop, &QToolButton::clicked, stop, [this] { m_progress.cancel(); });
    stop->setVisible(true);
}

StoppableWork::~StoppableWork() {
    QToolButton* stop = m_window.stopButton();
    QObject::disconnect(stop, &QToolButton::clicked, nullptr, nullptr);
    stop->setVisible(false);
}

} // namespace akc::gui

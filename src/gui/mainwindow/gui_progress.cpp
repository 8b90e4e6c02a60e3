#include "gui_progress.h"

#include "tform1.h"

#include <QProgressBar>

namespace akc::gui {

GuiProgress::GuiProgress(TForm1* form) : m_form(form) {}

// Long operations leave the progress bar at 0.
GuiProgress::~GuiProgress() {
    m_form->ProgressBar1->setValue(0);
}

void GuiProgress::status(const std::string& text) {
    m_form->setStatusText(QString::fromStdString(text));
    m_form->pumpEvents();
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
    const int permille = m_max > 0 ? int(std::min<std::int64_t>(m_value, m_max) * 1000 / m_max) : 0;
    if (permille == m_shown)
        return;
    m_shown = permille;
    m_form->ProgressBar1->setRange(0, 1000);
    m_form->ProgressBar1->setValue(permille);
}

void GuiProgress::pumpEvents() {
    m_form->pumpEvents();
}

} // namespace akc::gui

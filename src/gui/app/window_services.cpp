/*
 * Gives the controllers access to the main window's widgets through the pointers copied from
 * Parts. The file counter is the one pointer tested for null here; the others must be set before a
 * method that uses them is called.
 */
#include "app/window_services.h"

#include "app/background_work.h"

#include <QLabel>
#include <QMainWindow>
#include <QMessageBox>
#include <QTabWidget>

namespace akc::gui {

// m_work is declared last, so the other members are already built when BackgroundWork receives
// *this.
WindowServices::WindowServices(const Parts& parts)
    : m_parts(parts), m_work(new BackgroundWork(*this, parts.window)) {}

void WindowServices::setStatusText(const QString& text, const QString& details) {
    m_parts.statusText->setText(text);
    m_parts.statusText->setToolTip(details.isEmpty() ? text : details);
}

void WindowServices::setFileCounter(const QString& text) {
    if (!m_parts.fileCounter)
        return;
    m_parts.fileCounter->setText(text);
    m_parts.fileCounter->setVisible(!text.isEmpty());
}

void WindowServices::showStatusNow(const QString& text) {
    m_parts.statusText->setText(text);
    // setText() only schedules a paint, which would wait for the event loop.
    m_parts.statusText->repaint();
}

QString WindowServices::statusText() const {
    return m_parts.statusText->text();
}

void WindowServices::showUserError(const QString& message) {
    QMessageBox::information(m_parts.window, QStringLiteral("Акцентум"), message);
}

void WindowServices::addPage(QWidget* page, const QString& title) {
    m_parts.pages->addTab(page, title);
}

void WindowServices::showPage(QWidget* page) {
    if (m_parts.pages->currentWidget() != page)
        m_parts.pages->setCurrentWidget(page);
}

bool WindowServices::pageActive(const QWidget* page) const {
    return m_parts.pages->currentWidget() == page;
}

int WindowServices::pageCount() const {
    return m_parts.pages->count();
}

// A page that is not in the tabs gives index -1 and nothing happens. removeTab() does not delete
// the widget.
void WindowServices::removePage(QWidget* page) {
    const int i = m_parts.pages->indexOf(page);
    if (i >= 0)
        m_parts.pages->removeTab(i);
}

} // namespace akc::gui

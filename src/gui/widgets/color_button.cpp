/*
 * Keeps one colour and paints it over the ordinary button; a click and a direct call both end in
 * setButtonColor, which repaints and then emits colorChanged.
 */
#include "widgets/color_button.h"

#include <QColorDialog>
#include <QPainter>

namespace akc::gui {

ColorButton::ColorButton(const QString& text, QWidget* parent) : QPushButton(text, parent) {
    connect(this, &QPushButton::clicked, this, &ColorButton::chooseColor);
    setMinimumWidth(fontMetrics().horizontalAdvance(text) + 48);
}

void ColorButton::setButtonColor(const QColor& color) {
    // Setting the same colour again emits nothing, so two-way bindings do not loop.
    if (!color.isValid() || color == m_color)
        return;
    m_color = color;
    update();
    emit colorChanged(m_color);
}

void ColorButton::chooseColor() {
    const QColor picked = QColorDialog::getColor(m_color, this);
    if (picked.isValid())
        setButtonColor(picked);
}

void ColorButton::paintEvent(QPaintEvent* event) {
    QPushButton::paintEvent(event);
    // The swatch sits at the right end, the caption stays readable at the left.
    QPainter p(this);
    // At height 30 the swatch is 18 pixels square and starts 26 from the right edge, within the 48
    // added to the minimum width.
    const int h = height() - 12;
    const QRect swatch(width() - h - 8, 6, h, h);
    p.setPen(palette().color(QPalette::WindowText));
    p.setBrush(m_color);
    p.drawRect(swatch);
}

} // namespace akc::gui

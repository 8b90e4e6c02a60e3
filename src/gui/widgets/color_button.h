#pragma once
// A push button that shows a colour swatch and opens a colour chooser on click.
#include <QColor>
#include <QPushButton>

namespace akc::gui {

class ColorButton : public QPushButton {
    Q_OBJECT
    Q_PROPERTY(QColor ButtonColor READ buttonColor WRITE setButtonColor NOTIFY colorChanged)
public:
    explicit ColorButton(const QString& text, QWidget* parent = nullptr);

    QColor buttonColor() const { return m_color; }
    void setButtonColor(const QColor& color);
    // Opens the colour chooser; the colour changes only when the user confirms.
    void chooseColor();

signals:
    void colorChanged(const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_color = Qt::white;
};

} // namespace akc::gui

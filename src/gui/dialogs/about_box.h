#pragma once
// The About box: the program's name, its version and a small animation of a
// stress mark settling on a vowel.
#include <QDialog>

class QLabel;

namespace akc::gui {

class StressMarkAnimation;

class AboutBox : public QDialog {
    Q_OBJECT
public:
    explicit AboutBox(QWidget* parent = nullptr);

    static QString versionText();

    QLabel* NameLabel = nullptr;
    QLabel* VersionLabel = nullptr;
    StressMarkAnimation* Animation = nullptr;
};

// Draws "замок" with an acute accent that bounces from one vowel to the other,
// the way the program's user settles which stress a homograph gets. Runs only
// while visible.
class StressMarkAnimation : public QWidget {
    Q_OBJECT
public:
    explicit StressMarkAnimation(QWidget* parent = nullptr);
    QSize sizeHint() const override;
    int frame() const { return m_frame; }
    bool running() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    int m_timerId = 0;
    int m_frame = 0;
};

} // namespace akc::gui

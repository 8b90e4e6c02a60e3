/*
 * Builds the About box and draws its animated stress mark. The animation is driven by a timer that
 * showEvent() starts and hideEvent() stops. Each tick advances m_frame and requests a repaint, and
 * paintEvent() computes the mark's place from m_frame alone, so no other motion state has to be
 * kept in step.
 */
#include "dialogs/about_box.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QTimerEvent>
#include <QVBoxLayout>

#include <cmath>

#ifndef AKC_VERSION
// Used when the build defines no version. The macro must be a string literal, since versionText()
// passes it to QStringLiteral.
#define AKC_VERSION "0.0.0"
#endif

namespace akc::gui {

namespace {
constexpr int FrameMs = 40;
constexpr int CycleFrames = 100; // 4 s: rest, jump, rest, jump back
const QString Word = QStringLiteral("замок");
// These are indexes into Word, so they have to change together with it.
constexpr int FirstVowel = 1;  // "а"
constexpr int SecondVowel = 3; // "о"
} // namespace

AboutBox::AboutBox(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("AboutBox"));
    setWindowTitle(QStringLiteral("О программе"));
    auto* layout = new QVBoxLayout(this);
    NameLabel = new QLabel(QStringLiteral("Акцентум"), this);
    NameLabel->setObjectName(QStringLiteral("NameLabel"));
    QFont nameFont = NameLabel->font();
    nameFont.setPointSize(nameFont.pointSize() + 8);
    nameFont.setBold(true);
    NameLabel->setFont(nameFont);
    NameLabel->setAlignment(Qt::AlignCenter);
    VersionLabel = new QLabel(versionText(), this);
    VersionLabel->setObjectName(QStringLiteral("VersionLabel"));
    VersionLabel->setAlignment(Qt::AlignCenter);
    Animation = new StressMarkAnimation(this);
    auto* close = new QPushButton(QStringLiteral("OK"), this);
    close->setDefault(true);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(Animation, 0, Qt::AlignHCenter);
    layout->addWidget(NameLabel);
    layout->addWidget(VersionLabel);
    layout->addWidget(close, 0, Qt::AlignHCenter);
}

QString AboutBox::versionText() {
    return QStringLiteral("Версия ") + QStringLiteral(AKC_VERSION);
}

StressMarkAnimation::StressMarkAnimation(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("StressMarkAnimation"));
    QFont f = font();
    f.setPointSize(f.pointSize() * 3);
    setFont(f);
}

QSize StressMarkAnimation::sizeHint() const {
    const QFontMetrics fm(font());
    // The second line height leaves room above the word for the mark's jump.
    return {fm.horizontalAdvance(Word) + 40, fm.height() * 2 + 10};
}

bool StressMarkAnimation::running() const {
    return m_timerId != 0;
}

void StressMarkAnimation::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Without this check a second show event would start another timer and overwrite the id needed
    // to stop the first.
    if (!m_timerId)
        m_timerId = startTimer(FrameMs);
}

void StressMarkAnimation::hideEvent(QHideEvent* event) {
    // m_frame is not reset, so the animation goes on from the same frame when shown again.
    QWidget::hideEvent(event);
    if (m_timerId) {
        killTimer(m_timerId);
        m_timerId = 0;
    }
}

void StressMarkAnimation::timerEvent(QTimerEvent* event) {
    if (event->timerId() != m_timerId)
        return QWidget::timerEvent(event);
    m_frame = (m_frame + 1) % CycleFrames;
    update();
}

void StressMarkAnimation::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QFontMetrics fm(font());
    const int textWidth = fm.horizontalAdvance(Word);
    const int x0 = (width() - textWidth) / 2;
    const int baseline = height() - fm.descent() - 6;
    p.setFont(font());
    p.setPen(palette().color(QPalette::WindowText));
    p.drawText(x0, baseline, Word);

    // Takes the width of the text before the letter plus half the letter's own width: for index 3,
    // the width of "зам" and half of "о".
    auto vowelCentre = [&](int index) {
        return x0 + fm.horizontalAdvance(Word.left(index)) + fm.horizontalAdvance(Word.at(index)) / 2.0;
    };
    const double xa = vowelCentre(FirstVowel);
    const double xo = vowelCentre(SecondVowel);
    const double restY = baseline - fm.xHeight() - fm.height() * 0.15;

    // Phases: 0-24 rest on "а" with a damped bounce, 25-49 jump to "о",
    // 50-74 rest on "о", 75-99 jump back.
    double x = xa, y = restY;
    const int f = m_frame;
    // The result is zero or negative, and y grows downwards, so the mark only rises from its rest
    // line. At t = 3 it is about 0.14 of the font height up; by t = 24 the decay factor is below
    // 0.01, so the following jump starts almost from rest.
    auto bounce = [&](int t) {
        return -std::abs(std::sin(t * 0.5)) * fm.height() * 0.25 * std::exp(-t * 0.2);
    };
    // Sets x and y of the enclosing function: x moves evenly while y follows half a sine wave,
    // highest midway at 0.6 of the font height. t runs from 0 to 24, and the next phase places the
    // mark at the target itself.
    auto arc = [&](double from, double to, int t) {
        const double s = t / 25.0;
        x = from + (to - from) * s;
        y = restY - std::sin(s * M_PI) * fm.height() * 0.6;
    };
    if (f < 25)
        y = restY + bounce(f);
    else if (f < 50)
        arc(xa, xo, f - 25);
    else if (f < 75) {
        x = xo;
        y = restY + bounce(f - 50);
    } else
        arc(xo, xa, f - 75);

    // The acute accent: a short stroke leaning right.
    const double len = fm.height() * 0.28;
    QPen pen(QColor(0xC0, 0x30, 0x30));
    pen.setWidthF(std::max(2.0, fm.height() / 14.0));
    pen.setCapStyle(Qt::RoundCap);
    p.setPen(pen);
    // The stroke is centred on x and its lower end is at y, so the bounce and the arc move the
    // foot of the accent.
    p.drawLine(QPointF(x - len * 0.25, y), QPointF(x + len * 0.25, y - len));
}

} // namespace akc::gui

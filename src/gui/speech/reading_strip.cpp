/*
 * Builds the reading part of the window's top strip and keeps its button states consistent. The
 * constructor runs the three build steps, which create the widgets, store them in the public
 * fields and append them to the caller's row from left to right. Stop and Pause then start
 * disabled. Buttons in the two tool bars are wrapped in actions, so their enabled and visible
 * states are changed through the action that holds them, found by searching the bar. What a click
 * does is not decided here: no signal is connected in this code.
 */
#include "speech/reading_strip.h"

#include "common/qt_text.h"
#include "settings/form_settings.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSlider>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace akc::gui {

namespace {

// The style's media icons are grey already and its disabled form is hardly lighter:
// a disabled button is drawn with the icon faded, so that it does not look usable.
QIcon withFadedDisabled(const QIcon& icon) {
    QIcon out;
    for (const QSize& size : icon.availableSizes()) {
        const QPixmap normal = icon.pixmap(size);
        // The copy has the same pixel size and device pixel ratio as the original, so drawing at
        // 0, 0 covers it exactly. At a ratio of 2, for example, a 64-pixel image is drawn 32 units
        // wide on both sides.
        QPixmap faded(normal.size());
        faded.setDevicePixelRatio(normal.devicePixelRatio());
        // A new pixmap's content is undefined. Without the transparent fill, the faded icon would
        // be blended over garbage.
        faded.fill(Qt::transparent);
        QPainter p(&faded);
        p.setOpacity(0.3);
        p.drawPixmap(0, 0, normal);
        // The painter has to let go of the pixmap before the icon takes a copy of it.
        p.end();
        out.addPixmap(normal, QIcon::Normal);
        out.addPixmap(faded, QIcon::Disabled);
    }
    return out;
}

// A button of a tool bar; its tool-bar action carries its enabled and visible state.
QToolButton* addToolButton(QToolBar* bar, const char* name, QStyle::StandardPixmap icon,
                           const QString& hint) {
    // The bar is the button's parent, and setButtonEnabled() relies on that to get from a button
    // back to its bar.
    auto* b = named(new QToolButton(bar), name);
    b->setIcon(withFadedDisabled(bar->style()->standardIcon(icon)));
    b->setIconSize(QSize(32, 32));
    b->setToolTip(hint);
    bar->addWidget(b);
    return b;
}

// The tool-bar action that holds the button.
QAction* actionOf(QToolBar* bar, QWidget* button) {
    for (QAction* a : bar->actions())
        if (bar->widgetForAction(a) == button)
            return a;
    // Null when the widget was not added to this bar.
    return nullptr;
}

} // namespace

// The order matters: the fields are null until their build step has run, and the last two lines
// use SpeedLabel and the Pause and Stop buttons.
ReadingStrip::ReadingStrip(QWidget* parent, QHBoxLayout* row) : QObject(parent) {
    buildVoice(parent, row);
    buildReadingButtons(parent, row);
    buildWordButton(parent, row);
    SpeedLabel->setText(QString());
    disableUntilUsed();
}

void ReadingStrip::buildVoice(QWidget* parent, QHBoxLayout* row) {
    TTSLabel = named(new QLabel(QStringLiteral("TTS"), parent), "TTSLabel");
    row->addWidget(TTSLabel);
    TTSVoiceComboBox = named(new QComboBox(parent), "TTSVoiceComboBox");
    TTSVoiceComboBox->setEditable(false);
    TTSVoiceComboBox->setMinimumWidth(220);
    row->addWidget(TTSVoiceComboBox);
    ReinitTTSSpeedButton = named(new QToolButton(parent), "ReinitTTSSpeedButton");
    ReinitTTSSpeedButton->setIcon(parent->style()->standardIcon(QStyle::SP_BrowserReload));
    ReinitTTSSpeedButton->setToolTip(QStringLiteral("Перезагрузка TTS"));
    row->addWidget(ReinitTTSSpeedButton);
    CommandVoicesButton = named(new QToolButton(parent), "CommandVoicesButton");
    CommandVoicesButton->setText(QStringLiteral("…"));
    CommandVoicesButton->setToolTip(QStringLiteral("Голоса-программы"));
    row->addWidget(CommandVoicesButton);

    // The slider and its label are stacked in a layout of their own, so together they take one
    // place in the row.
    auto* rateBox = new QVBoxLayout;
    rateBox->setSpacing(0);
    VoiceRateTrackBar = named(new QSlider(Qt::Horizontal, parent), "VoiceRateTrackBar");
    VoiceRateTrackBar->setRange(-10, 10);
    VoiceRateTrackBar->setValue(0);
    VoiceRateTrackBar->setTickPosition(QSlider::TicksBelow);
    VoiceRateTrackBar->setToolTip(QStringLiteral("0 (Скорость чтения)"));
    VoiceRateTrackBar->setMinimumWidth(160);
    rateBox->addWidget(VoiceRateTrackBar);
    SpeedLabel = named(new QLabel(QStringLiteral("Скорость чтения"), parent), "SpeedLabel");
    SpeedLabel->setAlignment(Qt::AlignHCenter);
    rateBox->addWidget(SpeedLabel);
    row->addLayout(rateBox);
}

void ReadingStrip::buildReadingButtons(QWidget* parent, QHBoxLayout* row) {
    stopToolBar = named(new QToolBar(parent), "stopToolBar");
    stopToolBar->setIconSize(QSize(32, 32));
    ToolButtonOnTop = addToolButton(stopToolBar, "ToolButtonOnTop", QStyle::SP_MediaSkipBackward,
                                    QStringLiteral("Читать с начала"));
    ToolButtonStop =
        addToolButton(stopToolBar, "ToolButtonStop", QStyle::SP_MediaStop, QStringLiteral("Остановить"));
    row->addWidget(stopToolBar);
    playToolBar = named(new QToolBar(parent), "playToolBar");
    playToolBar->setIconSize(QSize(32, 32));
    ToolButtonPlay =
        addToolButton(playToolBar, "ToolButtonPlay", QStyle::SP_MediaPlay, QStringLiteral("Читать"));
    ToolButtonPause =
        addToolButton(playToolBar, "ToolButtonPause", QStyle::SP_MediaPause, QStringLiteral("Пауза"));
    // Checkable, so a click toggles the button and it stays down by itself.
    ToolButtonPause->setCheckable(true);
    row->addWidget(playToolBar);
}

void ReadingStrip::buildWordButton(QWidget* parent, QHBoxLayout* row) {
    ReadWordButton = named(new QPushButton(parent), "ReadWordButton");
    ReadWordButton->setVisible(false);
    row->addWidget(ReadWordButton);
}

// The pause symbol stays: a ▶ here would be a second "Читать" beside the first. The
// button held down and its hint tell that reading waits.
void ReadingStrip::setPauseImage(bool pressed) {
    // Only the hint changes here. The held-down look is the button's checked state, which this
    // method does not touch.
    ToolButtonPause->setToolTip(pressed ? QStringLiteral("Продолжить чтение (сейчас пауза)")
                                        : QStringLiteral("Пауза"));
}

void ReadingStrip::setButtonEnabled(QToolButton* button, bool enabled) {
    // A button whose parent is not a tool bar has no action to follow, and then only the button
    // itself is switched.
    if (auto* bar = qobject_cast<QToolBar*>(button->parentWidget()))
        if (QAction* a = actionOf(bar, button))
            a->setEnabled(enabled);
    button->setEnabled(enabled);
}

// Pause and Stop wait for something to pause or stop.
void ReadingStrip::disableUntilUsed() {
    setButtonEnabled(ToolButtonPause, false);
    setButtonEnabled(ToolButtonStop, false);
}

void ReadingStrip::registerSettings(FormSettings& settings) {
    settings.addPosition(VoiceRateTrackBar);
}

void ReadingStrip::setDocumentPageShown(bool shown) {
    // For a widget in a tool bar, visibility belongs to its action; hiding the button directly
    // would not last. Both lookups count on buildReadingButtons() having put each button in the
    // bar named here.
    actionOf(playToolBar, ToolButtonPause)->setVisible(shown);
    actionOf(stopToolBar, ToolButtonStop)->setVisible(shown);
    // Hiding the whole bar takes ToolButtonOnTop away too, while Play stays on every page.
    stopToolBar->setVisible(shown);
}

} // namespace akc::gui

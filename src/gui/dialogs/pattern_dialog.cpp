/*
 * Lets the user edit a single regular expression template and keep or drop the change. The field
 * starts with a built-in template and is then tied to the settings through m_settings. Each time
 * the dialog is shown, showEvent() remembers the text, and reject() puts it back, so Save simply
 * accepts what is in the field.
 */
#include "dialogs/pattern_dialog.h"

#include "common/qt_text.h"
#include "core/homographs/pattern_template.h"
#include "core/settings/settings_keys.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace akc::gui {

PatternDialog::PatternDialog(QWidget* parent, SettingsFile* settings)
    : QDialog(parent), m_settings(qs(akc::settings_keys::PatternForm), settings) {
    setObjectName(QStringLiteral("PatternDialog"));
    setWindowTitle(QStringLiteral("Шаблон регулярного выражения"));
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(QStringLiteral("Шаблон регулярного выражения"), this);
    RegExpPatternEdit = new QLineEdit(qs(akc::DefaultPatternTemplate), this);
    RegExpPatternEdit->setObjectName(QStringLiteral("RegExpPatternEdit"));
    RegExpPatternEdit->setMinimumWidth(360);
    label->setBuddy(RegExpPatternEdit);
    layout->addWidget(label);
    layout->addWidget(RegExpPatternEdit);

    auto* buttons = new QHBoxLayout;
    SaveButton = new QPushButton(QStringLiteral("Сохранить"), this);
    SaveButton->setObjectName(QStringLiteral("SaveButton"));
    SaveButton->setDefault(true);
    DiscardButton = new QPushButton(QStringLiteral("Не сохранять"), this);
    DiscardButton->setObjectName(QStringLiteral("DiscardButton"));
    DefaultButton = new QPushButton(QStringLiteral("По умолчанию"), this);
    DefaultButton->setObjectName(QStringLiteral("DefaultButton"));
    buttons->addStretch(1);
    buttons->addWidget(SaveButton);
    buttons->addWidget(DiscardButton);
    buttons->addWidget(DefaultButton);
    layout->addLayout(buttons);

    connect(SaveButton, &QPushButton::clicked, this, &QDialog::accept);
    // QDialog calls the same virtual reject() for Escape and the close button, so these discard
    // the edit as well.
    connect(DiscardButton, &QPushButton::clicked, this, &PatternDialog::reject);
    // Changes the field only and leaves the dialog open; the user still has to save, and
    // discarding brings back the earlier text.
    connect(DefaultButton, &QPushButton::clicked, this,
            [this] { RegExpPatternEdit->setText(qs(akc::AlternativePatternTemplate)); });

    // The field must be registered before restore(), which can only fill what m_settings already
    // knows about.
    m_settings.addText(RegExpPatternEdit);
    m_settings.restore();
}

// Members go before the QWidget base deletes its children, so the line edit still exists while
// m_settings is being destroyed.
PatternDialog::~PatternDialog() = default;

QString PatternDialog::patternTemplate() const {
    return RegExpPatternEdit->text();
}

// Text set before the dialog is shown becomes what reject() returns to; text set while it is open
// is undone by reject().
void PatternDialog::setPatternTemplate(const QString& text) {
    RegExpPatternEdit->setText(text);
}

void PatternDialog::stopPersisting() {
    m_settings.detach();
}

void PatternDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    m_textAtActivation = RegExpPatternEdit->text();
}

// Relies on showEvent() having run, as the remembered text is empty until then. The field is
// restored first, so code that reacts to the rejection already reads the old template.
void PatternDialog::reject() {
    RegExpPatternEdit->setText(m_textAtActivation);
    QDialog::reject();
}

} // namespace akc::gui

#pragma once
// The search-pattern dialog "Шаблон регулярного выражения": one field holding the
// regular expression template with "$$" where the homograph goes. The text is
// persisted in the settings file (section "TForm4").
#include "settings/form_settings.h"

#include <QDialog>

#include <string>

class QLineEdit;
class QPushButton;

namespace akc::gui {

class PatternDialog : public QDialog {
    Q_OBJECT
public:
    explicit PatternDialog(QWidget* parent = nullptr, SettingsFile* settings = nullptr);
    ~PatternDialog() override;

    QString patternTemplate() const;
    void setPatternTemplate(const QString& text);
    // The template is kept by the options' owner from now on (see SettingsDialog::stopPersisting).
    void stopPersisting();

    QLineEdit* RegExpPatternEdit = nullptr;
    QPushButton* SaveButton = nullptr;    // "Сохранить"
    QPushButton* DiscardButton = nullptr; // "Не сохранять"
    QPushButton* DefaultButton = nullptr; // "По умолчанию"

public slots:
    void reject() override; // Escape / close button: as "Не сохранять"

protected:
    void showEvent(QShowEvent* event) override;

private:
    QString m_textAtActivation;
    FormSettings m_settings; // last: destroyed first
};

} // namespace akc::gui

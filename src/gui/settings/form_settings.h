#pragma once
// Qt side of the settings file. One SettingsFile per run holds the XML store; each
// form owns a FormSettings that lists the properties it keeps ("Control.Property"
// entries of the form's section), applies the stored values right after the form
// is built (restore) and writes the current values back (store) when the form is
// destroyed and when the file is saved at the end of the run.
//
// Typical use in a form's constructor, after its widgets exist:
//     m_settings.addChecked(AutoloadLastFileCheckBox);     // "AutoloadLastFileCheckBox.Checked"
//     m_settings.addValue(TTSPauseSpinEdit);               // "TTSPauseSpinEdit.Value"
//     m_settings.addInt("FontSizeComboBox.Tag", [this] { return m_tag; }, [this](int v) { m_tag = v; });
//     m_settings.restore();
#include "core/settings/settings_store.h"

#include <QColor>
#include <QString>
#include <QStringList>

#include <functional>
#include <string>
#include <vector>

class QAbstractButton;
class QAbstractSlider;
class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QSpinBox;
class QWidget;

namespace akc::gui {

class FormSettings;

class SettingsFile {
public:
    // Loads the file at path (missing or broken: empty store, no message).
    explicit SettingsFile(QString path);
    ~SettingsFile();
    SettingsFile(const SettingsFile&) = delete;
    SettingsFile& operator=(const SettingsFile&) = delete;

    // The instance most recently constructed and still alive; forms use it when
    // they are given none.
    static SettingsFile* current();

    const QString& path() const { return m_path; }
    akc::SettingsStore& store() { return m_store; }
    const akc::SettingsStore& store() const { return m_store; }

    // Collects the current values of every live form, then writes the file
    // atomically. Returns false (and leaves the old file) when it cannot be written.
    bool save();
    // Collects without writing.
    void collect();

private:
    friend class FormSettings;
    void attach(FormSettings* form);
    void detach(FormSettings* form);

    QString m_path;
    akc::SettingsStore m_store;
    std::vector<FormSettings*> m_forms;
    SettingsFile* m_previous = nullptr;
};

class FormSettings {
public:
    // section: the form's name ("TForm2"). file: nullptr = SettingsFile::current();
    // with no settings file at all the form simply keeps its design values.
    explicit FormSettings(QString section, SettingsFile* file = nullptr);
    // Writes the values back into the store (not to disk: SettingsFile::save does).
    ~FormSettings();
    FormSettings(const FormSettings&) = delete;
    FormSettings& operator=(const FormSettings&) = delete;

    const QString& section() const { return m_section; }
    SettingsFile* file() const { return m_file; }

    // Generic entries: the key in full ("Control.Property"), a getter and a setter.
    // The setter is called by restore() only when the file holds a valid value.
    void addString(const QString& key, std::function<QString()> get, std::function<void(const QString&)> set);
    void addInt(const QString& key, std::function<int()> get, std::function<void(int)> set);
    void addBool(const QString& key, std::function<bool()> get, std::function<void(bool)> set);
    void addColor(const QString& key, std::function<QColor()> get, std::function<void(const QColor&)> set);
    void addStrings(const QString& key, std::function<QStringList()> get,
                    std::function<void(const QStringList&)> set);

    // A value that reads and writes its own entries (of any section) as a whole.
    void addValue(std::function<void(const akc::SettingsStore&)> read,
                  std::function<void(akc::SettingsStore&)> write);

    // Widget shorthands; the key is objectName() + "." + the property name.
    void addChecked(QAbstractButton* box);  // ".Checked"
    void addChecked(QAction* item);         // ".Checked" (check menu items)
    void addText(QLineEdit* edit);          // ".Text"
    void addCaption(QLabel* label);         // ".Caption"
    void addValue(QSpinBox* spin);          // ".Value" (clamped to the spin's range)
    void addItemIndex(QComboBox* combo);    // ".ItemIndex" (-1 = none; out of range ignored)
    void addPosition(QAbstractSlider* bar); // ".Position" (clamped)
    // ".Items"; key: the entry's full name where the stored one is not the widget's.
    void addItems(QListWidget* list, const QString& key = {});

    // Applies the stored values; entries the file lacks keep their current value.
    void restore();
    // Writes every entry's current value into the store.
    void store();
    // Drops the entries (e.g. before the widgets go away without a final store).
    void detach();

private:
    friend class SettingsFile;
    struct Entry {
        QString key;
        std::function<void(akc::SettingsStore&, const std::string&, const std::string&)> write;
        std::function<void(const akc::SettingsStore&, const std::string&, const std::string&)> read;
    };
    QString m_section;
    SettingsFile* m_file = nullptr;
    std::vector<Entry> m_entries;
    template <class W> void addTextOf(W* widget, const char* property);
};

// The background colour the grid and the text view show (their Base role).
QColor backgroundColor(const QWidget* w);
void setBackgroundColor(QWidget* w, const QColor& color);

} // namespace akc::gui

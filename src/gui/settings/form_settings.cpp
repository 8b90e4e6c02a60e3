/*
 * Moves values between a settings store and live widgets or variables through pairs of closures.
 * Each add method registers an entry under a key; restore() runs the read closures to apply stored
 * values, and store() runs the write closures to put current values back. SettingsFile keeps plain
 * pointers to its attached forms and collects from them before it writes to disk. Both destructors
 * break that link, so either side may go first. Entries have to be registered before restore() is
 * called, because it applies just those present at that moment.
 */
#include "settings/form_settings.h"

#include "common/qt_text.h"
#include "core/text/error.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPalette>
#include <QPointer>
#include <QSpinBox>
#include <QWidget>

#include <algorithm>
#include <climits>

namespace akc::gui {

namespace {

// The file that forms use when given none; the SettingsFile constructor and destructor change it.
SettingsFile* g_current = nullptr;

// The name is read once, at registration, so a widget needs its objectName before it is added. A
// box named "SoundBox" with "Checked" gives "SoundBox.Checked"; an unnamed one gives ".Checked", a
// key it would share with other unnamed boxes.
QString keyOf(const QObject* o, const char* property) {
    return o->objectName() + QLatin1Char('.') + QLatin1String(property);
}

} // namespace

// ---------------------------------------------------------------- SettingsFile

SettingsFile::SettingsFile(QString path) : m_path(std::move(path)), m_previous(g_current) {
    m_store.loadFromFile(utf8(m_path));
    // The initialiser list has already kept the old value in m_previous. With file B built after
    // A, current() gives B, and A again once B is destroyed.
    g_current = this;
}

SettingsFile::~SettingsFile() {
    // Forms that outlive the file get a null pointer, so their destructors neither store nor
    // detach. Nothing is saved here: values reach the disk through save(), which has to be called
    // earlier.
    for (auto* form : m_forms)
        form->m_file = nullptr;
    if (g_current == this)
        g_current = m_previous;
}

SettingsFile* SettingsFile::current() {
    return g_current;
}

void SettingsFile::collect() {
    for (auto* form : m_forms)
        form->store();
}

bool SettingsFile::save() {
    // This stands outside the try block, so an exception from a form's getter reaches the caller;
    // just a failure to write becomes false. The collected values stay in the store in either
    // case.
    collect();
    try {
        m_store.saveToFile(utf8(m_path));
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// The pointer is not owned; the form removes itself through detach() in its destructor.
void SettingsFile::attach(FormSettings* form) {
    m_forms.push_back(form);
}

void SettingsFile::detach(FormSettings* form) {
    m_forms.erase(std::remove(m_forms.begin(), m_forms.end(), form), m_forms.end());
}

// ---------------------------------------------------------------- FormSettings

FormSettings::FormSettings(QString section, SettingsFile* file)
    : m_section(std::move(section)), m_file(file ? file : SettingsFile::current()) {
    // m_file can still be null here, when no file was given and none is current; restore() and
    // store() then do nothing.
    if (m_file)
        m_file->attach(this);
}

FormSettings::~FormSettings() {
    if (m_file) {
        // The getters run here, so whatever they capture must still exist. When a FormSettings is
        // a class member, the members declared after it are already destroyed at this point and
        // its getters must not use them.
        store();
        m_file->detach(this);
    }
}

void FormSettings::detach() {
    // The form stays attached to the file, but later store() calls find no entries, so what the
    // store already holds is left alone.
    m_entries.clear();
}

void FormSettings::restore() {
    if (!m_file)
        return;
    const std::string section = utf8(m_section);
    // Entries are applied in the order they were added, so one that depends on another must be
    // added after it. A setter must not add entries, since growing the vector would invalidate
    // this loop.
    for (const auto& e : m_entries)
        e.read(m_file->store(), section, utf8(e.key));
}

void FormSettings::store() {
    if (!m_file)
        return;
    const std::string section = utf8(m_section);
    // This changes the store in memory. Getters run on each call, so what is written is the value
    // at this moment and not the one at registration.
    for (const auto& e : m_entries)
        e.write(m_file->store(), section, utf8(e.key));
}

void FormSettings::addString(const QString& key, std::function<QString()> get,
                             std::function<void(const QString&)> set) {
    // The closures keep their own copies of get and set, as they run long after this method
    // returns. When the store has no value, set is not called and the current text stays.
    m_entries.push_back({key,
                         [get](SettingsStore& s, const std::string& sec, const std::string& k) {
                             s.setString(sec, k, utf8(get()));
                         },
                         [set](const SettingsStore& s, const std::string& sec, const std::string& k) {
                             if (const auto v = s.getString(sec, k))
                                 set(qs(*v));
                         }});
}

void FormSettings::addInt(const QString& key, std::function<int()> get, std::function<void(int)> set) {
    m_entries.push_back(
        {key,
         [get](SettingsStore& s, const std::string& sec, const std::string& k) { s.setInt(sec, k, get()); },
         [set](const SettingsStore& s, const std::string& sec, const std::string& k) {
             const auto v = s.getInt(sec, k);
             // The stored number may be wider than int. One such as 3000000000 is ignored and the
             // current value stays, where a plain cast would have turned it into a different
             // number.
             if (v && *v >= INT_MIN && *v <= INT_MAX)
                 set(static_cast<int>(*v));
         }});
}

void FormSettings::addBool(const QString& key, std::function<bool()> get, std::function<void(bool)> set) {
    m_entries.push_back(
        {key,
         [get](SettingsStore& s, const std::string& sec, const std::string& k) { s.setBool(sec, k, get()); },
         [set](const SettingsStore& s, const std::string& sec, const std::string& k) {
             if (const auto v = s.getBool(sec, k))
                 set(*v);
         }});
}

void FormSettings::addColor(const QString& key, std::function<QColor()> get,
                            std::function<void(const QColor&)> set) {
    m_entries.push_back({key,
                         [get](SettingsStore& s, const std::string& sec, const std::string& k) {
                             // rgb() carries alpha in the top byte, and the mask drops it: pure
                             // red, 0xFFFF0000, is stored as 0xFF0000.
                             s.setColor(sec, k, get().rgb() & 0xFFFFFFu);
                         },
                         [set](const SettingsStore& s, const std::string& sec, const std::string& k) {
                             // fromRgb() ignores the alpha byte, so the colour comes back opaque
                             // although alpha was not stored.
                             if (const auto v = s.getColor(sec, k))
                                 set(QColor::fromRgb(static_cast<QRgb>(*v)));
                         }});
}

void FormSettings::addStrings(const QString& key, std::function<QStringList()> get,
                              std::function<void(const QStringList&)> set) {
    m_entries.push_back({key,
                         [get](SettingsStore& s, const std::string& sec, const std::string& k) {
                             // The list is converted whole and stored under one key, so an empty
                             // list is written too and does not leave the earlier one in place.
                             std::vector<std::string> items;
                             for (const auto& line : get())
                                 items.push_back(utf8(line));
                             s.setList(sec, k, items);
                         },
                         [set](const SettingsStore& s, const std::string& sec, const std::string& k) {
                             if (const auto v = s.getList(sec, k)) {
                                 QStringList lines;
                                 for (const auto& item : *v)
                                     lines << qs(item);
                                 set(lines);
                             }
                         }});
}

void FormSettings::addValue(std::function<void(const SettingsStore&)> read,
                            std::function<void(SettingsStore&)> write) {
    // The key is empty and both names are ignored, because the callbacks choose their own sections
    // and keys. Mind the order: this method takes read before write, while Entry holds write
    // before read.
    m_entries.push_back(
        {QString(), [write](SettingsStore& s, const std::string&, const std::string&) { write(s); },
         [read](const SettingsStore& s, const std::string&, const std::string&) { read(s); }});
}

// A widget may be gone by the time the form writes back (deleted early); its
// entry then keeps what the store already holds.

void FormSettings::addChecked(QAbstractButton* box) {
    // QPointer turns null when the button is destroyed, which is what both closures test. The
    // button itself must not be null here, since its name is read straight away.
    QPointer<QAbstractButton> p(box);
    const QString key = keyOf(box, "Checked");
    m_entries.push_back({key,
                         [p](SettingsStore& s, const std::string& sec, const std::string& k) {
                             if (p)
                                 s.setBool(sec, k, p->isChecked());
                         },
                         [p](const SettingsStore& s, const std::string& sec, const std::string& k) {
                             if (const auto v = s.getBool(sec, k); v && p)
                                 p->setChecked(*v);
                         }});
}

void FormSettings::addChecked(QAction* item) {
    // QAction is not a widget and shares no checkable base with QAbstractButton, hence a separate
    // overload with the same logic.
    QPointer<QAction> p(item);
    const QString key = keyOf(item, "Checked");
    m_entries.push_back({key,
                         [p](SettingsStore& s, const std::string& sec, const std::string& k) {
                             if (p)
                                 s.setBool(sec, k, p->isChecked());
                         },
                         [p](const SettingsStore& s, const std::string& sec, const std::string& k) {
                             if (const auto v = s.getBool(sec, k); v && p)
                                 p->setChecked(*v);
                         }});
}

// A line edit's text and a label's caption are stored alike.
template <class W> void FormSettings::addTextOf(W* widget, const char* property) {
    // W must derive from QObject and offer text() and setText(). The template can be defined in
    // this source file because it is private and used just by the two methods below.
    QPointer<W> p(widget);
    m_entries.push_back({keyOf(widget, property),
                         [p](SettingsStore& s, const std::string& sec, const std::string& k) {
                             if (p)
                                 s.setString(sec, k, utf8(p->text()));
                         },
                         [p](const SettingsStore& s, const std::string& sec, const std::string& k) {
                             if (const auto v = s.getString(sec, k); v && p)
                                 p->setText(qs(*v));
                         }});
}

void FormSettings::addText(QLineEdit* edit) {
    addTextOf(edit, "Text");
}

void FormSettings::addCaption(QLabel* label) {
    addTextOf(label, "Caption");
}

void FormSettings::addValue(QSpinBox* spin) {
    QPointer<QSpinBox> p(spin);
    m_entries.push_back({keyOf(spin, "Value"),
                         [p](SettingsStore& s, const std::string& sec, const std::string& k) {
                             if (p)
                                 s.setInt(sec, k, p->value());
                         },
                         [p](const SettingsStore& s, const std::string& sec, const std::string& k) {
                             // QSpinBox clamps to its range itself.
                             const auto v = s.getInt(sec, k);
                             // Clamping works on the wide number before the cast. With a range of
                             // 0 to 100, a stored 4294967297 gives 100, while casting first would
                             // give 1. The spin box needs its range before restore(), or the
                             // default range limits the value.
                             if (v && p)
                                 p->setValue(
                                     static_cast<int>(std::clamp<long long>(*v, p->minimum(), p->maximum())));
                         }});
}

void FormSettings::addItemIndex(QComboBox* combo) {
    QPointer<QComboBox> p(combo);
    m_entries.push_back({keyOf(combo, "ItemIndex"),
                         [p](SettingsStore& s, const std::string& sec, const std::string& k) {
                             if (p)
                                 s.setInt(sec, k, p->currentIndex());
                         },
                         [p](const SettingsStore& s, const std::string& sec, const std::string& k) {
                             const auto v = s.getInt(sec, k);
                             // The combo box must be filled before restore(). With three items, -1
                             // to 2 are applied, while a stored 3 is ignored and the current
                             // choice stays.
                             if (v && p && *v >= -1 && *v < p->count())
                                 p->setCurrentIndex(static_cast<int>(*v));
                         }});
}

void FormSettings::addPosition(QAbstractSlider* bar) {
    QPointer<QAbstractSlider> p(bar);
    m_entries.push_back({keyOf(bar, "Position"),
                         [p](SettingsStore& s, const std::string& sec, const std::string& k) {
                             if (p)
                                 s.setInt(sec, k, p->value());
                         },
                         [p](const SettingsStore& s, const std::string& sec, const std::string& k) {
                             const auto v = s.getInt(sec, k);
                             // The bar's range must also be set before restore(): with 0 to 100, a
                             // stored 250 gives 100 and -5 gives 0.
                             if (v && p)
                                 p->setValue(
                                     static_cast<int>(std::clamp<long long>(*v, p->minimum(), p->maximum())));
                         }});
}

void FormSettings::addItems(QListWidget* list, const QString& key) {
    QPointer<QListWidget> p(list);
    // addStrings() does the conversion to and from the store; what is added here is the handling
    // of a list widget that may be gone.
    addStrings(
        key.isEmpty() ? keyOf(list, "Items") : key,
        [p] {
            QStringList lines;
            if (p)
                for (int i = 0; i < p->count(); ++i)
                    lines << p->item(i)->text();
            return lines;
        },
        [p](const QStringList& lines) {
            if (!p)
                return;
            // Clearing first makes the stored lines replace those the form was built with instead
            // of following them.
            p->clear();
            p->addItems(lines);
        });
    // A list widget that is gone must not overwrite the stored list with nothing.
    auto& e = m_entries.back();
    // The original closure is copied before e.write is replaced. Calling it through e instead
    // would make the new closure call itself, and the reference would dangle once another entry
    // makes the vector grow.
    auto write = e.write;
    e.write = [p, write](SettingsStore& s, const std::string& sec, const std::string& k) {
        if (p)
            write(s, sec, k);
    };
}

QColor backgroundColor(const QWidget* w) {
    return w->palette().color(QPalette::Base);
}

void setBackgroundColor(QWidget* w, const QColor& color) {
    // Starting from a copy of the widget's palette keeps its other roles as they are.
    QPalette pal = w->palette();
    pal.setColor(QPalette::Base, color);
    w->setPalette(pal);
}

} // namespace akc::gui

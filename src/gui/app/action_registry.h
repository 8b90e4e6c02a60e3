#pragma once
// The window's commands by object name. A controller creates its actions here;
// the menus of the main window are laid out by name, so a controller fills its
// place in a menu by registering the action the menu lists.
#include <QKeySequence>
#include <QString>

#include <map>

class QAction;
class QObject;

namespace akc::gui {

class ActionRegistry {
public:
    // An action owned by owner with the given object name, caption and key.
    QAction* create(QObject* owner, const char* name, const QString& caption, const QKeySequence& key = {});
    // A menu item standing for an action of the action list: same caption and
    // key text, but the key itself stays with the action (one owner per key).
    QAction* createProxy(QObject* owner, QAction* source, const char* name);
    // Adds an action made elsewhere (a submenu's own action).
    void add(QAction* action);
    // The action of that name; nullptr when none is registered.
    QAction* find(const QString& name) const;
    // The action of that name; a registered name is a programming error when missing.
    QAction* get(const char* name) const;
    // Every registered action, by name.
    const std::map<QString, QAction*>& all() const { return m_actions; }

private:
    std::map<QString, QAction*> m_actions;
};

} // namespace akc::gui

/*
 * Keeps the window's actions in a map from object name to pointer, filled through add. The map
 * doesn't own them: an action made here belongs to the QObject given as its owner.
 */
#include "app/action_registry.h"

#include <QAction>

namespace akc::gui {

QAction* ActionRegistry::create(QObject* owner, const char* name, const QString& caption,
                                const QKeySequence& key) {
    auto* a = new QAction(caption, owner);
    a->setObjectName(QString::fromLatin1(name));
    if (!key.isEmpty())
        a->setShortcut(key);
    add(a);
    return a;
}

QAction* ActionRegistry::createProxy(QObject* owner, QAction* source, const char* name) {
    QAction* a = create(owner, name, source->text());
    a->setShortcut(source->shortcut());
    // With this context the proxy shows the key but doesn't compete with the source for it across
    // the window.
    a->setShortcutContext(Qt::WidgetShortcut);
    a->setToolTip(source->toolTip());
    a->setEnabled(source->isEnabled());
    a->setVisible(source->isVisible());
    // Only the enabled state and the text follow the source later; the rest is copied once.
    QObject::connect(source, &QAction::changed, a, [a, source] {
        a->setEnabled(source->isEnabled());
        a->setText(source->text());
    });
    QObject::connect(a, &QAction::triggered, source, [source] { source->trigger(); });
    return a;
}

void ActionRegistry::add(QAction* action) {
    // The object name must already be set; a second action with the same name replaces the first.
    m_actions[action->objectName()] = action;
}

QAction* ActionRegistry::find(const QString& name) const {
    const auto it = m_actions.find(name);
    return it == m_actions.end() ? nullptr : it->second;
}

QAction* ActionRegistry::get(const char* name) const {
    QAction* a = find(QString::fromLatin1(name));
    if (!a)
        qFatal("no action %s", name);
    return a;
}

} // namespace akc::gui

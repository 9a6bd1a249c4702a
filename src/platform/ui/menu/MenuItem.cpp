/*
 * Wraps a QAction that names its action by a string and sends it through the application when
 * triggered. Title and indentation are kept apart from the shown text, which showTitle() rebuilds
 * from both.
 */
#include "platform/ui/menu/MenuItem.h"

#include "platform/ui/menu/KeyEquivalent.h"
#include "platform/ui/menu/Menu.h"
#include "platform/ui/responder/Application.h"

namespace qv {

MenuItem::MenuItem(const QString& title, const QString& action, const QString& keyEquivalent, QObject* parent)
    : QAction(parent), m_title(title), m_action(action)
{
    showTitle();
    if (!keyEquivalent.isEmpty())
        setKeyEquivalent(keyEquivalent, EventModifierFlag::Command);
    // Menus of ours show shortcuts themselves; the action must fire only in its own window.
    setShortcutContext(Qt::WindowShortcut);
    QObject::connect(this, &QAction::triggered, this, [this] { send(); });
}

MenuItem* MenuItem::separatorItem(QObject* parent)
{
    auto* item = new MenuItem(QString(), QString(), QString(), parent);
    item->setSeparator(true);
    return item;
}

void MenuItem::setTitle(const QString& title)
{
    m_title = title;
    showTitle();
}

void MenuItem::showTitle()
{
    // Four spaces per level: QMenu has no indentation of its own.
    QString shown = m_title;
    // Qt reads a single ampersand as a mnemonic mark, so "Cut & Paste" becomes "Cut && Paste".
    shown.replace(u'&', QStringLiteral("&&"));
    setText(QString(m_indentationLevel * 4, QChar(0x2007)) + shown);
}

void MenuItem::setState(ControlState state)
{
    m_state = state;
    // Must come before setChecked(), which has no effect on an action that is not checkable. Off
    // leaves a checkable item checkable; a state other than On shows unchecked.
    if (state != ControlState::Off)
        setCheckable(true);
    setChecked(state == ControlState::On);
}

void MenuItem::setIndentationLevel(int level)
{
    m_indentationLevel = std::clamp(level, 0, 15);
    showTitle();
}

void MenuItem::setKeyEquivalent(const QString& key, unsigned modifierMask)
{
    m_keyEquivalent = key;
    m_keyEquivalentModifierMask = modifierMask;
    // A key that is not exactly one character gives an empty sequence and so clears the shortcut.
    setShortcut(keySequenceForKeyEquivalent(key, modifierMask));
}

Menu* MenuItem::parentMenu() const
{
    return dynamic_cast<Menu*>(parent());
}

Menu* MenuItem::submenu() const
{
    return dynamic_cast<Menu*>(menu<QMenu*>());
}

void MenuItem::setSubmenu(Menu* submenu)
{
    setMenu<QMenu*>(submenu);
}

void MenuItem::send()
{
    if (m_action.isEmpty())
        return;
    // Qt's checkable actions flip themselves; the state is the responder's to set.
    if (isCheckable())
        setChecked(m_state == ControlState::On);
    Application& application = Application::shared();
    // Validated again here because a shortcut can trigger the item without its menu having opened.
    if (!application.validateItem(*this))
        return;
    application.sendAction(m_action, target(), this);
}

} // namespace qv

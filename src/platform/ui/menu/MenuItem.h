#pragma once

// A menu item: a QAction that sends a named action through the responder chain (Application.h) and
// is validated by the responder that would perform it.
//
// Besides the action it carries what menus are asked about: a tag, a represented object, a state
// (off, on, mixed: shown as a check mark), an indentation level (0 to 15, shown as leading space) and
// a key equivalent (KeyEquivalent.h). A fixed target sends the action there instead of along the chain.
// Triggering an item validates it first: an item its target does not enable does nothing.

#include "platform/foundation/Value.h"
#include "platform/ui/responder/Responder.h"
#include "platform/ui/responder/UserInterfaceItem.h"

#include <QAction>

namespace qv {

class Menu;

enum class ControlState { Mixed = -1,
    Off = 0,
    On = 1 };

class MenuItem : public QAction, public UserInterfaceItem {
public:
    explicit MenuItem(const QString& title, const QString& action = {}, const QString& keyEquivalent = {}, QObject* parent = nullptr);

    static MenuItem* separatorItem(QObject* parent = nullptr);

    QString title() const { return m_title; }
    void setTitle(const QString& title);

    QString action() const override { return m_action; }
    void setAction(const QString& action) { m_action = action; }
    qint64 tag() const override { return m_tag; }
    void setTag(qint64 tag) { m_tag = tag; }
    Responder* target() const override { return m_target.get(); }
    void setTarget(Responder* target) { m_target = target; }
    void setEnabled(bool enabled) override { QAction::setEnabled(enabled); }

    Value representedObject() const { return m_representedObject; }
    void setRepresentedObject(const Value& object) { m_representedObject = object; }

    ControlState state() const { return m_state; }
    void setState(ControlState state);

    int indentationLevel() const { return m_indentationLevel; }
    void setIndentationLevel(int level);

    QString keyEquivalent() const { return m_keyEquivalent; }
    unsigned keyEquivalentModifierMask() const { return m_keyEquivalentModifierMask; }
    void setKeyEquivalent(const QString& key, unsigned modifierMask);

    // The menu the item sits in (its parent), or null.
    Menu* parentMenu() const;
    Menu* submenu() const;
    void setSubmenu(Menu* submenu);

private:
    void send();
    void showTitle();

    QString m_title;
    QString m_action;
    qint64 m_tag { 0 };
    WeakResponder m_target;
    Value m_representedObject;
    ControlState m_state { ControlState::Off };
    int m_indentationLevel { 0 };
    QString m_keyEquivalent;
    unsigned m_keyEquivalentModifierMask { 0 };
};

} // namespace qv

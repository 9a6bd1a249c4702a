#pragma once

// What validation sees of an item that sends an action: a menu item, a toolbar item. The responder
// that would perform the item's action decides whether the item is enabled (Responder.h).

#include <QString>

namespace qv {

class Responder;

class UserInterfaceItem {
public:
    virtual ~UserInterfaceItem() = default;
    virtual QString action() const = 0;
    virtual qint64 tag() const = 0;
    // A fixed target, or null: the action then travels along the responder chain.
    virtual Responder* target() const = 0;
    virtual void setEnabled(bool enabled) = 0;
};

} // namespace qv

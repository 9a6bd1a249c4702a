#pragma once

// A link of the responder chain: an object that answers actions by name ("copy", "saveDocument",
// "toggleSmartQuoteSubstitution") and says whether the menu items and toolbar items that send them are
// enabled.
//
// A responder registers the actions it answers with `addActionHandler` (or overrides `handlerForAction` when
// the set is open-ended). An action travels from the first responder of a window outwards: the focused
// view, its view controller, its parent views, the window, the window controller, the document, the
// application and finally the application's delegate (Application.h builds the chain). The first link
// that answers the action performs it; the same link validates the items that send it.
//
// Views are QWidgets that also derive from Responder; controllers and documents are model objects that
// derive from it. `setNextResponder` puts a responder of one's own choice right after this one (a
// controller that wants to see its view's actions first); the link does not keep it alive and reads
// null once it is gone.

#include <QHash>
#include <QString>

#include <functional>
#include <memory>

class QObject;

namespace qv {

class MenuItem;
class ToolbarItem;
class UserInterfaceItem;

// The sender is the menu item, toolbar item or control that sent the action (null when code sent it).
using ActionHandler = std::function<void(QObject* sender)>;

class Responder {
public:
    Responder();
    Responder(const Responder&) = delete;
    Responder& operator=(const Responder&) = delete;
    virtual ~Responder();

    Responder* nextResponder() const;
    void setNextResponder(Responder* responder);

    // The handler of an action, or an empty function when this responder does not answer it.
    virtual ActionHandler handlerForAction(const QString& action) const;
    bool respondsToAction(const QString& action) const { return bool(handlerForAction(action)); }
    // Performs the action when this responder answers it; answers whether it did.
    bool tryToPerform(const QString& action, QObject* sender);

    // Validation of the items that send an action this responder answers: true enables the item. A
    // responder may also set the item's state or title here. Menu items ask `validateMenuItem`, toolbar
    // items `validateToolbarItem`; both fall back to `validateUserInterfaceItem`, which enables.
    virtual bool validateUserInterfaceItem(UserInterfaceItem& item);
    virtual bool validateMenuItem(MenuItem& item);
    virtual bool validateToolbarItem(ToolbarItem& item);

protected:
    void addActionHandler(const QString& action, ActionHandler handler);
    void removeActionHandler(const QString& action);

private:
    QHash<QString, ActionHandler> m_actions;
    friend class WeakResponder;
    std::shared_ptr<Responder*> m_self; // read by the weak links of others
    std::weak_ptr<Responder*> m_nextResponder;
};

// A pointer to a responder that does not keep it alive and reads null once it is gone.
class WeakResponder {
public:
    WeakResponder() = default;
    WeakResponder(Responder* responder);
    Responder* get() const;

private:
    std::weak_ptr<Responder*> m_link;
};

} // namespace qv

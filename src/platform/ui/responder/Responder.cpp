/*
 * Keeps a responder's handlers in a table by action name, through which actions are looked up and
 * performed. Links between responders go through a small shared cell holding the responder's
 * address: the responder owns it, others hold it weakly, and both link readers return null once
 * the responder is gone.
 */
#include "platform/ui/responder/Responder.h"

#include "platform/ui/menu/MenuItem.h"
#include "platform/ui/responder/UserInterfaceItem.h"
#include "platform/ui/views/ToolbarItem.h"

namespace qv {

Responder::Responder()
    : m_self(std::make_shared<Responder*>(this)) { }

// Clearing the cell matters when a reader has it locked at this moment, since it then outlives the
// responder.
Responder::~Responder()
{
    *m_self = nullptr;
}

Responder* Responder::nextResponder() const
{
    const auto link = m_nextResponder.lock();
    return link ? *link : nullptr;
}

void Responder::setNextResponder(Responder* responder)
{
    m_nextResponder = responder ? responder->m_self : std::weak_ptr<Responder*>();
}

ActionHandler Responder::handlerForAction(const QString& action) const
{
    return m_actions.value(action);
}

bool Responder::tryToPerform(const QString& action, QObject* sender)
{
    // This is a copy, so a handler may remove or replace its own registration while it runs.
    const ActionHandler handler = handlerForAction(action);
    if (!handler)
        return false;
    handler(sender);
    return true;
}

bool Responder::validateUserInterfaceItem(UserInterfaceItem&)
{
    return true;
}

bool Responder::validateMenuItem(MenuItem& item)
{
    return validateUserInterfaceItem(item);
}

bool Responder::validateToolbarItem(ToolbarItem& item)
{
    return validateUserInterfaceItem(item);
}

void Responder::addActionHandler(const QString& action, ActionHandler handler)
{
    // A second registration under the same name replaces the first.
    m_actions.insert(action, std::move(handler));
}

void Responder::removeActionHandler(const QString& action)
{
    m_actions.remove(action);
}

WeakResponder::WeakResponder(Responder* responder)
{
    if (responder)
        m_link = responder->m_self;
}

Responder* WeakResponder::get() const
{
    const auto link = m_link.lock();
    return link ? *link : nullptr;
}

} // namespace qv

/*
 * Sends the item's action to its target through the application when the QAction is triggered, and
 * manages the life of an optional custom view.
 */
#include "platform/ui/views/ToolbarItem.h"

#include "platform/ui/responder/Application.h"

#include <QWidget>

namespace qv {

ToolbarItem::ToolbarItem(const QString& itemIdentifier, const QString& label, const QString& action, QObject* parent)
    : QAction(label, parent), m_itemIdentifier(itemIdentifier), m_action(action)
{
    QObject::connect(this, &QAction::triggered, this, [this] {
        if (m_action.isEmpty())
            return;
        Application& application = Application::shared();
        // Asked again at the trigger itself, because the state may have changed since the item was
        // last validated.
        if (m_autovalidates && !application.validateItem(*this))
            return;
        application.sendAction(m_action, target(), this);
    });
}

ToolbarItem::~ToolbarItem()
{
    // A view with a parent belongs to the widget tree.
    if (m_view && !m_view->parent())
        delete m_view.data();
}

void ToolbarItem::setView(QWidget* view)
{
    if (m_view && m_view != view && !m_view->parent())
        delete m_view.data();
    m_view = view;
}

} // namespace qv

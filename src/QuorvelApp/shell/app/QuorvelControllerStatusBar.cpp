// View > Customize Status Bar…: the placard editor in a transient popover below the main window's status
// bar (or its window's top edge when the window has none).

#include "QuorvelApp/shell/app/QuorvelController.h"

#include "QuorvelApp/editors/placards/QXToolbarStatusViewEditor.h"

#include "platform/ui/popover/Popover.h"
#include "platform/ui/responder/Application.h"
#include "platform/ui/window/Window.h"

void QuorvelController::customizeStatusBar()
{
    qv::Window* window = qv::Application::shared().mainWindow();
    if (!window)
        return;
    if (m_placardPopover && m_placardPopover->isShown())
        m_placardPopover->close();
    m_placardPopover = std::make_unique<qv::Popover>();
    m_placardPopover->setBehavior(qv::PopoverBehavior::Transient);
    m_placardPopover->setContentViewController(qv::make<QXToolbarStatusViewEditor>());
    QWidget* anchor = window->findChild<QXToolbarStatusView*>();
    if (!anchor)
        anchor = window->contentView() ? window->contentView() : window;
    m_placardPopover->showRelativeToRect(anchor->rect(), anchor, qv::RectEdge::MinY);
}

QXToolbarStatusViewEditor* QuorvelController::placardEditor() const
{
    if (!m_placardPopover)
        return nullptr;
    return dynamic_cast<QXToolbarStatusViewEditor*>(m_placardPopover->contentViewController());
}

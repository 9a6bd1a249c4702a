// The scroll view's zoom and page-display commands and their menu validation.

#include "QVAppKit/editors/pages/textpages/QXScalingScrollView.h"

#include "platform/ui/menu/MenuItem.h"

#include <QDebug>

#include <optional>

// Binds each action name to a method of this view. The shared helper drops the sender, so a
// command that reads its menu item needs a handler of its own, as the last one has.
void QXScalingScrollView::registerCommands()
{
    auto add = [this](const char* action, void (QXScalingScrollView::*command)()) {
        addActionHandler(QString::fromLatin1(action), [this, command](QObject*) { (this->*command)(); });
    };
    add("zoomIn", &QXScalingScrollView::zoomIn);
    add("zoomOut", &QXScalingScrollView::zoomOut);
    add("zoomActualSize", &QXScalingScrollView::zoomActualSize);
    // View ▸ Actual Size is one item for pictures and pages alike.
    add("zoomImageToActualSize", &QXScalingScrollView::zoomActualSize);
    add("zoomFitWidth", &QXScalingScrollView::zoomFitWidth);
    add("zoomFitPage", &QXScalingScrollView::zoomFitPage);
    add("oneUp", &QXScalingScrollView::oneUp);
    add("twoUp", &QXScalingScrollView::twoUp);
    addActionHandler(QStringLiteral("zoomPopUpAction"), [this](QObject* sender) { zoomPopUpAction(sender); });
}

void QXScalingScrollView::zoomPopUpAction(QObject* sender)
{
    auto* item = dynamic_cast<qv::MenuItem*>(sender);
    const qv::Value factor = item ? item->representedObject() : qv::Value();
    // Zero and negative numbers are refused here because clamping would otherwise turn them into
    // the smallest zoom.
    if (!factor.isNumber() || factor.toDouble() <= 0) {
        // A zoom item made without its factor: nothing to zoom to.
        qWarning().noquote() << "WARNING: zoom item without a factor (selectedFactorObject)";
        return;
    }
    // Goes through stepTo, not the overload that takes a value, so it also works in the scrolling
    // mode and shows the overlay in the page modes.
    stepTo(factor.toDouble());
}

bool QXScalingScrollView::validateMenuItem(qv::MenuItem& item)
{
    const QString action = item.action();
    std::optional<bool> on;
    if (action == u"zoomFitWidth")
        on = m_zoomMode == FitWidth;
    else if (action == u"zoomFitPage")
        on = m_zoomMode == FitPage;
    else if (action == u"oneUp")
        on = m_viewMode == 1;
    else if (action == u"twoUp")
        on = m_viewMode == 2;
    // Stays unset for other actions, whose items keep their state. The fit items lose their mark
    // after a zoom step or pinch, as both set the free zoom mode.
    if (on)
        item.setState(*on ? qv::ControlState::On : qv::ControlState::Off);
    return true;
}

/*
 * Turns a widget's move, leave, hide, focus and tool-tip events into calls on area owners, cursor
 * changes and tool tips. The event filter hands each mouse move first to pointerMoved, which
 * compares every area's fresh inside state with its stored one, then to updateCursor, which lays a
 * rectangle's cursor over the view's own. Events that carry no pointer position reuse the last one
 * seen. Cursor rectangles are rebuilt lazily, and both the cursor and the tool-tip searches run
 * from the newest rectangle back.
 */
#include "platform/ui/tracking/TrackingAreas.h"

#include <QGuiApplication>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QToolTip>
#include <QWidget>

namespace qv {

namespace {
const QString trackingObjectName = QStringLiteral("qv-view-tracking");
}

ViewTracking& ViewTracking::of(QWidget* view)
{
    // Direct children only, so a nested view's tracking is not mistaken for this view's.
    if (auto* tracking = view->findChild<ViewTracking*>(trackingObjectName, Qt::FindDirectChildrenOnly))
        return *tracking;
    // Parented to the view, which deletes it; the constructor sets the name that the next lookup
    // finds.
    return *new ViewTracking(view);
}

ViewTracking::ViewTracking(QWidget* view)
    : QObject(view), m_view(view)
{
    setObjectName(trackingObjectName);
    // Without this Qt sends move events only while a button is held.
    view->setMouseTracking(true);
    view->installEventFilter(this);
}

void ViewTracking::addTrackingArea(const Ref<TrackingArea>& area)
{
    // An area that starts as inside reports an exit on the first move outside it, and no entry on
    // a first move inside it.
    area->m_inside = area->options() & TrackingArea::AssumeInside;
    m_areas.append(area);
}

void ViewTracking::removeTrackingArea(const TrackingArea& area)
{
    // Matched by identity, so another area with an equal rectangle stays.
    m_areas.removeIf([&area](const Ref<TrackingArea>& a) { return a.ptr() == &area; });
}

void ViewTracking::addCursorRect(const QRectF& rect, const QCursor& cursor)
{
    if (!rect.isEmpty())
        m_cursorRects.append({ rect, cursor });
}

void ViewTracking::discardCursorRects()
{
    m_cursorRects.clear();
}

QCursor ViewTracking::cursorAt(QPointF location)
{
    if (!m_cursorRectsValid) {
        // Marked valid before the provider runs, so a provider that asks for the cursor does not
        // start a second rebuild.
        m_cursorRectsValid = true;
        // The provider adds its whole set again, so the old rectangles must go first or they would
        // pile up.
        discardCursorRects();
        if (m_cursorRectsProvider)
            m_cursorRectsProvider();
    }
    for (auto it = m_cursorRects.crbegin(); it != m_cursorRects.crend(); ++it) {
        if (it->rect.contains(location))
            return it->cursor;
    }
    return m_view ? m_view->cursor() : QCursor();
}

void ViewTracking::addToolTipRect(const QRectF& rect, const QString& text)
{
    m_toolTips.append({ rect, text });
}

QString ViewTracking::toolTipAt(QPointF location) const
{
    // Where two rectangles overlap, the text added later wins.
    for (auto it = m_toolTips.crbegin(); it != m_toolTips.crend(); ++it) {
        if (it->rect.contains(location))
            return it->text;
    }
    return {};
}

bool ViewTracking::isActive(const TrackingArea& area) const
{
    // A hidden view has no active area, not even one with ActiveAlways.
    if (!m_view || !m_view->isVisible())
        return false;
    const unsigned options = area.options();
    // The widest condition is tested first and the first one set decides: with both
    // ActiveInActiveApp and ActiveInKeyWindow, an active application is enough. An area with none
    // of these options is never active.
    if (options & TrackingArea::ActiveAlways)
        return true;
    if (options & TrackingArea::ActiveInActiveApp)
        return QGuiApplication::applicationState() == Qt::ApplicationActive;
    if (options & TrackingArea::ActiveInKeyWindow)
        return m_view->window()->isActiveWindow();
    if (options & TrackingArea::ActiveWhenFirstResponder)
        return m_view->hasFocus() && m_view->window()->isActiveWindow();
    return false;
}

QRectF ViewTracking::areaRect(const TrackingArea& area) const
{
    // The area's own rectangle is ignored here. The bounding box of the visible part can also take
    // in covered spots when the view is partly hidden.
    if ((area.options() & TrackingArea::InVisibleRect) && m_view)
        return m_view->visibleRegion().boundingRect();
    return area.rect();
}

void ViewTracking::pointerMoved(QPointF location)
{
    // Kept for focus and deactivation events and for exits, which bring no position of their own.
    m_lastLocation = location;
    // Owners may add or remove areas while they are told.
    const QList<Ref<TrackingArea>> areas = m_areas;
    for (const Ref<TrackingArea>& area : areas) {
        // Inactive counts as outside, so losing the window or the focus produces an ordinary exit
        // without the pointer moving.
        const bool inside = isActive(*area) && areaRect(*area).contains(location);
        TrackingOwner* owner = area->owner();
        const bool reportsCrossings = area->options() & TrackingArea::MouseEnteredAndExited;
        if (inside != area->m_inside) {
            // Stored before the owner is told, so a nested pass does not report the same crossing
            // twice. It is stored even when crossings are not reported, because the move branch
            // depends on it.
            area->m_inside = inside;
            if (owner && reportsCrossings) {
                if (inside)
                    owner->mouseEntered(*area, location);
                else
                    owner->mouseExited(*area, location);
            }
        } else if (inside && owner && (area->options() & TrackingArea::MouseMoved)) {
            // The event that enters an area is not also a move: two moves inside give
            // mouseEntered, then mouseMoved.
            owner->mouseMoved(*area, location);
        }
    }
}

void ViewTracking::pointerLeft()
{
    const QList<Ref<TrackingArea>> areas = m_areas;
    for (const Ref<TrackingArea>& area : areas) {
        if (!area->m_inside)
            continue;
        // No activity test here: whatever the area's options, a pointer that has left the view is
        // outside.
        area->m_inside = false;
        if (area->owner() && (area->options() & TrackingArea::MouseEnteredAndExited))
            area->owner()->mouseExited(*area, m_lastLocation);
    }
}

void ViewTracking::updateCursor(QPointF location)
{
    if (!m_view || (m_cursorRects.isEmpty() && !m_cursorRectsProvider))
        return;
    // The view's own cursor is what it shows outside the rectangles; ours is only ever put over it.
    const bool hadOwnCursor = m_view->testAttribute(Qt::WA_SetCursor);
    // While a rectangle's cursor is on the view, cursor() would return that one, so the copy saved
    // before it was set is used.
    const QCursor own = m_cursorSet ? m_ownCursor : m_view->cursor();
    if (!m_cursorSet) {
        m_ownCursor = own;
        // Tells a cursor set on the view itself from one inherited from its parent, since the two
        // are put back differently.
        m_viewHadOwnCursor = hadOwnCursor;
    }
    bool overRect = false;
    QCursor cursor = own;
    if (!m_cursorRectsValid)
        cursorAt(location); // rebuilds
    // Searched here rather than through cursorAt because the code must also know whether a
    // rectangle was hit at all.
    for (auto it = m_cursorRects.crbegin(); it != m_cursorRects.crend(); ++it) {
        if (it->rect.contains(location)) {
            cursor = it->cursor;
            overRect = true;
            break;
        }
    }
    if (overRect) {
        m_view->setCursor(cursor);
        m_cursorSet = true;
    } else if (m_cursorSet) {
        // An inherited cursor is brought back by unsetting; setting the saved copy would stop the
        // view following its parent's cursor.
        if (m_viewHadOwnCursor)
            m_view->setCursor(m_ownCursor);
        else
            m_view->unsetCursor();
        m_cursorSet = false;
    }
}

bool ViewTracking::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_view)
        return false;
    switch (event->type()) {
    case QEvent::MouseMove: {
        const QPointF location = static_cast<QMouseEvent*>(event)->position();
        pointerMoved(location);
        updateCursor(location);
        break;
    }
    case QEvent::Leave:
    case QEvent::Hide:
        pointerLeft();
        break;
    case QEvent::WindowDeactivate:
    case QEvent::FocusOut:
        // Areas that were active only in the active window or with the focus are left now.
        pointerMoved(m_lastLocation);
        break;
    case QEvent::ToolTip: {
        auto* help = static_cast<QHelpEvent*>(event);
        const QString text = toolTipAt(help->pos());
        if (!text.isEmpty()) {
            QToolTip::showText(help->globalPos(), text, m_view);
            // Consumes the event so the view's own tool tip does not replace this one. With no
            // text here the event goes on to the view.
            return true;
        }
        break;
    }
    default:
        break;
    }
    return false;
}

} // namespace qv

/*
 * Stacks collapsible panes from the top down and remembers which are expanded. A pane changes its
 * own height when its header toggles it; the stack watches its panes through an event filter, so
 * that resize leads to a new layout and, when an autosave name is set, can update the list in the
 * user defaults. The stack's own layout resizes panes too, so m_layingOut marks that time and the
 * filter then ignores the events. Set the autosave name before adding panes, since each added pane
 * is compared with the list loaded then.
 */
#include "QVAppKit/window/inspectors/QXInspectorView.h"

#include "QVAppKit/views/themes/views/QXInspectorPane.h"

#include "platform/foundation/Exception.h"
#include "platform/foundation/UserDefaults.h"

#include <QEvent>
#include <QResizeEvent>

// Pane ---------------------------------------------------------------------------------------------------

QXInspectorPane::QXInspectorPane(const QRect& frame, QWidget* parent)
    : QWidget(parent)
    , m_header(new QXInspectorPaneHeader(frame.width(), this))
    , m_body(new QXInspectorPaneBody(QSize(frame.width(), std::max(0, frame.height() - QXInspectorView::HeaderHeight)), this))
{
    setGeometry(frame);
    m_header->move(0, 0);
    m_body->move(0, QXInspectorView::HeaderHeight);
    m_header->setCollapsed(false);
    m_header->setToggleHandler([this] { toggleCollapsed(); });
}

QString QXInspectorPane::title() const
{
    return m_header->title();
}

void QXInspectorPane::setTitle(const QString& title)
{
    m_header->setTitle(title);
}

void QXInspectorPane::setCollapsed(bool collapsed, bool)
{
    if (collapsed == m_collapsed)
        return;
    // Set before the geometry changes: the resize can reach the stack's event filter at once, and
    // the stack then reads isCollapsed() to decide whether the identifier belongs in its saved
    // list.
    m_collapsed = collapsed;
    m_header->setCollapsed(collapsed);
    m_body->setVisible(!collapsed);
    const int height = collapsed ? m_header->height() - 1 : m_header->height() + m_body->expandedHeight();
    // The old bottom is taken before the resize. With a 25-point header and a body of 100, a pane
    // at y 50 ends at 175; collapsed it is 24 high and moves to y 151.
    const int bottom = y() + this->height();
    setGeometry(x(), bottom - height, width(), height);
}

void QXInspectorPane::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The header keeps the top and the width; the body, and the view it holds, follow the width only.
    m_header->resize(width(), m_header->height());
    m_body->resize(width(), m_body->height());
    for (QWidget* content : m_body->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        content->resize(width(), content->height());
}

// Stack --------------------------------------------------------------------------------------------------

QXInspectorView::QXInspectorView(QWidget* parent)
    : QWidget(parent)
{
}

void QXInspectorView::setAutosaveName(const QString& name)
{
    m_autosaveName = name;
    if (name.isEmpty())
        return;
    setExpandedPanes(qv::UserDefaults::standardUserDefaults().stringArrayForKey(name));
}

void QXInspectorView::setExpandedPanes(const QStringList& identifiers)
{
    // Stored before the loop, so a pane that resizes finds its new state already in the list and
    // inspectorPaneFrameDidChange returns before saving.
    m_expandedPanes = identifiers;
    for (QXInspectorPane* pane : panes())
        pane->setCollapsed(!identifiers.contains(pane->identifier()), false);
}

QXInspectorPane* QXInspectorView::addInspectorPane(QWidget* view, const QString& title, const QString& identifier)
{
    QV_ASSERT_PARAMETER(nullptr != view);
    QV_ASSERT_PARAMETER(!title.isNull());
    auto* pane = new QXInspectorPane(QRect(0, 0, width(), view->height() + HeaderHeight), this);
    pane->setIdentifier(identifier);
    pane->setTitle(title);
    // The first header draws no border; the later ones keep the themed view's own.
    if (m_order.isEmpty())
        pane->headerView()->setBorderMask(0);
    // Changing the parent hides a widget in Qt, so the view has to be shown again below.
    view->setParent(pane->bodyView());
    view->move(0, 0);
    view->resize(pane->bodyView()->width(), view->height());
    view->show();
    m_order.append(pane);
    pane->installEventFilter(this);
    pane->show();
    if (!m_expandedPanes.contains(identifier))
        pane->setCollapsed(true, false);
    layoutInspectorPanes();
    return pane;
}

void QXInspectorView::addPlainView(QWidget* view)
{
    QV_ASSERT_PARAMETER(nullptr != view);
    view->setParent(this);
    view->resize(width(), view->height());
    view->show();
    m_order.append(view);
    layoutInspectorPanes();
}

// A view that has been moved to another parent is left out, so it takes no room in the stack.
QList<QWidget*> QXInspectorView::stackedViews() const
{
    QList<QWidget*> views;
    for (QWidget* view : m_order) {
        if (view && view->parentWidget() == this)
            views << view;
    }
    return views;
}

QList<QXInspectorPane*> QXInspectorView::panes() const
{
    QList<QXInspectorPane*> found;
    for (QWidget* view : stackedViews()) {
        if (auto* pane = dynamic_cast<QXInspectorPane*>(view))
            found << pane;
    }
    return found;
}

QXInspectorPane* QXInspectorView::paneWithIdentifier(const QString& identifier) const
{
    for (QXInspectorPane* pane : panes()) {
        if (pane->identifier() == identifier)
            return pane;
    }
    return nullptr;
}

void QXInspectorView::layoutInspectorPanes()
{
    // Setting a pane's geometry sends resize events; without this mark the event filter would
    // start another layout from within this one.
    m_layingOut = true;
    int y = 0;
    for (QWidget* view : stackedViews()) {
        view->setGeometry(view->x(), y, width(), view->height());
        y += view->height();
    }
    m_layingOut = false;
    // Two panes, one collapsed at 24 and one expanded at 125, give a stack height of 149.
    m_stackHeight = y;
    setMinimumHeight(y);
    resize(width(), y);
    updateGeometry();
}

QSize QXInspectorView::sizeHint() const
{
    // As wide as it is put; as high as its panes.
    return { 0, m_stackHeight };
}

void QXInspectorView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (event->size().width() == event->oldSize().width())
        return;
    m_layingOut = true;
    for (QWidget* view : stackedViews())
        view->resize(width(), view->height());
    m_layingOut = false;
}

bool QXInspectorView::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize && !m_layingOut) {
        auto* resize = static_cast<QResizeEvent*>(event);
        auto* pane = dynamic_cast<QXInspectorPane*>(watched);
        if (pane && resize->size().height() != resize->oldSize().height())
            inspectorPaneFrameDidChange(*pane);
    }
    return QWidget::eventFilter(watched, event);
}

void QXInspectorView::inspectorPaneFrameDidChange(QXInspectorPane& pane)
{
    layoutInspectorPanes();
    if (m_autosaveName.isEmpty())
        return;
    // A height can change while the pane stays expanded or collapsed; the list then already agrees
    // and nothing is written.
    const bool listed = m_expandedPanes.contains(pane.identifier());
    if (pane.isCollapsed() && listed)
        m_expandedPanes.removeAll(pane.identifier());
    else if (!pane.isCollapsed() && !listed)
        m_expandedPanes.append(pane.identifier());
    else
        return;
    saveExpandedPanes();
}

// Replaces the whole stored array, so identifiers in the list without a pane in the stack are kept
// as well.
void QXInspectorView::saveExpandedPanes()
{
    qv::ValueArray identifiers;
    for (const QString& identifier : m_expandedPanes)
        identifiers.append(identifier);
    qv::UserDefaults::standardUserDefaults().setObject(identifiers, m_autosaveName);
}

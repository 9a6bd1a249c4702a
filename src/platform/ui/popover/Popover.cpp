/*
 * Shows a content view in a floating frame whose arrow points at a rectangle of an anchor view.
 * showRelativeToRect records the anchor, has reposition choose the side and place the frame, then
 * installs an application-wide event filter that reports outside presses and follows the anchor's
 * window. Escape, outside presses and the window's close button go through performClose, where the
 * delegate may refuse, and from there to close. Dragging the frame may detach it into a titled
 * window; the shared m_detached flag then switches off the arrow, the repositioning and the
 * closing by outside presses.
 */
#include "platform/ui/popover/Popover.h"

#include "platform/ui/window/ViewController.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QVBoxLayout>

namespace qv {

namespace {

constexpr int ArrowLength = 10;
constexpr int ArrowHalfWidth = 11;
constexpr int CornerRadius = 7;
constexpr int ContentMargin = 10;
// Compared with the Manhattan length of the drag: 12 across and 12 down (24) is not yet enough, 13
// and 12 (25) is.
constexpr int DetachDistance = 24;

RectEdge opposite(RectEdge edge)
{
    switch (edge) {
    case RectEdge::MinX: return RectEdge::MaxX;
    case RectEdge::MaxX: return RectEdge::MinX;
    case RectEdge::MinY: return RectEdge::MaxY;
    case RectEdge::MaxY: return RectEdge::MinY;
    }
    return edge;
}

} // namespace

// The popover's window: a frameless tool window that paints a rounded panel with an arrow toward its
// anchor, and notices Escape and a drag by its background.
class Popover::Frame : public QWidget {
public:
    explicit Frame(Popover& popover)
        : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint), m_popover(popover)
    {
        setAttribute(Qt::WA_TranslucentBackground);
        setAttribute(Qt::WA_ShowWithoutActivating, false);
        m_layout = new QVBoxLayout(this);
        setEdge(RectEdge::MaxY);
    }

    // `edge` is the side of the anchor the popover sits on, so the arrow is on the frame's
    // opposite side: MaxY puts it at the top and gives margins of 10, 20, 10, 10 (left, top,
    // right, bottom). The size hint changes with the edge, so the frame must be measured again
    // afterwards. m_detached is read here, so it has to be set before this call.
    void setEdge(RectEdge edge)
    {
        m_edge = edge;
        m_arrow = !m_popover.m_detached;
        const int arrow = m_arrow ? ArrowLength : 0;
        const int m = ContentMargin;
        m_layout->setContentsMargins(m + (edge == RectEdge::MaxX ? arrow : 0), m + (edge == RectEdge::MaxY ? arrow : 0),
            m + (edge == RectEdge::MinX ? arrow : 0), m + (edge == RectEdge::MinY ? arrow : 0));
        update();
    }
    // Where the arrow's tip sits, in the frame's coordinates, for an arrow along `edge`.
    void setArrowOffset(int offset)
    {
        m_arrowOffset = offset;
        update();
    }
    QVBoxLayout* layout() const { return m_layout; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const int arrow = m_arrow ? ArrowLength : 0;
        // The half-pixel inset centres the one-pixel pen on whole pixels, so the outline stays
        // sharp and inside the widget.
        QRectF body = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        switch (m_edge) {
        case RectEdge::MaxY: body.setTop(body.top() + arrow); break;
        case RectEdge::MinY: body.setBottom(body.bottom() - arrow); break;
        case RectEdge::MaxX: body.setLeft(body.left() + arrow); break;
        case RectEdge::MinX: body.setRight(body.right() - arrow); break;
        }
        QPainterPath path;
        path.addRoundedRect(body, CornerRadius, CornerRadius);
        if (m_arrow) {
            // The triangle's base lies one pixel inside the body so that the two shapes overlap;
            // joined into one path, they get a single outline with no line across the foot of the
            // arrow.
            QPolygonF triangle;
            const double o = m_arrowOffset;
            switch (m_edge) {
            case RectEdge::MaxY: triangle << QPointF(o - ArrowHalfWidth, body.top() + 1) << QPointF(o, 0.5) << QPointF(o + ArrowHalfWidth, body.top() + 1); break;
            case RectEdge::MinY: triangle << QPointF(o - ArrowHalfWidth, body.bottom() - 1) << QPointF(o, height() - 0.5) << QPointF(o + ArrowHalfWidth, body.bottom() - 1); break;
            case RectEdge::MaxX: triangle << QPointF(body.left() + 1, o - ArrowHalfWidth) << QPointF(0.5, o) << QPointF(body.left() + 1, o + ArrowHalfWidth); break;
            case RectEdge::MinX: triangle << QPointF(body.right() - 1, o - ArrowHalfWidth) << QPointF(width() - 0.5, o) << QPointF(body.right() - 1, o + ArrowHalfWidth); break;
            }
            QPainterPath arrowPath;
            arrowPath.addPolygon(triangle);
            arrowPath.closeSubpath();
            path = path.united(arrowPath);
        }
        painter.setPen(QPen(palette().color(QPalette::Mid), 1));
        painter.setBrush(palette().color(QPalette::Window));
        painter.drawPath(path);
    }

    void keyPressEvent(QKeyEvent* event) override
    {
        // Key presses arrive here when the focused child leaves them unhandled, so a content
        // widget that uses Escape itself keeps the popover open.
        if (event->key() == Qt::Key_Escape) {
            m_popover.performClose();
            return;
        }
        QWidget::keyPressEvent(event);
    }

    void mousePressEvent(QMouseEvent* event) override
    {
        m_pressPosition = event->globalPosition().toPoint();
        m_dragging = true;
    }

    void mouseMoveEvent(QMouseEvent* event) override
    {
        if (!m_dragging)
            return;
        // Until the popover detaches, the press position stays put and delta is the whole drag so
        // far. Afterwards it is reset at each move, so delta is just the latest step. Without a
        // delegate the popover does not detach.
        const QPoint delta = event->globalPosition().toPoint() - m_pressPosition;
        if (m_popover.m_detached) {
            move(pos() + delta);
            m_pressPosition = event->globalPosition().toPoint();
        } else if (delta.manhattanLength() > DetachDistance && m_popover.m_delegate && m_popover.m_delegate->popoverShouldDetach(m_popover)) {
            m_popover.detach();
            move(pos() + delta);
            m_pressPosition = event->globalPosition().toPoint();
        }
    }

    void mouseReleaseEvent(QMouseEvent*) override { m_dragging = false; }

    void closeEvent(QCloseEvent* event) override
    {
        // A detached popover's window closes like a window: through the popover.
        event->ignore();
        m_popover.performClose();
    }

private:
    Popover& m_popover;
    QVBoxLayout* m_layout;
    RectEdge m_edge { RectEdge::MaxY };
    int m_arrowOffset { 0 };
    bool m_arrow { true };
    QPoint m_pressPosition;
    bool m_dragging { false };
};

// Watches the program's mouse presses while the popover is shown, and the anchor's window moving.
class Popover::OutsideClickFilter : public QObject {
public:
    explicit OutsideClickFilter(Popover& popover)
        : m_popover(popover) { qApp->installEventFilter(this); }
    ~OutsideClickFilter() override { qApp->removeEventFilter(this); }

    // Sees the events of all the program's widgets while installed. It returns false throughout,
    // so a press that closes the popover still reaches the widget under the mouse.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!watched->isWidgetType())
            return false;
        auto* widget = static_cast<QWidget*>(watched);
        if (event->type() == QEvent::MouseButtonPress) {
            QWidget* window = widget->window();
            // This call can end in close(), which destroys this filter, so no member may be used
            // after it.
            if (window != m_popover.m_frame && !isInside(window))
                m_popover.outsidePress(window);
        } else if ((event->type() == QEvent::Move || event->type() == QEvent::Resize) && m_popover.m_anchorView
            && widget == m_popover.m_anchorView->window()) {
            m_popover.reposition();
        }
        return false;
    }

private:
    // Menus and dialogs opened from inside the popover count as inside.
    bool isInside(QWidget* window) const
    {
        // A menu or dialog is a window of its own, but its chain of parent widgets leads back to
        // the frame if it was opened with a parent in there.
        for (QWidget* w = window; w; w = w->parentWidget()) {
            if (w == m_popover.m_frame)
                return true;
        }
        return false;
    }
    Popover& m_popover;
};

Popover::Popover() = default;

Popover::~Popover()
{
    // The filter reads the frame and the anchor through the popover, so it stops watching before
    // the frame goes. Deleting the frame also deletes the widgets still parented to it.
    m_filter.reset();
    delete m_frame.data();
}

Popover::Frame* Popover::frame()
{
    if (!m_frame)
        m_frame = new Frame(*this);
    return m_frame;
}

QWidget* Popover::window() const
{
    return m_frame;
}

ViewController* Popover::contentViewController() const
{
    return m_contentViewController.get();
}

void Popover::setContentViewController(const RefPtr<ViewController>& controller)
{
    m_contentViewController = controller;
    setContentView(controller ? controller->view() : nullptr);
}

void Popover::setContentView(QWidget* view)
{
    if (m_contentView == view)
        return;
    // The old view is hidden and left without a parent, so it outlives the frame and is no longer
    // the frame's to delete.
    if (m_contentView) {
        frame()->layout()->removeWidget(m_contentView);
        m_contentView->hide();
        m_contentView->setParent(nullptr);
    }
    m_contentView = view;
    if (view) {
        frame()->layout()->addWidget(view);
        if (!m_contentSize.isEmpty())
            view->setFixedSize(m_contentSize);
    }
}

QWidget* Popover::contentView() const
{
    return m_contentView;
}

void Popover::setContentSize(const QSize& size)
{
    m_contentSize = size;
    if (m_contentView)
        m_contentView->setFixedSize(size);
    if (isShown())
        reposition();
}

bool Popover::isShown() const
{
    return m_frame && m_frame->isVisible();
}

void Popover::showRelativeToRect(const QRect& rect, QWidget* view, RectEdge preferredEdge)
{
    if (!view)
        return;
    m_anchorView = view;
    // An empty rectangle stands for the whole view.
    m_anchorRect = rect.isEmpty() ? view->rect() : rect;
    m_preferredEdge = preferredEdge;
    // Taken before the flags change below, which hides the window. A popover that is already
    // visible moves to its new anchor without the delegate hearing of another showing.
    const bool wasShown = isShown();
    if (!wasShown && m_delegate)
        m_delegate->popoverWillShow(*this);
    // A popover that was detached is attached again. The flag has to be cleared before reposition,
    // which does nothing while it is set.
    if (m_detached) {
        m_detached = false;
        frame()->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint);
    }
    frame()->adjustSize();
    reposition();
    m_frame->show();
    m_frame->raise();
    m_frame->activateWindow();
    if (!m_filter)
        m_filter = std::make_unique<OutsideClickFilter>(*this);
    if (!wasShown && m_delegate)
        m_delegate->popoverDidShow(*this);
}

void Popover::reposition()
{
    if (!m_frame || m_detached || !m_anchorView)
        return;
    const QRect anchor(m_anchorView->mapToGlobal(m_anchorRect.topLeft()), m_anchorRect.size());
    QScreen* screen = m_anchorView->screen();
    // Without a screen, a huge rectangle makes the tests below pass, so the preferred edge is
    // kept.
    const QRect available = screen ? screen->availableGeometry() : QRect(-100000, -100000, 200000, 200000);
    // Not a pure calculation: it also sets the edge on the frame, because the arrow's margin is
    // part of the size being measured. The last edge tried is the one the frame is left with.
    auto placed = [&](RectEdge edge) {
        m_frame->setEdge(edge);
        m_frame->adjustSize();
        const QSize size = m_frame->sizeHint().expandedTo(m_frame->minimumSizeHint());
        QPoint origin;
        switch (edge) {
        case RectEdge::MaxY: origin = QPoint(anchor.center().x() - size.width() / 2, anchor.bottom() + 1); break;
        case RectEdge::MinY: origin = QPoint(anchor.center().x() - size.width() / 2, anchor.top() - size.height()); break;
        case RectEdge::MaxX: origin = QPoint(anchor.right() + 1, anchor.center().y() - size.height() / 2); break;
        case RectEdge::MinX: origin = QPoint(anchor.left() - size.width(), anchor.center().y() - size.height() / 2); break;
        }
        return QRect(origin, size);
    };
    m_edge = m_preferredEdge;
    QRect frameRect = placed(m_edge);
    if (!available.contains(frameRect)) {
        const QRect flipped = placed(opposite(m_edge));
        if (available.contains(flipped)) {
            m_edge = opposite(m_edge);
            frameRect = flipped;
        } else {
            // Neither side fits, so the preferred edge stands; the frame still has the flipped one
            // from the trial and must be set back.
            m_frame->setEdge(m_edge);
        }
    }
    // Slide along the edge to stay on the screen; the arrow keeps pointing at the anchor's centre.
    const bool vertical = m_edge == RectEdge::MinY || m_edge == RectEdge::MaxY;
    // With a screen of 0 to 1919, a width of 300 and an anchor centre at 1850, the left edge moves
    // from 1700 to 1619 and the arrow sits at 1850 - 1619 = 231. The inner max keeps the upper
    // bound from falling below the lower one, which std::clamp does not allow, when the frame is
    // larger than the screen.
    if (vertical)
        frameRect.moveLeft(std::clamp(frameRect.left(), available.left(), std::max(available.left(), available.right() - frameRect.width())));
    else
        frameRect.moveTop(std::clamp(frameRect.top(), available.top(), std::max(available.top(), available.bottom() - frameRect.height())));
    m_frame->setGeometry(frameRect);
    const int along = vertical ? anchor.center().x() - frameRect.left() : anchor.center().y() - frameRect.top();
    const int extent = vertical ? frameRect.width() : frameRect.height();
    // Keeps the arrow's base off the rounded corners: its tip stays at least 7 + 11 = 18 from
    // either end.
    m_frame->setArrowOffset(std::clamp(along, CornerRadius + ArrowHalfWidth, std::max(CornerRadius + ArrowHalfWidth, extent - CornerRadius - ArrowHalfWidth)));
}

void Popover::outsidePress(QWidget* pressedWindow)
{
    if (m_detached || !isShown())
        return;
    // ApplicationDefined ignores outside presses, Semitransient closes on those in the anchor's
    // own window, and Transient closes on a press in other windows of the program too.
    switch (m_behavior) {
    case PopoverBehavior::ApplicationDefined:
        return;
    case PopoverBehavior::Semitransient:
        if (m_anchorView && pressedWindow != m_anchorView->window())
            return;
        break;
    case PopoverBehavior::Transient:
        break;
    }
    performClose();
}

// The polite way to close: the delegate can keep the popover open. close() does not ask, it just
// tells the delegate before and after.
void Popover::performClose()
{
    if (!isShown())
        return;
    if (m_delegate && !m_delegate->popoverShouldClose(*this))
        return;
    close();
}

void Popover::close()
{
    if (!isShown())
        return;
    if (m_delegate)
        m_delegate->popoverWillClose(*this);
    // The filter is made anew at the next showing, so a hidden popover watches no events.
    m_filter.reset();
    m_frame->hide();
    if (m_delegate)
        m_delegate->popoverDidClose(*this);
}

void Popover::detach()
{
    if (m_detached || !m_frame)
        return;
    // Set before setEdge below, which then drops the arrow and its margin.
    m_detached = true;
    const QRect geometry = m_frame->geometry();
    // Read before setWindowFlags, which hides the window; a visible popover has to be shown again
    // afterwards.
    const bool shown = m_frame->isVisible();
    m_frame->setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    m_frame->setEdge(m_edge);
    m_frame->setGeometry(geometry);
    if (shown)
        m_frame->show();
    if (m_delegate)
        m_delegate->popoverDidDetach(*this);
}

} // namespace qv

/*
 * Places a frameless panel against one edge of a parent window, or just outside it, and slides it
 * between the two places. The state is the recorded frame: the shown and hidden rectangles are
 * computed afresh from the parent's geometry and the panel's size, and the panel counts as visible
 * when the record equals the shown one. addToWindow has to run before the first slide in, since it
 * sets the parent and the starting frame. A slide ends in a callback that records the new frame
 * and then does what is left, such as detaching and hiding.
 */
#include "QuorvelApp/window/fullscreen/QXFullScreenToolController.h"

#include "platform/ui/views/ViewAnimation.h"
#include "platform/ui/window/Window.h"

#include <QApplication>

#include <cmath>

namespace {

int centred(int length, int panelLength)
{
    // Rounds down for a negative difference as well: a panel of 425 in a length of 420 gives -3,
    // where integer division would give -2.
    return int(std::floor((length - panelLength) / 2.0));
}

} // namespace

QXFullScreenToolController::QXFullScreenToolController(QWidget* panel)
    : m_panel(panel)
{
    m_panel->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    m_panel->setObjectName(m_panel->objectName().isEmpty() ? QStringLiteral("fullScreenToolPanel") : m_panel->objectName());
    // The panel has nothing to print: Print pressed while it has the keyboard stops here.
    addActionHandler(QStringLiteral("printDocument"), [](QObject*) { QApplication::beep(); });
}

QXFullScreenToolController::~QXFullScreenToolController()
{
    // Needs the living panel to find the window it hangs on, so it comes before the delete.
    removeFromWindow();
    delete m_panel.data(); // the panel is the controller's, whichever window it was attached to
}

qv::Window* QXFullScreenToolController::parentWindow() const
{
    return m_parentWindow;
}

QRect QXFullScreenToolController::parentFrame() const
{
    return m_parentWindow ? m_parentWindow->geometry() : QRect();
}

void QXFullScreenToolController::setFrame(const QRect& frame)
{
    m_frame = frame;
    if (m_panel)
        m_panel->setGeometry(frame);
}

QRect QXFullScreenToolController::inFrame() const
{
    // The old origin survives only for an edge number outside the four; the known edges replace
    // it. With a parent of 1920 x 1080 at the origin and a panel of 420 x 40, the top edge gives
    // (750, 0) and the bottom edge (750, 1040).
    const QRect panel(m_frame.topLeft(), m_panel ? m_panel->size() : QSize());
    const QRect parent = parentFrame();
    QPoint origin = panel.topLeft();
    switch (m_screenEdge) {
    case LeftEdge:
        origin = { parent.x(), parent.y() + centred(parent.height(), panel.height()) };
        break;
    case RightEdge:
        // Adds the width to x because QRect::right() is one less than that sum.
        origin = { parent.x() + parent.width() - panel.width(), parent.y() + centred(parent.height(), panel.height()) };
        break;
    case BottomEdge:
        origin = { parent.x() + centred(parent.width(), panel.width()), parent.y() + parent.height() - panel.height() };
        break;
    case TopEdge:
        origin = { parent.x() + centred(parent.width(), panel.width()), parent.y() };
        break;
    default:
        break;
    }
    return QRect(origin, panel.size());
}

QRect QXFullScreenToolController::outFrame() const
{
    const QRect shown = inFrame();
    switch (m_screenEdge) {
    case LeftEdge:
        return shown.translated(-shown.width(), 0);
    case RightEdge:
        return shown.translated(shown.width(), 0);
    case BottomEdge:
        return shown.translated(0, shown.height());
    case TopEdge:
        return shown.translated(0, -shown.height());
    default:
        return shown;
    }
}

bool QXFullScreenToolController::isVisible() const
{
    // Compares the record, which slideTo changes only at the end of a move: during a slide in this
    // is still false, during a slide out still true. A parent that moves or resizes also makes it
    // false until setFrame is called again.
    return m_panel && m_frame == inFrame();
}

void QXFullScreenToolController::animateIn()
{
    if (!m_panel || !m_parentWindow || isVisible())
        return;
    // Attached on each slide in, because animateOut detaches the panel when it ends.
    m_parentWindow->addChildWindow(m_panel, qv::WindowOrderingMode::Above);
    m_panel->show();
    m_panel->raise();
    m_panel->activateWindow();
    m_panel->setFocus(); // the panel itself has the keyboard, none of its controls
    m_panel->update();
    slideTo(inFrame(), {});
}

void QXFullScreenToolController::animateOut()
{
    if (!m_panel || !isVisible())
        return;
    // The callback may run after the controller is gone, so it holds guarded pointers of its own
    // instead of using members.
    QPointer<QWidget> panel = m_panel;
    QPointer<qv::Window> parent = m_parentWindow;
    slideTo(outFrame(), [panel, parent] {
        if (!panel)
            return;
        if (parent)
            parent->removeChildWindow(panel);
        panel->hide();
        // animateIn made the panel the active window; this hands the activation back to the
        // parent.
        if (parent)
            parent->activateWindow();
    });
}

void QXFullScreenToolController::toggleWindow()
{
    if (isVisible())
        animateOut();
    else
        animateIn();
}

void QXFullScreenToolController::addToWindow(qv::Window& parent, bool visible)
{
    // Set first, because inFrame and outFrame measure from the parent.
    m_parentWindow = &parent;
    if (visible) {
        parent.addChildWindow(m_panel, qv::WindowOrderingMode::Above);
        setFrame(inFrame());
        m_panel->show();
    } else {
        // Only places the panel: it stays unattached and is not shown until animateIn.
        setFrame(outFrame());
    }
}

void QXFullScreenToolController::slideTo(const QRect& frame, std::function<void()> done)
{
    qv::WeakPtr<QXFullScreenToolController> weakSelf(this);
    animateWindow(*m_panel, frame, [weakSelf, frame, done = std::move(done)] {
        // The frame is recorded before `done` runs, so `done` already finds isVisible in its new
        // state.
        if (QXFullScreenToolController* self = weakSelf.get())
            self->setFrame(frame);
        if (done)
            done();
    });
}

void QXFullScreenToolController::removeFromWindow()
{
    if (!m_panel)
        return;
    // Asks the panel's actual Qt parent, so a detached panel is left alone. m_parentWindow is
    // kept, and a later animateIn can attach again.
    if (auto* parent = dynamic_cast<qv::Window*>(m_panel->parentWidget()))
        parent->removeChildWindow(m_panel);
}

void QXFullScreenToolController::animateWindow(QWidget& window, const QRect& frame, std::function<void()> completion)
{
    qv::animateViews({ { &window, frame, std::nullopt } }, AnimationDuration, std::move(completion));
}

QRect QXFullScreenToolController::trackingRectForViewVisibility(bool visible, const QRect& windowRect) const
{
    // For a window of 1920 x 1080 and a top panel 40 high, the hidden case gives (0, 0, 1920, 5)
    // and the shown case (0, 40, 1920, 1040). The min and max calls keep sizes from going negative
    // in a window smaller than the panel.
    const QRect bounds(QPoint(0, 0), windowRect.size());
    const QSize panel = m_panel ? m_panel->size() : QSize();
    const int width = bounds.width();
    const int height = bounds.height();
    if (!visible) {
        const int strip = RevealStripThickness;
        switch (m_screenEdge) {
        case LeftEdge: return QRect(0, 0, std::min(strip, width), height);
        case RightEdge: return QRect(std::max(0, width - strip), 0, std::min(strip, width), height);
        case BottomEdge: return QRect(0, std::max(0, height - strip), width, std::min(strip, height));
        case TopEdge: return QRect(0, 0, width, std::min(strip, height));
        default: return bounds;
        }
    }
    switch (m_screenEdge) {
    case LeftEdge: return QRect(std::min(panel.width(), width), 0, std::max(0, width - panel.width()), height);
    case RightEdge: return QRect(0, 0, std::max(0, width - panel.width()), height);
    case BottomEdge: return QRect(0, 0, width, std::max(0, height - panel.height()));
    case TopEdge: return QRect(0, std::min(panel.height(), height), width, std::max(0, height - panel.height()));
    default: return bounds;
    }
}

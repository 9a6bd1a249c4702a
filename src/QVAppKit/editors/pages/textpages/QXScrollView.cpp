// The gestures that hide the command bar, while the observations are in place (exactly while a bar is
// set; the text pages' scaling view keeps them always):
// - live scroll: a scroll-bar slider held down, or wheel and touchpad scrolling over anything inside the
//   view (a page's text view, the scrolling text view that scrolls itself; the bar's own controls
//   excepted). The desktop gives no end to a mouse wheel's scrolling: it ends when no wheel event has come
//   for a quiet time, or at once with a touchpad's end of scrolling.
// - live resize: the window changing its size; it ends when the size has stayed put for the quiet time.
// - live magnification: brought by the subclass that magnifies (QXScalingScrollView's pinches).

#include "QVAppKit/editors/pages/textpages/QXScrollView.h"

#include "QVAppKit/views/themes/QXUITheme.h"

#include <QApplication>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>

#include <cmath>

namespace {

constexpr int QuietMilliseconds = 250;

// The live scroll and live resize of one observing view: each bracket opened once, kept open by every
// further event and closed when its events rest (or end). While the view observes, it watches the
// application's events on their way to any widget: wheel events go first to the widget under the pointer,
// which is often deep inside the view or scrolls itself, so the view's own events would miss them.
class LiveGestures final : public QObject {
public:
    // The view's gestures, made the first time it observes; observed before, the same brackets go on.
    static LiveGestures& of(QXScrollView& view)
    {
        if (LiveGestures* gestures = find(view))
            return *gestures;
        return *new LiveGestures(view);
    }
    static LiveGestures* find(QXScrollView& view)
    {
        for (QObject* child : view.children()) {
            if (auto* gestures = dynamic_cast<LiveGestures*>(child))
                return gestures;
        }
        return nullptr;
    }

    void startObserving() { QCoreApplication::instance()->installEventFilter(this); }
    // The observations end: a slider held down now sends its release to nobody, so its bracket closes
    // here; the others close when their events rest.
    void stopObserving()
    {
        if (QCoreApplication* application = QCoreApplication::instance())
            application->removeEventFilter(this);
        sliderReleased();
    }

    void sliderPressed()
    {
        if (m_sliding)
            return;
        m_sliding = true;
        m_view.viewWillScroll();
    }
    void sliderReleased()
    {
        if (!m_sliding)
            return;
        m_sliding = false;
        m_view.viewDidScroll();
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Wheel) {
            if (concernsView(qobject_cast<QWidget*>(watched)))
                wheel(static_cast<QWheelEvent*>(event)->phase());
        } else if (event->type() == QEvent::Resize) {
            auto* window = qobject_cast<QWidget*>(watched);
            if (!window || !window->isWindow() || !window->isVisible())
                return false;
            // The window's first size is no resize.
            const auto* resize = static_cast<QResizeEvent*>(event);
            if (!resize->oldSize().isValid() || resize->oldSize() == resize->size())
                return false;
            if (m_view.window() == window && m_view.isVisible())
                windowResized();
        }
        return false;
    }

private:
    explicit LiveGestures(QXScrollView& view)
        : QObject(&view)
        , m_view(view)
    {
        for (QTimer* timer : { &m_wheelQuiet, &m_resizeQuiet }) {
            timer->setSingleShot(true);
            timer->setInterval(QuietMilliseconds);
        }
        connect(&m_wheelQuiet, &QTimer::timeout, this, [this] { endWheelScroll(); });
        connect(&m_resizeQuiet, &QTimer::timeout, this, [this] { endResize(); });
    }

    // Whether this view is the innermost observing scroll view holding the widget, and the widget is not
    // part of its bar.
    bool concernsView(QWidget* widget) const
    {
        for (QWidget* ancestor = widget; ancestor; ancestor = ancestor->parentWidget()) {
            auto* view = dynamic_cast<QXScrollView*>(ancestor);
            if (view && view->eventObserversInstalled()) {
                if (view != &m_view)
                    return false;
                QWidget* bar = m_view.commandBar();
                return !(bar && (bar == widget || bar->isAncestorOf(widget)));
            }
            if (ancestor->isWindow())
                break;
        }
        return false;
    }

    void wheel(Qt::ScrollPhase phase)
    {
        if (phase == Qt::ScrollEnd) {
            endWheelScroll();
            return;
        }
        if (!m_wheeling) {
            m_wheeling = true;
            m_view.viewWillScroll();
        }
        m_wheelQuiet.start();
    }
    void windowResized()
    {
        if (!m_resizing) {
            m_resizing = true;
            m_view.viewWillStartLiveResize();
        }
        m_resizeQuiet.start();
    }
    void endWheelScroll()
    {
        m_wheelQuiet.stop();
        if (!m_wheeling)
            return;
        m_wheeling = false;
        m_view.viewDidScroll();
    }
    void endResize()
    {
        if (!m_resizing)
            return;
        m_resizing = false;
        m_view.viewDidEndLiveResize();
    }

    QXScrollView& m_view;
    QTimer m_wheelQuiet;
    QTimer m_resizeQuiet;
    bool m_wheeling { false };
    bool m_sliding { false };
    bool m_resizing { false };
};

} // namespace

QXScrollView::QXScrollView(QWidget* parent)
    : QScrollArea(parent) { }

QXScrollView::~QXScrollView() { removeEventObservers(); }

void QXScrollView::setCommandBar(QWidget* bar)
{
    if (m_commandBar) {
        removeEventObservers();
        delete m_commandBar;
        m_commandBar = nullptr;
    }
    m_commandBar = bar;
    if (!bar)
        return;
    // A child of the scroll view itself, not of the content: it does not move with scrolling.
    bar->setParent(this);
    bar->show();
    bar->raise();
    tile();
    installEventObservers();
}

void QXScrollView::tile()
{
    if (!m_commandBar)
        return;
    // The bar's preferred width (a command bar's desired width for its items), centred on whole points.
    auto place = [&](double width) {
        const double x = (this->width() - width) / 2;
        const double y = viewport()->geometry().top() + viewport()->height() - CommandBarBottomOffset;
        const int left = int(std::floor(x));
        m_commandBar->setGeometry(left, int(std::floor(y)), int(std::ceil(x + width)) - left, CommandBarHeight);
    };
    const int width = m_commandBar->sizeHint().width();
    place(width);
    // A command bar laid out while narrow (as made, 32 points wide) counts no margins; at its new width
    // it does: once more, so that it does not stay cramped until the next tiling.
    if (const int wider = m_commandBar->sizeHint().width(); wider != width)
        place(wider);
}

void QXScrollView::installEventObservers()
{
    if (m_eventObserversInstalled)
        return;
    if (QCoreApplication::instance()) {
        LiveGestures& gestures = LiveGestures::of(*this);
        gestures.startObserving();
        for (QScrollBar* bar : { verticalScrollBar(), horizontalScrollBar() }) {
            m_observations << connect(bar, &QScrollBar::sliderPressed, &gestures, &LiveGestures::sliderPressed);
            m_observations << connect(bar, &QScrollBar::sliderReleased, &gestures, &LiveGestures::sliderReleased);
        }
    }
    m_eventObserversInstalled = true;
}

void QXScrollView::removeEventObservers()
{
    if (!m_eventObserversInstalled)
        return;
    for (const auto& connection : m_observations)
        disconnect(connection);
    m_observations.clear();
    if (LiveGestures* gestures = LiveGestures::find(*this))
        gestures->stopObserving(); // it stays with the view, whose open brackets it still closes
    m_eventObserversInstalled = false;
}

void QXScrollView::incrementHideCounter()
{
    if (m_shouldHideCommandBar == 0) {
        m_commandBarHiddenBeforeAction = m_commandBar && m_commandBar->isHidden();
        if (m_commandBar)
            m_commandBar->hide();
    }
    ++m_shouldHideCommandBar;
}

void QXScrollView::decrementHideCounter()
{
    if (m_shouldHideCommandBar == 0)
        return;
    if (--m_shouldHideCommandBar == 0 && m_commandBar)
        m_commandBar->setVisible(!m_commandBarHiddenBeforeAction);
}

void QXScrollView::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    tile();
}

QXOverlayView::QXOverlayView(QWidget* parent)
    : QWidget(parent) { setAttribute(Qt::WA_TransparentForMouseEvents); }

void QXOverlayView::setTitle(const QString& title)
{
    m_title = title;
    update();
}

void QXOverlayView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QXUITheme::drawOverlayViewWithFrame(painter, QRectF(rect()), m_title);
}

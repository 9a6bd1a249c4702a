/*
 * Holds one zoom for a document view and its rulers, and the display mode that decides how it is
 * read. Zoom steps, fits and menu choices go through setZoomFactor, which clamps the factor,
 * passes it on through applyZoom and retitles the overlay. The zoom mode remembers whether the
 * factor was fitted; a fit is computed again when the viewport or page size changes, so free
 * zooming must leave the fit mode first. A pinch runs viewWillMagnify, setLiveMagnification for
 * each change, then viewDidMagnify, and moves only the magnification until it ends.
 */
#include "QVAppKit/editors/pages/textpages/QXScalingScrollView.h"

#include "QVAppKit/editors/pages/QVRulerView.h"
#include "QVAppKit/views/workspace/QVDisplayModeNotices.h"
#include "QVAppKit/editors/pages/textpages/QVPageView.h"

#include "platform/foundation/Exception.h"
#include "platform/ui/textview/TextView.h"

#include <QApplication>
#include <QChildEvent>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

// The table's factors lie at least 0.25 apart, so at most one can match: 0.98 gives 1.0, while
// 0.96 gives nothing.
std::optional<double> standardFactorNear(double factor)
{
    for (double standard : QXScalingScrollView::ScaleFactors) {
        if (std::abs(standard - factor) < 0.03)
            return standard;
    }
    return std::nullopt;
}

} // namespace

QXScalingScrollView::QXScalingScrollView(QWidget* parent)
    : QXScrollView(parent)
{
    setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // The observers go in without waiting for a command bar; installing them again later does
    // nothing while they are in place.
    installEventObservers();
    registerCommands();
    viewport()->installEventFilter(this);
    // Two fingers on a touch screen pinch the pages (QXScalingScrollViewGestures.cpp).
    viewport()->setAttribute(Qt::WA_AcceptTouchEvents);
    viewport()->grabGesture(Qt::PinchGesture);
}

// The base destructor removes the observers too; its call then returns at once, because the
// installed flag is already cleared.
QXScalingScrollView::~QXScalingScrollView() { removeEventObservers(); }

void QXScalingScrollView::setViewMode(quint64 mode)
{
    if (mode == m_viewMode)
        return;
    m_viewMode = mode;
    // Must follow the new mode, which isPageMode() reads; the zoom is applied before the notice,
    // so its receivers find the view up to date.
    m_allowsMagnification = isPageMode();
    applyZoom();
    QVPostDisplayModeNotice(*this, QVViewModeDidChangeNotification, QVViewModeKey, qint64(mode));
}

// Records the kind of zoom only; the factor stays until the caller sets it.
void QXScalingScrollView::setZoomMode(quint64 mode)
{
    if (mode == m_zoomMode)
        return;
    m_zoomMode = mode;
    updateZoomOverlay();
    QVPostDisplayModeNotice(*this, QVZoomModeDidChangeNotification, QVZoomModeKey, qint64(mode));
}

void QXScalingScrollView::setZoomFactor(double factor)
{
    m_zoomFactor = std::clamp(factor, MinimumZoom, MaximumZoom);
    // In the scrolling mode the magnification keeps its last value; in the page modes both numbers
    // take the new one.
    if (isPageMode()) {
        m_magnification = std::clamp(m_zoomFactor, MinimumZoom, MaximumZoom);
        // Both are clamped to the same limits, so they can differ only for a NaN, which is unequal
        // even to itself.
        if (m_zoomFactor != m_magnification)
            qv::raise(QString::fromLatin1(qv::ExceptionName::InternalInconsistency),
                QStringLiteral("Invalid parameter not satisfying: %1").arg(QStringLiteral("_zoomFactor == self.magnification")));
    }
    applyZoom();
    updateZoomOverlay();
}

void QXScalingScrollView::applyZoom()
{
    // The kind of document view picks the number here, while the rulers follow zoomFactor(), which
    // goes by the view mode.
    if (auto* pages = dynamic_cast<QVPageView*>(widget()))
        pages->setScale(m_magnification);
    else if (auto* text = dynamic_cast<qv::TextView*>(widget()))
        text->setScale(m_zoomFactor);
    for (QWidget* ruler : { m_horizontalRuler.data(), m_verticalRuler.data() }) {
        if (auto* pageRuler = dynamic_cast<QVRulerView*>(ruler))
            pageRuler->setZoom(zoomFactor());
    }
}

bool QXScalingScrollView::eventFilter(QObject* watched, QEvent* event)
{
    // A new document view (QScrollArea::setWidget puts it into the viewport) shows the current zoom.
    if (watched == viewport() && event->type() == QEvent::ChildAdded) {
        // setWidget brings a finished widget, so the casts see its real type; one still under
        // construction would match neither.
        QObject* child = static_cast<QChildEvent*>(event)->child();
        if (auto* pages = dynamic_cast<QVPageView*>(child))
            pages->setScale(m_magnification);
        else if (auto* text = dynamic_cast<qv::TextView*>(child))
            text->setScale(m_zoomFactor);
    }
    return QXScrollView::eventFilter(watched, event);
}

double QXScalingScrollView::documentWidth() const
{
    if (auto* pages = dynamic_cast<QVPageView*>(widget()))
        return pages->documentSize().width();
    return widget() ? widget()->width() : 0;
}

void QXScalingScrollView::setPageSize(QSizeF size)
{
    m_pageSize = size;
    // An empty size is stored but not fitted, as it gives no factor to compute.
    if (size.width() == 0 || size.height() == 0)
        return;
    if (m_zoomMode == FitPage)
        zoomFitPage();
    else if (m_zoomMode == FitWidth)
        zoomFitWidth();
}

void QXScalingScrollView::zoomFitWidth()
{
    const double width = documentWidth();
    double available = viewport()->width();
    // Pages taller than the view at the fitted width bring the vertical scroll bar, which takes its width.
    if (auto* pages = dynamic_cast<QVPageView*>(widget()); pages && width > 0 && !verticalScrollBar()->isVisible()
        && verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff && pages->documentSize().height() * available / width > viewport()->height())
        available -= style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    // For a document of 600 x 800 in a viewport of 900 x 700, the fitted height would be 1200, so
    // a 15-pixel scroll bar is taken off first: 885 / 600 = 1.475. Without a width the largest
    // zoom is used.
    const double factor = width > 0 ? available / width : MaximumZoom;
    setZoomMode(FitWidth);
    setZoomFactor(factor);
}

void QXScalingScrollView::zoomFitPage()
{
    // Only the heights count: a viewport 600 high and a page of 800 give 0.75.
    const double factor = m_pageSize.height() > 0 ? viewport()->height() / m_pageSize.height() : MaximumZoom;
    setZoomMode(FitPage);
    setZoomFactor(factor);
}

void QXScalingScrollView::stepTo(double factor)
{
    // The fit has to be left before the factor changes: the new scale can make a scroll bar come
    // or go, and the resize that follows would fit the pages again.
    setZoomMode(FreeZoom);
    if (!isPageMode()) {
        setZoomFactor(factor);
        return;
    }
    // An animated step shows the overlay until it completes.
    setZoomFactor(factor);
    addZoomOverlayForScaleFactor(factor);
    QPointer<QXScalingScrollView> self(this);
    QTimer::singleShot(250, this, [self] {
        if (self)
            self->removeZoomOverlay();
    });
}

void QXScalingScrollView::zoomIn()
{
    const double current = zoomFactor();
    // Needs the table in ascending order. The comparison is strict, so 1.0 and 1.1 both step to
    // 1.25, and 4.0 finds nothing and beeps.
    auto next = std::find_if(ScaleFactors.begin(), ScaleFactors.end(), [&](double f) { return f > current; });
    if (next == ScaleFactors.end()) {
        QApplication::beep();
        return;
    }
    stepTo(*next);
}

void QXScalingScrollView::zoomOut()
{
    const double current = zoomFactor();
    // Searching from the end finds the largest smaller factor: 1.1 steps to 1.0, and 0.25 beeps.
    auto previous = std::find_if(ScaleFactors.rbegin(), ScaleFactors.rend(), [&](double f) { return f < current; });
    if (previous == ScaleFactors.rend()) {
        QApplication::beep();
        return;
    }
    stepTo(*previous);
}

void QXScalingScrollView::zoomActualSize() { stepTo(1.0); }

void QXScalingScrollView::zoomPopUpAction(const qv::Value& representedObject)
{
    if (!representedObject.isNumber())
        qv::raise(QString::fromLatin1(qv::ExceptionName::InternalInconsistency), QStringLiteral("selectedFactorObject"));
    // The fit is left in the scrolling mode too, though the factor is then not applied.
    setZoomMode(FreeZoom);
    if (m_allowsMagnification)
        setZoomFactor(representedObject.toDouble());
    updateZoomOverlay();
}

void QXScalingScrollView::oneUp()
{
    auto* pageView = dynamic_cast<QVPageView*>(widget());
    if (m_viewMode == 0 || !pageView)
        return;
    // The page arrangement changes before the fit, which measures the document as it is now laid
    // out; the mode notice comes last, when the zoom is settled.
    pageView->setShowTwoUp(false);
    if (m_zoomMode == FitPage)
        zoomFitPage();
    else if (m_zoomMode == FitWidth)
        zoomFitWidth();
    setViewMode(1);
    updateZoomOverlay();
}

void QXScalingScrollView::twoUp()
{
    auto* pageView = dynamic_cast<QVPageView*>(widget());
    if (m_viewMode == 0 || !pageView)
        return;
    pageView->setShowTwoUp(true);
    if (m_zoomMode == FitPage)
        zoomFitPage();
    else if (m_zoomMode == FitWidth)
        zoomFitWidth();
    setViewMode(2);
    updateZoomOverlay();
}

void QXScalingScrollView::setRulersVisible(bool visible)
{
    if (visible == m_rulersVisible)
        return;
    m_rulersVisible = visible;
    placeRulers();
    QVPostDisplayModeNotice(*this, QVRulerModeDidChangeNotification, QVRulersVisibleKey, visible);
}

void QXScalingScrollView::setRulerViews(QWidget* horizontal, QWidget* vertical)
{
    // The old rulers are deleted first, so a caller must not pass one of them in again.
    delete m_horizontalRuler.data();
    delete m_verticalRuler.data();
    m_horizontalRuler = horizontal;
    m_verticalRuler = vertical;
    for (QWidget* ruler : { horizontal, vertical }) {
        if (ruler)
            ruler->setParent(this);
    }
    for (QScrollBar* bar : { horizontalScrollBar(), verticalScrollBar() }) {
        // The rulers are children of the scroll view and do not move with the content, so each
        // scroll has to repaint them. The pointers are read at that moment, which covers rulers
        // replaced or deleted since.
        connect(bar, &QScrollBar::valueChanged, this, [this] {
            for (QWidget* ruler : { m_horizontalRuler.data(), m_verticalRuler.data() }) {
                if (ruler)
                    ruler->update();
            }
        });
    }
    placeRulers();
}

void QXScalingScrollView::placeRulers()
{
    const int top = m_rulersVisible && m_horizontalRuler ? m_horizontalRuler->sizeHint().height() : 0;
    const int left = m_rulersVisible && m_verticalRuler ? m_verticalRuler->sizeHint().width() : 0;
    // The margins come first because the geometry read next depends on them. With rulers 20 high
    // and 30 wide the viewport moves by (30, 20), and they fill the strips this frees; hidden
    // rulers give margins of 0.
    setViewportMargins(left, top, 0, 0);
    const QRect area = viewport()->geometry();
    if (m_horizontalRuler) {
        m_horizontalRuler->setGeometry(area.left(), area.top() - top, area.width(), top);
        m_horizontalRuler->setVisible(m_rulersVisible);
    }
    if (m_verticalRuler) {
        m_verticalRuler->setGeometry(area.left() - left, area.top(), left, area.height());
        m_verticalRuler->setVisible(m_rulersVisible);
    }
}

// Qt sends the viewport's resizes here, so changed margins or a scroll bar coming or going also
// renew a fit, not only a resized window.
void QXScalingScrollView::resizeEvent(QResizeEvent* event)
{
    QXScrollView::resizeEvent(event);
    placeRulers();
    if (isPageMode() && m_zoomMode == FitPage)
        zoomFitPage();
    else if (isPageMode() && m_zoomMode == FitWidth)
        zoomFitWidth();
}

double QXScalingScrollView::closestPrintableZoomFactor() const
{
    const double current = zoomFactor();
    double best = 1.0;
    bool found = false;
    // The ascending table leaves the last factor strictly below the current one: 1.6 gives 1.5,
    // and 1.5 gives 1.25. At 0.25 nothing is below, and the result is 1.0.
    for (double factor : ScaleFactors) {
        if (factor < current) {
            best = factor;
            found = true;
        }
    }
    return found ? best : 1.0;
}

QXOverlayView& QXScalingScrollView::zoomOverlay()
{
    if (!m_zoomOverlay) {
        m_zoomOverlay = new QXOverlayView(this);
        // Hidden until a zoom step or pinch shows it: a child made before its parent is shown would
        // otherwise appear with it, at the top-left corner.
        m_zoomOverlay->hide();
    }
    return *m_zoomOverlay;
}

QString QXScalingScrollView::zoomTitleForFactor(double factor)
{
    const double shown = standardFactorNear(factor).value_or(factor);
    // The cast cuts off decimals, and the small addend makes up for binary rounding: 0.29 * 100
    // comes out just under 29 and would otherwise show as 28%.
    return QStringLiteral("%1%").arg(int(shown * 100 + 1e-9));
}

void QXScalingScrollView::addZoomOverlayForScaleFactor(double factor)
{
    if (!isPageMode())
        return;
    QXOverlayView& overlay = zoomOverlay();
    overlay.setGeometry((width() - 80) / 2, (height() - 32) / 2, 80, 32);
    // Shows the factor itself, not the nearest standard one: 0.98 reads 98% here but 100% from
    // updateZoomOverlay.
    overlay.setTitle(QStringLiteral("%1%").arg(int(factor * 100 + 1e-9)));
    overlay.show();
    overlay.raise();
}

void QXScalingScrollView::removeZoomOverlay()
{
    if (m_zoomOverlay)
        m_zoomOverlay->hide();
}

// Changes the title only; an overlay made by this call stays hidden.
void QXScalingScrollView::updateZoomOverlay() { zoomOverlay().setTitle(zoomTitleForFactor(zoomFactor())); }

void QXScalingScrollView::viewWillMagnify()
{
    m_inLiveMagnify = true;
    m_shouldUpdateZoomOverlay = true;
    // Leaves any fit, so that a resize during the pinch does not undo it.
    setZoomMode(FreeZoom);
    QXScrollView::viewWillMagnify();
    addZoomOverlayForScaleFactor(zoomFactor());
}

void QXScalingScrollView::setLiveMagnification(double magnification)
{
    if (!m_allowsMagnification)
        return;
    // Clamping each update keeps no excess: 3.8 times 1.1 stops at 4.0, and a following 0.9 gives
    // 3.6 at once. The stored zoom factor is not touched.
    m_magnification = std::clamp(magnification, MinimumZoom, MaximumZoom);
    applyZoom();
    if (m_shouldUpdateZoomOverlay)
        updateZoomOverlay();
}

void QXScalingScrollView::viewDidMagnify()
{
    QXScrollView::viewDidMagnify();
    removeZoomOverlay();
    // A pinch ending at 1.73 settles on 1.75, and setZoomFactor brings the stored factor in line;
    // one ending at 1.1 stays there.
    if (auto standard = standardFactorNear(zoomFactor())) {
        setZoomFactor(*standard);
        updateZoomOverlay();
    }
    m_shouldUpdateZoomOverlay = false;
    m_inLiveMagnify = false;
}

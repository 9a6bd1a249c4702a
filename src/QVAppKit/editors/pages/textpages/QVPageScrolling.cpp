/*
 * Turns a text location, a page number or the selection into a document point and sets the scroll
 * bars of the widget that scrolls: the text view in the scrolling mode, the outer scroll view in
 * the page modes. scrollPoint divides the bar values by the page scale and scrollToPoint
 * multiplies by it again, so the methods between them reckon without the zoom. Each scroll ends in
 * scrollToPoint, and those that move only vertically pass the current x back. When a view, page or
 * glyph they need is missing, they return without scrolling.
 */
#include "QVAppKit/editors/pages/textpages/QVPageScrolling.h"

#include "QVAppKit/editors/pages/QVPage.h"
#include "QVAppKit/editors/pages/textpages/QVPageController.h"
#include "QVAppKit/editors/pages/textpages/QVPageView.h"
#include "QVAppKit/editors/pages/textpages/QXScalingScrollView.h"

#include "QVWP/layout/QVLayoutManager.h"

#include "platform/layout/TextContainer.h"
#include "platform/ui/textview/TextView.h"

#include <QScrollBar>

#include <algorithm>
#include <cmath>

// Null is also the answer before the first text view exists; scrollPoint and scrollToPoint then
// use the outer scroll view.
qv::TextView* QVPageScrolling::scrollingTextView() const
{
    return m_controller.hasMultiplePages() ? nullptr : m_controller.firstTextView();
}

double QVPageScrolling::pageScale() const
{
    QVPageView* pages = m_controller.pageView();
    return pages ? pages->scale() : 1.0;
}

void QVPageScrolling::keepFirstPageBodyInView()
{
    QVPageView* pages = m_controller.pageView();
    if (!pages || pages->numberOfPages() == 0 || !m_controller.scrollView())
        return;
    const double scale = pageScale();
    // The viewport is measured in pixels and the page in points: 800 pixels at scale 2 show 400
    // points.
    const double visibleWidth = m_controller.scrollView()->viewport()->width() / scale;
    const QRectF page = pages->pageRectForPageNumber(0);
    const QRectF body = pages->documentRectForPageNumber(0);
    // A page wider than the view: the body, centred when it fits, else its left edge, stays in view.
    if (page.width() <= visibleWidth)
        return;
    double x = body.x();
    // With 500 points visible and a body 400 wide at x 100, x becomes 100 - 50 = 50, which leaves
    // 50 points on either side. The maximum keeps x from going left of the page itself.
    if (visibleWidth >= body.width())
        x = std::max(body.x() - std::floor((visibleWidth - body.width()) / 2), page.x());
    scrollToPoint(QPointF(x, scrollPoint().y()));
}

QPointF QVPageScrolling::scrollPoint() const
{
    if (!m_controller.scrollView())
        return {};
    if (qv::TextView* view = scrollingTextView())
        return QPointF(view->horizontalScrollBar()->value(), view->verticalScrollBar()->value());
    // Bar values are pixels of the zoomed page view: 300 at scale 1.5 is 200 points.
    return QPointF(m_controller.scrollView()->horizontalScrollBar()->value(), m_controller.scrollView()->verticalScrollBar()->value()) / pageScale();
}

void QVPageScrolling::scrollToPoint(QPointF point)
{
    if (!m_controller.scrollView())
        return;
    // The scroll bars keep the point inside the document.
    qv::TextView* scrollingView = scrollingTextView();
    QAbstractScrollArea* area = scrollingView ? static_cast<QAbstractScrollArea*>(scrollingView)
                                              : static_cast<QAbstractScrollArea*>(m_controller.scrollView());
    // Only the outer scroll view moves zoomed pages; the text view's bars take the point as it is.
    // The result is rounded down to a whole pixel, so scrollPoint may read back slightly less than
    // was asked for.
    const double scale = area == m_controller.scrollView() ? pageScale() : 1.0;
    area->horizontalScrollBar()->setValue(int(std::floor(point.x() * scale)));
    area->verticalScrollBar()->setValue(int(std::floor(point.y() * scale)));
}

// A line's y counts from the top of its container. In the page modes the container's index is also
// the page's index, so the page's top and the body's top within it are added: a page at 1600, a
// body at 70 and a line at 30 give 1700.
std::optional<double> QVPageScrolling::documentYForGlyph(qint64 glyph)
{
    qv::TextContainer* container = m_controller.layoutManager().textContainerForGlyphAtIndex(glyph);
    if (!container)
        return std::nullopt;
    const double y = m_controller.layoutManager().lineFragmentRectForGlyphAtIndex(glyph).y();
    if (QVPageView* pages = m_controller.pageView()) {
        const qint64 index = m_controller.layoutManager().indexOfTextContainer(*container);
        QVPage* page = pages->pageAtIndex(index);
        return page ? pages->pageRectForPageNumber(index).y() + page->bodyRect().y() + y : y;
    }
    return y;
}

void QVPageScrolling::scrollLocationTo(qint64 location, bool topQuarter)
{
    // The location is used as a glyph index; outside the glyphs, as with empty text, the scroll
    // stays as it is.
    if (location < 0 || location >= m_controller.layoutManager().numberOfGlyphs())
        return;
    const std::optional<double> y = documentYForGlyph(location);
    if (!y)
        return;
    double target = *y;
    if (topQuarter) {
        double height = m_controller.scrollView() ? m_controller.scrollView()->viewport()->height() / pageScale() : 0;
        // With pages, a quarter of the first page's body counts, not of the visible area: a body
        // 640 high puts a line at 1000 at target 840. Near the top the target stops at 0.
        if (QVPageView* pages = m_controller.pageView(); pages && pages->numberOfPages() > 0)
            height = pages->pageAtIndex(0)->bodyRect().height();
        target = std::max(0.0, target - height / 4);
    }
    scrollToPoint(QPointF(scrollPoint().x(), target));
}

quint64 QVPageScrolling::visiblePageNumber() const
{
    QVPageView* pages = m_controller.pageView();
    if (!pages || !m_controller.scrollView())
        return 1;
    // Page geometries are in the page view's own zoomed pixels, so the viewport's centre is mapped
    // there and needs no division by the scale.
    const QPoint centre = pages->mapFrom(m_controller.scrollView()->viewport(), m_controller.scrollView()->viewport()->rect().center());
    for (qint64 i = 0; i < pages->numberOfPages(); ++i) {
        if (pages->pageAtIndex(i)->geometry().contains(centre))
            return quint64(i + 1);
    }
    return 1;
}

void QVPageScrolling::goToPage(quint64 pageNumber)
{
    QVPageView* pages = m_controller.pageView();
    if (!pages || pages->numberOfPages() == 0)
        return;
    // Out-of-range numbers go to the nearest page: of 5 pages, 0 gives index 0 and 99 gives index
    // 4.
    const qint64 index = std::min<qint64>(std::max<quint64>(pageNumber, 1), pages->numberOfPages()) - 1;
    // The gap above the page shows, as it does above the first page at the top of the view.
    scrollToPoint(QPointF(scrollPoint().x(), pages->pageRectForPageNumber(index).y() - pages->pageOffset().y()));
}
void QVPageScrolling::centerSelectionInVisibleArea()
{
    QVPageView* pages = m_controller.pageView();
    qv::TextView* view = m_controller.activeTextView();
    if (!pages || !view || !m_controller.scrollView())
        return;
    const qint64 glyphs = m_controller.layoutManager().numberOfGlyphs();
    qv::Range range = view->selectedRange();
    // With 10 glyphs a caret at 10 becomes {9, 0} and passes the check below, which it would fail
    // at 10.
    if (glyphs > 0 && range.location == glyphs)
        range = { glyphs - 1, 0 }; // the caret at the end: its line is the last glyph's
    if (range.location == qv::NotFound || range.end() >= glyphs)
        return;
    // The page is the one on which the selection starts, even if the selection runs on to later
    // pages.
    qv::TextContainer* container = m_controller.layoutManager().textContainerForGlyphAtIndex(range.location);
    const qint64 index = container ? m_controller.layoutManager().indexOfTextContainer(*container) : qv::NotFound;
    QVPage* page = container ? pages->pageAtIndex(index) : nullptr;
    if (!page)
        return;
    // In the pages' own points, whatever the zoom.
    const double bodyTop = pages->pageRectForPageNumber(index).y() + page->bodyRect().y();
    const double glyphTop = m_controller.layoutManager().boundingRectForGlyphRange(range, *container).y();
    const double visibleHeight = m_controller.scrollView()->viewport()->height() / pageScale();
    // A body top of 1700, a selection 100 below it and 600 visible points scroll to 1500, so the
    // selection's top, not its middle, lies at the centre.
    scrollToPoint(QPointF(scrollPoint().x(), bodyTop + glyphTop - visibleHeight / 2.0));
}

/*
 * Lays out the pages in scaled pixels, then scrolls, paints and hit-tests against that layout.
 * Setters that affect geometry end in layoutPages, which fills m_pageRects and m_contentSize and
 * sets the scroll bar ranges. pageRect turns a laid-out rectangle into viewport coordinates from
 * the current scroll values, and painting and mouse presses both go through it, so they agree on
 * where a page is. A document's pages must be laid out again when their number or sizes change,
 * because painting asks the document for pages by layout index.
 */
#include "QuorvelApp/editors/pdfview/QXPDFView.h"

#include "QuorvelApp/editors/pdfview/QXPDFViewDelegate.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace {

// Margin and gap are viewport pixels and don't grow with the scale, which is why scaleFactor takes
// them off the width before dividing.
constexpr double PageMargin = 16;
constexpr double PageGap = 12;
// Each zoom step, as a factor.
constexpr double ZoomStep = 1.25;

} // namespace

QXPDFView::QXPDFView(QWidget* parent)
    : QAbstractScrollArea(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setFrameShape(QFrame::NoFrame);
    // Qt no longer erases the viewport before painting, so paintEvent has to fill the exposed area
    // itself.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    verticalScrollBar()->setSingleStep(20);
    horizontalScrollBar()->setSingleStep(20);
}

void QXPDFView::setDocument(QXPDFDocument* document)
{
    m_document = qv::RefPtr<QXPDFDocument>(document);
    layoutPages();
}

void QXPDFView::setDisplayMode(QXPDFDisplayMode mode)
{
    m_displayMode = mode;
    layoutPages();
}

void QXPDFView::setDisplaysAsBook(bool asBook)
{
    m_displaysAsBook = asBook;
    layoutPages();
}

void QXPDFView::setDisplayBox(QXPDFDisplayBox box)
{
    m_displayBox = box;
    layoutPages();
}

QSizeF QXPDFView::pagePointSize(qsizetype index) const
{
    return m_document->pageAtIndex(index).boundsForBox(m_displayBox).size();
}

double QXPDFView::scaleFactor() const
{
    // The fit needs a page to measure; without one the stored scale stands, even while
    // auto-scaling.
    if ((!m_autoScales && !m_shrinksToFit) || !m_document || m_document->pageCount() == 0)
        return m_scaleFactor;
    double widest = 0;
    for (qsizetype index = 0; index < m_document->pageCount(); ++index)
        widest = std::max(widest, pagePointSize(index).width());
    const int columns = m_displayMode == QXPDFDisplayMode::TwoUpContinuous ? 2 : 1;
    // In a viewport 800 wide with two columns and a widest page of 300 points, the room is 800 -
    // 32 - 12 = 756 and the fit 756 / 600 = 1.26. Shrinking then shows a stored scale of 2.0 at
    // 1.26 but leaves 1.0 as it is.
    const double room = viewport()->width() - 2 * PageMargin - (columns - 1) * PageGap;
    if (widest <= 0 || room <= 0)
        return m_autoScales ? MinimumScaleFactor : m_scaleFactor;
    const double fitting = std::clamp(room / (columns * widest), MinimumScaleFactor, MaximumScaleFactor);
    return m_autoScales ? fitting : std::min(m_scaleFactor, fitting);
}

void QXPDFView::setShrinksToFit(bool shrinks)
{
    m_shrinksToFit = shrinks;
    layoutPages();
}

void QXPDFView::setScaleFactor(double scale)
{
    // While auto-scaling, this value is stored but not shown, and setAutoScales(false) replaces it
    // with the fitted scale.
    m_scaleFactor = std::clamp(scale, MinimumScaleFactor, MaximumScaleFactor);
    layoutPages();
}

void QXPDFView::setAutoScales(bool autoScales)
{
    // Must come before the flag changes, since scaleFactor() returns the fitted scale only while
    // it is set.
    if (m_autoScales && !autoScales)
        m_scaleFactor = scaleFactor(); // the pages stay as they are shown
    m_autoScales = autoScales;
    layoutPages();
}

void QXPDFView::zoomIn()
{
    setScaleFactor(scaleFactor() * ZoomStep);
}

void QXPDFView::zoomOut()
{
    // Steps from the scale shown, not the stored one: if shrinking shows 2.0 at 1.26, zooming out
    // stores 1.008, so the step is visible at once.
    setScaleFactor(scaleFactor() / ZoomStep);
}

void QXPDFView::setPageBackground(const QBrush& brush)
{
    m_background = brush;
    viewport()->update();
}

QPoint QXPDFView::scrollPoint() const
{
    return QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value());
}

void QXPDFView::scrollToPoint(const QPoint& point)
{
    // The scroll bars keep the point within what can be shown.
    horizontalScrollBar()->setValue(point.x());
    verticalScrollBar()->setValue(point.y());
}

void QXPDFView::layoutPages()
{
    // Cleared first, so that without a document no page is left to paint or hit and both scroll
    // ranges become zero.
    m_pageRects.clear();
    m_contentSize = QSizeF();
    if (m_document) {
        const double scale = scaleFactor();
        const qsizetype count = m_document->pageCount();
        const bool twoUp = m_displayMode == QXPDFDisplayMode::TwoUpContinuous;
        double slotWidth = 0;
        // All columns take the width of the widest page, which keeps the middle line in the same
        // place on every row.
        for (qsizetype index = 0; index < count; ++index)
            slotWidth = std::max(slotWidth, pagePointSize(index).width() * scale);
        const int columns = twoUp ? 2 : 1;
        const double rowWidth = columns * slotWidth + (columns - 1) * PageGap;
        // A book starts with its first page alone on the right.
        const qsizetype shift = twoUp && m_displaysAsBook ? 1 : 0;
        double top = PageMargin;
        m_pageRects.resize(count);
        for (qsizetype first = 0; first < count;) {
            const qsizetype rowStart = first;
            // As a book, page 0 gets slot 1 and fills its row alone; page 1 then gets (1 + 1) % 2
            // = 0. Five pages make the rows 0, 1-2 and 3-4, otherwise 0-1, 2-3 and 4.
            const qsizetype slot = twoUp ? (first + shift) % 2 : 0;
            const qsizetype rowEnd = std::min(count, first + (twoUp ? columns - slot : 1));
            double rowHeight = 0;
            for (qsizetype index = rowStart; index < rowEnd; ++index) {
                const QSizeF size = pagePointSize(index) * scale;
                const qsizetype column = slot + (index - rowStart);
                // Facing pages meet at the middle; a single column is centred.
                double left = PageMargin;
                if (!twoUp)
                    left += (slotWidth - size.width()) / 2;
                else if (column == 0)
                    left += slotWidth - size.width();
                else
                    left += slotWidth + PageGap;
                m_pageRects[index] = QRectF(QPointF(left, top), size);
                rowHeight = std::max(rowHeight, size.height());
            }
            top += rowHeight + PageGap;
            first = rowEnd;
        }
        // The last row has already added a gap below itself, which is exchanged here for the
        // bottom margin.
        m_contentSize = QSizeF(rowWidth + 2 * PageMargin, count == 0 ? 0 : top - PageGap + PageMargin);
    }
    const QSize shown = viewport()->size();
    // Rounding up keeps the last part of a pixel reachable: content 1000.2 wide in a viewport of
    // 600 scrolls to 401.
    horizontalScrollBar()->setRange(0, std::max(0, int(std::ceil(m_contentSize.width())) - shown.width()));
    horizontalScrollBar()->setPageStep(shown.width());
    verticalScrollBar()->setRange(0, std::max(0, int(std::ceil(m_contentSize.height())) - shown.height()));
    verticalScrollBar()->setPageStep(shown.height());
    viewport()->update();
}

QRectF QXPDFView::pageRect(qsizetype index) const
{
    if (index < 0 || index >= m_pageRects.size())
        return QRectF();
    // Narrow pages are centred in a wider view.
    const double centring = std::max(0.0, (viewport()->width() - m_contentSize.width()) / 2);
    // Content 500 wide in a viewport of 800 moves right by 150. Content wider than the viewport
    // gets no centring, only the scroll offset.
    return m_pageRects[index].translated(centring - horizontalScrollBar()->value(), -verticalScrollBar()->value());
}

qsizetype QXPDFView::pageIndexAtPoint(const QPointF& point, bool nearest) const
{
    qsizetype best = -1;
    double bestDistance = 0;
    for (qsizetype index = 0; index < m_pageRects.size(); ++index) {
        const QRectF rect = pageRect(index);
        if (rect.contains(point))
            return index;
        // Zero while the point is within the page's left and right edges, so the distance is
        // measured to the nearest edge or corner, not to the centre.
        const double dx = std::max({ rect.left() - point.x(), 0.0, point.x() - rect.right() });
        const double dy = std::max({ rect.top() - point.y(), 0.0, point.y() - rect.bottom() });
        const double distance = std::hypot(dx, dy);
        // The strict comparison gives a point equally far from two pages to the lower index.
        if (best < 0 || distance < bestDistance) {
            best = index;
            bestDistance = distance;
        }
    }
    return nearest ? best : -1;
}

void QXPDFView::setNeedsDisplay()
{
    viewport()->update();
}

void QXPDFView::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    painter.fillRect(event->rect(), m_background);
    if (!m_document)
        return;
    for (qsizetype index = 0; index < m_pageRects.size(); ++index) {
        const QRectF rect = pageRect(index);
        if (rect.intersects(event->rect()))
            m_document->drawPage(painter, index, m_displayBox, rect);
    }
}

void QXPDFView::resizeEvent(QResizeEvent* event)
{
    // The fitted scale and the scroll ranges depend on the viewport's size, so a resize needs a
    // full layout, not just a repaint.
    QAbstractScrollArea::resizeEvent(event);
    layoutPages();
}

void QXPDFView::scrollContentsBy(int, int)
{
    // Page positions are worked out from the scroll bars at paint time, so scrolling only has to
    // ask for a repaint.
    viewport()->update();
}

void QXPDFView::mousePressEvent(QMouseEvent* event)
{
    // A press on the margin or in a gap reports the nearest page; the index is -1 only when no
    // pages are laid out.
    if (m_delegate)
        m_delegate->pdfViewWillClickOnPage(*this, pageIndexAtPoint(event->position(), true), event->position());
    QAbstractScrollArea::mousePressEvent(event);
}

bool QXPDFView::isEditingKey(const QKeyEvent& event) const
{
    const Qt::KeyboardModifiers modifiers = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier | Qt::KeypadModifier | Qt::GroupSwitchModifier;
    // Shift counts as a modifier too, so a capital typed with it is not an editing key.
    if (event.modifiers() & modifiers)
        return false;
    switch (event.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
        return true;
    default:
        break;
    }
    const QString text = event.text();
    // Arrow and page keys carry no text, and a space is neither letter nor digit, so these go on
    // to scrolling.
    return text.size() == 1 && text.front().isLetterOrNumber();
}

void QXPDFView::keyPressEvent(QKeyEvent* event)
{
    // The delegate is asked only about editing keys; when it returns false, the key gets the usual
    // handling below.
    if (m_delegate && isEditingKey(*event) && m_delegate->pdfViewDidAttemptToModifyContents(*this)) {
        event->accept();
        return;
    }
    QAbstractScrollArea::keyPressEvent(event);
}

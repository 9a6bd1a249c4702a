/*
 * Adds focus-driven selection, delegate key handling and custom row decoration to the base outline
 * view. Application focus changes lead to noteFirstResponderChanged, which finds the row under the
 * focused field and selects it. Keys are offered to the weakly held delegate, with the base class
 * answering when there is none. The decoration setters store a value and repaint the viewport, and
 * the drawing overrides read those values on the next paint.
 */
#include "QVAppKit/views/outline/QXOutlineView.h"

#include <QApplication>
#include <QPainter>

QXOutlineView::QXOutlineView(QWidget* parent)
    : QVOutlineView(parent)
{
    // The focus of this view's window, followed while the view is in it.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        // The new focus widget is null when the application loses focus, and it may belong to
        // another window; neither may change the selection here.
        if (now && now->window() == window())
            noteFirstResponderChanged();
    });
}

QXOutlineView::~QXOutlineView() = default;

bool QXOutlineView::delegateHandlesKey(DelegateKey key)
{
    QXOutlineViewDelegate* delegate = m_outlineDelegate.get();
    if (!delegate)
        return QVOutlineView::delegateHandlesKey(key);
    switch (key) {
    case DelegateKey::Enter: return delegate->qxOutlineViewDoEnter(*this);
    case DelegateKey::Delete: return delegate->qxOutlineViewDoDelete(*this);
    case DelegateKey::Space: return delegate->qxOutlineViewDoSpace(*this);
    case DelegateKey::None: break;
    }
    // Reached for DelegateKey::None, which is reported as not handled.
    return false;
}

bool QXOutlineView::delegatePerformsKeyEquivalent(const QKeyEvent& event)
{
    QXOutlineViewDelegate* delegate = m_outlineDelegate.get();
    return delegate ? delegate->qxOutlineViewPerformKeyEquivalent(*this, event) : QVOutlineView::delegatePerformsKeyEquivalent(event);
}

void QXOutlineView::noteFirstResponderChanged()
{
    QWidget* focus = window() ? window()->focusWidget() : nullptr;
    // Focus on the view itself or outside its viewport names no row, so the selection stays as it
    // is.
    if (!focus || focus == this || focus == viewport() || !viewport()->isAncestorOf(focus) || !model())
        return;
    // The field's top left corner, one pixel in, is mapped to viewport coordinates to find the row
    // that holds it.
    const QModelIndex index = indexAt(focus->mapTo(viewport(), QPoint(1, 1)));
    if (!index.isValid())
        return;
    // Must be read before the select call below, after which the row is always selected.
    const bool wasSelected = selectionModel()->isRowSelected(index.row(), index.parent());
    selectionModel()->select(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // Selecting a row that was already selected need not trigger a repaint of it. The rectangle is
    // widened by the viewport's width on both sides to cover the whole row, not just one cell.
    if (wasSelected)
        viewport()->update(visualRect(index).adjusted(-viewport()->width(), 0, viewport()->width(), 0));
}

void QXOutlineView::setShouldAdjustOutlineFrame(bool adjust)
{
    m_shouldAdjustOutlineFrame = adjust;
    viewport()->update();
}

void QXOutlineView::setOutlineFrameOffset(double offset)
{
    m_outlineFrameOffset = offset;
    viewport()->update();
}

void QXOutlineView::setOutlineFrameHeight(double height)
{
    m_outlineFrameHeight = height;
    viewport()->update();
}

QRect QXOutlineView::adjustedTriangleFrame(const QRect& frame, const QRect& rowRect) const
{
    if (!m_shouldAdjustOutlineFrame || frame.isEmpty())
        return frame;
    // The casts drop fractions: a row at y 40 with offset 3.7 and height 16.5 gives a frame at y
    // 43, 16 high. The horizontal position and width stay.
    return QRect(frame.x(), rowRect.y() + int(m_outlineFrameOffset), frame.width(), int(m_outlineFrameHeight));
}

QRect QXOutlineView::platformFrameOfOutlineCellAtRow(int row) const
{
    const QRect frame = QVOutlineView::platformFrameOfOutlineCellAtRow(row);
    return adjustedTriangleFrame(frame, frame);
}

void QXOutlineView::setDrawsLeafBullets(bool draws)
{
    m_drawsLeafBullets = draws;
    viewport()->update();
}

QRect QXOutlineView::leafBulletFrame(const QModelIndex& index) const
{
    // Children hang from column 0, so the test uses that column whichever cell was passed in.
    if (!m_drawsLeafBullets || !index.isValid() || !model() || model()->hasChildren(index.siblingAtColumn(0)))
        return {};
    const QRect cell = visualRect(index.siblingAtColumn(0));
    // With the cell's left edge at 20 the bullet starts at 9 and covers pixels 9 to 20,
    // overlapping the cell by one.
    const QRect row(cell.left() + 1 - LeafBulletWidth, cell.top(), LeafBulletWidth, cell.height());
    return m_shouldAdjustOutlineFrame ? QRect(row.x(), row.y() + int(m_outlineFrameOffset), row.width(), int(m_outlineFrameHeight)) : row;
}

void QXOutlineView::setHorizontalGridColor(const QColor& color)
{
    m_horizontalGridColor = color;
    viewport()->update();
}

void QXOutlineView::drawBranches(QPainter* painter, const QRect& rect, const QModelIndex& index) const
{
    if (const QRect bullet = leafBulletFrame(index); !bullet.isEmpty()) {
        // Drawn like a disabled control: it marks a row that cannot open, it does nothing.
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Qt::NoPen);
        painter->setBrush(palette().color(QPalette::Disabled, QPalette::Text));
        const double diameter = 5;
        painter->drawEllipse(QRectF(bullet).center(), diameter / 2, diameter / 2);
        painter->restore();
        return;
    }
    // Rows without children keep the full rectangle, as they have no triangle to move.
    if (!m_shouldAdjustOutlineFrame || !model() || !model()->hasChildren(index))
        return QVOutlineView::drawBranches(painter, rect, index);
    QVOutlineView::drawBranches(painter, adjustedTriangleFrame(rect, rect), index);
}

void QXOutlineView::drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QVOutlineView::drawRow(painter, option, index);
    if (!m_horizontalGridColor.isValid())
        return;
    painter->save();
    painter->setPen(m_horizontalGridColor);
    // This is the last pixel line inside the row, such as 59 for a row at 40 with height 20, so
    // the next row does not paint over it.
    const int bottom = option.rect.bottom();
    painter->drawLine(0, bottom, viewport()->width(), bottom);
    painter->restore();
}

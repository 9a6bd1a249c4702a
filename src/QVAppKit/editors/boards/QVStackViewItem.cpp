/*
 * Works out a stack's unscaled bounds and duplicates its record, which keeps sharing the object,
 * cell and view.
 */
#include "QVAppKit/editors/boards/QVStackViewItem.h"

#include "QVAppKit/editors/boards/QVStackCell.h"
#include "QVAppKit/editors/boards/QVStackViewItemContainer.h"

QVStackViewItem::QVStackViewItem(qv::Object& representedObject, QVStackCell& cell)
    : m_representedObject(representedObject)
    , m_cell(cell)
{
}

QVStackViewItem::~QVStackViewItem() = default;

QRectF QVStackViewItem::targetBounds() const
{
    // Only a size with both sides zero counts as unset; 0 × 50 is used as it is.
    QSizeF size = m_targetFrame.size();
    if (size.isNull() && m_view)
        size = m_view->originalSize();
    return { QPointF(), size };
}

qv::Ref<QVStackViewItem> QVStackViewItem::copy() const
{
    auto copy = qv::make<QVStackViewItem>(m_representedObject, m_cell);
    copy->setView(m_view);
    copy->setFrameOrigin(m_frame.topLeft());
    return copy;
}

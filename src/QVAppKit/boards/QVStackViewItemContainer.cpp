/*
 * Builds a parentless duplicate of a stack's view, owned by the caller; only size, palette,
 * background filling and the two fields behind original size and resizing carry over, not child
 * widgets.
 */
#include "QVAppKit/boards/QVStackViewItemContainer.h"

QVStackViewItemContainer::QVStackViewItemContainer(QWidget* parent)
    : QWidget(parent)
{
}

std::unique_ptr<QVStackViewItemContainer> QVStackViewItemContainer::makeCopy() const
{
    auto copy = std::make_unique<QVStackViewItemContainer>();
    copyStateInto(*copy);
    return copy;
}

void QVStackViewItemContainer::copyStateInto(QVStackViewItemContainer& copy) const
{
    copy.resize(size());
    copy.setPalette(palette());
    copy.setAutoFillBackground(autoFillBackground());
    copy.m_originalSize = m_originalSize;
    copy.m_canResize = m_canResize;
}

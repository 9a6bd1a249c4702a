/*
 * Lays out and paints the view of one stack and hands its basic state to copies. A change of item
 * view, group flag, pile flag or size runs through layoutItemView, which insets the item view only
 * when both flags are set. paintEvent tests the same two flags, so the inset and the cards behind
 * it come and go together.
 */
#include "QVAppKit/editors/boards/QVStackViewItemContainer.h"

#include <QPainter>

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

std::unique_ptr<QVStackPicturer> QVStackViewItemContainer::makePicturer() const { return nullptr; }

QImage QVStackViewItemContainer::pictureOf(qv::Object& object, const QSize& size) const
{
    const std::unique_ptr<QVStackPicturer> picturer = makePicturer();
    return picturer ? picturer->picture(object, size) : QImage();
}

void QVStackViewItemContainer::copyStateInto(QVStackViewItemContainer& copy) const
{
    // The item view, group flag and object value are not carried over; the copy gets them through
    // its own setters.
    copy.resize(size());
    copy.setPalette(palette());
    copy.setAutoFillBackground(autoFillBackground());
    copy.m_originalSize = m_originalSize;
    copy.m_canResize = m_canResize;
    copy.m_showGroupAsStack = true;
}

void QVStackViewItemContainer::setShowGroupAsStack(bool show)
{
    m_showGroupAsStack = show;
    layoutItemView();
    update();
}

void QVStackViewItemContainer::setItemView(QWidget* view)
{
    m_itemView = view;
    layoutItemView();
}

void QVStackViewItemContainer::setGroup(bool group)
{
    m_isGroup = group;
    layoutItemView();
    update();
}

void QVStackViewItemContainer::layoutItemView()
{
    if (!m_itemView)
        return;
    const bool pile = m_isGroup && m_showGroupAsStack;
    // In a 160 × 120 container a pile's item view gets 156 × 116, so a card shifted by 4 ends
    // exactly at the container's edge.
    m_itemView->setGeometry(pile ? rect().adjusted(0, 0, -4, -4) : rect());
}

void QVStackViewItemContainer::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutItemView();
}

void QVStackViewItemContainer::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    if (!m_isGroup || !m_showGroupAsStack)
        return;
    // Two cards behind the item view, the lower one further out.
    const QRectF top = m_itemView ? QRectF(m_itemView->geometry()) : QRectF();
    QPainter painter(this);
    painter.setPen(QPen(QColor(Qt::lightGray), 0.5));
    painter.setBrush(Qt::white);
    // The further card is painted first so that the nearer one covers it.
    painter.drawRect(top.translated(4, 4));
    painter.drawRect(top.translated(2, 2));
}

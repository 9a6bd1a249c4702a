// The card list's views follow what its scroll area shows: the items in or near the visible part get
// views from the data source, and views of items far from it are let go, so that the memory and time a
// list takes grow with what is shown, not with the items (a folder of a hundred thousand cards, each card
// face an image of some 80 KB, would not fit otherwise).

#include "QVAppKit/editors/cardlist/QXCardList.h"
#include "QVAppKit/editors/cardlist/QXCardListItemView.h"

#include <QAbstractScrollArea>
#include <QApplication>

#include <algorithm>

std::optional<QRectF> QXCardList::visibleArea() const
{
    QAbstractScrollArea* area = enclosingScrollArea();
    if (!area)
        return std::nullopt;
    return QRectF(QPointF(-pos()), area->viewport()->size().toSizeF());
}

void QXCardList::tileVisibleArea()
{
    const std::optional<QRectF> visible = visibleArea();
    if (!visible) {
        for (QXCardListNode* node : m_layoutOrder)
            placeView(*node);
        return;
    }
    const double height = visible->height();
    letGoOfFarViews(visible->adjusted(0, -KeptScreens * height, 0, KeptScreens * height));
    const QRectF near = visible->adjusted(0, -MadeScreens * height, 0, MadeScreens * height);
    // Layout order goes down the list: the first node reaching the near part, then on until one starts
    // below it.
    auto node = std::partition_point(m_layoutOrder.begin(), m_layoutOrder.end(), [&](const QXCardListNode* each) { return each->frame().bottom() < near.top(); });
    for (; node != m_layoutOrder.end() && (*node)->frame().top() <= near.bottom(); ++node) {
        if (!(*node)->view() && (*node)->frame().intersects(near))
            placeView(**node);
    }
}

void QXCardList::letGoOfFarViews(const QRectF& kept)
{
    const QWidget* focus = QApplication::focusWidget();
    std::erase_if(m_nodesWithViews, [&](const qv::Ref<QXCardListNode>& node) {
        QXCardListItemView* view = node->view();
        if (!view)
            return true;
        // A label being edited, or anything else holding the focus, stays where it is.
        if (node->frame().intersects(kept) || view->isEditing() || (focus && view->isAncestorOf(focus)))
            return false;
        // Later, not now: the view may be the one whose event led here.
        node->setView(nullptr);
        view->hide();
        view->deleteLater();
        return true;
    });
}

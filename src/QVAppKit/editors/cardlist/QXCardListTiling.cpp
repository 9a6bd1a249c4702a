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

namespace {

// The list scrolls only up and down, so nearness is by rows: a cell wider than the list (zoomed in past
// its width, when no whole column fits) lies beside the visible part, not away from it, and is near
// exactly when its row is.
bool meetsRows(const QRectF& frame, double top, double bottom)
{
    return frame.top() < bottom && frame.bottom() > top;
}

} // namespace

void QXCardList::tileVisibleArea()
{
    const std::optional<QRectF> visible = visibleArea();
    if (!visible) {
        for (QXCardListNode* node : m_layoutOrder)
            placeView(*node);
        return;
    }
    const double height = visible->height();
    letGoOfFarViews(visible->top() - KeptScreens * height, visible->bottom() + KeptScreens * height);
    const double nearTop = visible->top() - MadeScreens * height;
    const double nearBottom = visible->bottom() + MadeScreens * height;
    // Layout order goes down the list: the first node reaching the near rows, then on until one starts
    // below them.
    auto node = std::partition_point(m_layoutOrder.begin(), m_layoutOrder.end(), [&](const QXCardListNode* each) { return each->frame().bottom() <= nearTop; });
    for (; node != m_layoutOrder.end() && (*node)->frame().top() < nearBottom; ++node) {
        if (!(*node)->view() && meetsRows((*node)->frame(), nearTop, nearBottom))
            placeView(**node);
    }
}

void QXCardList::letGoOfFarViews(double keptTop, double keptBottom)
{
    const QWidget* focus = QApplication::focusWidget();
    std::erase_if(m_nodesWithViews, [&](const qv::Ref<QXCardListNode>& node) {
        QXCardListItemView* view = node->view();
        if (!view)
            return true;
        // A label being edited, or anything else holding the focus, stays where it is.
        if (meetsRows(node->frame(), keptTop, keptBottom) || view->isEditing() || (focus && view->isAncestorOf(focus)))
            return false;
        // Later, not now: the view may be the one whose event led here.
        node->setView(nullptr);
        view->hide();
        view->deleteLater();
        return true;
    });
}

#pragma once

// A card list item shown as a folder: a blue folder with a tab, a sheet of paper standing in it when the
// folder holds items (it is no leaf and its "itemCount" is not zero), and the front cover over both.

#include "QVAppKit/cardlist/QXCardListItemView.h"

class QXCardListFolderView : public QXCardListItemView {
public:
    using QXCardListItemView::QXCardListItemView;

    bool holdsItems() const;
    // The folder's outline, its front cover and the paper sheet, in the view's coordinates.
    QPainterPath folderPath() const;
    QPainterPath coverPath() const;
    QRectF paperRect() const;

protected:
    void drawItem(QPainter& painter) override;
};

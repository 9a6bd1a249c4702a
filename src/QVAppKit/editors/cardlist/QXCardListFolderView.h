#pragma once

// A card list item shown as a folder: a blue file folder with a tab, a sheet of paper standing in it when
// the folder holds items (it is no leaf and its "itemCount" is not zero), and the front cover over both,
// narrower than the folder so that the back's tab and the sheet's edge show beside it. The shapes are the
// folder shapes of QXPathBuilders fitted to the image rectangle moved to 2 points from the top.

#include "QVAppKit/editors/cardlist/QXCardListItemView.h"

class QXCardListFolderView : public QXCardListItemView {
public:
    using QXCardListItemView::QXCardListItemView;

    bool holdsItems() const;
    // The rectangle the folder is fitted to; the folder's outline, its front cover, the outline stroked
    // when it is selected and the paper sheet, in the view's coordinates.
    QRectF folderRect() const;
    QPainterPath folderPath() const;
    QPainterPath coverPath() const;
    QPainterPath selectionPath() const;
    QRectF paperRect() const;

protected:
    void drawItem(QPainter& painter) override;
};

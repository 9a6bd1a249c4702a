#include "QVAppKit/editors/cardlist/QXCardListFolderView.h"

#include "QVAppKit/views/themes/QXPathBuilders.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {

// The sheet stops short of the folder's right side by this share of it, and 3 points more.
constexpr double FolderPaperShare = 0.9502074688796679;
// The folder's top stands this far below the view's.
constexpr double FolderTop = 2;

QLinearGradient folderGradient(const QRectF& bounds)
{
    QLinearGradient gradient(bounds.center().x(), 0, bounds.center().x(), bounds.height());
    gradient.setColorAt(0, QColor::fromRgbF(0.757F, 0.851F, 0.91F));
    gradient.setColorAt(1, QColor::fromRgbF(0.518F, 0.663F, 0.769F));
    return gradient;
}

} // namespace

bool QXCardListFolderView::holdsItems() const
{
    const qv::Object* item = resource();
    if (!item || item->valueForKey(QStringLiteral("isLeaf")).toBool())
        return false;
    // An item that keeps no count of its own is counted by its children.
    const qv::Value count = item->valueForKey(QStringLiteral("itemCount"));
    return count.isNull() ? !item->valueForKey(QStringLiteral("children")).toArray().isEmpty() : count.toInteger() != 0;
}

QRectF QXCardListFolderView::folderRect() const
{
    QRectF folder = imageRect();
    folder.moveTop(FolderTop);
    return folder;
}

QPainterPath QXCardListFolderView::folderPath() const
{
    return QXPathBuilders::QXPathCreateFolderPathForRect(folderRect());
}

QPainterPath QXCardListFolderView::coverPath() const
{
    return QXPathBuilders::QXPathCreateFolderCoverPathForRect(folderRect());
}

QPainterPath QXCardListFolderView::selectionPath() const
{
    // An empty folder's outline keeps the rounded corner at the bottom right; one holding items squares it.
    return QXPathBuilders::QXPathCreateFolderPathForSelectionInRect(folderRect(), nullptr, !holdsItems());
}

QRectF QXCardListFolderView::paperRect() const
{
    const QRectF f = folderRect();
    return { f.x(), FolderTop, f.width() * FolderPaperShare - 3, f.height() };
}

void QXCardListFolderView::drawItem(QPainter& painter)
{
    const QRectF bounds = rect().toRectF();
    const QPainterPath folder = folderPath();
    if (!isSelected()) {
        // White under a soft grey shadow one point below.
        painter.fillPath(folder.translated(0, 1), QColor::fromRgbF(0.3F, 0.3F, 0.3F, 0.35F));
        painter.fillPath(folder, Qt::white);
    }
    painter.fillPath(folder, folderGradient(bounds));
    if (holdsItems()) {
        // The sheet stands in the folder behind the cover; its edge shows beside the cover's tab.
        const QRectF paper = paperRect();
        painter.fillRect(paper, Qt::white);
        painter.fillRect(QRectF(paper.right() - 1, paper.y(), 1, paper.height()), QColor::fromRgbF(0.7F, 0.7F, 0.7F, 0.3F));
    }
    const QPainterPath cover = coverPath();
    painter.fillPath(cover, folderGradient(bounds));
    QColor edge(Qt::gray);
    edge.setAlphaF(0.5F);
    painter.strokePath(cover, QPen(edge, 1));
    painter.strokePath(cover, QPen(edge, 0.5));
    if (isSelected())
        painter.strokePath(selectionPath(), QPen(selectionColor(), 2));
}

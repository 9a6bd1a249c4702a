#include "QVAppKit/cardlist/QXCardListFolderView.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {

// The tab takes this share of the folder's width and this height; the cover leaves this share of the
// folder's height above it, where the paper shows.
constexpr double FolderTabWidth = 0.4;
constexpr double FolderTabHeight = 0.12;
constexpr double FolderCoverTop = 0.3;
constexpr double FolderCorner = 4;
// The sheet stops short of the folder's right side by this share of it, and 3 points more.
constexpr double FolderPaperShare = 0.9502074688796679;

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

QPainterPath QXCardListFolderView::folderPath() const
{
    const QRectF f = imageRect();
    const double tab = f.height() * FolderTabHeight;
    QPainterPath tabPath;
    tabPath.addRoundedRect(QRectF(f.x(), f.y(), f.width() * FolderTabWidth, tab * 2), FolderCorner, FolderCorner);
    QPainterPath body;
    body.addRoundedRect(QRectF(f.x(), f.y() + tab, f.width(), f.height() - tab), FolderCorner, FolderCorner);
    return tabPath.united(body);
}

QPainterPath QXCardListFolderView::coverPath() const
{
    const QRectF f = imageRect();
    QPainterPath path;
    path.addRoundedRect(QRectF(f.x(), f.y() + f.height() * FolderCoverTop, f.width(), f.height() * (1 - FolderCoverTop)), FolderCorner, FolderCorner);
    return path;
}

QRectF QXCardListFolderView::paperRect() const
{
    const QRectF f = imageRect();
    return { f.x(), f.y(), f.width() * FolderPaperShare - 3, f.height() };
}

void QXCardListFolderView::drawItem(QPainter& painter)
{
    const QRectF bounds = rect().toRectF();
    const QPainterPath folder = folderPath();
    if (!isSelected()) {
        painter.fillPath(folder.translated(0, 1), QColor(77, 77, 77, 128));
        painter.fillPath(folder, Qt::white);
    }
    painter.fillPath(folder, folderGradient(bounds));
    if (holdsItems()) {
        // The sheet stands in the folder, behind the cover: the tab stays in front of it.
        const QRectF f = imageRect();
        painter.save();
        painter.setClipRect(QRectF(f.x(), f.y() + f.height() * FolderTabHeight + 2, f.width(), f.height()));
        const QRectF paper = paperRect();
        painter.fillRect(paper, Qt::white);
        painter.fillRect(QRectF(paper.right() - 1, paper.y(), 1, paper.height()), QColor::fromRgbF(0.7F, 0.7F, 0.7F, 0.3F));
        painter.restore();
    }
    const QPainterPath cover = coverPath();
    painter.fillPath(cover, folderGradient(bounds));
    QColor edge(Qt::gray);
    edge.setAlphaF(0.5F);
    painter.strokePath(cover, QPen(edge, 1));
    painter.strokePath(cover, QPen(edge, 0.5));
    if (isSelected())
        painter.strokePath(holdsItems() ? folder : folder.united(cover), QPen(selectionColor(), 2));
}

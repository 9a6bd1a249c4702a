// The card shapes: the outline around a run of rectangles, the clamped rounded rectangle, the folder.

#include "QVAppKit/views/themes/QXPathBuilders.h"

#include <gtest/gtest.h>

using namespace QXPathBuilders;

namespace {

// Checks painter paths by their corner points, their bounding boxes and by asking whether chosen
// points lie inside. The helper reduces a path to the ends of its straight segments, which the
// tests then search by value or by index. The sample points sit close to an edge or corner, so a
// wrong radius, offset or rounding puts them on the other side.
QList<QPointF> vertices(const QPainterPath& path)
{
    QList<QPointF> points;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element element = path.elementAt(i);
        // Curve elements are skipped because their control points need not lie on the outline. A
        // corner drawn as a curve therefore adds no point of its own.
        if (element.type == QPainterPath::MoveToElement || element.type == QPainterPath::LineToElement)
            points.append(element);
    }
    return points;
}

} // namespace

TEST(QXPathBuilders, ARunOfOneRectangleIsARoundedRectangleOnHalfPoints)
{
    // The edges 10.2, 20.7, 60.8 and 34.8 lose their fractions and move by half a point, giving
    // 10.5, 20.5, 60.5 and 34.5. The path starts in the middle of the top edge, at (10.5 + 60.5) /
    // 2 = 35.5.
    const QRectF rects[] = { QRectF(10.2, 20.7, 50.6, 14.1) };
    const QPainterPath path = bezierPathWithRectArray(rects, QPointF(0, 0), 3);
    EXPECT_EQ(path.elementAt(0).type, QPainterPath::MoveToElement);
    EXPECT_EQ(QPointF(path.elementAt(0)), QPointF(35.5, 20.5));
    EXPECT_EQ(path.boundingRect(), QRectF(QPointF(10.5, 20.5), QPointF(60.5, 34.5)));
    // Each sample lies 2% of the way from a corner to the centre, for instance (60, 20.64) for the
    // top right. A square corner would contain it, one of radius 3 does not.
    for (const QPointF& corner : { QPointF(60.5, 20.5), QPointF(60.5, 34.5), QPointF(10.5, 34.5), QPointF(10.5, 20.5) })
        EXPECT_FALSE(path.contains(corner + (QPointF(35.5, 27.5) - corner) * 0.02)) << "every corner is rounded";
    EXPECT_TRUE(path.contains(QPointF(35.5, 27.5)));
}

TEST(QXPathBuilders, RectangleRunsTruncateTowardsZeroAndMayBeEmpty)
{
    const QRectF rects[] = { QRectF(-0.7, 0, 20, 10), QRectF(-0.7, 10, 30, 10) };
    const QPainterPath path = bezierPathWithRectArray(rects, QPointF(0, 0), 0);
    const QList<QPointF> points = vertices(path);
    EXPECT_TRUE(points.contains(QPointF(0.5, 0.5))) << "-0.7 truncates to 0";
    EXPECT_TRUE(points.contains(QPointF(29.5, 20.5))) << "29.3 truncates to 29";
    // This is the inner step of the outline, where the narrower first rectangle ends: -0.7 + 20 =
    // 19.3 truncates to 19, and the half point gives 19.5.
    EXPECT_TRUE(points.contains(QPointF(19.5, 10.5)));
    EXPECT_EQ(bezierPathWithRectArray({}, QPointF(), 3).elementCount(), 0);
    const QRectF moved[] = { QRectF(0, 0, 10, 10) };
    EXPECT_EQ(bezierPathWithRectArray(moved, QPointF(5, 5), 0).boundingRect(), QRectF(5.5, 5.5, 10, 10));
}

TEST(QXPathBuilders, TheRoundedRectangleRadiusIsClampedToHalfTheShorterSide)
{
    // Half of the shorter side, 12, is 6, so the asked radius of 10 is cut to that. The point (1,
    // 1) is about 7.07 from the arc centre (6, 6) and so falls outside.
    const QPainterPath path = bezierPathWithRoundedRect(QRectF(0, 0, 12, 30), 10);
    EXPECT_TRUE(path.contains(QPointF(6, 0.5))) << "the ends are half circles of radius 6";
    EXPECT_FALSE(path.contains(QPointF(1, 1)));
    EXPECT_TRUE(path.contains(QPointF(0.5, 15)));
}

TEST(QXPathBuilders, TheFolderFollowsItsDesignBox)
{
    const QRectF box(0, 0, 24.1, 29.4);
    const QPainterPath folder = QXPathCreateFolderPathForRect(box);
    const QList<QPointF> points = vertices(folder);
    // a = 22.8, y1 = 1, y2 = 9.6, y3 = 10.6, e = 28.4, g = 21.5.
    EXPECT_NEAR(points[1].x(), 22.8, 1e-9);
    EXPECT_NEAR(points[2].y(), 9.6, 1e-9);
    EXPECT_NEAR(points[3].x(), 22.8, 1e-9);
    EXPECT_NEAR(points[3].y(), 28.4, 1e-9);
    EXPECT_NEAR(folder.elementAt(folder.elementCount() - 2).x, 0.0, 1e-9);
    // With no transform and the rounded flag set, the selection path must match the plain folder
    // element for element. The count is asserted first because the loop indexes both paths.
    const QPainterPath rounded = QXPathCreateFolderPathForSelectionInRect(box, nullptr, true);
    ASSERT_EQ(rounded.elementCount(), folder.elementCount());
    for (int i = 0; i < folder.elementCount(); ++i)
        EXPECT_EQ(QPointF(rounded.elementAt(i)), QPointF(folder.elementAt(i)));
    const QPainterPath square = QXPathCreateFolderPathForSelectionInRect(box, nullptr, false);
    // The point is 0.1 inside both edges of the corner at (22.8, 29.4), near enough that any
    // visible rounding leaves it out.
    EXPECT_TRUE(square.contains(QPointF(22.7, 29.3))) << "a square bottom-right corner";
    EXPECT_FALSE(folder.contains(QPointF(22.7, 29.3)));

    const QTransform doubled = QTransform::fromScale(2, 2);
    // Passing the transform in must give the same bounds as mapping the bounds of the
    // untransformed path afterwards.
    EXPECT_EQ(QXPathCreateFolderCoverPathForRect(box, &doubled).boundingRect(), doubled.mapRect(QXPathCreateFolderCoverPathForRect(box).boundingRect()));
    EXPECT_LT(QXPathCreateFolderCoverPathForRect(box).boundingRect().right(), 22.8 + 0.01);

    const QPainterPath shadow = QXPathCreateWithCurvedShadowForRect(QRectF(0, 0, 40, 20));
    // The shape reaches below the rectangle's height of 20: past 23.5 near the side, but to no
    // more than 21.5 in the middle.
    EXPECT_TRUE(shadow.contains(QPointF(1, 23.5)));
    EXPECT_FALSE(shadow.contains(QPointF(20, 21.5))) << "the top edge dips to h + 1 in the middle";
    EXPECT_TRUE(shadow.contains(QPointF(20, 20.5)));
}

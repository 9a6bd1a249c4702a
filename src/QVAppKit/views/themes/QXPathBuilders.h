#pragma once

// Shapes of the card views: a rounded outline around a run of rectangles (lines of text standing one under
// another), a rounded rectangle whose radius never exceeds half its shorter side, and the file folder of
// a group (outline, selection outline, front cover) with a rectangle whose top edge curves for a shadow.
//
// The folder shapes are designed on a box 24.1 wide and 29.4 high for y pointing down (the rectangle's
// minimum y is the folder's top); their horizontal positions are measured from 0, only the left corners
// use the rectangle's x. Each folder function applies `transform`, when given, to every point.

#include <QPainterPath>
#include <QRectF>
#include <QTransform>

#include <span>

namespace QXPathBuilders {

// A closed path through the vertices of the rectangles' right sides (top to bottom) and left sides
// (bottom to top), each moved by `offset` and put on half points, every corner rounded by `radius`;
// an empty path without rectangles.
QPainterPath bezierPathWithRectArray(std::span<const QRectF> rects, QPointF offset, double radius);
QPainterPath bezierPathWithRoundedRect(const QRectF& rect, double cornerRadius);

QPainterPath QXPathCreateFolderPathForRect(const QRectF& rect, const QTransform* transform = nullptr);
// Rounds the bottom-right corner as the folder outline does when `roundBottomRight`, else squares it.
QPainterPath QXPathCreateFolderPathForSelectionInRect(const QRectF& rect, const QTransform* transform, bool roundBottomRight);
QPainterPath QXPathCreateFolderCoverPathForRect(const QRectF& rect, const QTransform* transform = nullptr);
QPainterPath QXPathCreateWithCurvedShadowForRect(const QRectF& rect, const QTransform* transform = nullptr);

} // namespace QXPathBuilders

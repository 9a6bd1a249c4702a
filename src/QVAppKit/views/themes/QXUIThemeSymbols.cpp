// The flat symbols, badges, chevrons, caller-coloured symbols and template symbols of the interface.

#include "QVAppKit/views/themes/QXUITheme.h"
#include "QVAppKit/views/themes/QXUIThemeDrawing.h"

#include <QFont>

using namespace QXUIThemeDrawing;

namespace {

// Fixed-size symbols are drawn in a box whose corner is at zero. In the artwork coordinates used
// here y grows upward, so a larger y is nearer the top.
constexpr QRectF symbolBox(double width, double height) { return QRectF(0, 0, width, height); }

// An upright or italic letter i (dot and stem) centred on x in a disc of radius r about `centre`.
QPainterPath letterI(QPointF centre, double radius, bool italic)
{
    // The proportions follow the radius. For radius 6.5 the stem is 1.69 wide and runs from 3.575
    // below the centre to 2.6 above it; the dot's centre sits 3.9 above with radius 0.975, which
    // leaves a gap of 0.325 between dot and stem.
    const double stemWidth = radius * 0.26, stemHeight = radius * 0.95;
    const double dotRadius = radius * 0.15;
    const double slant = italic ? radius * 0.18 : 0;
    const QPointF bottom = centre + QPointF(0, -radius * 0.55);
    QPainterPath stem = polygon({ bottom + QPointF(-stemWidth / 2, 0), bottom + QPointF(stemWidth / 2, 0),
        bottom + QPointF(stemWidth / 2 + slant, stemHeight), bottom + QPointF(-stemWidth / 2 + slant, stemHeight) });
    // The slant shifts the stem's top by 0.18 of the radius and the dot by 1.35 times that, since
    // the dot lies higher on the same lean; an upright letter has no shift.
    return stem.united(circle(centre + QPointF(slant * 1.35, radius * 0.6), dotRadius));
}

// A page with a folded top-right corner, as an outline strip of width 1 (for filling).
QPainterPath documentOutline(double size)
{
    const double s = size / 32.0;
    QPainterPath outer = polygon({ QPointF(6, 2) * s, QPointF(26, 2) * s, QPointF(26, 22) * s, QPointF(19, 30) * s, QPointF(6, 30) * s });
    // Lies 1.5 units (of 32) inside the outer straight sides, so subtracting it leaves a strip
    // that a fill can paint without a pen.
    QPainterPath inner = polygon({ QPointF(7.5, 3.5) * s, QPointF(24.5, 3.5) * s, QPointF(24.5, 21.5) * s, QPointF(18.5, 28.5) * s, QPointF(7.5, 28.5) * s });
    // An L-shaped strip, also 1.5 thick, that turns at (18, 21) and runs up and right to meet the
    // cut corner.
    QPainterPath fold = polygon({ QPointF(18, 29) * s, QPointF(18, 21) * s, QPointF(25.5, 21) * s, QPointF(25.5, 22.5) * s, QPointF(19.5, 22.5) * s, QPointF(19.5, 29) * s });
    return outer.subtracted(inner).united(fold);
}

// Lets draw work in a 32 by 32 box whatever the frame's size. Width and height scale separately: a
// 16 by 16 frame halves both, while a 64 by 32 frame doubles widths alone, so circles become
// ellipses. draw runs before this returns, while space is still in scope.
void proportional(QPainter& painter, const QRectF& frame, const std::function<void(QPainter&)>& draw)
{
    ArtworkSpace space(painter, frame);
    painter.scale(frame.width() / 32.0, frame.height() / 32.0);
    draw(painter);
}

// The outline-mode marks: bars 9, 7 and 5 long at x 5, 7, 9 and y 10, 7, 4, each with a bullet two to its left.
QPainterPath outlineMarks(double dy)
{
    QPainterPath marks;
    // The lengths make the bars end together at x 14: 5 + 9, 7 + 7 and 9 + 5.
    const double xs[] = { 5, 7, 9 }, ys[] = { 10, 7, 4 }, lengths[] = { 9, 7, 5 };
    for (int i = 0; i < 3; ++i) {
        marks.addRect(xs[i], ys[i] + dy, lengths[i], 1);
        marks.addRect(xs[i] - 2, ys[i] + dy, 1, 1);
    }
    return marks;
}

// Corners sit on half units so that a 1-wide pen covers whole units: the left side at 4.5 inks 4
// to 5. The slope from (12.5, 9.5) to (9.5, 12.5) cuts off the top-right corner.
QPainterPath textModePage()
{
    return polygon({ { 4.5, 12.5 }, { 4.5, 2.5 }, { 12.5, 2.5 }, { 12.5, 9.5 }, { 9.5, 12.5 } });
}

// Left open, so stroking it draws the two creases and no diagonal. The ends stop at 13, the outer
// edge of the page's 1-wide outline.
QPainterPath textModeFold()
{
    QPainterPath fold;
    fold.moveTo(9.5, 13);
    fold.lineTo(9.5, 9.5);
    fold.lineTo(13, 9.5);
    return fold;
}

// Stroked 1 wide, a 3-unit square at 4.5 covers 4 to 8 with a 2-unit hole, and the next, at 9.5,
// starts at 9, so a gap of 1 stays between neighbours.
QPainterPath gridSquares()
{
    QPainterPath squares;
    for (const QPointF& origin : { QPointF(4.5, 8.5), QPointF(9.5, 8.5), QPointF(4.5, 3.5), QPointF(9.5, 3.5) })
        squares.addRect(origin.x(), origin.y(), 3, 3);
    return squares;
}

// The two shapes mirror each other about x 6, the middle of the 12-wide box: the tip at 3 becomes
// 9 and 7.36 becomes 4.64. Change both together to keep the pair matched.
void chevron(QPainter& painter, bool back, const QColor& color)
{
    ArtworkSpace space(painter, symbolBox(12, 15));
    if (back)
        fill(painter, polygon({ { 3, 7.5 }, { 7.36, 13 }, { 9, 13 }, { 4.64, 7.5 }, { 9, 2 }, { 7.36, 2 } }), color);
    else
        fill(painter, polygon({ { 9, 7.5 }, { 4.64, 13 }, { 3, 13 }, { 7.36, 7.5 }, { 3, 2 }, { 4.64, 2 } }), color);
}

// Joins a ring and a handle into one path for a single fill. circleOrigin is the corner of the
// circle's bounding box with the smallest x and y, and the ring's width straddles the circle:
// diameter 6 with width 2 gives 8 outside and 4 inside.
QPainterPath magnifier(QPointF circleOrigin, double diameter, QPointF handleAt, double handleLength, double ringWidth)
{
    QPainterPath ring = oval(circleOrigin.x(), circleOrigin.y(), diameter, diameter);
    QPainterPathStroker stroker;
    stroker.setWidth(ringWidth);
    QPainterPath outline = stroker.createStroke(ring);
    QPainterPath handle;
    handle.addRect(0, 0, handleLength, 1);
    QTransform turn;
    // Qt applies the later call to the points first, so the handle turns about its own start and
    // is then moved to handleAt. With y upward, -45 degrees points it down and to the right.
    turn.translate(handleAt.x(), handleAt.y());
    turn.rotate(-45);
    QPainterPathStroker handleStroker;
    handleStroker.setWidth(1);
    // The 1-wide stroke around the 1-high bar widens the handle to 2 and adds half a unit at each
    // end; uniting the bar itself keeps the core filled.
    return outline.united(turn.map(handleStroker.createStroke(handle)).united(turn.map(handle)));
}

} // namespace

void QXUITheme::drawInspector10(QPainter& painter)
{
    ArtworkSpace space(painter, symbolBox(13, 13));
    fill(painter, circle({ 6.5, 6.5 }, 6.5).subtracted(letterI({ 6.5, 6.5 }, 6.5, false)), flatGrey());
}

void QXUITheme::drawView10(QPainter& painter)
{
    ArtworkSpace space(painter, symbolBox(29, 13));
    stroke(painter, roundedRectangle(0.5, 0.5, 15, 12, 1), flatGrey(), 1);
    fill(painter, rectangle(5, 1, 1, 11), flatGrey());
    // The HSV value becomes 0.5 while hue and saturation are kept. A pure grey reports hue -1,
    // which setHsvF accepts. Alpha is left at its default, so the marks are opaque.
    QColor marks = flatGrey().toHsv();
    marks.setHsvF(marks.hsvHueF(), marks.hsvSaturationF(), 0.5f);
    for (double y : { 5.5, 7.5, 9.5 })
        fill(painter, rectangle(2, y, 2, 1), marks);
    QPainterPath chevronLine;
    chevronLine.moveTo(20, 8);
    chevronLine.lineTo(24, 4);
    chevronLine.lineTo(28, 8);
    QPainterPathStroker thick;
    thick.setWidth(1);
    // Turning the line into an outline lets the chevron have a body in one colour and a thin edge
    // in another, which a single pen stroke could not give.
    const QPainterPath shape = thick.createStroke(chevronLine);
    fill(painter, shape, grayColor());
    stroke(painter, shape, flatGrey(), 0.5);
}

void QXUITheme::drawAdd10(QPainter& painter)
{
    ArtworkSpace space(painter, symbolBox(13, 13));
    // Uniting the bars keeps the centre solid; two overlapping rectangles added to one path would
    // leave a hole there under Qt's default odd-even fill.
    fill(painter, rectangle(6, 0, 1, 13).united(rectangle(0, 6, 13, 1)), flatGrey());
}

void QXUITheme::drawDelete10(QPainter& painter)
{
    ArtworkSpace space(painter, symbolBox(13, 13));
    fill(painter, rectangle(0, 6, 13, 1), flatGrey());
}

void QXUITheme::drawRevert10(QPainter& painter)
{
    ArtworkSpace space(painter, symbolBox(13, 13));
    const QPainterPath arrow = circularArrow({ 6.5, 6.5 }, 5.5, 2);
    fill(painter, arrow, flatGrey());
    stroke(painter, arrow, flatGrey(), 0.5);
}

void QXUITheme::drawFollowLink10(QPainter& painter)
{
    ArtworkSpace space(painter, symbolBox(13, 13));
    const QPainterPath arrow = rectangle(2.5, 5.5, 5, 2).united(polygon({ { 7.5, 3.5 }, { 7.5, 9.5 }, { 10.5, 6.5 } }));
    fill(painter, circle({ 6.5, 6.5 }, 6.5).subtracted(arrow), flatGrey());
}

void QXUITheme::drawGoals10(QPainter& painter)
{
    ArtworkSpace space(painter, symbolBox(13, 13));
    stroke(painter, circle({ 6.5, 6.5 }, 5.5), flatGrey(), 2);
    fill(painter, oval(4, 4, 5, 5), flatGrey());
}

void QXUITheme::drawSessionsIconWithFrame(QPainter& painter, const QRectF& frame)
{
    ArtworkSpace space(painter, frame);
    // Sizes here are fixed and hang from the top edge instead of scaling: in a frame 20 high the
    // stopwatch starts at y 7 and the stem runs from 19.5 down to 17.5.
    const double top = frame.height();
    fill(painter, stopwatch({ 0, top - 13 }, 13), flatGrey());
    QPainterPath stem;
    stem.moveTo(6.5, top - 0.5);
    stem.lineTo(6.5, top - 2.5);
    stroke(painter, stem, flatGrey(), 1);
}

void QXUITheme::drawTimerBadgeWithFrame(QPainter& painter, const QRectF& frame)
{
    proportional(painter, frame, [](QPainter& p) { fill(p, stopwatch({ 3, 3 }, 26), flatGrey()); });
}

void QXUITheme::drawFileBadgeWithFrame(QPainter& painter, const QRectF& frame)
{
    // Passes 32 because proportional has already scaled to the frame; another size would scale the
    // page twice.
    proportional(painter, frame, [](QPainter& p) { fill(p, documentOutline(32), toolbarBorderColor()); });
}

void QXUITheme::drawCalendarBadgeWithFrame(QPainter& painter, const QRectF& frame)
{
    proportional(painter, frame, [](QPainter& p) {
        QPainterPath sheet = rectangle(3, 3, 26, 24).subtracted(rectangle(4.5, 4.5, 23, 21));
        sheet = sheet.united(rectangle(8, 25, 3, 5)).united(rectangle(21, 25, 3, 5)).united(rectangle(4, 20, 24, 1.5));
        const int counts[] = { 3, 4, 3 };
        for (int row = 0; row < 3; ++row)
            for (int i = 0; i < counts[row]; ++i) {
                // The top row starts about one column in and the last stops one short, like a
                // month that begins and ends mid-week. The columns are 5.2 apart: the second row
                // sits at 7, 12.2, 17.4 and 22.6.
                const double x = (row == 0 ? 12.5 : 7) + i * 5.2, y = 15 - row * 5;
                sheet = sheet.united(rectangle(x, y, 3, 3).subtracted(rectangle(x + 0.8, y + 0.8, 1.4, 1.4)));
            }
        fill(p, sheet, toolbarBorderColor());
    });
}

void QXUITheme::drawIBeamCursorWithFrame(QPainter& painter, const QRectF& frame)
{
    proportional(painter, frame, [](QPainter& p) {
        // Traces the left half: a strip from x 14 to 15.2 with curved ends and a short crossbar
        // stub out to x 12.
        QPainterPath beam;
        beam.moveTo(10, 29);
        beam.cubicTo(13, 29, 15, 28, 15.2, 26);
        beam.lineTo(15.2, 6);
        beam.cubicTo(15, 4, 13, 3, 10, 3);
        beam.lineTo(10, 4.5);
        beam.cubicTo(12.5, 4.5, 14, 5.5, 14, 7);
        beam.lineTo(14, 15.3);
        beam.lineTo(12, 15.3);
        beam.lineTo(12, 16.7);
        beam.lineTo(14, 16.7);
        beam.lineTo(14, 25);
        beam.cubicTo(14, 26.5, 12.5, 27.5, 10, 27.5);
        beam.closeSubpath();
        // Maps x to 32 - x, so 15.2 becomes 16.8 and a slit 1.6 wide stays between the halves.
        const QPainterPath right = QTransform().translate(32, 0).scale(-1, 1).map(beam);
        fill(p, beam.united(right), darkGrayColor());
    });
}

void QXUITheme::drawStatusBadgeWithFrame(QPainter& painter, const QRectF& frame)
{
    proportional(painter, frame, [](QPainter& p) {
        stroke(p, circle({ 16, 16 }, 14), toolbarBorderColor(), 0.5);
        QFont font(QStringLiteral("Liberation Sans"));
        font.setPixelSize(20);
        font.setBold(true);
        const QPainterPath letter = textPath(QStringLiteral("S"), font, { 0, 0 });
        const QRectF box = letter.boundingRect();
        // Centres the letter by its drawn bounds instead of font metrics, so it stays in the
        // middle even if another font is substituted. Bounds centred at (7, 7) would be moved by 9
        // both ways.
        fill(p, letter.translated(16 - box.center().x(), 16 - box.center().y()), toolbarBorderColor());
    });
}

void QXUITheme::drawTargetBadgeWithFrame(QPainter& painter, const QRectF& frame)
{
    proportional(painter, frame, [](QPainter& p) {
        fill(p, circle({ 16, 16 }, 4), toolbarFillColor());
        for (double radius : { 14.0, 9.0, 4.0 })
            stroke(p, circle({ 16, 16 }, radius), toolbarBorderColor(), 0.5);
    });
}

void QXUITheme::drawInfoBadgeWithFrame(QPainter& painter, const QRectF& frame)
{
    proportional(painter, frame, [](QPainter& p) {
        stroke(p, circle({ 16, 16 }, 14), toolbarBorderColor(), 0.5);
        fill(p, letterI({ 16, 16 }, 14, false), toolbarBorderColor());
    });
}

void QXUITheme::drawDisclosureButtonWithFrame(QPainter& painter, const QRectF& frame)
{
    ArtworkSpace space(painter, frame);
    const double top = frame.height();
    const QPainterPath triangle = polygon({ { 2, top - 3 }, { 7, top - 3 }, { 4.5, top - 6 } });
    fill(painter, triangle.translated(0.1, -0.6), QColor(255, 255, 255, 128));
    fill(painter, triangle, toolbarFillColor());
    stroke(painter, triangle, toolbarFillColor(), 1);
}

void QXUITheme::drawPlayBadgeWithFrame(QPainter& painter, const QRectF& frame)
{
    ArtworkSpace space(painter, frame);
    const double top = frame.height();
    // Spans x 3 to 13 and 12 units of height, the same area as the pause bars, so swapping the two
    // badges causes no shift.
    fill(painter, polygon({ { 3, top - 2 }, { 3, top - 14 }, { 13, top - 8 } }), toolbarBorderColor());
}

void QXUITheme::drawPauseBadgeWithFrame(QPainter& painter, const QRectF& frame)
{
    ArtworkSpace space(painter, frame);
    const double top = frame.height();
    fill(painter, rectangle(3, top - 14, 4, 12).united(rectangle(9, top - 14, 4, 12)), grayColor());
}

void QXUITheme::drawBackButton(QPainter& painter) { chevron(painter, true, chevronGrey()); }
void QXUITheme::drawForwardButton(QPainter& painter) { chevron(painter, false, chevronGrey()); }
void QXUITheme::drawBackButtonWhite(QPainter& painter) { chevron(painter, true, Qt::white); }
void QXUITheme::drawForwardButtonWhite(QPainter& painter) { chevron(painter, false, Qt::white); }

void QXUITheme::drawFormattingWithNavIconColor(QPainter& painter, const QColor& iconColor)
{
    ArtworkSpace space(painter, symbolBox(15, 15));
    // A pilcrow: a bowl at the upper left joined to two stems that reach down.
    QPainterPath bowl;
    bowl.moveTo(8, 13);
    bowl.lineTo(8, 7);
    bowl.cubicTo(5.5, 7, 4, 8.3, 4, 10);
    bowl.cubicTo(4, 11.7, 5.5, 13, 8, 13);
    QPainterPath mark = bowl.united(rectangle(7.6, 2, 1.2, 11)).united(rectangle(9.8, 2, 1.2, 11)).united(rectangle(7.6, 12, 3.4, 1));
    fill(painter, mark, iconColor);
}

void QXUITheme::drawFileInfoWithNavIconColor(QPainter& painter, const QColor& iconColor)
{
    ArtworkSpace space(painter, symbolBox(15, 15));
    fill(painter, rectangle(3, 2, 1, 11).united(rectangle(5, 7, 7, 1)), iconColor);
    stroke(painter, roundedRectangle(5.5, 9.5, 6, 3, 1), iconColor, 1);
    stroke(painter, roundedRectangle(5.5, 2.5, 6, 3, 1), iconColor, 1);
}

void QXUITheme::drawCommentWithNavIconColor(QPainter& painter, const QColor& iconColor)
{
    ArtworkSpace space(painter, symbolBox(15, 15));
    QPainterPath bubble;
    // Distance from a corner at which its curve starts; the corner itself is the control point of
    // the quadTo. It equals the height of the tail, 4.32 - 2.5.
    const double c = 1.82;
    bubble.moveTo(2.5, 4.32 + c);
    bubble.lineTo(2.5, 12.5 - c);
    bubble.quadTo(2.5, 12.5, 2.5 + c, 12.5);
    bubble.lineTo(12.5 - c, 12.5);
    bubble.quadTo(12.5, 12.5, 12.5, 12.5 - c);
    bubble.lineTo(12.5, 4.32 + c);
    bubble.quadTo(12.5, 4.32, 12.5 - c, 4.32);
    bubble.lineTo(9.3, 4.32);
    bubble.lineTo(7.5, 2.5);
    bubble.lineTo(5.7, 4.32);
    bubble.lineTo(2.5 + c, 4.32);
    bubble.quadTo(2.5, 4.32, 2.5, 4.32 + c);
    bubble.closeSubpath();
    stroke(painter, bubble, iconColor, 1);
}

void QXUITheme::drawTextModeButton10WithNavIconColor(QPainter& painter, const QColor& iconColor)
{
    ArtworkSpace space(painter, symbolBox(17, 15));
    stroke(painter, textModePage(), iconColor, 1);
    stroke(painter, textModeFold(), iconColor, 1);
}

void QXUITheme::drawOutlineModeButton10WithNavIconColor(QPainter& painter, const QColor& iconColor)
{
    ArtworkSpace space(painter, symbolBox(17, 15));
    fill(painter, outlineMarks(0), iconColor);
}

void QXUITheme::drawGridModeButton10WithNavIconColor(QPainter& painter, const QColor& iconColor)
{
    ArtworkSpace space(painter, symbolBox(17, 15));
    stroke(painter, gridSquares(), iconColor, 1);
}

void QXUITheme::drawTextModeButtonWithNavIconColor(QPainter& painter, const QColor& iconColor, const QColor& shadowFillColor)
{
    ArtworkSpace space(painter, symbolBox(17, 15));
    stroke(painter, textModePage(), iconColor, 1);
    stroke(painter, textModeFold(), iconColor, 1);
    // The bars lie one unit under the horizontal lines of the symbol: the top edge, the fold and
    // the bottom edge. They do not overlap the strokes, so the paint order is free.
    fill(painter, rectangle(5, 11, 4, 1).united(rectangle(9, 8, 3, 1)).united(rectangle(4, 1, 9, 1)), shadowFillColor);
}

void QXUITheme::drawOutlineModeButtonWithNavIconColor(QPainter& painter, const QColor& iconColor, const QColor& shadowFillColor)
{
    ArtworkSpace space(painter, symbolBox(17, 15));
    fill(painter, outlineMarks(-1), shadowFillColor);
    fill(painter, outlineMarks(0), iconColor);
}

void QXUITheme::drawGridModeButtonWithNavIconColor(QPainter& painter, const QColor& iconColor, const QColor& shadowFillColor)
{
    ArtworkSpace space(painter, symbolBox(17, 15));
    QPainterPath marks;
    // Bars directly below the squares: the upper squares are inked from y 8 to 12, so their shadow
    // is at 7. The next loop shades the holes, just below the squares' top edges.
    for (double x : { 4.0, 9.0 })
        for (double y : { 7.0, 2.0 })
            marks.addRect(x, y, 4, 1);
    for (double x : { 5.0, 10.0 })
        for (double y : { 10.0, 5.0 })
            marks.addRect(x, y, 2, 1);
    fill(painter, marks, shadowFillColor);
    stroke(painter, gridSquares(), iconColor, 1);
}

void QXUITheme::drawGraphTemplate(QPainter& painter)
{
    ArtworkSpace space(painter, symbolBox(17, 15));
    QPainterPath bars;
    for (int i = 0; i < 5; ++i)
        bars.addRect(1 + 3 * i, 1, 2, 3 + 2 * i);
    fill(painter, bars, Qt::black);
}

void QXUITheme::drawCalendarTemplate(QPainter& painter)
{
    ArtworkSpace space(painter, symbolBox(17, 15));
    stroke(painter, rectangle(1.5, 1.5, 14, 11), Qt::black, 1);
    QPainterPath squares;
    const QList<QPointF> origins { { 6.5, 9.5 }, { 9.5, 9.5 }, { 12.5, 9.5 }, { 3.5, 6.5 }, { 6.5, 6.5 }, { 9.5, 6.5 }, { 12.5, 6.5 }, { 3.5, 3.5 },
        { 6.5, 3.5 }, { 9.5, 3.5 } };
    for (const QPointF& origin : origins)
        squares.addRect(origin.x(), origin.y(), 1, 1);
    fill(painter, squares, Qt::black);
    // Filling and stroking turns each 1-unit square into a 2-unit block, with gaps of 1 because
    // the origins are 3 apart.
    stroke(painter, squares, Qt::black, 1);
}

void QXUITheme::drawAddTemplate(QPainter& painter)
{
    ArtworkSpace space(painter, symbolBox(16, 14));
    fill(painter, rectangle(4, 6, 8, 2).united(rectangle(7, 3, 2, 8)), Qt::black);
}

void QXUITheme::drawAddTemplate10(QPainter& painter)
{
    ArtworkSpace space(painter, symbolBox(16, 14));
    fill(painter, rectangle(7, 2, 2, 10).united(rectangle(3, 6, 10, 2)), templateGrey());
}

void QXUITheme::drawActionTemplate(QPainter& painter)
{
    ArtworkSpace space(painter, symbolBox(20, 14));
    fill(painter, gear({ 7, 7 }, 3.9, 5, 8, 1.8), Qt::black);
    fill(painter, polygon({ { 14.5, 8 }, { 18.5, 8 }, { 16.5, 6 } }), Qt::black);
}

void QXUITheme::drawActionTemplate10(QPainter& painter)
{
    ArtworkSpace space(painter, symbolBox(20, 14));
    fill(painter, gear({ 7, 7 }, 4.6, 6, 8, 2.2), templateGrey());
    QPainterPath chevronLine;
    chevronLine.moveTo(15.5, 7.5);
    chevronLine.lineTo(17.5, 5.5);
    chevronLine.lineTo(19.5, 7.5);
    stroke(painter, chevronLine, templateGrey(), 1);
}

void QXUITheme::drawSearch(QPainter& painter)
{
    ArtworkSpace space(painter, symbolBox(14, 14));
    fill(painter, magnifier({ 3, 4 }, 6, { 8.5, 4.33 }, 3.41, 2), Qt::black);
}

void QXUITheme::drawSearch10(QPainter& painter)
{
    ArtworkSpace space(painter, symbolBox(14, 14));
    fill(painter, magnifier({ 2, 4 }, 7, { 7.5, 4.33 }, 4.83, 2), templateGrey());
}

void QXUITheme::drawSessionsTemplate(QPainter& painter)
{
    ArtworkSpace space(painter, symbolBox(17, 15));
    fill(painter, stopwatch({ 2.5, 1 }, 12), Qt::black);
    QPainterPath stem;
    stem.moveTo(8.5, 12.5);
    stem.lineTo(8.5, 14.5);
    stroke(painter, stem, Qt::black, 1);
}

void QXUITheme::drawDisclosureRight(QPainter& painter)
{
    ArtworkSpace space(painter, symbolBox(13, 13));
    fill(painter, polygon({ { 10.5, 6.5 }, { 3, 2 }, { 3, 11 } }), grayColor());
}

void QXUITheme::drawDisclosureDown(QPainter& painter)
{
    ArtworkSpace space(painter, symbolBox(13, 13));
    // The triangle of drawDisclosureRight turned a quarter clockwise about the box's centre (6.5,
    // 6.5), so it seems to rotate in place when one replaces the other.
    fill(painter, polygon({ { 6.5, 2.5 }, { 2, 10 }, { 11, 10 } }), grayColor());
}

// The two text-file icons, drawn in colour at any size in the 32-point artwork box.

void QXUITheme::drawManuscriptWithFrame(QPainter& painter, const QRectF& frame)
{
    proportional(painter, frame, [](QPainter& p) {
        const QColor edge = QXUIThemeDrawing::rgb(0.62, 0.62, 0.64);
        // The sheet below, offset to the lower right.
        const QPainterPath under = rectangle(8.5, 1.5, 20, 25);
        // Painted from back to front; the sheet on top leaves 4 units of this one showing at the
        // right and 3 at the bottom.
        fill(p, under, QXUIThemeDrawing::rgb(0.90, 0.90, 0.91));
        stroke(p, under, edge, 1);
        // The top sheet with its folded corner.
        const QPainterPath sheet = polygon({ { 4.5, 4.5 }, { 24.5, 4.5 }, { 24.5, 24 }, { 19, 29.5 }, { 4.5, 29.5 } });
        fill(p, sheet, Qt::white);
        stroke(p, sheet, edge, 1);
        fill(p, polygon({ { 19, 29.5 }, { 19, 24 }, { 24.5, 24 } }), QXUIThemeDrawing::rgb(0.84, 0.84, 0.86));
        stroke(p, polygon({ { 19, 29.5 }, { 19, 24 }, { 24.5, 24 } }), edge, 0.75);
        // A title and the lines of text.
        fill(p, rectangle(7.5, 25, 8.5, 1.75), QXUIThemeDrawing::rgb(0.25, 0.25, 0.28));
        // The last line is shorter, like the end of a paragraph; the lines step down by 3 from y
        // 20.5 to 8.5.
        const double lengths[] = { 14, 14, 14, 14, 9 };
        for (int line = 0; line < 5; ++line)
            fill(p, rectangle(7.5, 20.5 - 3 * line, lengths[line], 1), QXUIThemeDrawing::rgb(0.58, 0.58, 0.62));
    });
}

void QXUITheme::drawNotebookWithFrame(QPainter& painter, const QRectF& frame)
{
    proportional(painter, frame, [](QPainter& p) {
        // The leaves showing at the right of the cover.
        const QPainterPath leaves = roundedRectangle(8, 2.5, 20.5, 27, 1.5);
        fill(p, leaves, QXUIThemeDrawing::rgb(0.97, 0.96, 0.92));
        stroke(p, leaves, QXUIThemeDrawing::rgb(0.70, 0.68, 0.62), 0.75);
        // The cover.
        const QPainterPath cover = roundedRectangle(6.5, 2, 20, 28, 2);
        fill(p, cover, QXUIThemeDrawing::rgb(0.16, 0.36, 0.56));
        stroke(p, cover, QXUIThemeDrawing::rgb(0.10, 0.24, 0.40), 1);
        // A label on the cover, with a line for the title.
        const QPainterPath label = roundedRectangle(11.5, 17, 12, 7, 1);
        fill(p, label, QXUIThemeDrawing::rgb(0.98, 0.96, 0.88));
        fill(p, rectangle(13.5, 20, 8, 1), QXUIThemeDrawing::rgb(0.45, 0.45, 0.48));
        // The spiral: a ring through the cover's left edge every four points.
        for (int ring = 0; ring < 7; ++ring) {
            // Seven rings run from y 4.5 to 27.9; with a height of 1.8 the last ends at 29.7, just
            // inside the cover's top at 30.
            const double y = 4.5 + 3.9 * ring;
            fill(p, oval(5, y, 1.8, 1.8), QXUIThemeDrawing::rgb(0.08, 0.16, 0.28));
            stroke(p, roundedRectangle(3, y + 0.2, 5.5, 1.4, 0.7), QXUIThemeDrawing::rgb(0.55, 0.56, 0.60), 0.9);
        }
    });
}

// Both icons are built on the first call and kept for the program's life; returning a QIcon copies
// just a shared handle. The name must match exactly, case included: "notebook" and any unknown or
// empty name get the manuscript.
QIcon QXUITheme::imageOfTextFileIcon(const QString& name)
{
    static const QIcon manuscript = vectorIcon(QSizeF(32, 32), &QXUITheme::drawManuscriptWithFrame);
    static const QIcon notebook = vectorIcon(QSizeF(32, 32), &QXUITheme::drawNotebookWithFrame);
    return name == QStringLiteral("Notebook") ? notebook : manuscript;
}

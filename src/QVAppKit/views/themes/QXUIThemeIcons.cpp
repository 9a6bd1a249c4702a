// The embossed toolbar symbols, the status bezels and the overlay, and the icons that wrap every drawing.

#include "QVAppKit/views/themes/QXUITheme.h"
#include "QVAppKit/views/themes/QXUIThemeDrawing.h"

#include <QFont>
#include <QFontMetricsF>
#include <QIconEngine>
#include <QPixmap>

#include <cmath>

using namespace QXUIThemeDrawing;

namespace {

// The italic letter i cut out of the inspector disc (radius r about `centre`).
QPainterPath inspectorDisc(QPointF centre, double radius)
{
    // For a radius of 10 the stem is 2.7 wide, runs from 5.5 below the centre to 4 above it and
    // leans 2 to the right. The dot spans 4.4 to 7.6 above the centre, so a gap of 0.4 keeps it
    // apart from the stem.
    const double stemWidth = radius * 0.27, stemHeight = radius * 0.95, slant = radius * 0.2;
    const QPointF bottom = centre + QPointF(-radius * 0.08, -radius * 0.55);
    const QPainterPath stem = polygon({ bottom + QPointF(-stemWidth / 2, 0), bottom + QPointF(stemWidth / 2, 0),
        bottom + QPointF(stemWidth / 2 + slant, stemHeight), bottom + QPointF(-stemWidth / 2 + slant, stemHeight) });
    const QPainterPath dot = circle(centre + QPointF(radius * 0.19, radius * 0.6), radius * 0.16);
    // The letter is a hole, not a second colour: what lies behind the icon shows through, and
    // emboss() shades the letter's edges as well as the rim.
    return circle(centre, radius).subtracted(stem.united(dot));
}

// The window of the view symbols in `box` (y up): title bar, sidebar, two panes.
QList<QPainterPath> windowShapes(const QRectF& box, double titleRadius)
{
    // Positions are cells of a 28 by 27 grid, rounded to whole points from the box's corner so
    // that the edges stay sharp. In a box 22 wide, columns 10 and 11 fall on 8 and 9, which keeps
    // the one-point gap between sidebar and panes.
    auto column = [&](double c) { return box.left() + std::floor(c / 28.0 * box.width() + 0.5); };
    // The y axis points up here, so the box's top() is its lower edge on screen and row 0 is the
    // bottom of the window.
    auto row = [&](double r) { return box.top() + std::floor(r / 27.0 * box.height() + 0.5); };
    QPainterPath title;
    const QRectF bar(column(0), row(23), column(28) - column(0), row(27) - row(23));
    title.moveTo(bar.left(), bar.top());
    // Only the upper two corners are rounded; in this space bar.bottom() is the upper edge of the
    // title bar.
    title.lineTo(bar.left(), bar.bottom() - titleRadius);
    title.quadTo(bar.left(), bar.bottom(), bar.left() + titleRadius, bar.bottom());
    title.lineTo(bar.right() - titleRadius, bar.bottom());
    title.quadTo(bar.right(), bar.bottom(), bar.right(), bar.bottom() - titleRadius);
    title.lineTo(bar.right(), bar.top());
    title.closeSubpath();
    return { title, rectangle(column(0), row(0), column(10) - column(0), row(22) - row(0)),
        rectangle(column(11), row(12), column(28) - column(11), row(22) - row(12)),
        rectangle(column(11), row(0), column(28) - column(11), row(11) - row(0)) };
}

void drawWindow(QPainter& painter, const QRectF& box, double titleRadius, Emboss style, bool dots)
{
    // Each part is embossed on its own, so the gaps between the parts show shadows too.
    for (const QPainterPath& shape : windowShapes(box, titleRadius))
        emboss(painter, shape, style);
    if (!dots)
        return;
    // The same grid and rounding as in windowShapes(); the two must stay alike for the dots to sit
    // inside the title bar, which covers rows 23 to 27.
    auto column = [&](double c) { return box.left() + std::floor(c / 28.0 * box.width() + 0.5); };
    auto row = [&](double r) { return box.top() + std::floor(r / 27.0 * box.height() + 0.5); };
    // Each dot is one grid cell and is painted after the embossing, on top of the title bar. A
    // small box can round a cell away: at width 22, columns 2 and 3 both fall on 2, which would
    // leave the first dot no width.
    for (double c : { 2.0, 4.0, 6.0 })
        fill(painter, oval(column(c), row(24), column(c + 1) - column(c), row(25) - row(24)), Qt::white);
}

void drawRevertIn(QPainter& painter, const QRectF& box)
{
    // The shorter side decides, so the arrow stays round in an oblong box: 30 by 27 gives a radius
    // of 13.5.
    const double radius = std::min(box.width(), box.height()) / 2;
    // The arrowhead's outer corner lies about 1.15 radii from the centre, beyond the ring's 0.92.
    // In the box (1, 2, 30, 27) it therefore reaches x = 0.6, so the artwork needs the margin at
    // the left of its 32-point frame.
    emboss(painter, circularArrow(box.center(), radius * 0.92, radius * 0.38), Emboss::A);
}

// Paints a drawing afresh for every size and scale factor it is asked for.
class VectorIconEngine : public QIconEngine {
public:
    // `size` is the drawing's own box in points. Neither side may be zero, because paint() divides
    // by both.
    VectorIconEngine(QSizeF size, std::function<void(QPainter&, const QRectF&)> draw)
        : m_size(size)
        , m_draw(std::move(draw))
    {
    }
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override
    {
        // Drawings may change the painter's state freely, since it is restored after the call.
        painter->save();
        // The move has to precede the scaling, or the rectangle's position would be scaled as
        // well.
        painter->translate(rect.topLeft());
        // Each axis is stretched on its own, so a rectangle of other proportions distorts the
        // drawing. A 12 by 15 icon in a 24 by 30 rectangle is drawn at twice its size in both
        // directions.
        painter->scale(rect.width() / m_size.width(), rect.height() / m_size.height());
        // Disabled is the one mode that looks different; the other modes and the on and off states
        // share a single appearance.
        if (mode == QIcon::Disabled)
            painter->setOpacity(0.4);
        // The drawing sees its nominal box at the origin whatever the requested size, so its
        // coordinates remain points.
        m_draw(*painter, QRectF(QPointF(0, 0), m_size));
        painter->restore();
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override { return scaledPixmap(size, mode, state, 1.0); }
    // `size` is in device pixels.
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        QPixmap pixmap(size);
        // A new pixmap's contents are undefined, so it has to be cleared before anything
        // translucent is painted on it.
        pixmap.fill(Qt::transparent);
        {
            // The inner scope ends the painter before the pixmap is changed and returned.
            QPainter painter(&pixmap);
            paint(&painter, QRect(QPoint(0, 0), size), mode, state);
        }
        // The ratio is set after painting, because a painter opened on a pixmap with a ratio would
        // apply it on top of paint()'s own scaling. A 24-point icon at scale 2 is painted into 48
        // by 48 pixels at factor 2, then marked so that it shows as 24 points.
        pixmap.setDevicePixelRatio(scale);
        return pixmap;
    }
    // Accepts every requested size, larger ones included, because the drawing has no natural pixel
    // size to be limited to.
    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override { return size; }
    // Offers the nominal box, rounded to whole points, as the one preferred size.
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override { return { m_size.toSize() }; }
    // The copy holds its own copy of the drawing function, including captured colours, so the two
    // engines share nothing.
    QIconEngine* clone() const override { return new VectorIconEngine(m_size, m_draw); }
    QString key() const override { return QStringLiteral("QXVectorIcon"); }

private:
    QSizeF m_size;
    std::function<void(QPainter&, const QRectF&)> m_draw;
};

// A fixed drawing as an icon's drawing function.
std::function<void(QPainter&, const QRectF&)> atOrigin(void (*draw)(QPainter&))
{
    // The frame can be ignored because paint() has already moved and scaled the painter to the
    // drawing's box.
    return [draw](QPainter& painter, const QRectF&) { draw(painter); };
}

std::function<void(QPainter&, const QRectF&)> inFrame(void (*draw)(QPainter&, const QRectF&))
{
    // Here the frame matters: the drawing takes its height, and often its width, from the box that
    // paint() passes in.
    return [draw](QPainter& painter, const QRectF& frame) { draw(painter, frame); };
}

} // namespace

void QXUITheme::drawInspectorWithFrame(QPainter& painter, const QRectF& frame)
{
    ArtworkSpace space(painter, frame);
    // Height minus 16 keeps the centre 16 points below the top edge: y is 16 in a frame 32 high
    // and 24 in one 40 high, so extra height appears below the symbol.
    emboss(painter, inspectorDisc({ 16, frame.height() - 16 }, 9.9), Emboss::A);
}

void QXUITheme::drawInspector24(QPainter& painter)
{
    ArtworkSpace space(painter, QRectF(0, 0, 24, 24));
    emboss(painter, inspectorDisc({ 12, 12 }, 7.8), Emboss::B);
}

void QXUITheme::drawViewWithFrame(QPainter& painter, const QRectF& frame)
{
    ArtworkSpace space(painter, frame);
    // The margins are 2 at the sides and top and 3 at the bottom, where the drop shadow falls. A
    // 32-point frame leaves exactly 28 by 27, one point for each grid cell.
    drawWindow(painter, QRectF(2, 3, frame.width() - 4, frame.height() - 5), 2, Emboss::A, true);
}

void QXUITheme::drawView24(QPainter& painter)
{
    ArtworkSpace space(painter, QRectF(0, 0, 24, 24));
    // Without dots, as this box is too narrow to give each of them a whole cell.
    drawWindow(painter, QRectF(1, 2, 22, 20), 1.5, Emboss::B, false);
}

void QXUITheme::drawAddWithFrame(QPainter& painter, const QRectF& frame)
{
    ArtworkSpace space(painter, frame);
    // The lower edge at height minus 30 puts the upper edge of the 28-point plus 2 points below
    // the frame's top.
    emboss(painter, plus(2, frame.height() - 30, 28, 6), Emboss::A);
}

void QXUITheme::drawAdd24(QPainter& painter)
{
    ArtworkSpace space(painter, QRectF(0, 0, 24, 24));
    emboss(painter, plus(2, 2, 20, 4), Emboss::B);
}

void QXUITheme::drawDeleteWithFrame(QPainter& painter, const QRectF& frame)
{
    ArtworkSpace space(painter, frame);
    // The same band as the horizontal bar of drawAddWithFrame(), whose offset of 11 also puts it
    // at height minus 19. The two symbols line up side by side; change them together.
    emboss(painter, rectangle(2, frame.height() - 19, 28, 6), Emboss::A);
}

void QXUITheme::drawDelete24WithFrame(QPainter& painter, const QRectF& frame)
{
    ArtworkSpace space(painter, frame);
    // In a frame 24 high the bar covers 10 to 14, level with the horizontal bar of drawAdd24().
    emboss(painter, rectangle(2, frame.height() - 14, 20, 4), Emboss::B);
}

void QXUITheme::drawRevert(QPainter& painter)
{
    ArtworkSpace space(painter, QRectF(0, 0, 32, 32));
    drawRevertIn(painter, QRectF(1, 2, 30, 27));
}

void QXUITheme::drawRevert24(QPainter& painter)
{
    ArtworkSpace space(painter, QRectF(0, 0, 24, 24));
    drawRevertIn(painter, QRectF(1, 3, 21, 19));
}

void QXUITheme::drawGoals24(QPainter& painter)
{
    ArtworkSpace space(painter, QRectF(0, 0, 24, 24));
    // Ring and disc are embossed separately so that each has its own shadows. The ring is 3.5
    // wide, and the gap of 3.5 between them leaves room for the shadow offset of 1.1.
    emboss(painter, circle({ 12, 12 }, 11).subtracted(circle({ 12, 12 }, 7.5)), Emboss::B);
    emboss(painter, circle({ 12, 12 }, 4), Emboss::B);
}

void QXUITheme::drawToolbarStatusViewWithFrame(QPainter& painter, const QRectF& frame, bool disabled)
{
    // Painter coordinates: an angle of 90 puts the start colour at the bottom edge.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-point inset keeps the whole border inside the frame and centres it on a pixel row
    // at scale 1. A 60 by 22 frame gives a bezel of 59 by 21.
    const QRectF bezel = frame.adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(bezel, 4, 4);
    // The gradient fills a plain rectangle; the clip gives it the rounded corners.
    painter.setClipPath(shape);
    (disabled ? statusBarGradientDisabled() : statusBarGradient()).drawInRect(painter, bezel, 90);
    // The border straddles the outline, so with the clip still on its outer half would be cut
    // away.
    painter.setClipping(false);
    painter.strokePath(shape, QPen(toolbarBorderColor(), 0.5));
    painter.restore();
}

void QXUITheme::drawToolbarStatusView10WithFrame(QPainter& painter, const QRectF& frame, bool disabled)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Leaves a point free above, below and at the right. The shadow, moved down by 0.6, uses the
    // lower margin and still ends 0.4 inside the frame.
    const QRectF bezel(frame.left(), frame.top() + 1, frame.width() - 1, frame.height() - 2);
    QPainterPath shape;
    shape.addRoundedRect(bezel, 4, 4);
    // The shadow follows the bezel's outline, 0.6 below it.
    painter.fillPath(shape.translated(0.1, 0.6), QColor::fromRgbF(0.7f, 0.7f, 0.7f, 0.75f));
    // Set only after the shadow is painted, because the shadow lies partly outside the bezel and
    // would be clipped off.
    painter.setClipPath(shape);
    (disabled ? statusBarGradientDisabled() : statusBarGradient10()).drawInRect(painter, bezel, 90);
    painter.restore();
}

void QXUITheme::drawToolbarStatusViewDisabled10WithFrame(QPainter& painter, const QRectF& frame)
{
    // Zero for ordinary widths: 60 gives 0.12, rounded down to 0, and the inset becomes 1 only
    // from a width of 479. The right edge stays half a point inside the frame either way, as the
    // inset is also taken off the width.
    const double inset = std::floor((frame.width() - 0.5) * 0.00209);
    // Rounded to a whole number so that both horizontal edges fall on half points: height 22 gives
    // 21, and the outline then runs from 0.5 to 21.5.
    const double height = std::floor((frame.height() - 0.5) * 0.97959 + 0.5);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // Measured from the frame's bottom edge, as the artwork is.
    shape.addRoundedRect(QRectF(frame.left() + inset + 0.5, frame.bottom() - 0.5 - height, frame.width() - 1 - inset, height), 4, 4);
    // Outline only, with no gradient, so the background shows through the disabled bezel.
    painter.strokePath(shape, QPen(QColor::fromRgbF(0.827f, 0.827f, 0.827f), 1));
    painter.restore();
}

void QXUITheme::drawOverlayViewWithFrame(QPainter& painter, const QRectF& frame, const QString& stringValue)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(frame, 8, 8);
    painter.fillPath(shape, QColor::fromRgbF(0, 0, 0, 0.6f));
    // A null string leaves the plain panel.
    if (!stringValue.isNull()) {
        QFont font(QStringLiteral("Helvetica"));
        font.setPointSizeF(20);
        // Measured with the same flags and width as the drawing below, so that both break the
        // lines at the same places.
        const QRectF measured = QFontMetricsF(font).boundingRect(frame, Qt::AlignHCenter | Qt::TextWordWrap, stringValue);
        // Centred by hand, then raised by one point: text 24 high in a frame 44 high starts at 9.
        // The full frame width is kept because the drawing flag does the horizontal centring.
        const QRectF text(frame.left(), frame.top() + (frame.height() - measured.height()) / 2 - 1, frame.width(), measured.height());
        // Text taller than the frame gets a negative offset and would spill out above and below;
        // the clip cuts it at the frame.
        painter.setClipRect(frame);
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(text, Qt::AlignHCenter | Qt::TextWordWrap, stringValue);
    }
    painter.restore();
}

QIcon QXUITheme::vectorIcon(const QSizeF& size, std::function<void(QPainter&, const QRectF&)> draw)
{
    // The icon takes ownership of the engine and deletes it.
    return QIcon(new VectorIconEngine(size, std::move(draw)));
}

// Only the frame's size is used; its position is dropped, since the icon draws in a box at the
// origin. The drawings have to be static members, because inFrame() takes plain function pointers.
#define QX_FRAME_IMAGE(name, drawing)                                  \
    QIcon QXUITheme::name(const QRectF& frame)                         \
    {                                                                  \
        return vectorIcon(frame.size(), inFrame(&QXUITheme::drawing)); \
    }
// These build a new icon on every call, since the result depends on the argument, and so do the
// colour macros below, whose lambdas copy the colours because the icon outlives the call. Only the
// macro for functions without arguments keeps its icon in a static, which is why those functions
// can return a reference.
QX_FRAME_IMAGE(imageOfInspectorWithFrame, drawInspectorWithFrame)
QX_FRAME_IMAGE(imageOfAddWithFrame, drawAddWithFrame)
QX_FRAME_IMAGE(imageOfSessionsIconWithFrame, drawSessionsIconWithFrame)
QX_FRAME_IMAGE(imageOfFileBadgeWithFrame, drawFileBadgeWithFrame)
QX_FRAME_IMAGE(imageOfTimerBadgeWithFrame, drawTimerBadgeWithFrame)
QX_FRAME_IMAGE(imageOfCalendarBadgeWithFrame, drawCalendarBadgeWithFrame)
#undef QX_FRAME_IMAGE

#define QX_COLOUR_IMAGE(name, drawing, width, height)                                                                             \
    QIcon QXUITheme::name(const QColor& iconColor)                                                                                \
    {                                                                                                                             \
        return vectorIcon(QSizeF(width, height), [iconColor](QPainter& painter, const QRectF&) { drawing(painter, iconColor); }); \
    }
QX_COLOUR_IMAGE(imageOfFormattingWithNavIconColor, drawFormattingWithNavIconColor, 15, 15)
QX_COLOUR_IMAGE(imageOfFileInfoWithNavIconColor, drawFileInfoWithNavIconColor, 15, 15)
QX_COLOUR_IMAGE(imageOfCommentWithNavIconColor, drawCommentWithNavIconColor, 15, 15)
QX_COLOUR_IMAGE(imageOfTextModeButton10WithNavIconColor, drawTextModeButton10WithNavIconColor, 17, 15)
QX_COLOUR_IMAGE(imageOfOutlineModeButton10WithNavIconColor, drawOutlineModeButton10WithNavIconColor, 17, 15)
QX_COLOUR_IMAGE(imageOfGridModeButton10WithNavIconColor, drawGridModeButton10WithNavIconColor, 17, 15)
#undef QX_COLOUR_IMAGE

#define QX_SHADOWED_IMAGE(name, drawing)                                                                                                                     \
    QIcon QXUITheme::name(const QColor& iconColor, const QColor& shadowFillColor)                                                                            \
    {                                                                                                                                                        \
        return vectorIcon(QSizeF(17, 15), [iconColor, shadowFillColor](QPainter& painter, const QRectF&) { drawing(painter, iconColor, shadowFillColor); }); \
    }
QX_SHADOWED_IMAGE(imageOfTextModeButtonWithNavIconColor, drawTextModeButtonWithNavIconColor)
QX_SHADOWED_IMAGE(imageOfOutlineModeButtonWithNavIconColor, drawOutlineModeButtonWithNavIconColor)
QX_SHADOWED_IMAGE(imageOfGridModeButtonWithNavIconColor, drawGridModeButtonWithNavIconColor)
#undef QX_SHADOWED_IMAGE

#define QX_CACHED_IMAGE(name, drawing, width, height)                                                \
    const QIcon& QXUITheme::name()                                                                   \
    {                                                                                                \
        static const QIcon image = vectorIcon(QSizeF(width, height), atOrigin(&QXUITheme::drawing)); \
        return image;                                                                                \
    }
QX_CACHED_IMAGE(imageOfAdd24, drawAdd24, 24, 24)
QX_CACHED_IMAGE(imageOfGoals24, drawGoals24, 24, 24)
QX_CACHED_IMAGE(imageOfBackButton, drawBackButton, 12, 15)
QX_CACHED_IMAGE(imageOfForwardButton, drawForwardButton, 12, 15)
QX_CACHED_IMAGE(imageOfBackButtonWhite, drawBackButtonWhite, 12, 15)
QX_CACHED_IMAGE(imageOfForwardButtonWhite, drawForwardButtonWhite, 12, 15)
QX_CACHED_IMAGE(imageOfGraphTemplate, drawGraphTemplate, 17, 15)
QX_CACHED_IMAGE(imageOfCalendarTemplate, drawCalendarTemplate, 17, 15)
QX_CACHED_IMAGE(imageOfSessionsTemplate, drawSessionsTemplate, 17, 15)
QX_CACHED_IMAGE(imageOfAddTemplate, drawAddTemplate, 16, 14)
QX_CACHED_IMAGE(imageOfAddTemplate10, drawAddTemplate10, 16, 14)
QX_CACHED_IMAGE(imageOfActionTemplate, drawActionTemplate, 20, 14)
QX_CACHED_IMAGE(imageOfActionTemplate10, drawActionTemplate10, 20, 14)
QX_CACHED_IMAGE(imageOfDisclosureRight, drawDisclosureRight, 13, 13)
QX_CACHED_IMAGE(imageOfDisclosureDown, drawDisclosureDown, 13, 13)
QX_CACHED_IMAGE(imageOfSearch, drawSearch, 14, 14)
QX_CACHED_IMAGE(imageOfSearch10, drawSearch10, 14, 14)
#undef QX_CACHED_IMAGE

const QList<QXUITheme::CatalogueEntry>& QXUITheme::iconCatalogue()
{
    using Entry = CatalogueEntry;
    // The entries keep copies of these two colours, as the list outlives this call.
    const QColor nav = navButtonColor9();
    const QColor shadow(255, 255, 255, 200);
    // The four helpers match the drawing signatures: painter only, painter and frame, one colour,
    // and two colours. Each turns a drawing into an entry with the common signature.
    auto fixed = [](const char* name, double width, double height, void (*draw)(QPainter&)) {
        return Entry { QString::fromLatin1(name), QSizeF(width, height), atOrigin(draw) };
    };
    auto framed = [](const char* name, double width, double height, void (*draw)(QPainter&, const QRectF&)) {
        return Entry { QString::fromLatin1(name), QSizeF(width, height), inFrame(draw) };
    };
    auto coloured = [nav](const char* name, double width, double height, void (*draw)(QPainter&, const QColor&)) {
        return Entry { QString::fromLatin1(name), QSizeF(width, height), [draw, nav](QPainter& p, const QRectF&) { draw(p, nav); } };
    };
    // Takes no size because the three drawings with a shadow colour share the box of 17 by 15.
    auto shadowed = [nav, shadow](const char* name, void (*draw)(QPainter&, const QColor&, const QColor&)) {
        return Entry { QString::fromLatin1(name), QSizeF(17, 15), [draw, nav, shadow](QPainter& p, const QRectF&) { draw(p, nav, shadow); } };
    };
    // Built on the first call and then shared. The boxes repeat those of the image macros above,
    // such as 12 by 15 for the chevrons, and have to change with them, or the gallery would show a
    // drawing in another box than its icon. Bezels that take a flag, and the overlay with its
    // sample text, need lambdas of their own because their signatures fit none of the helpers.
    static const QList<Entry> catalogue {
        framed("Inspector", 32, 32, &drawInspectorWithFrame),
        fixed("Inspector24", 24, 24, &drawInspector24),
        framed("View", 32, 32, &drawViewWithFrame),
        fixed("View24", 24, 24, &drawView24),
        framed("Add", 32, 32, &drawAddWithFrame),
        fixed("Add24", 24, 24, &drawAdd24),
        framed("Delete", 32, 32, &drawDeleteWithFrame),
        framed("Delete24", 24, 24, &drawDelete24WithFrame),
        fixed("Revert", 32, 32, &drawRevert),
        fixed("Revert24", 24, 24, &drawRevert24),
        fixed("Goals24", 24, 24, &drawGoals24),
        fixed("Inspector10", 13, 13, &drawInspector10),
        fixed("View10", 29, 13, &drawView10),
        fixed("Add10", 13, 13, &drawAdd10),
        fixed("Delete10", 13, 13, &drawDelete10),
        fixed("Revert10", 13, 13, &drawRevert10),
        fixed("FollowLink10", 13, 13, &drawFollowLink10),
        fixed("Goals10", 13, 13, &drawGoals10),
        framed("SessionsIcon", 13, 13, &drawSessionsIconWithFrame),
        framed("TimerBadge", 16, 16, &drawTimerBadgeWithFrame),
        framed("FileBadge", 16, 16, &drawFileBadgeWithFrame),
        framed("CalendarBadge", 16, 16, &drawCalendarBadgeWithFrame),
        framed("IBeamCursor", 16, 16, &drawIBeamCursorWithFrame),
        framed("StatusBadge", 16, 16, &drawStatusBadgeWithFrame),
        framed("TargetBadge", 16, 16, &drawTargetBadgeWithFrame),
        framed("InfoBadge", 16, 16, &drawInfoBadgeWithFrame),
        framed("DisclosureButton", 9, 9, &drawDisclosureButtonWithFrame),
        framed("PlayBadge", 16, 16, &drawPlayBadgeWithFrame),
        framed("PauseBadge", 16, 16, &drawPauseBadgeWithFrame),
        framed("Manuscript", 32, 32, &drawManuscriptWithFrame),
        framed("Notebook", 32, 32, &drawNotebookWithFrame),
        fixed("BackButton", 12, 15, &drawBackButton),
        fixed("ForwardButton", 12, 15, &drawForwardButton),
        fixed("BackButtonWhite", 12, 15, &drawBackButtonWhite),
        fixed("ForwardButtonWhite", 12, 15, &drawForwardButtonWhite),
        coloured("Formatting", 15, 15, &drawFormattingWithNavIconColor),
        coloured("FileInfo", 15, 15, &drawFileInfoWithNavIconColor),
        coloured("Comment", 15, 15, &drawCommentWithNavIconColor),
        coloured("TextModeButton10", 17, 15, &drawTextModeButton10WithNavIconColor),
        coloured("OutlineModeButton10", 17, 15, &drawOutlineModeButton10WithNavIconColor),
        coloured("GridModeButton10", 17, 15, &drawGridModeButton10WithNavIconColor),
        shadowed("TextModeButton", &drawTextModeButtonWithNavIconColor),
        shadowed("OutlineModeButton", &drawOutlineModeButtonWithNavIconColor),
        shadowed("GridModeButton", &drawGridModeButtonWithNavIconColor),
        fixed("GraphTemplate", 17, 15, &drawGraphTemplate),
        fixed("CalendarTemplate", 17, 15, &drawCalendarTemplate),
        fixed("AddTemplate", 16, 14, &drawAddTemplate),
        fixed("AddTemplate10", 16, 14, &drawAddTemplate10),
        fixed("ActionTemplate", 20, 14, &drawActionTemplate),
        fixed("ActionTemplate10", 20, 14, &drawActionTemplate10),
        fixed("Search", 14, 14, &drawSearch),
        fixed("Search10", 14, 14, &drawSearch10),
        fixed("SessionsTemplate", 17, 15, &drawSessionsTemplate),
        fixed("DisclosureRight", 13, 13, &drawDisclosureRight),
        fixed("DisclosureDown", 13, 13, &drawDisclosureDown),
        Entry { QStringLiteral("ToolbarStatusView"), QSizeF(60, 22), [](QPainter& p, const QRectF& f) { drawToolbarStatusViewWithFrame(p, f, false); } },
        Entry { QStringLiteral("ToolbarStatusViewDisabled"), QSizeF(60, 22), [](QPainter& p, const QRectF& f) { drawToolbarStatusViewWithFrame(p, f, true); } },
        Entry { QStringLiteral("ToolbarStatusView10"), QSizeF(60, 22), [](QPainter& p, const QRectF& f) { drawToolbarStatusView10WithFrame(p, f, false); } },
        framed("ToolbarStatusViewDisabled10", 60, 22, &drawToolbarStatusViewDisabled10WithFrame),
        Entry { QStringLiteral("OverlayView"), QSizeF(120, 44), [](QPainter& p, const QRectF& f) { drawOverlayViewWithFrame(p, f, QStringLiteral("150%")); } },
    };
    return catalogue;
}

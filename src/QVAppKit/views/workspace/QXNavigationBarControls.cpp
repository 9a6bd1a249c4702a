/*
 * Paints the navigation bar's buttons and pop-ups by hand, along with the vector artwork they
 * show. The setters store an image, colour or flag and ask for a repaint, and the paint handlers
 * read that state together with Qt's own checked, pressed and enabled flags. A pop-up measures,
 * cuts and draws its title in one shared font, so the width it reports to the bar agrees with what
 * it later paints.
 */
#include "QVAppKit/views/workspace/QXNavigationBarControls.h"

#include "QVAppKit/views/themes/QXUITheme.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionToolButton>

#include <cmath>

namespace {

// Room around a pop-up's image and title: 8 points before, 20 after (the separator dots sit there).
constexpr double PopUpLeading = 8;
constexpr double PopUpTrailing = 20;
constexpr double PopUpImageSide = 16;

// Artwork designed with y up in a box of the given height, painted into a y-down painter.
QPainterPath flipped(const QList<QPointF>& points, double height)
{
    QPainterPath path;
    for (qsizetype index = 0; index < points.size(); ++index) {
        // Turns y upside down within the box: in a height of 15, a point at y 13 lands at 2.
        const QPointF point(points[index].x(), height - points[index].y());
        if (index == 0)
            path.moveTo(point);
        else
            path.lineTo(point);
    }
    path.closeSubpath();
    return path;
}

QIcon chevron(const QColor& color, bool back)
{
    // The colour is captured by value, so the drawing function doesn't depend on the caller's
    // reference.
    return QXUITheme::vectorIcon(QSizeF(12, 15), [color, back](QPainter& painter, const QRectF&) {
        QList<QPointF> points { { 3, 7.5 }, { 7.36, 13 }, { 9, 13 }, { 4.64, 7.5 }, { 9, 2 }, { 7.36, 2 } };
        if (!back) {
            // Mirrors the outline across the 12-point width: the tip at x 3 moves to 9, and the
            // arms' ends at 9 move to 3.
            for (QPointF& point : points)
                point.setX(12 - point.x());
        }
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(flipped(points, 15), color);
    });
}

} // namespace

namespace QXNavigationBarImages {

QIcon imageOfBackButtonWithColor(const QColor& color) { return chevron(color, true); }

QIcon imageOfForwardButtonWithColor(const QColor& color) { return chevron(color, false); }

QIcon imageOfSeparatorWithColor(const QColor& color)
{
    // A corner at y 8 gives a top edge of 15 - 8 - 2 = 5, and one at 3 gives 10, so the dots sit
    // one above the other.
    return QXUITheme::vectorIcon(QSizeF(7, 15), [color](QPainter& painter, const QRectF&) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(color);
        // Ovals of 2 x 2 whose lower-left corners are (2.5, 8) and (2.5, 3), y up.
        for (const double y : { 8.0, 3.0 })
            painter.drawEllipse(QRectF(2.5, 15 - y - 2, 2, 2));
    });
}

QFont titleFont()
{
    QFont font = QApplication::font();
    font.setPointSizeF(11);
    return font;
}

} // namespace QXNavigationBarImages

// Buttons ---------------------------------------------------------------------------------------------------

QXNavigationBarButton::QXNavigationBarButton(QWidget* parent)
    : QToolButton(parent)
{
    setAutoRaise(true);
    // A click leaves the keyboard focus where it was, so the user can go on typing in the content.
    setFocusPolicy(Qt::NoFocus);
}

void QXNavigationBarButton::setImage(const QIcon& image)
{
    setIcon(image);
    update();
}

void QXNavigationBarButton::setAlternateImage(const QIcon& image)
{
    m_alternateImage = image;
    // Qt knows nothing of this image, so the repaint has to be asked for here.
    update();
}

void QXNavigationBarButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // A checked button without an alternate image keeps showing its ordinary one.
    const QIcon& shown = isChecked() && !m_alternateImage.isNull() ? m_alternateImage : icon();
    // Centres the image in whole pixels: 17 x 15 in a button of 24 x 23 starts at (3, 4).
    const QRect target(QPoint((width() - m_imageSize.width()) / 2, (height() - m_imageSize.height()) / 2), m_imageSize);
    painter.setOpacity(isEnabled() ? 1.0 : 0.35);
    shown.paint(&painter, target);
    if (isDown()) {
        // Full opacity again, so that the black is laid on with its own alpha alone, 0.45 * 255
        // cut to 114.
        painter.setOpacity(1.0);
        painter.setCompositionMode(QPainter::CompositionMode_SourceAtop);
        painter.fillRect(target, QColor(0, 0, 0, int(0.45 * 255)));
    }
    // The menu of back and forward opens on a long press; its arrow is not drawn.
}

// Pop-ups ---------------------------------------------------------------------------------------------------

QXNavigationPopUp::QXNavigationPopUp(QWidget* parent)
    : QToolButton(parent)
{
    setAutoRaise(true);
    setFocusPolicy(Qt::NoFocus);
    // Pressing opens the menu at once; the pop-up has no click action of its own.
    setPopupMode(QToolButton::InstantPopup);
    setFont(QXNavigationBarImages::titleFont());
}

void QXNavigationPopUp::setTitle(const QString& title)
{
    setText(title);
    update();
}

void QXNavigationPopUp::setTitleColor(const QColor& color)
{
    m_titleColor = color;
    update();
}

void QXNavigationPopUp::setArrowsImage(const QIcon& image)
{
    m_arrowsImage = image;
    update();
}

void QXNavigationPopUp::setShowsArrows(bool show)
{
    m_showsArrows = show;
    update();
}

double QXNavigationPopUp::contentWidth() const
{
    // Leaves out the room before and after, which the bar's `naturalWidth` adds as 28.
    const double image = icon().isNull() ? 0 : PopUpImageSide;
    return QFontMetricsF(QXNavigationBarImages::titleFont()).horizontalAdvance(text()) + image;
}

QRectF QXNavigationPopUp::titleRect() const
{
    const double image = icon().isNull() ? 0 : PopUpImageSide;
    // With an image, a pop-up 100 wide has its title start at 24 and run for 100 - 8 - 20 - 16 =
    // 56. A pop-up narrower than its margins gets a width of 0, not a negative one.
    return QRectF(PopUpLeading + image, 0, std::max(0.0, width() - PopUpLeading - PopUpTrailing - image), height());
}

QString QXNavigationPopUp::shownTitle() const
{
    return QFontMetricsF(QXNavigationBarImages::titleFont()).elidedText(text(), Qt::ElideRight, titleRect().width());
}

void QXNavigationPopUp::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (isDown()) {
        QColor pressed = m_titleColor;
        pressed.setAlphaF(0.12);
        painter.fillRect(rect(), pressed);
    }
    // Drawn from x 6 to 22, two points left of the leading room, which leaves a gap of two before
    // the title at 24.
    if (!icon().isNull())
        icon().paint(&painter, QRect(int(PopUpLeading) - 2, (height() - int(PopUpImageSide)) / 2, int(PopUpImageSide), int(PopUpImageSide)));
    painter.setFont(QXNavigationBarImages::titleFont());
    painter.setPen(m_titleColor);
    painter.drawText(titleRect(), Qt::AlignLeft | Qt::AlignVCenter, shownTitle());
    // The dots start 16 points before the right edge, inside the trailing room that the title
    // never enters.
    if (m_showsArrows && !m_arrowsImage.isNull())
        m_arrowsImage.paint(&painter, QRect(width() - int(PopUpTrailing) + 4, (height() - 15) / 2, 7, 15));
}

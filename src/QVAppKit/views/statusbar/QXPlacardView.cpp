/*
 * Measures, draws and handles the mouse for a short status bar label and for a variant that shows
 * a progress bar. The setters here store a value and ask for a repaint, not for a new size.
 * Painting runs through drawPlacard, which works out the title and arrow rectangles afresh from
 * the current bounds. The pointer events meet in one hover flag that the painting reads. The
 * progress variant uses the title rectangle to place its bar and draws it over the finished
 * placard.
 */
#include "QVAppKit/views/statusbar/QXPlacardView.h"

#include "QVAppKit/views/themes/QXThemeRegistry.h"
#include "QVAppKit/views/themes/QXUITheme.h"
#include "platform/ui/views/NamedColors.h"

#include <QApplication>
#include <QEnterEvent>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include <cmath>

QXPlacardView::QXPlacardView(QWidget* parent)
    : QXThemedBackgroundView(parent)
{
    setBorderColor(QXThemeRegistry::currentTheme().statusBorderColor());
    setBorderMask(0);
    setBackgroundColor(Qt::transparent);
    // Set before the resize below, because sizeHint measures with the widget's own font.
    setFont(titleFont());
    setAttribute(Qt::WA_Hover);
    resize(sizeHint());
}

QFont QXPlacardView::titleFont()
{
    QFont font = QApplication::font();
    font.setPointSizeF(11);
    return font;
}

// The width stays as it is, so a title too long for it is elided until the owner calls sizeToFit
// or a layout gives more room.
void QXPlacardView::setTitle(const QString& title)
{
    if (title == m_title)
        return;
    m_title = title;
    update();
}

void QXPlacardView::setTitleColor(const QColor& color)
{
    m_titleColor = color;
    update();
}

void QXPlacardView::setTitleAlignment(Qt::Alignment alignment)
{
    m_titleAlignment = alignment;
    update();
}

void QXPlacardView::setDrawsBorder(bool draws)
{
    m_drawsBorder = draws;
    update();
}

void QXPlacardView::setShouldDrawArrows(bool draws)
{
    m_shouldDrawArrows = draws;
    update();
}

QColor QXPlacardView::effectiveTitleColor() const
{
    if (m_titleColor.isValid())
        return m_titleColor;
    if (m_titleAlignment & Qt::AlignHCenter)
        return qv::isDarkAppearance() ? QColor(255, 255, 255, 217) : QColor(0, 0, 0, 217); // the control text colour
    return palette().color(QPalette::WindowText);
}

QSizeF QXPlacardView::sizeForText(const QString& text) const
{
    const QFontMetricsF metrics(font());
    QSizeF size(metrics.horizontalAdvance(text), metrics.height());
    if (m_shouldDrawArrows)
        size.rwidth() += QXUITheme::placardArrowsSize().width() + 3;
    return size;
}

void QXPlacardView::sizeToFit()
{
    const double textWidth = m_title.isEmpty() ? 15 : sizeForText(m_title).width();
    // The inner rounding gives the text whole pixels, the outer one covers a fractional padding: a
    // text of 40.3 takes 41, and with 16 of padding the width is 57. sizeHint uses the same sum,
    // so change both together.
    const int width = int(std::ceil(std::ceil(textWidth) + m_padding));
    if (width != this->width())
        resize(width, height());
}

int QXPlacardView::titleHeight()
{
    return int(std::ceil(QFontMetricsF(titleFont()).height()));
}

QSize QXPlacardView::sizeHint() const
{
    const double textWidth = m_title.isEmpty() ? 15 : sizeForText(m_title).width();
    return { int(std::ceil(std::ceil(textWidth) + m_padding)), int(std::ceil(QFontMetricsF(font()).height())) + 2 * VerticalMargin };
}

QRectF QXPlacardView::titleRectForBounds(const QRectF& bounds) const
{
    QRectF rect = bounds.adjusted(m_padding / 2, 0, -m_padding / 2, 0);
    if (m_menu)
        rect.setRight(rect.right() - QXUITheme::placardArrowsSize().width());
    return rect;
}

QRectF QXPlacardView::arrowRectForBounds(const QRectF& bounds) const
{
    if (!m_shouldDrawArrows)
        return QRectF();
    const QSizeF size = QXUITheme::placardArrowsSize();
    return QRectF(bounds.right() - m_padding / 2 - size.width(), (bounds.height() - size.height()) / 2, size.width(), size.height());
}

void QXPlacardView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    drawPlacard(painter, event->rect());
}

void QXPlacardView::drawPlacard(QPainter& painter, const QRect& dirty)
{
    drawBackground(painter, dirty);
    // Kept so that the progress variant, which asks darkMode() after this call, picks its colours
    // by the same theme.
    m_darkMode = QXThemeRegistry::currentTheme().darkMode();
    const QRectF bounds = rect();
    if (!m_title.isEmpty()) {
        QRectF titleRect = titleRectForBounds(bounds);
        const double height = QFontMetricsF(font()).height();
        // Centres one line of text: with 20 of height and a line of 14 the rectangle moves down by
        // 3. The move has to come before the height is cut, as it uses the old one.
        titleRect.translate(0, (titleRect.height() - height) / 2);
        titleRect.setHeight(height);
        painter.setFont(font());
        painter.setPen(effectiveTitleColor());
        const QString shown = QFontMetricsF(font()).elidedText(m_title, Qt::ElideRight, titleRect.width());
        const Qt::Alignment alignment = (m_titleAlignment & Qt::AlignHCenter) ? Qt::AlignHCenter : Qt::AlignLeft;
        painter.drawText(titleRect, int(alignment | Qt::AlignTop | Qt::TextSingleLine), shown);
        if (m_mouseOver && m_shouldDrawArrows && m_target)
            QXUITheme::drawPlacardArrows(painter, arrowRectForBounds(bounds), m_darkMode);
    }
    if (m_drawsBorder) {
        // Half a point: half a pixel's ink at 1x, one crisp device pixel at 2x.
        painter.save();
        // Lets a strip half a point wide come out as partial ink; the restore matters because the
        // progress variant goes on drawing with this painter.
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillRect(QRectF(bounds.right() - 0.5, 0, 0.5, bounds.height()), QXThemeRegistry::currentTheme().statusBorderColor());
        painter.restore();
    }
}

void QXPlacardView::mousePressEvent(QMouseEvent* event)
{
    // Shift is masked out, so Shift+Alt still counts as Alt alone, while Ctrl+Alt runs the action.
    const Qt::KeyboardModifiers chord = event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (event->button() != Qt::LeftButton || chord == Qt::AltModifier || !m_action) {
        // Alt alone: the press belongs to the bar.
        event->ignore();
        return;
    }
    event->accept();
    m_action(*this);
}

void QXPlacardView::setMouseOver(bool over)
{
    if (over == m_mouseOver)
        return;
    m_mouseOver = over;
    update();
}

void QXPlacardView::enterEvent(QEnterEvent* event)
{
    QXThemedBackgroundView::enterEvent(event);
    if (isActiveWindow())
        setMouseOver(true);
}

void QXPlacardView::leaveEvent(QEvent* event)
{
    QXThemedBackgroundView::leaveEvent(event);
    setMouseOver(false);
}

QXProgressPlacardView::QXProgressPlacardView(QWidget* parent)
    : QXPlacardView(parent)
{
}

void QXProgressPlacardView::setProgress(double progress)
{
    m_progress = progress;
    update();
}

// With bounds of 100 by 20, a padding of 16, the default insets and no menu, the bar starts as 8
// to 92 by 3 to 16, shrinks by half a point and ends as 18.5 to 81.5 by 6.5 to 12.5.
QRectF QXProgressPlacardView::barRect() const
{
    const QRectF title = titleRectForBounds(rect());
    // Whole points first, then the half-point inset that puts the outline on pixel centres.
    QRectF bar(std::floor(title.x()), std::floor((height() - 13) / 2.0), 0, 13);
    bar.setRight(std::ceil(title.right()));
    bar.adjust(0.5, 0.5, -0.5, -0.5);
    return bar.adjusted(m_insets.left(), m_insets.top(), -m_insets.right(), -m_insets.bottom());
}

// Stays one point inside the outline: a bar of 63 by 6 leaves 61 by 4, and a progress of 0.5 fills
// 30.5 of that from the left.
QRectF QXProgressPlacardView::fillRect() const
{
    QRectF fill = barRect().adjusted(1, 1, -1, -1);
    fill.setWidth(fill.width() * m_progress);
    return fill;
}

void QXProgressPlacardView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    // Comes first, since it paints the background, which would otherwise cover the bar.
    drawPlacard(painter, event->rect());
    const bool dark = darkMode();
    painter.setPen(QPen(dark ? QColor(255, 255, 255, 217) : QColor::fromRgbF(0.4f, 0.4f, 0.427f), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(barRect());
    painter.fillRect(fillRect(), dark ? QColor(255, 255, 255, 217) : QColor::fromRgbF(0.639f, 0.639f, 0.682f));
    if (menu() && mouseOver())
        QXUITheme::drawPlacardArrows(painter, arrowRectForBounds(rect()), false);
}

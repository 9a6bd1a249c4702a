/*
 * Paints a bar's background in layers: the fill, then the border, then the placeholder text.
 * Painting goes through drawBackground, which subclasses can also call before drawing their own
 * content. The fill is clipped to the rounded corners when there are any, and the text depends on
 * whether the view has child widgets, so changes to the children schedule a repaint.
 */
#include "QVAppKit/views/themes/views/QXThemedBackgroundView.h"

#include "QVAppKit/views/themes/QXThemeRegistry.h"

#include <QChildEvent>
#include <QFontMetricsF>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

// Mask 5 draws top and bottom. For bounds 100 wide and 20 high at the origin, the bottom strip
// starts at y 19, because QRectF::bottom is top plus height. Adjacent strips overlap in the corner
// pixel.
void QXDrawBorder(QPainter& painter, unsigned mask, const QRectF& bounds, const QColor& color)
{
    if (mask & QXBorderTop)
        painter.fillRect(QRectF(bounds.left(), bounds.top(), bounds.width(), 1), color);
    if (mask & QXBorderLeft)
        painter.fillRect(QRectF(bounds.left(), bounds.top(), 1, bounds.height()), color);
    if (mask & QXBorderBottom)
        painter.fillRect(QRectF(bounds.left(), bounds.bottom() - 1, bounds.width(), 1), color);
    if (mask & QXBorderRight)
        painter.fillRect(QRectF(bounds.right() - 1, bounds.top(), 1, bounds.height()), color);
}

namespace {

// Measuring and drawing both take their font from here, so the centred rectangle fits the text.
QFont emptyTextFont(const QWidget& view)
{
    QFont font = view.font();
    font.setPointSizeF(17);
    return font;
}

} // namespace

// The border colour starts invalid, so no border appears until one is set, although the mask
// already names all four edges.
QXThemedBackgroundView::QXThemedBackgroundView(QWidget* parent)
    : QWidget(parent)
    , m_startingColor(QColor::fromRgbF(0.95f, 0.95f, 0.95f))
    , m_endingColor(QColor::fromRgbF(0.8f, 0.8f, 0.8f))
    , m_backgroundGradient(QXThemeRegistry::currentTheme().headerBarGradient())
{
    setFocusPolicy(Qt::NoFocus);
}

// The image and the gradient come before the plain colour in drawBackground, so both must be
// emptied for the colour to show. The invalid ending colour marks the fill as a single colour.
void QXThemedBackgroundView::setBackgroundColor(const QColor& color)
{
    m_startingColor = color;
    m_endingColor = QColor();
    m_backgroundImage = QImage();
    m_backgroundGradient = QXThemeGradient();
    update();
}

void QXThemedBackgroundView::setEmptyViewText(const QString& text)
{
    m_emptyViewText = text;
    update();
}

// Hidden child widgets count too; layouts and other plain objects do not.
bool QXThemedBackgroundView::hasChildWidgets() const
{
    for (const QObject* child : children())
        if (child->isWidgetType())
            return true;
    return false;
}

QRectF QXThemedBackgroundView::emptyViewTextRect() const
{
    const QFontMetricsF metrics(emptyTextFont(*this));
    const QSizeF size(metrics.horizontalAdvance(m_emptyViewText), metrics.height());
    // Rounding puts the text on whole points: a view 201 wide with text 80 wide gives 60.5, so x
    // is 61. Text wider than the view gets a negative x and is cut at both ends.
    return QRectF(std::round(width() / 2.0 - size.width() / 2.0), std::round(height() / 2.0 - size.height() / 2.0), size.width(), size.height());
}

void QXThemedBackgroundView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    drawBackground(painter, event->rect());
}

void QXThemedBackgroundView::drawBackground(QPainter& painter, const QRect& dirty)
{
    const QRectF bounds = rect();
    QPainterPath rounded;
    // The save and restore pair keeps the rounded clip away from the border and the text.
    painter.save();
    if (m_cornerRadius != 0) {
        painter.setRenderHint(QPainter::Antialiasing);
        rounded.addRoundedRect(bounds, m_cornerRadius, m_cornerRadius);
        painter.setClipPath(rounded, Qt::IntersectClip);
    }
    if (!m_backgroundImage.isNull())
        painter.drawImage(QRectF(dirty), m_backgroundImage);
    else if (!m_backgroundGradient.isNull())
        m_backgroundGradient.drawInRect(painter, bounds, m_angle);
    else if (m_startingColor.isValid() && (!m_endingColor.isValid() || m_endingColor == m_startingColor))
        painter.fillRect(dirty, m_startingColor);
    painter.restore();

    if (m_borderColor.isValid()) {
        if (m_cornerRadius != 0) {
            painter.save();
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(QPen(m_borderColor, 1));
            painter.setBrush(Qt::NoBrush);
            // A one-point pen is centred on its path, so the half-point inset keeps the whole
            // stroke inside the bounds. The border mask plays no part with rounded corners.
            painter.drawRoundedRect(bounds.adjusted(0.5, 0.5, -0.5, -0.5), m_cornerRadius, m_cornerRadius);
            painter.restore();
        } else {
            QXDrawBorder(painter, m_borderMask, bounds, m_borderColor);
        }
    }

    if (!m_emptyViewText.isEmpty() && (!hasChildWidgets() || m_alwaysDrawEmptyViewText)) {
        painter.save();
        painter.setFont(emptyTextFont(*this));
        painter.setPen(QColor::fromRgbF(0.6f, 0.6f, 0.6f));
        painter.drawText(emptyViewTextRect(), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, m_emptyViewText);
        painter.restore();
    }
}

void QXThemedBackgroundView::childEvent(QChildEvent* event)
{
    QWidget::childEvent(event);
    // The update only schedules painting, so hasChildWidgets sees the list of children after the
    // change.
    if (event->added() || event->removed())
        update();
}

// Drawing an index card: the measured line metrics, colour coding, the ruled lines, badges, the border and
// the folded edge of a group.

#include "QVAppKit/boards/QVCardView.h"

#include "platform/foundation/Range.h"
#include "platform/layout/LayoutManager.h"
#include "platform/layout/TextContainer.h"
#include "platform/text/Color.h"

#include <QLinearGradient>
#include <QPaintEvent>
#include <QPainter>

#include <cmath>

namespace {

QVCardView::BadgeSource& badgeSource()
{
    static QVCardView::BadgeSource source;
    return source;
}

} // namespace

void QVCardView::setBadgeSource(BadgeSource source) { badgeSource() = std::move(source); }

QList<QImage> QVCardView::badges() const
{
    const BadgeSource& source = badgeSource();
    if (!source || m_value.isNull())
        return {};
    QImage image = source(m_value);
    if (image.isNull())
        return {};
    return { image };
}

void QVCardView::profileAttributes()
{
    // Measured on a blank title and summary, so the metrics come from the fonts alone: a title that
    // wraps or a long summary would otherwise give a copy metrics that every later card inherits.
    const QString text = string();
    setCardString(QStringLiteral(" \n "));
    qv::LayoutManager& layout = *layoutManager();
    // Height of a line's fragment, and its baseline's height above the bottom of the text in it.
    auto measure = [&](qint64 glyph, double* height, double* baselineOffset) {
        const QRectF fragment = layout.lineFragmentRectForGlyphAtIndex(glyph);
        const QRectF used = layout.lineFragmentUsedRectForGlyphAtIndex(glyph);
        const double baseline = fragment.y() + layout.locationForGlyphAtIndex(glyph).y();
        *height = fragment.height();
        *baselineOffset = used.bottom() - baseline;
    };
    measure(layout.glyphRangeForCharacterRange(titleRange()).location, &m_metrics.titleLineHeight, &m_metrics.titleBaselineOffset);
    measure(layout.glyphRangeForCharacterRange(bodyRange()).location, &m_metrics.bodyLineHeight, &m_metrics.bodyBaselineOffset);
    setCardString(text);
    m_needsProfile = false;
}

std::optional<QColor> QVCardView::codingColor() const
{
    qv::Object* item = m_value.objectPointer();
    if (!m_drawColorCoding || !item)
        return std::nullopt;
    const QColor color = qv::qColorOfValue(item->valueForKey(QStringLiteral("color")));
    if (!color.isValid())
        return std::nullopt;
    return color;
}

namespace {

QColor withSaturation(const QColor& color, double saturation)
{
    float hue = 0, ignored = 0, value = 0, alpha = 0;
    color.getHsvF(&hue, &ignored, &value, &alpha);
    return QColor::fromHsvF(std::max(0.0f, hue), std::clamp(static_cast<float>(saturation), 0.0f, 1.0f), value, alpha);
}

} // namespace

void QVCardView::drawColorCodingInRect(QPainter& painter, const QRectF& rect, const std::optional<QColor>& color) const
{
    if (!m_drawColorCoding)
        return;
    if (m_isGroup) {
        painter.fillRect(rect, groupFillColor());
        return;
    }
    if (!color)
        return;
    const double saturation = color->hsvSaturationF();
    const QRectF bounds(QPointF(0, 0), QSizeF(viewport()->size()));
    QLinearGradient gradient(bounds.topLeft(), bounds.bottomLeft());
    gradient.setColorAt(0, withSaturation(*color, std::max(0.0, saturation - 0.05)));
    gradient.setColorAt(1, withSaturation(*color, std::min(1.0, saturation + 0.05)));
    painter.fillRect(bounds, gradient);
}

void QVCardView::drawRulesInRect(QPainter& painter, const QRectF& rect, const std::optional<QColor>& color) const
{
    if (!m_drawLines)
        return;
    const QPointF origin = textContainerOrigin();
    const double width = textContainer()->containerSize().width();
    painter.save();
    painter.setBrush(Qt::NoBrush);
    // A rule is one point high, drawn only where it meets the area being drawn. It takes the first whole
    // point under the baseline: one straddling it would run through the foot of every glyph.
    auto rule = [&](double y, const QColor& ruleColor) {
        const QRectF line(origin.x(), std::ceil(origin.y() + y), width, 1);
        if (!line.intersects(rect))
            return;
        painter.fillRect(line, ruleColor);
    };
    rule(m_metrics.titleLineHeight - m_metrics.titleBaselineOffset, titleLineColor());
    const QColor summaryColor = color ? withSaturation(*color, summaryRuleSaturation(color->hsvSaturationF())) : bodyLineColor();
    // The summary rules go on to the bottom of the card, also below the text.
    for (double y = m_metrics.titleLineHeight + m_metrics.bodyLineHeight - m_metrics.bodyBaselineOffset;
         rect.bottom() > origin.y() + y + 1; y += m_metrics.bodyLineHeight)
        rule(y, summaryColor);
    painter.restore();
}

void QVCardView::drawBadgesInRect(QPainter& painter, const QRectF& rect) const
{
    QRectF place = badgeRect();
    if (!place.intersects(rect))
        return;
    for (const QImage& badge : badges()) {
        painter.drawImage(place, badge);
        place.translate(-(badge.width() + 8.0), 0);
    }
}

void QVCardView::drawViewBackgroundInRect(QPainter& painter, const QRectF& rect)
{
    qv::TextView::drawViewBackgroundInRect(painter, rect);
    if (m_metrics.titleLineHeight == 0 || m_metrics.bodyLineHeight == 0)
        profileAttributes();
    if (m_metrics.titleLineHeight == 0 || m_metrics.bodyLineHeight == 0)
        return;
    const std::optional<QColor> color = codingColor();
    drawColorCodingInRect(painter, rect, color);
    drawRulesInRect(painter, rect, color);
    drawBadgesInRect(painter, rect);
    if (m_drawBorder) {
        painter.setPen(QPen(QColor::fromRgbF(0.9f, 0.9f, 0.9f), 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRectF(QPointF(0, 0), QSizeF(viewport()->size())).adjusted(0.5, 0.5, -0.5, -0.5));
    }
}

void QVCardView::paintEvent(QPaintEvent* event)
{
    qv::TextView::paintEvent(event);
    // A group shows the edge of the cards under it along its right and bottom sides.
    if (!m_isGroup)
        return;
    QPainter painter(viewport());
    painter.setPen(QColor(Qt::lightGray));
    const QRectF bounds = QRectF(viewport()->rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.drawPolyline(QList<QPointF> { bounds.topRight(), bounds.bottomRight(), bounds.bottomLeft() });
}

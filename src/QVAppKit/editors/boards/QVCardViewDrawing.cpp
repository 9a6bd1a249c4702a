// Drawing an index card: the measured line metrics, and under and over its text the card's decoration
// (colour coding, rules, badges, border) and a group's folded edge, drawn as its pictures draw them.

#include "QVAppKit/editors/boards/QVCardView.h"

#include "QVAppKit/editors/boards/QVCardPicture.h"

#include "platform/foundation/Range.h"
#include "platform/layout/LayoutManager.h"
#include "platform/layout/TextContainer.h"
#include "platform/text/Color.h"

#include <QPaintEvent>
#include <QPainter>

namespace {

QVCardView::BadgeSource& badgeSource()
{
    static QVCardView::BadgeSource source;
    return source;
}

} // namespace

void QVCardView::setBadgeSource(BadgeSource source) { badgeSource() = std::move(source); }

QList<QImage> QVCardView::badges() const { return badgesOf(m_value); }

QList<QImage> QVCardView::badgesOf(const qv::Value& item)
{
    const BadgeSource& source = badgeSource();
    if (!source || item.isNull())
        return {};
    QImage image = source(item);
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

void QVCardView::drawViewBackgroundInRect(QPainter& painter, const QRectF& rect)
{
    qv::TextView::drawViewBackgroundInRect(painter, rect);
    if (m_metrics.titleLineHeight == 0 || m_metrics.bodyLineHeight == 0)
        profileAttributes();
    QVCardPicture::Decoration decoration;
    decoration.size = QSizeF(viewport()->size());
    decoration.containerOrigin = textContainerOrigin();
    decoration.containerWidth = textContainer()->containerSize().width();
    decoration.metrics = m_metrics;
    decoration.isGroup = m_isGroup;
    decoration.drawColorCoding = m_drawColorCoding;
    decoration.drawLines = m_drawLines;
    decoration.drawBorder = m_drawBorder;
    decoration.color = codingColor();
    decoration.titleLineColor = titleLineColor();
    decoration.bodyLineColor = bodyLineColor();
    decoration.badges = badges();
    decoration.badgeRect = badgeRect();
    QVCardPicture::drawDecoration(painter, rect, decoration);
}

void QVCardView::paintEvent(QPaintEvent* event)
{
    qv::TextView::paintEvent(event);
    // A group shows the edge of the cards under it along its right and bottom sides.
    if (!m_isGroup)
        return;
    QPainter painter(viewport());
    QVCardPicture::drawGroupEdge(painter, QSizeF(viewport()->size()));
}

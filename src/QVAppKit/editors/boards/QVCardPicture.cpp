/*
 * Paints index cards directly, from a snapshot of one card view's look and the values of the item
 * to be shown. The constructor takes the look once; each picture then copies that snapshot, adds
 * the item's colour, badges, group state and size, and paints from back to front: paper,
 * decoration, text and, for a group, the edge. The decoration and edge functions keep no state of
 * their own, so the card view paints with them too. Line metrics must be known before any
 * decoration is drawn, so the constructor measures a card that has none.
 */
#include "QVAppKit/editors/boards/QVCardPicture.h"

#include "QVAppKit/views/themes/QXTheme.h"
#include "QVAppKit/views/themes/QXThemeRegistry.h"
#include "platform/foundation/Object.h"
#include "platform/layout/TextContainer.h"
#include "platform/layout/TextLayoutFormats.h"
#include "platform/text/Color.h"
#include "platform/text/Font.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QRegularExpression>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace {

// Replaces the saturation and keeps value and alpha. Qt gives a grey the hue -1; raising it to 0
// means that a grey given some saturation turns into a tint of red.
QColor withSaturation(const QColor& color, double saturation)
{
    float hue = 0, ignored = 0, value = 0, alpha = 0;
    color.getHsvF(&hue, &ignored, &value, &alpha);
    return QColor::fromHsvF(std::max(0.0f, hue), std::clamp(static_cast<float>(saturation), 0.0f, 1.0f), value, alpha);
}

void drawColorCoding(QPainter& painter, const QRectF& rect, const QVCardPicture::Decoration& d)
{
    if (!d.drawColorCoding)
        return;
    if (d.isGroup) {
        painter.fillRect(rect, QVCardView::groupFillColor());
        return;
    }
    if (!d.color)
        return;
    const double saturation = d.color->hsvSaturationF();
    // The gradient spans the whole card and not just the area being drawn, so a partial repaint
    // gets the same shade at each height. A saturation of 0.5 runs from 0.45 at the top to 0.55 at
    // the bottom.
    const QRectF bounds(QPointF(0, 0), d.size);
    QLinearGradient gradient(bounds.topLeft(), bounds.bottomLeft());
    gradient.setColorAt(0, withSaturation(*d.color, std::max(0.0, saturation - 0.05)));
    gradient.setColorAt(1, withSaturation(*d.color, std::min(1.0, saturation + 0.05)));
    painter.fillRect(bounds, gradient);
}

// Neither line height may be 0, which drawDecoration checks: with a body height of 0 the loop
// below would never move on. With a title height of 30, a body height of 16 and a body offset of
// 4, the summary rules come at 42, 58, 74 and so on below the container's origin.
void drawRules(QPainter& painter, const QRectF& rect, const QVCardPicture::Decoration& d)
{
    if (!d.drawLines)
        return;
    const QVCardView::LineMetrics& m = d.metrics;
    const QPointF origin = d.containerOrigin;
    // A rule is one point high, drawn only where it meets the area being drawn. It takes the first whole
    // point under the baseline: one straddling it would run through the foot of every glyph.
    auto rule = [&](double y, const QColor& color) {
        // An origin of 4.5 and a y of 21 add up to 25.5, so the rule covers 26 to 27.
        const QRectF line(origin.x(), std::ceil(origin.y() + y), d.containerWidth, 1);
        if (line.intersects(rect))
            painter.fillRect(line, color);
    };
    rule(m.titleLineHeight - m.titleBaselineOffset, d.titleLineColor);
    // A group's colour label tints these rules as well; the group flag only changes the fill.
    const QColor summaryColor = d.color ? withSaturation(*d.color, QVCardView::summaryRuleSaturation(d.color->hsvSaturationF())) : d.bodyLineColor;
    // The summary rules go on to the bottom of the card, also below the text.
    for (double y = m.titleLineHeight + m.bodyLineHeight - m.bodyBaselineOffset; rect.bottom() > origin.y() + y + 1; y += m.bodyLineHeight)
        rule(y, summaryColor);
}

void drawBadges(QPainter& painter, const QRectF& rect, const QVCardPicture::Decoration& d)
{
    QRectF place = d.badgeRect;
    if (!place.intersects(rect))
        return;
    // drawImage scales each badge to the size of its place. A badge 16 wide moves the next place
    // 24 to the left.
    for (const QImage& badge : d.badges) {
        painter.drawImage(place, badge);
        place.translate(-(badge.width() + 8.0), 0);
    }
}

} // namespace

// The colour fill comes first because it would cover whatever was drawn before it. If either line
// height is 0 nothing is drawn, not even the fill or the border.
void QVCardPicture::drawDecoration(QPainter& painter, const QRectF& rect, const Decoration& decoration)
{
    if (decoration.metrics.titleLineHeight == 0 || decoration.metrics.bodyLineHeight == 0)
        return;
    painter.save();
    drawColorCoding(painter, rect, decoration);
    drawRules(painter, rect, decoration);
    drawBadges(painter, rect, decoration);
    if (decoration.drawBorder) {
        painter.setPen(QPen(QColor::fromRgbF(0.9f, 0.9f, 0.9f), 1));
        painter.setBrush(Qt::NoBrush);
        // The pen is centred on its path, so moving the path in by 0.5 keeps the whole line inside
        // the card: at a width of 200 the right side covers 199 to 200.
        painter.drawRect(QRectF(QPointF(0, 0), decoration.size).adjusted(0.5, 0.5, -0.5, -0.5));
    }
    painter.restore();
}

// The top and left sides stay open. Callers draw this after the text, so it lies over the rest of
// the card.
void QVCardPicture::drawGroupEdge(QPainter& painter, const QSizeF& size)
{
    painter.save();
    painter.setPen(QColor(Qt::lightGray));
    const QRectF bounds = QRectF(QPointF(0, 0), size).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.drawPolyline(QList<QPointF> { bounds.topRight(), bounds.bottomRight(), bounds.bottomLeft() });
    painter.restore();
}

// The look is copied here, so a later change to the card or the theme shows only in a newly made
// QVCardPicture.
QVCardPicture::QVCardPicture(QVCardView& card)
    // The fonts the card's attributes carry, taken without building the attributes for every picture.
    : m_titleFont(card.titleFont()->toQFont(), qv::TextLayoutFormats::layoutDevice())
    , m_bodyFont(card.bodyFont()->toQFont(), qv::TextLayoutFormats::layoutDevice())
    , m_titleColor(QXThemeRegistry::currentTheme().indexCardTitleColor())
    , m_bodyColor(QXThemeRegistry::currentTheme().indexCardSummaryColor())
    , m_backgroundColor(card.backgroundColor())
    , m_inset(card.textContainerInset())
    , m_padding(card.textContainer()->lineFragmentPadding())
    , m_titleSpacing(QVCardView::TitleSpacing)
{
    // The metrics are stored in the card itself, which is why it is taken non-const, and the next
    // picture made from the same card need not measure again. This has to happen before they are
    // copied below.
    if (card.lineMetrics().titleLineHeight == 0 || card.lineMetrics().bodyLineHeight == 0)
        card.profileAttributes();
    m_decoration.metrics = card.lineMetrics();
    m_decoration.drawColorCoding = card.drawColorCoding();
    m_decoration.drawLines = card.drawLines();
    m_decoration.drawBorder = card.drawBorder();
    m_decoration.titleLineColor = card.titleLineColor();
    m_decoration.bodyLineColor = card.bodyLineColor();
}

void QVCardPicture::draw(QPainter& painter, qv::Object& item, const QSizeF& size) const
{
    drawCard(painter, item, size, false);
}

void QVCardPicture::drawCard(QPainter& painter, qv::Object& item, const QSizeF& size, bool paperFilled) const
{
    const qv::Value itemValue { qv::RefPtr<qv::Object>(&item) };
    // Each item gets its own copy, so no colour or badge of one card is left over for the next.
    Decoration decoration = m_decoration;
    decoration.size = size;
    decoration.containerOrigin = QPointF(m_inset.width(), m_inset.height());
    // A card 200 wide with an inset of 10 has a container 180 wide; the floor of 1 covers cards
    // narrower than their insets.
    decoration.containerWidth = std::max(1.0, size.width() - 2 * m_inset.width());
    decoration.isGroup = !item.valueForKey(QStringLiteral("isLeaf")).toBool();
    // With colour coding off the colour stays unset, which also gives the summary rules their
    // plain colour.
    if (decoration.drawColorCoding) {
        const QColor color = qv::qColorOfValue(item.valueForKey(QStringLiteral("color")));
        if (color.isValid())
            decoration.color = color;
    }
    decoration.badges = QVCardView::badgesOf(itemValue);
    decoration.badgeRect = QVCardView::badgeRectForSize(size);

    const QRectF bounds(QPointF(0, 0), size);
    if (!paperFilled)
        painter.fillRect(bounds, m_backgroundColor);
    drawDecoration(painter, bounds, decoration);
    drawText(painter, item.valueForKey(QStringLiteral("title")).toString(), item.valueForKey(QStringLiteral("summary")).toString(), size);
    if (decoration.isGroup)
        drawGroupEdge(painter, size);
}

QImage QVCardPicture::picture(qv::Object& item, const QSize& size) const
{
    // A painter cannot work on an image without pixels, so an empty size still gets one of 1 × 1.
    QImage image(size.expandedTo({ 1, 1 }), QImage::Format_ARGB32_Premultiplied);
    // An opaque card covers the whole picture: it is filled with its paper at once.
    const bool opaque = m_backgroundColor.alpha() == 255 && !size.isEmpty();
    // A new QImage holds undefined pixels, so it must be filled either way. Translucent paper
    // starts from transparent and is laid on once by drawCard; filling with it here too would
    // blend it twice.
    image.fill(opaque ? m_backgroundColor : QColor(Qt::transparent));
    QPainter painter(&image);
    drawCard(painter, item, QSizeF(size), opaque);
    return image;
}

void QVCardPicture::drawText(QPainter& painter, const QString& title, const QString& summary, const QSizeF& size) const
{
    const QPointF origin(m_inset.width() + m_padding, m_inset.height());
    // The line padding comes off both sides too: 200 wide with an inset of 10 and a padding of 5
    // leaves 170.
    const double textWidth = std::max(1.0, size.width() - 2 * m_inset.width() - 2 * m_padding);
    const QPaintDevice* device = qv::TextLayoutFormats::layoutDevice();
    // Shared by the title and all summary paragraphs, so each line is placed under the one before
    // it.
    double y = 0;
    // One paragraph laid out line by line down the card, as the card's text view lays it out; lines
    // wholly below the card are not laid out at all.
    auto paragraph = [&](const QString& text, const QFont& font, const QColor& color, double spacingAfter, bool oneLine) {
        if (origin.y() + y >= size.height())
            return;
        QTextLayout layout(text, font, device);
        QTextOption option(Qt::AlignLeft | Qt::AlignAbsolute);
        option.setWrapMode(oneLine ? QTextOption::NoWrap : QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        while (origin.y() + y < size.height()) {
            // An empty text still yields one line, so blank summary paragraphs keep their height
            // and an empty title keeps its place.
            QTextLine line = layout.createLine();
            if (!line.isValid())
                break;
            // Setting the width is what breaks the text, so the line's length, ascent and descent
            // may only be read after it.
            line.setLineWidth(textWidth);
            line.setPosition(QPointF(0, y));
            const bool last = line.textStart() + line.textLength() >= text.size();
            y += line.ascent() + line.descent() + (last ? spacingAfter : 0);
        }
        layout.endLayout();
        painter.setPen(color);
        layout.draw(&painter, origin);
    };
    // The title stays on one line: what does not fit is cut with an ellipsis.
    const QString shownTitle = QFontMetricsF(m_titleFont, device).elidedText(title, Qt::ElideRight, textWidth);
    paragraph(shownTitle, m_titleFont, m_titleColor, m_titleSpacing, true);
    // The carriage return and line feed pair is tried first and so counts as one break, not as two
    // with an empty paragraph between them.
    static const QRegularExpression paragraphBreak(QStringLiteral("\r\n|[\n\r\u2029]"));
    for (const QString& text : summary.split(paragraphBreak))
        paragraph(text, m_bodyFont, m_bodyColor, 0, false);
}

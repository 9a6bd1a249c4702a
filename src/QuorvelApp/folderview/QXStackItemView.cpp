/*
 * Draws one item of the card list as an index card with title, icon, colour label and summary, or
 * as a folder with a tab. `setResource` ties the card to an item and observes it; each change runs
 * `readResource`, which copies the values into members. The other setters store one state each and
 * ask for a repaint. `paintEvent` does not go back to the item: it works from those members,
 * placing the title, the rule and the summary one below the other.
 */
#include "QuorvelApp/folderview/QXStackItemView.h"

#include "QVAppKit/themes/QXTheme.h"
#include "QVAppKit/themes/QXThemeRegistry.h"

#include "platform/text/Color.h"

#include <QPainter>
#include <QPainterPath>

namespace {

// The card's geometry at actual size, in points.
constexpr double cornerRadius = 6;
constexpr double inset = 8;
constexpr double titleHeight = 34; // two lines
constexpr double iconSize = 16;
constexpr double labelStripe = 5;

} // namespace

QXStackItemView::QXStackItemView(QWidget* parent)
    : QWidget(parent)
{
    // The card list handles every mouse event: it selects, drags and opens.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

QXStackItemView::~QXStackItemView() = default;

// The old item's observations are dropped before the new item is taken. With null nothing is read,
// so the label, summary and colour last read stay.
void QXStackItemView::setResource(RDFResource* resource)
{
    m_observations.clear();
    m_resource = qv::RefPtr<RDFResource>(resource);
    if (!resource)
        return;
    for (const QString key : { QStringLiteral("title"), QStringLiteral("summary"), QStringLiteral("color") })
        m_observations.push_back(resource->observe(key, {}, [this](qv::Object&, const qv::KeyValueChange&) { readResource(); }));
    readResource();
}

// Reads all three values whichever of them changed. It uses `m_resource` unchecked, so it may run
// only while an item is set.
void QXStackItemView::readResource()
{
    m_label = m_resource->title();
    m_synopsis = m_resource->valueForKey(QStringLiteral("summary")).toString();
    const QColor color = qv::qColorOfValue(m_resource->valueForKey(QStringLiteral("color")));
    // A colour that matches one of the theme's tags is shown as that tag's system colour; one
    // without a match is shown as it is. No valid colour means no stripe.
    m_labelColor = color.isValid() ? QXTheme::systemColorForTag(QXThemeRegistry::currentTheme().tagForThemeColor(color)) : QColor();
    if (color.isValid() && !m_labelColor.isValid())
        m_labelColor = color;
    update();
}

void QXStackItemView::setLabel(const QString& label)
{
    m_label = label;
    update();
}

void QXStackItemView::setIcon(const QIcon& icon)
{
    m_icon = icon;
    update();
}

void QXStackItemView::setFolder(bool folder)
{
    m_isFolder = folder;
    update();
}

void QXStackItemView::setSelected(bool selected)
{
    if (m_selected == selected)
        return;
    m_selected = selected;
    update();
}

void QXStackItemView::setKeyState(bool key)
{
    if (m_key == key)
        return;
    m_key = key;
    update();
}

// Takes effect at painting, where the geometry constants are multiplied by it; the widget's own
// size is not changed here.
void QXStackItemView::setScale(double scale)
{
    m_scale = scale;
    update();
}

// In the widget's coordinates, already scaled. For a plain card the top is 5 + 8 / 2 = 9 points,
// so at scale 2 the rectangle starts at (16, 18) and is 68 high.
QRect QXStackItemView::titleRect() const
{
    const double top = (m_isFolder ? 14 : labelStripe) + inset / 2;
    return QRectF(inset * m_scale, top * m_scale, width() - 2 * inset * m_scale, titleHeight * m_scale).toRect();
}

void QXStackItemView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The selection pen is 3 wide and half of it falls outside the path, so 1.5 on each side keeps
    // it within the widget.
    const QRectF bounds = QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5);
    const double radius = cornerRadius * m_scale;
    const QPalette& colors = palette();

    // The card, with a folder's tab above it.
    QPainterPath card;
    const double tab = m_isFolder ? 10 * m_scale : 0;
    card.addRoundedRect(bounds.adjusted(0, tab, 0, 0), radius, radius);
    // The tab reaches one corner radius down into the card, which hides its rounded lower corners:
    // at scale 1 it is 10 + 6 = 16 high.
    if (m_isFolder)
        card.addRoundedRect(QRectF(bounds.left(), bounds.top(), bounds.width() * 0.45, tab + radius), radius, radius);
    // Winding fill keeps the overlap of tab and card solid, and `simplified` then merges them into
    // one outline without inner edges. The rule must be set before that call.
    card.setFillRule(Qt::WindingFill);
    painter.fillPath(card.simplified(), m_isFolder ? QColor(226, 232, 240) : QColor(253, 252, 247));
    const QColor highlight = colors.color(m_key ? QPalette::Active : QPalette::Inactive, QPalette::Highlight);
    painter.setPen(m_selected ? QPen(highlight, 3) : QPen(QColor(0, 0, 0, 60), 1));
    painter.drawPath(card.simplified());

    // The colour label: a stripe along the card's top.
    const QRectF face = bounds.adjusted(0, tab, 0, 0);
    if (m_labelColor.isValid()) {
        QPainterPath stripe;
        stripe.addRoundedRect(QRectF(face.left() + 2, face.top() + 2, face.width() - 4, labelStripe * m_scale), 2, 2);
        painter.fillPath(stripe, m_labelColor);
    }

    QRectF title = QRectF(titleRect()).translated(0, tab);
    if (!m_isFolder && !m_icon.isNull()) {
        const double side = iconSize * m_scale;
        m_icon.paint(&painter, QRectF(title.left(), title.top(), side, side).toRect());
        // Moves only the left edge, so the title narrows by 16 + 4 = 20 points at scale 1 and
        // still ends at the same right edge.
        title.setLeft(title.left() + side + 4 * m_scale);
        title.setHeight(std::max(title.height(), side));
    }
    QFont font = this->font();
    font.setBold(true);
    // The floor keeps the size valid at small scales: 12 points at 0.25 would be 3 and becomes 4.
    // A font sized in pixels reports -1 and gets 4 as well.
    font.setPointSizeF(std::max(4.0, font.pointSizeF() * m_scale));
    painter.setFont(font);
    painter.setPen(QColor(30, 30, 30));
    // Up to two lines; a longer title ends in an ellipsis.
    const QFontMetrics metrics = painter.fontMetrics();
    QString shown = m_label;
    if (metrics.boundingRect(title.toRect(), Qt::TextWordWrap, shown).height() > title.height()) {
        // Shortens one character at a time and measures with the ellipsis included, since it can
        // itself cause another line. At least one character is kept; the clip below cuts what
        // still does not fit.
        while (shown.size() > 1 && metrics.boundingRect(title.toRect(), Qt::TextWordWrap, shown + QChar(0x2026)).height() > title.height())
            shown.chop(1);
        shown += QChar(0x2026);
    }
    // Restoring lifts the title's clip, which would otherwise hide the rule drawn below it.
    painter.save();
    painter.setClipRect(title);
    painter.drawText(title, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, shown);
    painter.restore();

    // The synopsis below a rule, wrapped and cut at the card's foot.
    const double ruleY = title.bottom() + 3 * m_scale;
    painter.setPen(QPen(QColor(200, 90, 90, 110), 1));
    painter.drawLine(QPointF(face.left() + 4, ruleY), QPointF(face.right() - 4, ruleY));
    font.setBold(false);
    painter.setFont(font);
    painter.setPen(QColor(70, 70, 70));
    // Starts 4 points below the rule and ends 4 above the card's foot, as the height gives up 8:
    // at scale 1, a rule at 50 and a foot at 150 give 54 to 146.
    const QRectF body(face.left() + inset * m_scale, ruleY + 4 * m_scale, face.width() - 2 * inset * m_scale, face.bottom() - ruleY - inset * m_scale);
    painter.setClipRect(body);
    painter.drawText(body, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, m_synopsis);
}

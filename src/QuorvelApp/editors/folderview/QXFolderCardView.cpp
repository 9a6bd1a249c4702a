/*
 * Paints one item as an index card and hands the picture to the base card view, which shows it.
 * Item values flow through readItem into the members, cardFace paints those into an image, and
 * renderFace sets it. The icon does not come from the item but from outside, through setIcon.
 */
#include "QuorvelApp/editors/folderview/QXFolderCardView.h"

#include "QVAppKit/views/themes/QXTheme.h"
#include "QVAppKit/views/themes/QXThemeRegistry.h"

#include "platform/text/Color.h"

#include <QPainter>

#include <cmath>

namespace {

// The card's parts, in points.
constexpr double Stripe = 5;
constexpr double Inset = 6;
constexpr double IconSide = 16;
constexpr int SynopsisPixelSize = 10;

} // namespace

QXFolderCardView::QXFolderCardView(QWidget* parent)
    : QXCardListItemView(parent)
{
}

QXFolderCardView::~QXFolderCardView() = default;

void QXFolderCardView::setItem(qv::Object* item)
{
    // The old observations end first, so a change of the old item can no longer call readItem for
    // the new one.
    m_cardObservations.clear();
    setResource(item);
    if (!item)
        return;
    for (const QString& key : { QStringLiteral("summary"), QStringLiteral("color") })
        m_cardObservations.push_back(item->observe(key, {}, [this](qv::Object&, const qv::KeyValueChange&) { readItem(); }));
    readItem();
}

void QXFolderCardView::readItem()
{
    const qv::Object& item = *resource();
    m_synopsis = item.valueForKey(QStringLiteral("summary")).toString();
    const QColor color = qv::qColorOfValue(item.valueForKey(QStringLiteral("color")));
    // A colour that belongs to a theme tag is drawn in that tag's system colour; without a valid
    // one the item's own colour stays.
    m_labelColor = color.isValid() ? QXTheme::systemColorForTag(QXThemeRegistry::currentTheme().tagForThemeColor(color)) : QColor();
    if (color.isValid() && !m_labelColor.isValid())
        m_labelColor = color;
    renderFace();
}

void QXFolderCardView::setIcon(const QIcon& icon)
{
    m_icon = icon;
    renderFace();
}

// The face is the card list view's image: the list draws it with the item's shadow, selection and drag.
void QXFolderCardView::renderFace()
{
    setImage(cardFace());
}

QImage QXFolderCardView::cardFace() const
{
    const QSizeF size = imageRect().size();
    const double ratio = std::max(1.0, devicePixelRatioF());
    // Rounded up so that a partial pixel is still covered: 100.5 points at ratio 1.5 are 150.75,
    // so 151 pixels. At least 1 × 1, because a painter cannot draw on a null image.
    QImage face(QSize(int(std::ceil(size.width() * ratio)), int(std::ceil(size.height() * ratio))).expandedTo({ 1, 1 }), QImage::Format_ARGB32_Premultiplied);
    face.fill(QColor(253, 252, 247));
    QPainter painter(&face);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(ratio, ratio);
    double top = Inset;
    if (m_labelColor.isValid()) {
        painter.fillRect(QRectF(0, 0, size.width(), Stripe), m_labelColor);
        top += Stripe;
    }
    if (!m_icon.isNull())
        m_icon.paint(&painter, QRectF(Inset, top, IconSide, IconSide).toRect());
    // The synopsis under a faint rule, wrapped and cut at the card's foot.
    const double ruleY = top + IconSide + 3;
    painter.setPen(QPen(QColor(200, 90, 90, 110), 1));
    painter.drawLine(QPointF(3, ruleY), QPointF(size.width() - 3, ruleY));
    QFont font = this->font();
    font.setPixelSize(SynopsisPixelSize);
    painter.setFont(font);
    painter.setPen(QColor(70, 70, 70));
    // With a label stripe, top is 6 + 5 = 11, the rule lies at 11 + 16 + 3 = 30 and the text
    // starts at 33.
    const QRectF body(Inset, ruleY + 3, size.width() - 2 * Inset, size.height() - ruleY - 3 - Inset);
    if (body.height() > 0) {
        painter.setClipRect(body);
        painter.drawText(body, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, m_synopsis);
    }
    painter.end();
    return face;
}

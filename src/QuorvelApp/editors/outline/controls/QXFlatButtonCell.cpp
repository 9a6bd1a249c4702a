/*
 * Paints a button without the style's help: a rounded fill, then the icon at the left and the
 * title centred in the space that remains. The setters store a value and schedule a repaint, and
 * sizeHint uses the same paddings as paintEvent, so the two must be kept in step.
 */
#include "QuorvelApp/editors/outline/controls/QXFlatButtonCell.h"

#include <QPainter>
#include <QPainterPath>

QXFlatButtonCell::QXFlatButtonCell(QWidget* parent)
    : QAbstractButton(parent)
{
}

void QXFlatButtonCell::setTitleColor(const QColor& color)
{
    m_titleColor = color;
    update();
}

void QXFlatButtonCell::setBackgroundColor(const QColor& color)
{
    m_backgroundColor = color;
    update();
}

void QXFlatButtonCell::setCornerRadius(double radius)
{
    m_cornerRadius = radius;
    update();
}

QSize QXFlatButtonCell::sizeHint() const
{
    const QSize text = fontMetrics().size(Qt::TextShowMnemonic, this->text());
    const int iconWidth = icon().isNull() ? 0 : iconSize().width() + 4;
    // A title of 40 by 16 with a 16 pixel icon gives 40 + 20 + 16 = 76 wide and 16 + 8 = 24 high.
    return QSize(text.width() + iconWidth + 16, std::max(text.height(), iconSize().height()) + 8);
}

void QXFlatButtonCell::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF frame = rect();
    QPainterPath clip;
    clip.addRoundedRect(frame, m_cornerRadius, m_cornerRadius);
    // Confines every later fill, the pressed one included, to the rounded shape.
    painter.setClipPath(clip);
    painter.fillRect(frame, m_backgroundColor);
    const bool pressed = isDown();
    if (pressed)
        painter.fillRect(frame, QColor(0, 0, 0, 255));
    // The interior: image and title, the title in its colour when one is set.
    QRect content = rect().adjusted(8, 0, -8, 0);
    if (!icon().isNull()) {
        const QSize size = iconSize();
        icon().paint(&painter, QRect(content.left(), (height() - size.height()) / 2, size.width(), size.height()));
        content.setLeft(content.left() + size.width() + 4);
    }
    // A colour never set is invalid, which selects the palette's button text colour.
    painter.setPen(m_titleColor.isValid() ? m_titleColor : palette().color(QPalette::ButtonText));
    painter.drawText(content, Qt::AlignCenter | Qt::TextShowMnemonic, text());
    if (pressed)
        painter.fillRect(frame, QColor(0, 0, 0, 51));
}

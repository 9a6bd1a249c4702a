/*
 * Paints flat bar buttons and opens menus from two of them. The base button draws border,
 * highlight, image and pressed overlay in that order, all but the border inside
 * drawingRectForBounds. The action and pop-up buttons handle the press themselves: they hold the
 * down state while the menu runs, which is what shows the overlay. The pop-up button replaces the
 * base painting with a title and arrows, sharing only the border settings and the overlay.
 */
#include "QVAppKit/views/themes/views/QXThemedButton.h"

#include "QVAppKit/views/themes/views/QXThemedBackgroundView.h"
#include "QVAppKit/views/themes/QXThemeRegistry.h"
#include "QVAppKit/views/themes/QXUITheme.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>

#include <cmath>

// SourceIn keeps the image's alpha and replaces its colours, so soft edges survive the tint. The
// fill rectangle uses device pixels as logical units: a 16-point image at scale 2 gets a 32 by 32
// fill, and the excess falls outside the pixmap. Callers here check for a null icon first.
QPixmap QXTemplateImagePixmap(const QIcon& image, const QSize& size, qreal scale, QIcon::Mode mode, const QColor& color)
{
    QPixmap shape = image.pixmap(size, scale, mode);
    QPainter tint(&shape);
    tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
    tint.fillRect(QRect(QPoint(0, 0), shape.size()), color);
    return shape;
}

QXThemedButton::QXThemedButton(QWidget* parent)
    : QAbstractButton(parent)
{
    setFocusPolicy(Qt::NoFocus);
}

void QXThemedButton::setThemedDefaults()
{
    // The colour is copied from the current theme, so a later theme change needs another call.
    m_borderColor = QXThemeRegistry::currentTheme().statusBorderColor();
    m_borderMask = QXBorderAll;
    update();
}

void QXThemedButton::setBorderMask(unsigned mask)
{
    m_borderMask = mask;
    update();
}

void QXThemedButton::setBorderColor(const QColor& color)
{
    m_borderColor = color;
    update();
}

void QXThemedButton::setBackgroundGradient(const QXThemeGradient& gradient)
{
    m_backgroundGradient = gradient;
    update();
}

void QXThemedButton::setIconIsTemplate(bool isTemplate)
{
    m_iconIsTemplate = isTemplate;
    update();
}

void QXThemedButton::setAlternateIcon(const QIcon& icon)
{
    m_alternateIcon = icon;
    update();
}

QRect QXThemedButton::drawingRectForBounds(const QRect& bounds) const
{
    // With all four edges, a button 24 by 20 leaves 22 by 18 starting at (1, 1); with mask 0 the
    // bounds come back unchanged.
    return bounds.adjusted(m_borderMask & QXBorderLeft ? 1 : 0, m_borderMask & QXBorderTop ? 1 : 0, m_borderMask & QXBorderRight ? -1 : 0,
        m_borderMask & QXBorderBottom ? -1 : 0);
}

QSize QXThemedButton::sizeHint() const { return iconSize() + QSize(10, 6); }

void QXThemedButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (m_borderColor.isValid())
        QXDrawBorder(painter, m_borderMask, rect(), m_borderColor);
    const QRect inner = drawingRectForBounds(rect());
    QIcon image = icon();
    // The alternate image wins over the gradient, so the gradient shows only when there is no
    // alternate. A button held down gets the same treatment as one that is on.
    if (isDown() || (isCheckable() && isChecked())) {
        if (!m_alternateIcon.isNull())
            image = m_alternateIcon;
        else if (!m_backgroundGradient.isNull())
            m_backgroundGradient.drawInRect(painter, inner, -90);
    }
    if (!image.isNull()) {
        // The image shrinks to the inner rectangle if it must, then is centred. A 16 by 16 image
        // in 22 by 18 at (1, 1) lands at (4, 2).
        const QSize size = iconSize().boundedTo(inner.size());
        const QRect target(inner.x() + (inner.width() - size.width()) / 2, inner.y() + (inner.height() - size.height()) / 2, size.width(), size.height());
        if (m_iconIsTemplate) {
            painter.drawPixmap(target,
                QXTemplateImagePixmap(image, size, devicePixelRatioF(), isEnabled() ? QIcon::Normal : QIcon::Disabled, QXThemeRegistry::currentTheme().headerBarButtonColor()));
        } else {
            image.paint(&painter, target, Qt::AlignCenter, isEnabled() ? QIcon::Normal : QIcon::Disabled);
        }
    }
    // Drawn last to darken the image as well, and only over the inner rectangle so the border
    // keeps its colour.
    if (isDown())
        painter.fillRect(inner, QXPressedOverlayColor());
}

QXThemedActionButton::QXThemedActionButton(QWidget* parent)
    : QXThemedButton(parent)
{
}

QPoint QXThemedActionButton::menuPosition() const { return mapToGlobal(QPoint(0, height() + 3)); }

void QXThemedActionButton::mousePressEvent(QMouseEvent* event)
{
    // The menu is held weakly, so it reads as null once deleted elsewhere. An ignored press goes
    // on to the parent widget.
    if (!isEnabled() || !m_menu || event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    setDown(true);
    // exec blocks until the menu closes, so the button looks pressed for that whole time. The base
    // handler is not called, so this press emits no clicked signal.
    m_menu->exec(menuPosition());
    setDown(false);
}

QXThemedPopUpButton::QXThemedPopUpButton(QWidget* parent)
    : QXThemedButton(parent)
{
}

void QXThemedPopUpButton::setShouldShowArrows(bool show)
{
    m_shouldShowArrows = show;
    update();
}

QRectF QXThemedPopUpButton::arrowsRect() const
{
    const QRect inner = drawingRectForBounds(rect());
    const QSizeF size = QXUITheme::placardArrowsSize();
    // QRect::right is the last column inside, so adding 1 gives the true edge. An inner rectangle
    // at x 1 and 98 wide has its edge at 99, and the arrows end at 95. The floor keeps them on a
    // whole point vertically.
    return QRectF(inner.right() + 1 - 4 - size.width(), std::floor(inner.y() + (inner.height() - size.height()) / 2), size.width(), size.height());
}

QSize QXThemedPopUpButton::sizeHint() const
{
    const QSize title = fontMetrics().size(Qt::TextSingleLine, text());
    // A title 40 wide asks for 60 plus the arrows' width, which is counted even when the arrows
    // are hidden. A title 12 high would give 18, so the height is raised to 20.
    return { title.width() + 12 + int(QXUITheme::placardArrowsSize().width()) + 8, std::max(title.height() + 6, 20) };
}

// The base painting is not called, so an icon, an alternate icon or a gradient set on this button
// is not drawn.
void QXThemedPopUpButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (borderColor().isValid())
        QXDrawBorder(painter, borderMask(), rect(), borderColor());
    const QRect inner = drawingRectForBounds(rect());
    QRect titleRect = inner.adjusted(6, 0, -6, 0);
    // The title stops short of the arrows and is elided to what remains.
    if (m_shouldShowArrows)
        titleRect.setRight(int(arrowsRect().left()) - 4);
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    painter.drawText(titleRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, fontMetrics().elidedText(text(), Qt::ElideRight, titleRect.width()));
    if (m_shouldShowArrows)
        QXUITheme::drawPlacardArrows(painter, arrowsRect(), QXThemeRegistry::currentTheme().darkMode());
    if (isDown())
        painter.fillRect(inner, QXPressedOverlayColor());
}

void QXThemedPopUpButton::mousePressEvent(QMouseEvent* event)
{
    // Without a menu the press takes the base path, so the control works as an ordinary click
    // button.
    if (!isEnabled() || !m_menu || event->button() != Qt::LeftButton) {
        QXThemedButton::mousePressEvent(event);
        return;
    }
    setDown(true);
    m_menu->exec(mapToGlobal(QPoint(0, height())));
    setDown(false);
}

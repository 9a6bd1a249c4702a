/*
 * A tool button that opens a menu on the press instead of the release and can paint a small
 * triangle in its corner. Setters that affect the size call updateGeometry as well as update,
 * because sizeHint depends on the icon size and the disclosure setting.
 */
#include "QVAppKit/views/controls/QXToolbarPopUp.h"

#include "platform/ui/menu/Menu.h"
#include "platform/ui/views/ToolbarItem.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

QXToolbarPopUp::QXToolbarPopUp(QWidget* parent)
    : QToolButton(parent)
{
    setAutoRaise(true);
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    setIconSize(imageSize());
}

qv::ToolbarItem* QXToolbarPopUp::toolbarItem() const
{
    return m_toolbarItem;
}

qv::Menu* QXToolbarPopUp::popUpMenu() const
{
    return m_menu;
}

// Repaints because the triangle is drawn only while there is a menu; setToolbarItem does so for
// the same reason.
void QXToolbarPopUp::setPopUpMenu(qv::Menu* menu)
{
    m_menu = menu;
    update();
}

void QXToolbarPopUp::setToolbarItem(qv::ToolbarItem* item)
{
    m_toolbarItem = item;
    update();
}

void QXToolbarPopUp::setShouldShowDisclosureImage(bool shows)
{
    m_showsDisclosure = shows;
    updateGeometry();
    update();
}

void QXToolbarPopUp::setControlSize(ControlSize size)
{
    m_controlSize = size;
    setIconSize(imageSize());
    updateGeometry();
    update();
}

QSize QXToolbarPopUp::imageSize() const
{
    return m_controlSize == ControlSize::Small ? QSize(24, 24) : QSize(32, 32);
}

QRect QXToolbarPopUp::arrowRect() const
{
    // The arrow sits in the bottom right corner, moved 3 pixels left at the small size.
    QRect rect(QPoint(width() - ArrowSize.width(), height() - ArrowSize.height()), ArrowSize);
    if (m_controlSize == ControlSize::Small)
        rect.translate(-3, 0);
    return rect;
}

bool QXToolbarPopUp::drawsDisclosureImage() const
{
    return m_showsDisclosure && m_toolbarItem && m_menu && isEnabled();
}

QSize QXToolbarPopUp::sizeHint() const
{
    QSize size = QToolButton::sizeHint();
    // Reserves the arrow's width plus 2 pixels twice over. This follows the setting alone, so the
    // width stays put when the button is disabled and the triangle vanishes.
    if (m_showsDisclosure)
        size.rwidth() += 2 * (ArrowSize.width() + 2);
    return size;
}

void QXToolbarPopUp::mousePressEvent(QMouseEvent* event)
{
    // Without a menu, when disabled, or for another mouse button, it behaves as an ordinary tool
    // button.
    if (!m_menu || !isEnabled() || event->button() != Qt::LeftButton) {
        QToolButton::mousePressEvent(event);
        return;
    }
    event->accept();
    // Set by hand, since the base class does not see this press.
    setDown(true);
    // The menu takes the mouse before the button sees the release: the button comes up when it closes.
    connect(
        m_menu.data(), &QMenu::aboutToHide, this, [this] { setDown(false); }, Qt::SingleShotConnection);
    m_menu->popUpContextMenu(this, menuOrigin());
}

void QXToolbarPopUp::paintEvent(QPaintEvent* event)
{
    // The base class paints first, so the triangle lies on top of the button.
    QToolButton::paintEvent(event);
    if (!drawsDisclosureImage())
        return;
    const QRectF arrow = arrowRect();
    QPainterPath triangle;
    // Two top corners and the middle of the bottom edge make a triangle pointing down.
    triangle.moveTo(arrow.topLeft());
    triangle.lineTo(arrow.topRight());
    triangle.lineTo(arrow.center().x(), arrow.bottom());
    triangle.closeSubpath();
    QPainter painter(this);
    painter.fillPath(triangle, palette().color(QPalette::ButtonText));
}

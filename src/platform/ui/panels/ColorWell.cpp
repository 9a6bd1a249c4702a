/*
 * A button that paints its colour and works with the shared ColorPanel. The well does not store
 * whether it is active: it is active when the panel's activeWell() points to it, so activating one
 * well ends the turn of another. While active, it receives the panel's changes through
 * takeColorFrom.
 */
#include "platform/ui/panels/ColorWell.h"

#include "platform/ui/panels/FontPanel.h"
#include "platform/ui/responder/Application.h"

#include <QPainter>
#include <QStyleOptionButton>

namespace qv {

ColorWell::ColorWell(QWidget* parent)
    : QAbstractButton(parent)
{
    setFocusPolicy(Qt::TabFocus);
    setAccessibleName(QStringLiteral("Color"));
    QObject::connect(this, &QAbstractButton::clicked, this, [this] { isActive() ? deactivate() : activate(); });
}

ColorWell::~ColorWell()
{
    if (isActive())
        ColorPanel::shared().setActiveWell(nullptr);
}

void ColorWell::setColor(const QColor& color)
{
    m_color = color;
    update();
}

bool ColorWell::isActive() const
{
    return ColorPanel::shared().activeWell() == this;
}

void ColorWell::activate()
{
    ColorPanel& panel = ColorPanel::shared();
    // This also loads the well's colour into the panel, before the panel is shown.
    panel.setActiveWell(this);
    panel.orderFront();
    update();
}

void ColorWell::deactivate()
{
    if (isActive())
        ColorPanel::shared().setActiveWell(nullptr);
    update();
}

void ColorWell::takeColorFrom(const QColor& color)
{
    // The colour is stored first, so a handler or responder that asks color() gets the new one.
    setColor(color);
    if (m_changed)
        m_changed(color);
    if (!m_action.isEmpty())
        Application::shared().sendAction(m_action, m_target.get(), this);
}

QSize ColorWell::sizeHint() const
{
    return { 44, 24 };
}

void ColorWell::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QStyleOptionButton option;
    option.initFrom(this);
    option.state |= isActive() || isDown() ? QStyle::State_Sunken : QStyle::State_Raised;
    style()->drawControl(QStyle::CE_PushButtonBevel, &option, &painter, this);
    // The colour inside the bevel, over a checkerboard when it is translucent.
    const QRect swatch = rect().adjusted(5, 5, -5, -5);
    if (m_color.alpha() < 255) {
        painter.fillRect(swatch, Qt::white);
        // Grey 4-pixel squares on white, with every second row shifted by 4: from the left edge,
        // the first row fills 0, 8, 16 and the next 4, 12, 20. Squares that cross the edge are cut
        // off.
        for (int y = swatch.top(); y < swatch.bottom(); y += 4)
            for (int x = swatch.left() + ((y - swatch.top()) / 4 % 2) * 4; x < swatch.right(); x += 8)
                painter.fillRect(QRect(x, y, 4, 4).intersected(swatch), QColor(204, 204, 204));
    }
    painter.fillRect(swatch, m_color);
    painter.setPen(palette().color(QPalette::Mid));
    // A one-pixel outline reaches one pixel past the rectangle's width and height, hence the -1.
    painter.drawRect(swatch.adjusted(0, 0, -1, -1));
}

} // namespace qv

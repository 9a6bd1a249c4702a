#include "QVAppKit/views/statusbar/QXCommandBar.h"

#include "QVAppKit/views/themes/QXThemeRegistry.h"

#include <QLinearGradient>
#include <QPainter>

#include <cmath>

namespace {

QList<QWidget*> livingItems(const QList<QPointer<QWidget>>& items)
{
    QList<QWidget*> living;
    for (const QPointer<QWidget>& item : items) {
        if (item)
            living << item.data();
    }
    return living;
}

// An item nobody gave a size takes its preferred one, not the default width of a new widget (a "+"
// button would otherwise be a hundred pixels wide).
QList<QPointer<QWidget>> weakItems(const QList<QWidget*>& items)
{
    for (QWidget* item : items) {
        if (item && !item->testAttribute(Qt::WA_Resized))
            item->adjustSize();
    }
    return { items.begin(), items.end() };
}

// What `layoutItems` makes `desiredWidth` with these bounds: the items' widths and the layout area's left
// margin twice.
double desiredWidthForBounds(const QXCommandBar& bar, const QRect& bounds)
{
    double desired = 2 * bar.layoutRectForBounds(bounds).left();
    for (const QList<QWidget*>& items : { bar.leftItems(), bar.rightItems() }) {
        for (QWidget* item : items)
            desired += item->width();
    }
    return desired;
}

} // namespace

QXCommandBar::QXCommandBar(QWidget* parent)
    : QAbstractButton(parent)
{
    setFocusPolicy(Qt::NoFocus);
}

QList<QWidget*> QXCommandBar::leftItems() const
{
    return livingItems(m_leftItems);
}

void QXCommandBar::setLeftItems(const QList<QWidget*>& items)
{
    m_leftItems = weakItems(items);
}

QList<QWidget*> QXCommandBar::rightItems() const
{
    return livingItems(m_rightItems);
}

void QXCommandBar::setRightItems(const QList<QWidget*>& items)
{
    m_rightItems = weakItems(items);
}

QRect QXCommandBar::layoutRectForBounds(const QRect& bounds) const
{
    if (bounds.width() <= 40)
        return bounds;
    return bounds.adjusted(20, 0, -20, 0);
}

QRect QXCommandBar::iconRectForBounds(const QRect&) const
{
    return {};
}

void QXCommandBar::layoutItems()
{
    const QRect bounds = rect();
    const QRect area = layoutRectForBounds(bounds);
    int x = area.left();
    for (QWidget* item : leftItems()) {
        item->setGeometry(x, 0, item->width(), bounds.height());
        x += item->width();
    }
    int right = bounds.left() + bounds.width() - 20;
    for (QWidget* item : rightItems()) {
        right -= item->width();
        item->setGeometry(right, 0, item->width(), bounds.height());
    }
    m_desiredWidth = desiredWidthForBounds(*this, bounds);
}

// The desired width at the current bounds: the width a scroll view floating the bar gives it.
QSize QXCommandBar::sizeHint() const
{
    return { int(std::ceil(desiredWidthForBounds(*this, rect()))), 24 };
}

void QXCommandBar::paintEvent(QPaintEvent*)
{
    const QXTheme& theme = QXThemeRegistry::currentTheme();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bezel = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QLinearGradient fill(bezel.topLeft(), bezel.bottomLeft());
    fill.setStops(theme.statusBarGradient().stops);
    painter.setBrush(fill);
    painter.setPen(theme.statusBorderColor());
    painter.drawRoundedRect(bezel, 4, 4);
}

void QXCommandBar::resizeEvent(QResizeEvent* event)
{
    QAbstractButton::resizeEvent(event);
    layoutItems();
}

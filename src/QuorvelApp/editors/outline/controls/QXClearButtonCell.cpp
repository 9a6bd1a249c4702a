/*
 * Paints a push button by asking the style for the label element alone, which leaves out the bezel
 * and the focus frame.
 */
#include "QuorvelApp/editors/outline/controls/QXClearButtonCell.h"

#include <QStyleOptionButton>
#include <QStylePainter>

QXClearButtonCell::QXClearButtonCell(QWidget* parent)
    : QPushButton(parent)
{
    setFlat(true);
}

void QXClearButtonCell::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    painter.drawControl(QStyle::CE_PushButtonLabel, option);
}

/*
 * Works out the text colour from the window's appearance and writes it into the field's own
 * palette, again whenever the field is shown or gets a new parent, since either may put it in a
 * different window.
 */
#include "QuorvelApp/editors/outline/controls/QXDarkTextFieldCell.h"

#include <QEvent>

QXDarkTextFieldCell::QXDarkTextFieldCell(QWidget* parent)
    : QLineEdit(parent)
{
}

QColor QXDarkTextFieldCell::textColor() const
{
    const QWidget* top = window();
    if (top && top->property(QXAppearanceNameProperty).toString() == QXAppearanceNameVibrantDark)
        return Qt::white;
    // Reads the parent's palette because the field's own may still hold the white set earlier.
    return parentWidget() ? parentWidget()->palette().color(QPalette::Text) : QPalette().color(QPalette::Text);
}

void QXDarkTextFieldCell::applyTextColor()
{
    QPalette colors = palette();
    const QColor color = textColor();
    // Avoids a needless palette change when the colour already fits.
    if (colors.color(QPalette::Text) == color)
        return;
    colors.setColor(QPalette::Text, color);
    setPalette(colors);
}

void QXDarkTextFieldCell::changeEvent(QEvent* event)
{
    QLineEdit::changeEvent(event);
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::DynamicPropertyChange)
        applyTextColor();
}

void QXDarkTextFieldCell::showEvent(QShowEvent* event)
{
    QLineEdit::showEvent(event);
    applyTextColor();
}

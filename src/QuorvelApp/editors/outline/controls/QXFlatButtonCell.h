#pragma once

// A flat button: its title (and image) over a rounded rectangle of one colour, darkened while pressed. The
// title takes `titleColor` when one is set.

#include <QAbstractButton>
#include <QColor>

class QXFlatButtonCell : public QAbstractButton {
public:
    explicit QXFlatButtonCell(QWidget* parent = nullptr);

    QColor titleColor() const { return m_titleColor; }
    void setTitleColor(const QColor& color);
    QColor backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const QColor& color);
    double cornerRadius() const { return m_cornerRadius; }
    void setCornerRadius(double radius);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_titleColor;
    QColor m_backgroundColor;
    double m_cornerRadius { 0 };
};

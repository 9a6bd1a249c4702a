#pragma once

// A bar button: a flat button drawn with the theme's status gradient and border that lays out views of
// its own, `leftItems` from the left edge and `rightItems` from the right edge of `layoutRectForBounds`.
// Setting the item lists only stores them; whoever sets them places the views in the bar. Items are
// held weakly: a view deleted by its owner drops out.

#include <QAbstractButton>
#include <QList>
#include <QPointer>

class QXCommandBar : public QAbstractButton {
public:
    explicit QXCommandBar(QWidget* parent = nullptr);

    QList<QWidget*> leftItems() const;
    void setLeftItems(const QList<QWidget*>& items);
    QList<QWidget*> rightItems() const;
    void setRightItems(const QList<QWidget*>& items);

    // The area the items share: the bounds less 20 points on each side when wider than 40, else the bounds.
    virtual QRect layoutRectForBounds(const QRect& bounds) const;
    // Where an icon would go: none in a plain bar.
    virtual QRect iconRectForBounds(const QRect& bounds) const;
    // Places the left items side by side at their widths from the left of the layout area and the right
    // items from 20 points inside the right edge, all at the bar's full height, and sets `desiredWidth`
    // (the items' widths plus the left margin twice).
    virtual void layoutItems();
    double desiredWidth() const { return m_desiredWidth; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QList<QPointer<QWidget>> m_leftItems;
    QList<QPointer<QWidget>> m_rightItems;
    double m_desiredWidth { 0 };
};

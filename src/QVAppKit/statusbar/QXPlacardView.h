#pragma once

// A small clickable label of a status bar: a title drawn in a colour over the theme's status gradient,
// optionally with a border and pop-up arrows. A left press runs its action unless, of Ctrl, Alt and Meta,
// only Alt is held: that press goes on to the parent (the bar opens its placard editor for it).
//
// Whoever makes a placard owns it; a bar that shows it only lends it a place.

#include <QColor>
#include <QWidget>

#include <functional>

class QXPlacardView : public QWidget {
public:
    explicit QXPlacardView(QWidget* parent = nullptr);

    // The name the placard editor shows for it.
    QString name() const { return m_name; }
    void setName(const QString& name) { m_name = name; }
    QString title() const { return m_title; }
    void setTitle(const QString& title);
    QColor titleColor() const { return m_titleColor; }
    void setTitleColor(const QColor& color);
    Qt::Alignment titleAlignment() const { return m_titleAlignment; }
    void setTitleAlignment(Qt::Alignment alignment);
    bool drawsBorder() const { return m_drawsBorder; }
    void setDrawsBorder(bool draws);
    bool shouldDrawArrows() const { return m_shouldDrawArrows; }
    void setShouldDrawArrows(bool draws);
    // Run on a left press (see above); none by default.
    void setAction(std::function<void(QXPlacardView&)> action) { m_action = std::move(action); }

    // Space left and right of the title.
    static constexpr int padding = 12;
    // Makes the placard as wide as its title (15 points without one) plus the padding; the height stays.
    void sizeToFit();

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QString m_name;
    QString m_title;
    QColor m_titleColor { Qt::black };
    Qt::Alignment m_titleAlignment { Qt::AlignLeft | Qt::AlignVCenter };
    bool m_drawsBorder { false };
    bool m_shouldDrawArrows { false };
    std::function<void(QXPlacardView&)> m_action;
};

#pragma once

// A small clickable label of a status bar: one short title in the system font of 11 points, a hairline
// (half a point) at its right edge in the theme's status border colour, and, while the pointer is over
// it, a pair of pop-up arrows when it asks for them, has a target and shows a title. A left press runs
// its action on the press itself, unless of Ctrl, Alt and Meta only Alt is held: that press goes on to
// the parent (the bar opens its placard editor for it).
//
// `QXProgressPlacardView` draws a thin progress bar in place of the title.
//
// Whoever makes a placard owns it; a bar that shows it only lends it a place. A placard does not follow
// theme changes by itself: it reads the theme at each draw, and its owner redraws it.

#include "QVAppKit/views/themes/views/QXThemedBackgroundView.h"

#include <QColor>
#include <QMargins>
#include <QMenu>
#include <QPointer>

#include <functional>

class QXPlacardView : public QXThemedBackgroundView {
public:
    explicit QXPlacardView(QWidget* parent = nullptr);

    // The name the placard editor shows for it; never drawn.
    QString name() const { return m_name; }
    void setName(const QString& name) { m_name = name; }
    QString title() const { return m_title; }
    void setTitle(const QString& title);
    // Invalid: the default text colour (the control text colour when centred).
    QColor titleColor() const { return m_titleColor; }
    void setTitleColor(const QColor& color);
    // Only a horizontally centred alignment changes the drawing; every other draws at the left.
    Qt::Alignment titleAlignment() const { return m_titleAlignment; }
    void setTitleAlignment(Qt::Alignment alignment);
    bool drawsBorder() const { return m_drawsBorder; }
    void setDrawsBorder(bool draws);
    // Total horizontal padding, half on each side.
    double padding() const { return m_padding; }
    void setPadding(double padding) { m_padding = padding; }
    static constexpr double DefaultPadding = 16;
    bool shouldDrawArrows() const { return m_shouldDrawArrows; }
    void setShouldDrawArrows(bool draws);
    // Run on a left press (see above); none by default.
    void setAction(std::function<void(QXPlacardView&)> action) { m_action = std::move(action); }
    bool hasAction() const { return bool(m_action); }
    // The object the action works on, held weakly; the hover arrows show only with one.
    QObject* target() const { return m_target; }
    void setTarget(QObject* target) { m_target = target; }
    // A context menu (the placard editor sets one): the title then leaves room for the arrows.
    QMenu* menu() const { return m_menu; }
    void setMenu(QMenu* menu) { m_menu = menu; }
    // A number the owner keeps with the placard; not drawn.
    double floatValue() const { return m_floatValue; }
    void setFloatValue(double value) { m_floatValue = value; }
    bool mouseOver() const { return m_mouseOver; }
    // The theme's dark mode as of the last draw.
    bool darkMode() const { return m_darkMode; }

    // The font of every placard title, and the height of one line of it in pixels.
    static QFont titleFont();
    static int titleHeight();
    // Air above and below the title: the height a placard asks for is the line's plus twice this.
    static constexpr int VerticalMargin = 1;
    // The size the text needs, the arrows and 3 points included when it asks for arrows.
    QSizeF sizeForText(const QString& text) const;
    // Makes the placard as wide as its title (15 points without one) plus the padding; the height stays.
    void sizeToFit();
    QRectF titleRectForBounds(const QRectF& bounds) const;
    QRectF arrowRectForBounds(const QRectF& bounds) const;
    // The colour the title is drawn in.
    QColor effectiveTitleColor() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void drawPlacard(QPainter& painter, const QRect& dirty);

private:
    void setMouseOver(bool over);

    QString m_name;
    QString m_title;
    QColor m_titleColor;
    Qt::Alignment m_titleAlignment { Qt::AlignLeft };
    bool m_drawsBorder { true };
    double m_padding { DefaultPadding };
    bool m_shouldDrawArrows { false };
    std::function<void(QXPlacardView&)> m_action;
    QPointer<QObject> m_target;
    QPointer<QMenu> m_menu;
    double m_floatValue { 0 };
    bool m_mouseOver { false };
    bool m_darkMode { false };
};

class QXProgressPlacardView : public QXPlacardView {
public:
    explicit QXProgressPlacardView(QWidget* parent = nullptr);

    // The filled fraction, 0 to 1 (callers clamp).
    double progress() const { return m_progress; }
    void setProgress(double progress);
    // Inner margins of the bar.
    QMarginsF insets() const { return m_insets; }
    void setInsets(const QMarginsF& insets) { m_insets = insets; }
    // The outlined bar and its filled part, for the current bounds.
    QRectF barRect() const;
    QRectF fillRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double m_progress { 0 };
    QMarginsF m_insets { 10, 3, 10, 3 };
};

#pragma once

// The view under most bars of the interface: it paints a background (an image stretched over the dirty
// area, else a gradient at an angle, else one colour), a one-point border on the edges of a border mask or
// around rounded corners, and a centred grey text while it has no child widgets.
//
// A new view takes the current theme's header-bar gradient at 270 degrees; it holds no theme state after
// that: an owner that follows theme changes sets its colours again.
//
// Border masks name edges as the user sees them: 1 top, 2 left, 4 bottom, 8 right (15 all four).
// `QXDrawBorder` fills a strip one point wide inside the rectangle along each named edge.

#include "QVAppKit/views/themes/QXThemeGradient.h"

#include <QColor>
#include <QImage>
#include <QPointer>
#include <QWidget>

class QPainter;

enum QXBorderMask : unsigned {
    QXBorderTop = 1,
    QXBorderLeft = 2,
    QXBorderBottom = 4,
    QXBorderRight = 8,
    QXBorderAll = 15,
};

void QXDrawBorder(QPainter& painter, unsigned mask, const QRectF& bounds, const QColor& color);

class QXThemedBackgroundView : public QWidget {
public:
    explicit QXThemedBackgroundView(QWidget* parent = nullptr);

    QColor startingColor() const { return m_startingColor; }
    void setStartingColor(const QColor& color) { m_startingColor = color; }
    QColor endingColor() const { return m_endingColor; }
    void setEndingColor(const QColor& color) { m_endingColor = color; }
    // The starting colour; setting it clears the ending colour, the image and the gradient and redraws.
    QColor backgroundColor() const { return m_startingColor; }
    void setBackgroundColor(const QColor& color);
    QColor borderColor() const { return m_borderColor; }
    void setBorderColor(const QColor& color) { m_borderColor = color; }
    QImage backgroundImage() const { return m_backgroundImage; }
    void setBackgroundImage(const QImage& image) { m_backgroundImage = image; }
    QXThemeGradient backgroundGradient() const { return m_backgroundGradient; }
    void setBackgroundGradient(const QXThemeGradient& gradient) { m_backgroundGradient = gradient; }
    double angle() const { return m_angle; }
    void setAngle(double degrees) { m_angle = degrees; }
    double cornerRadius() const { return m_cornerRadius; }
    void setCornerRadius(double radius) { m_cornerRadius = radius; }
    unsigned borderMask() const { return m_borderMask; }
    void setBorderMask(unsigned mask) { m_borderMask = mask; }
    qint64 tag() const { return m_tag; }
    void setTag(qint64 tag) { m_tag = tag; }
    bool acceptsFirstResponder() const { return focusPolicy() != Qt::NoFocus; }
    void setAcceptsFirstResponder(bool accepts) { setFocusPolicy(accepts ? Qt::StrongFocus : Qt::NoFocus); }
    QString emptyViewText() const { return m_emptyViewText; }
    void setEmptyViewText(const QString& text);
    bool alwaysDrawEmptyViewText() const { return m_alwaysDrawEmptyViewText; }
    void setAlwaysDrawEmptyViewText(bool always) { m_alwaysDrawEmptyViewText = always; }
    // The controller whose keys and unhandled events this view passes on; held weakly.
    QObject* viewController() const { return m_viewController; }
    void setViewController(QObject* controller) { m_viewController = controller; }

    // Where the empty text is drawn, for the current bounds.
    QRectF emptyViewTextRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void childEvent(QChildEvent* event) override;
    // Paints the background, border and empty text; subclasses draw their own content after it.
    void drawBackground(QPainter& painter, const QRect& dirty);

private:
    bool hasChildWidgets() const;

    QColor m_startingColor;
    QColor m_endingColor;
    QColor m_borderColor;
    QImage m_backgroundImage;
    QXThemeGradient m_backgroundGradient;
    double m_angle { 270 };
    double m_cornerRadius { 0 };
    unsigned m_borderMask { QXBorderAll };
    qint64 m_tag { 0 };
    QString m_emptyViewText;
    bool m_alwaysDrawEmptyViewText { false };
    QPointer<QObject> m_viewController;
};

#pragma once

// An index card's picture drawn straight with QPainter and Qt's line layout, with no text view behind
// it: what a board shows of every card that comes into view. It looks as the card view does: the colour
// label or group fill, the rules, badges and border (the same drawing the card view uses beside its own
// text), the title on one line (cut with an ellipsis when too long) and the summary wrapped below it on
// the card's line grid, in the theme's index-card fonts and colours.

#include "QVAppKit/editors/boards/QVCardView.h"
#include "QVAppKit/editors/boards/QVStackPicturer.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <optional>

namespace qv {
class Object;
}

class QVCardPicture : public QVStackPicturer {
public:
    // What a card draws under its text.
    struct Decoration {
        QSizeF size;
        QPointF containerOrigin;
        double containerWidth { 0 };
        QVCardView::LineMetrics metrics;
        bool isGroup { false };
        bool drawColorCoding { true };
        bool drawLines { true };
        bool drawBorder { false };
        // The item's colour label, when colour coding is on and it has one.
        std::optional<QColor> color;
        QColor titleLineColor;
        QColor bodyLineColor;
        QList<QImage> badges;
        QRectF badgeRect;
    };
    // Colour coding, rules, badges and border where they meet `rect`.
    static void drawDecoration(QPainter& painter, const QRectF& rect, const Decoration& decoration);
    // The edge of the cards under a group, along its right and bottom sides.
    static void drawGroupEdge(QPainter& painter, const QSizeF& size);

    // Takes the card's fonts, text colours, insets, rule colours, switches and line metrics (measuring
    // them first when the card has none).
    explicit QVCardPicture(QVCardView& card);

    // The item as a card of `size`: its "title", "summary", "color" and, as a group, the negation of "isLeaf".
    void draw(QPainter& painter, qv::Object& item, const QSizeF& size) const;
    QImage picture(qv::Object& item, const QSize& size) const override;

private:
    // `paperFilled`: the card's background colour is already under the whole card.
    void drawCard(QPainter& painter, qv::Object& item, const QSizeF& size, bool paperFilled) const;
    void drawText(QPainter& painter, const QString& title, const QString& summary, const QSizeF& size) const;

    QFont m_titleFont;
    QFont m_bodyFont;
    QColor m_titleColor;
    QColor m_bodyColor;
    QColor m_backgroundColor;
    QSizeF m_inset;
    double m_padding { 0 };
    double m_titleSpacing { 0 };
    Decoration m_decoration;
};

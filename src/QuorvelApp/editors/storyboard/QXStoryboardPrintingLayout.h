#pragma once

// Where printed index cards go: a grid of equal cells (as wide and as tall as the largest card) spread
// evenly over each page body, as many columns and rows as fit, the pages stacked from the top. A card is
// centred across its cell and aligned to the top of its row; one larger than the body is cut to it.

#include <QList>
#include <QRectF>
#include <QSizeF>

struct QXStoryboardPrintLayout {
    // One frame per card, in a view one body wide and `numberOfPages` bodies high.
    QList<QRectF> frames;
    qint64 numberOfPages { 0 };
    qint64 columns { 0 };
    qint64 rowsPerPage { 0 };
    double horizontalGap { 0 };
    double verticalGap { 0 };
    double firstRowOffset { 0 };
};

struct QXStoryboardPrintPage {
    QSizeF paper;
    // Top, bottom, left and right margins; the body is the paper less the margins.
    double top { 0 };
    double bottom { 0 };
    double left { 0 };
    double right { 0 };

    QSizeF body() const { return { paper.width() - left - right, paper.height() - top - bottom }; }
};

// The largest width and the largest height among the cards, each taken separately.
QSizeF QXStoryboardPrintCellSize(const QList<QSizeF>& cards);
QXStoryboardPrintLayout QXStoryboardLayoutPrintedCards(const QList<QSizeF>& cards, const QXStoryboardPrintPage& page);
// The page's margins for printing: none at the sides and 72 points above and below for the header and
// footer when they are printed, but never less than the printer cannot print (`unprintable`, the
// larger of the left and right and of the top and bottom unprintable edges).
QXStoryboardPrintPage QXStoryboardPrintMargins(QSizeF paper, bool headersAndFooters, QSizeF unprintable);

/*
 * Works out the frames of printed cards by arithmetic alone, without a printer.
 * QXStoryboardPrintMargins gives the page; QXStoryboardLayoutPrintedCards derives cell, columns,
 * rows and gaps from it, then places the cards in order, left to right and downwards. The y values
 * run on through one tall view, in which each page begins a body height below the last.
 */
#include "QuorvelApp/editors/storyboard/QXStoryboardPrintingLayout.h"

#include <algorithm>
#include <cmath>

QSizeF QXStoryboardPrintCellSize(const QList<QSizeF>& cards)
{
    QSizeF cell(0, 0);
    for (const QSizeF& card : cards)
        cell = QSizeF(std::max(cell.width(), card.width()), std::max(cell.height(), card.height()));
    return cell;
}

QXStoryboardPrintLayout QXStoryboardLayoutPrintedCards(const QList<QSizeF>& cards, const QXStoryboardPrintPage& page)
{
    QXStoryboardPrintLayout layout;
    if (cards.isEmpty())
        return layout;
    const QSizeF cell = QXStoryboardPrintCellSize(cards);
    // At least 1, so that cards without a size do not cause a division by zero.
    const double cw = std::max(cell.width(), 1.0);
    const double ch = std::max(cell.height(), 1.0);
    const QSizeF body = page.body();
    const double bw = body.width();
    const double bh = body.height();
    const double ph = page.paper.height();

    // One column remains even when a cell is wider than the body; the frame is then cut to the
    // body below.
    layout.columns = static_cast<qint64>(std::floor(std::max(1.0, bw / cw)));
    layout.rowsPerPage = static_cast<qint64>(std::floor(std::max(1.0, bh / ch)));
    const auto rows = static_cast<double>(layout.rowsPerPage);
    const double spare = std::max(0.0, bh - rows * ch);
    // For paper 792 high with margins of 72, the body is 648. Cells of 270 give two rows and a gap
    // of (792 - 540) / 3 = 84, so the first row starts 84 - 72 = 12 into the body. Cells of 200
    // give three rows and a gap of 48, less than the margin, so the spare 48 is split into two
    // gaps of 24 between rows.
    if (page.top > 0 || page.bottom > 0) {
        // Rows spread over the whole paper, unless that would put the first one inside the top margin.
        layout.verticalGap = (ph - rows * ch) / (rows + 1);
        if (layout.verticalGap > page.top) {
            layout.firstRowOffset = layout.verticalGap - page.top;
        } else if (layout.rowsPerPage >= 2) {
            layout.verticalGap = spare / (rows - 1);
            layout.firstRowOffset = 0;
        } else {
            layout.verticalGap = 0;
            layout.firstRowOffset = spare / 2;
        }
    } else {
        layout.verticalGap = spare / (rows + 1);
        layout.firstRowOffset = layout.verticalGap;
    }
    const auto columns = static_cast<double>(layout.columns);
    // A body 612 wide with cells of 240 has two columns and gaps of (612 - 480) / 3 = 44.
    layout.horizontalGap = std::max(0.0, bw - columns * cw) / (columns + 1);

    double x = layout.horizontalGap;
    double y = 0;
    bool newPageDue = true;
    for (const QSizeF& card : cards) {
        if (newPageDue) {
            y = bh * static_cast<double>(layout.numberOfPages) + layout.firstRowOffset;
            ++layout.numberOfPages;
            newPageDue = false;
        }
        const double left = card.width() < cw ? x + (cw - card.width()) / 2 : x;
        layout.frames.append(QRectF(left, y, std::min(card.width(), bw), std::min(card.height(), bh)));
        x += layout.horizontalGap + cw;
        if (x + cw > bw) {
            y += layout.verticalGap + ch;
            x = layout.horizontalGap;
        }
        // The page is opened by the next card, not here, so no empty page follows the last card.
        newPageDue = y + ch > bh * static_cast<double>(layout.numberOfPages);
    }
    return layout;
}

QXStoryboardPrintPage QXStoryboardPrintMargins(QSizeF paper, bool headersAndFooters, QSizeF unprintable)
{
    // With unprintable edges of 18 the vertical margins are 72 with headers and 18 without.
    const double vertical = headersAndFooters ? 72.0 : 0.0;
    QXStoryboardPrintPage page;
    page.paper = paper;
    page.left = page.right = std::max(0.0, unprintable.width());
    page.top = page.bottom = std::max(vertical, unprintable.height());
    return page;
}

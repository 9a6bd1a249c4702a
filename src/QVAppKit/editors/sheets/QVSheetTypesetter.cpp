#include "QVAppKit/editors/sheets/QVSheetTypesetter.h"

#include "QVAppKit/editors/sheets/QVTextTableBlock.h"

#include "platform/layout/LayoutManager.h"
#include "platform/layout/TextContainer.h"
#include "platform/layout/TextLayoutFormats.h"
#include "platform/text/ParagraphStyle.h"
#include "platform/text/Paragraphs.h"
#include "platform/text/TextStorage.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using Layer = QVTextTableBlock::Layer;
using Edge = QVTextTableBlock::Edge;

struct Band {
    double x;
    double width;
    double right() const { return x + width; }
};

const qv::ParagraphStyle& styleAt(const qv::TextStorage& storage, qint64 index)
{
    return qv::TextLayoutFormats::paragraphStyleForAttributes(storage.attributesAtIndex(index));
}

bool holds(const qv::ParagraphStyle& style, const QVTextTableBlock& cell)
{
    return std::any_of(style.textBlocks().begin(), style.textBlocks().end(), [&](const auto& block) { return block.ptr() == &cell; });
}

// The cell of the same row one column to the left, in the paragraph style of the character before a cell.
const QVTextTableBlock* cellBefore(const qv::ParagraphStyle& style, const QVTextTableBlock& cell)
{
    for (const auto& block : style.textBlocks()) {
        auto* other = dynamic_cast<const QVTextTableBlock*>(block.ptr());
        if (other && other->table().ptr() == cell.table().ptr() && other->startingRow() == cell.startingRow()
            && other->startingColumn() + other->columnSpan() == cell.startingColumn())
            return other;
    }
    return nullptr;
}

double pointsOf(QVTextTableBlock::Width width, const Band& table)
{
    return width.type == QVTextTableBlock::ValueType::Percentage ? table.width * width.value / 100 : width.value;
}

// Margin, border and padding on one side of a cell.
double insetOf(const QVTextTableBlock& cell, Edge edge, const Band& table)
{
    double inset = 0;
    for (Layer layer : { Layer::Margin, Layer::Border, Layer::Padding })
        inset += pointsOf(cell.width(layer, edge), table);
    return inset;
}

// The width of a cell's column that starts at `x`; a set width is the text's, inside the line's padding.
double columnWidth(const QVTextTableBlock& cell, const Band& table, double x, double padding)
{
    const double left = std::max(0.0, table.right() - x);
    const QVTextTableBlock::Width content = cell.contentWidth();
    if (content.value <= 0) {
        const qint64 columnsLeft = std::max<qint64>(1, cell.table()->numberOfColumns() - cell.startingColumn());
        return left / double(columnsLeft);
    }
    // Whole points: text exactly as wide as a width in points may not fit it once the line rounds it.
    return std::min(left, std::ceil(pointsOf(content, table)) + 2 * padding + insetOf(cell, Edge::MinX, table) + insetOf(cell, Edge::MaxX, table));
}

struct Placement {
    Band text; // the column less the cell's insets
    qint64 cellStart { 0 }; // the first character of the cell
    qint64 rowStart { -1 }; // the first character of the row's first cell, when this is not that cell
};

// Where the paragraph starting at `start`, in `cell`, goes within `table`.
Placement place(const qv::TextStorage& storage, const QString& text, const QVTextTableBlock& cell, qint64 start, const Band& table,
    double padding)
{
    // The cells before it in its row, from its own leftwards.
    std::vector<const QVTextTableBlock*> row { &cell };
    Placement placement;
    qint64 at = start;
    for (;;) {
        while (at > 0 && holds(styleAt(storage, at - 1), *row.back()))
            at = qv::paragraphRangeForRange(text, { at - 1, 0 }).location;
        if (row.size() == 1)
            placement.cellStart = at;
        const QVTextTableBlock* before = at > 0 ? cellBefore(styleAt(storage, at - 1), *row.back()) : nullptr;
        if (!before)
            break;
        row.push_back(before);
    }
    if (row.size() > 1)
        placement.rowStart = at;
    double x = table.x;
    for (auto left = row.rbegin(); left + 1 != row.rend(); ++left)
        x += columnWidth(**left, table, x, padding);
    const double width = columnWidth(cell, table, x, padding);
    const double minX = insetOf(cell, Edge::MinX, table);
    placement.text = { x + minX, std::max(1.0, width - minX - insetOf(cell, Edge::MaxX, table)) };
    return placement;
}

} // namespace

QRectF QVSheetTypesetter::proposedRectForLine(qv::LayoutManager& layoutManager, qv::TextContainer& container, qv::Range paragraphRange,
    const qv::ParagraphStyle& style, int lineNumber, const QRectF& proposedRect)
{
    QRectF proposed = proposedRect;
    qv::TextStorage* storage = layoutManager.textStorage();
    if (!storage || style.textBlocks().isEmpty())
        return proposed;
    const QString text = storage->string();
    Band band { proposed.x(), proposed.width() };
    const QVTextTableBlock* innermost = nullptr;
    Placement placement;
    for (const auto& block : style.textBlocks()) {
        auto* cell = dynamic_cast<const QVTextTableBlock*>(block.ptr());
        if (!cell)
            continue;
        placement = place(*storage, text, *cell, paragraphRange.location, band, container.lineFragmentPadding());
        band = placement.text;
        innermost = cell;
    }
    if (!innermost)
        return proposed;
    proposed.setX(band.x);
    proposed.setWidth(band.width);
    if (placement.rowStart < 0)
        return proposed; // the row's first cell goes below what is set
    // A later cell: its first line at the row's top, every other line below the line before it.
    const bool cellTop = lineNumber == 0 && paragraphRange.location == placement.cellStart;
    const qint64 above = cellTop ? placement.rowStart : layoutManager.firstUnlaidGlyphIndex() - 1;
    if (above < 0 || layoutManager.textContainerForGlyphAtIndex(above, nullptr, true) != &container)
        return proposed;
    const QRectF line = layoutManager.lineFragmentRectForGlyphAtIndex(above, nullptr, true);
    proposed.moveTop(cellTop ? line.top() : line.bottom());
    return proposed;
}

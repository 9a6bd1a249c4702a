/*
 * Keeps the place and box measurements of one table cell as plain data on a text block. The place
 * is fixed at construction, while the widths and the vertical alignment start at absolute zero and
 * Top and can be set later. The widths of the three layers share one flat array, which getter and
 * setter reach through the same index function. Percentages are stored as given; nothing here
 * resolves them to points.
 */
#pragma once

// A cell of a QVTextTable as a text block: its place in the table, and the widths of its border, margin
// and padding on each edge and its content width, each absolute (points) or a percentage.

#include "QVAppKit/editors/sheets/QVTextTable.h"

#include "platform/text/TextList.h"

#include <array>

class QVTextTableBlock : public qv::TextBlock {
public:
    enum class ValueType { Absolute,
        Percentage };
    enum class Layer { Padding,
        Border,
        Margin };
    enum class Edge { MinX,
        MinY,
        MaxX,
        MaxY };
    enum class VerticalAlignment { Top,
        Middle,
        Bottom,
        Baseline };
    struct Width {
        double value { 0 };
        ValueType type { ValueType::Absolute };
        bool operator==(const Width&) const = default;
    };

    QVTextTableBlock(qv::Ref<QVTextTable> table, qint64 startingRow, qint64 rowSpan, qint64 startingColumn, qint64 columnSpan)
        : m_table(std::move(table)), m_startingRow(startingRow), m_rowSpan(rowSpan), m_startingColumn(startingColumn), m_columnSpan(columnSpan) { }
    QString className() const override { return QStringLiteral("QVTextTableBlock"); }

    const qv::Ref<QVTextTable>& table() const { return m_table; }
    qint64 startingRow() const { return m_startingRow; }
    qint64 rowSpan() const { return m_rowSpan; }
    qint64 startingColumn() const { return m_startingColumn; }
    qint64 columnSpan() const { return m_columnSpan; }

    Width width(Layer layer, Edge edge) const { return m_widths[index(layer, edge)]; }
    void setWidth(Width width, Layer layer, Edge edge) { m_widths[index(layer, edge)] = width; }
    Width contentWidth() const { return m_contentWidth; }
    void setContentWidth(Width width) { m_contentWidth = width; }
    VerticalAlignment verticalAlignment() const { return m_verticalAlignment; }
    void setVerticalAlignment(VerticalAlignment alignment) { m_verticalAlignment = alignment; }

private:
    // Lays the widths out layer by layer, four edges each: Border with MaxX is 1 * 4 + 2 = 6, and
    // Margin with MaxY is 2 * 4 + 3 = 11, the last slot. The order of both enums, the factor 4 and
    // the array's size of 12 must change together.
    static size_t index(Layer layer, Edge edge) { return size_t(layer) * 4 + size_t(edge); }

    // Shares ownership, so the table lives at least as long as a block that refers to it.
    qv::Ref<QVTextTable> m_table;
    qint64 m_startingRow;
    qint64 m_rowSpan;
    qint64 m_startingColumn;
    qint64 m_columnSpan;
    std::array<Width, 12> m_widths {};
    Width m_contentWidth;
    VerticalAlignment m_verticalAlignment { VerticalAlignment::Top };
};

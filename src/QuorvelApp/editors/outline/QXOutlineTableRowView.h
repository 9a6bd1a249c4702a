#pragma once

// How a row of the outline mode draws its selection: a run of selected rows joins into one rounded band
// (corner radius 6; a row between two selected rows is a plain rectangle one point taller each way, the
// first and last rows of a run round only their outer corners), filled with the highlight colour (lightened
// toward white outside dark mode) and outlined with the frame colour. While a field of the row is being
// edited the row draws only a 3-point bar at x 3 beside the field, and its separator.
//
// The row keeps what it knows of itself (leaf or not) and is told its state when it draws; the outline
// view calls it for each row. Main thread only.

#include <QColor>
#include <QPainterPath>
#include <QPalette>
#include <QRectF>

#include <optional>

class QPainter;

class QXOutlineTableRowView {
public:
    // What the row is when it draws.
    struct State {
        QRectF bounds;
        bool selected { false };
        bool previousRowSelected { false };
        bool nextRowSelected { false };
        // The row's table has the keyboard focus in the key window.
        bool emphasized { true };
        // The frame of the field being edited in this row, in the row's coordinates.
        std::optional<QRectF> editedFieldFrame;
        QPalette palette;
    };

    bool isLeaf() const { return m_isLeaf; }
    void setIsLeaf(bool leaf) { m_isLeaf = leaf; }

    // Cell contents keep their ordinary colours on a selected row.
    static QPalette::ColorGroup interiorBackgroundStyle() { return QPalette::Normal; }
    // Dark when the palette's window is dark.
    static bool isDarkMode(const QPalette& palette);
    static QColor highlightBackgroundColor(const State& state);
    static QColor highlightFrameColor(const State& state);
    // The band of a selected row not being edited.
    static QPainterPath selectionPath(const State& state);
    // The bar beside an edited field.
    static QRectF editingBarRect(const State& state);

    void drawSelectionInRect(QPainter& painter, const QRectF& dirtyRect, const State& state) const;
    // A selected row draws no separator unless one of its fields is being edited.
    static bool drawsSeparator(const State& state) { return !state.selected || state.editedFieldFrame.has_value(); }

private:
    bool m_isLeaf { false };
};

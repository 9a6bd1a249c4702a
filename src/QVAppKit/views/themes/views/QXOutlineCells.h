#pragma once

// Row cells of outline and table views, as item delegates:
// - `QXOutlineCellDelegate` shows a text whose first paragraph is a heading (bold) above body text, the way
//   an outline row shows an item's title above its summary; editing selects the heading first, in an
//   editor without focus frame.
// - `QXHighlightingCellDelegate` marks given characters of a row's text (search matches): each run gets the
//   mark colour at 20 % behind it and an underline, yellow on a normal row and the highlighted-text colour on
//   a selected one. The characters come from the index's `MatchResultIndicesRole` (a qv::IndexSet).

#include "platform/foundation/IndexSet.h"

#include <QFont>
#include <QStyledItemDelegate>
#include <QTextLayout>

struct QXOutlineCellAttributes {
    QFont font;
    double paragraphSpacing { 0 };
    bool truncatesTail { false };
};

class QXOutlineCellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // "Helvetica-Bold" 12 when installed, else the bold system font of 14; 6 points after; truncated.
    static QXOutlineCellAttributes defaultHeadingAttributes();
    // The user font of 12.
    static QXOutlineCellAttributes defaultBodyAttributes();
    QXOutlineCellAttributes headingAttributes() const { return m_heading.value_or(defaultHeadingAttributes()); }
    void setHeadingAttributes(const QXOutlineCellAttributes& attributes) { m_heading = attributes; }
    QXOutlineCellAttributes bodyAttributes() const { return m_body.value_or(defaultBodyAttributes()); }
    void setBodyAttributes(const QXOutlineCellAttributes& attributes) { m_body = attributes; }

    // Where the heading ends: after the first paragraph's terminator (the whole text without one).
    static qsizetype headingEnd(const QString& text);
    // Where the heading's text ends, before its terminator.
    static qsizetype headingContentsEnd(const QString& text);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

private:
    std::optional<QXOutlineCellAttributes> m_heading;
    std::optional<QXOutlineCellAttributes> m_body;
};

class QXHighlightingCellDelegate : public QStyledItemDelegate {
public:
    static constexpr int MatchResultIndicesRole = Qt::UserRole + 0x5148;
    using QStyledItemDelegate::QStyledItemDelegate;

    // The marks for the given characters: one format range per run, none without characters.
    static QList<QTextLayout::FormatRange> highlightFormats(const qv::IndexSet& indices, bool selectedRow, const QPalette& palette);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

// A pop-up (the index's display text) and a level indicator (the index's number, 0 to `maximumValue`)
// drawn in their normal look in a frame 19 points high at the top of the row, whatever the row's height
// or selection.
class QXOutlinePopupCellDelegate : public QStyledItemDelegate {
public:
    static constexpr int FrameHeight = 19;
    using QStyledItemDelegate::QStyledItemDelegate;
    static QRect frameForRow(const QRect& row) { return QRect(row.left(), row.top(), row.width(), FrameHeight); }
    // The title's rectangle: the style's, 3 points below the frame's top.
    QRect titleRectForBounds(const QRect& bounds, const QWidget* widget) const;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

class QXOutlineIndicatorCellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    double maximumValue() const { return m_maximumValue; }
    void setMaximumValue(double maximum) { m_maximumValue = maximum; }
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    double m_maximumValue { 5 };
};

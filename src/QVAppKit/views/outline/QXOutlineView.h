#pragma once

// The outline view of the outline editor, whose rows hold fields of their own. On top of
// `QVOutlineView`:
// - its keys (Backspace/Delete, Return/Enter, Space, never with Ctrl) and key equivalents go first to a
//   delegate of its own, `QXOutlineViewDelegate`;
// - a row becomes the only selected row as soon as a field inside it takes the focus (a row that was
//   selected already is redrawn for the new focus);
// - Escape in a field of a row gives the focus back to the outline;
// - the disclosure triangle may be moved to a fixed offset below the top of its row with a fixed height,
//   for rows of varying height.
// - leaf rows may show a small disabled bullet where other rows show the triangle;
// - horizontal grid lines may be drawn under every row in a given colour.
// A plain click on a field in a row focuses it at once, as every field in a Qt view does. Main thread only.

#include "QVAppKit/views/outline/QVOutlineView.h"

#include <QColor>

class QXOutlineView;

class QXOutlineViewDelegate {
public:
    virtual ~QXOutlineViewDelegate() = default;
    virtual bool qxOutlineViewDoDelete(QXOutlineView&) { return false; }
    virtual bool qxOutlineViewDoEnter(QXOutlineView&) { return false; }
    virtual bool qxOutlineViewDoSpace(QXOutlineView&) { return false; }
    virtual bool qxOutlineViewPerformKeyEquivalent(QXOutlineView&, const QKeyEvent&) { return false; }
};

class QXOutlineView : public QVOutlineView {
public:
    explicit QXOutlineView(QWidget* parent = nullptr);
    ~QXOutlineView() override;

    QXOutlineViewDelegate* outlineDelegate() const { return m_outlineDelegate.get(); }
    // Held weakly: `object` is the delegate's lifetime (null clears).
    void setOutlineDelegate(qv::Object* object, QXOutlineViewDelegate* delegate) { m_outlineDelegate.set(object, delegate); }
    template<typename T>
    void setOutlineDelegate(T* delegate)
    {
        setOutlineDelegate(delegate, delegate);
    }

    bool shouldAdjustOutlineFrame() const { return m_shouldAdjustOutlineFrame; }
    void setShouldAdjustOutlineFrame(bool adjust);
    double outlineFrameOffset() const { return m_outlineFrameOffset; }
    void setOutlineFrameOffset(double offset);
    double outlineFrameHeight() const { return m_outlineFrameHeight; }
    void setOutlineFrameHeight(double height);

    // The bullet of a leaf row: 12 points wide, ending one point inside the row's first cell, as high as
    // the triangle's frame (the whole row unless the frame is adjusted).
    static constexpr int LeafBulletWidth = 12;
    bool drawsLeafBullets() const { return m_drawsLeafBullets; }
    void setDrawsLeafBullets(bool draws);
    // Empty when bullets are off or the row has children.
    QRect leafBulletFrame(const QModelIndex& index) const;

    // An invalid colour draws no grid.
    QColor horizontalGridColor() const { return m_horizontalGridColor; }
    void setHorizontalGridColor(const QColor& color);

    // Selects the row of the focused field alone (see above).
    void noteFirstResponderChanged();

protected:
    bool delegateHandlesKey(DelegateKey key) override;
    bool delegatePerformsKeyEquivalent(const QKeyEvent& event) override;
    QRect platformFrameOfOutlineCellAtRow(int row) const override;
    void drawBranches(QPainter* painter, const QRect& rect, const QModelIndex& index) const override;
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    QRect adjustedTriangleFrame(const QRect& frame, const QRect& rowRect) const;

    qv::WeakInterface<QXOutlineViewDelegate> m_outlineDelegate;
    bool m_shouldAdjustOutlineFrame { false };
    double m_outlineFrameOffset { 0 };
    double m_outlineFrameHeight { 0 };
    bool m_drawsLeafBullets { false };
    QColor m_horizontalGridColor;
};

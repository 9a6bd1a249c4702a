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
// A plain click on a field in a row focuses it at once, as every field in a Qt view does. Main thread only.

#include "QVAppKit/views/outline/QVOutlineView.h"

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

    // Selects the row of the focused field alone (see above).
    void noteFirstResponderChanged();

protected:
    bool delegateHandlesKey(DelegateKey key) override;
    bool delegatePerformsKeyEquivalent(const QKeyEvent& event) override;
    QRect platformFrameOfOutlineCellAtRow(int row) const override;
    void drawBranches(QPainter* painter, const QRect& rect, const QModelIndex& index) const override;

private:
    QRect adjustedTriangleFrame(const QRect& frame, const QRect& rowRect) const;

    qv::WeakInterface<QXOutlineViewDelegate> m_outlineDelegate;
    bool m_shouldAdjustOutlineFrame { false };
    double m_outlineFrameOffset { 0 };
    double m_outlineFrameHeight { 0 };
};

#pragma once

// The split view of the project window and of the editor splits: dividers in the theme's border colour,
// a divider dragged with Alt held resizes the window instead of the neighbouring pane, the delegate hears
// which panes a divider drag collapsed, and the layout reads and writes as a short string ("2 180 600",
// "H" after the size of a collapsed pane) that the workspace files keep.

#include "platform/ui/views/SplitView.h"

#include <QList>
#include <QRect>

#include <optional>

class QXSplitView;

class QXSplitViewDelegate {
public:
    virtual ~QXSplitViewDelegate() = default;
    // A divider drag collapsed the pane.
    virtual void splitViewDidCollapseSubview(QXSplitView& splitView, QWidget& subview) = 0;
};

class QXSplitView final : public qv::SplitView {
public:
    explicit QXSplitView(Qt::Orientation orientation = Qt::Horizontal, QWidget* parent = nullptr);

    // Unowned.
    QXSplitViewDelegate* delegate() const { return m_delegate; }
    void setDelegate(QXSplitViewDelegate* delegate) { m_delegate = delegate; }

    bool useThemedSplitters() const { return m_useThemedSplitters; }
    void setUseThemedSplitters(bool themed);
    // The theme's header-bar border colour, or the desktop's.
    QColor dividerColor() const;

    // The divider under a point of the view (2 pixels of slack on either side), or none.
    std::optional<int> dividerAtPoint(QPoint point) const;

    // "<count>" then " <size>" per pane along the split axis, "H" after a collapsed pane's size.
    QString stringWithSavedState() const;
    // Applies a saved string; false (and nothing changes) when it is empty, its count does not match
    // the panes, or a size is negative.
    bool setStateFromString(const QString& state);

    // A divider drag: the panes collapsed at its start, then the report of those it collapsed.
    void beginNotifyingDrag();
    void endNotifyingDrag();
    // The Alt-drag of a divider: the window grows or shrinks by the distance moved from `start` (in this
    // view), the divider follows the pointer.
    void beginWindowResizeDrag(int dividerIndex, QPoint start);
    void continueWindowResizeDrag(QPoint point);
    void endWindowResizeDrag();
    bool pendingResize() const { return m_pendingResize; }
    int pendingPosition() const { return m_pendingPosition; }
    int pendingDividerIndex() const { return m_pendingDividerIndex; }

protected:
    QSplitterHandle* createHandle() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void themeDidChange();

    QXSplitViewDelegate* m_delegate { nullptr };
    bool m_useThemedSplitters { true };
    bool m_pendingResize { false };
    int m_pendingPosition { 0 };
    int m_pendingDividerIndex { 0 };
    int m_dragStartPosition { 0 };
    QPoint m_dragStartPoint;
    QRect m_dragStartFrame;
    std::optional<QList<bool>> m_collapsedState;
};

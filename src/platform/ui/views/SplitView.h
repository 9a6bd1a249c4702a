#pragma once

// A split view: panes side by side (or stacked) with dividers the user drags, per-pane collapse rules,
// divider positions set in code, and the pane sizes kept in the user defaults under an autosave name.
//
// A pane that `canCollapse` collapses when dragged below half its minimum thickness or when toggled;
// toggling it again brings back the size it had. A pane that cannot collapse never goes below its
// minimum thickness. With an autosave name, sizes are written to "NSSplitView Subview Frames <name>"
// whenever a divider moves and read back by `setAutosaveName`.

#include <QList>
#include <QSplitter>

namespace qv {

class SplitView : public QSplitter {
public:
    explicit SplitView(Qt::Orientation orientation = Qt::Horizontal, QWidget* parent = nullptr);

    // Adds a pane with its rules.
    void addArrangedSubview(QWidget* view, int minimumThickness = 0, bool canCollapse = false);
    // Puts a pane with its rules at `index` (clamped to the panes).
    void insertArrangedSubview(int index, QWidget* view, int minimumThickness = 0, bool canCollapse = false);
    // Takes a pane out (it keeps no parent; the caller owns it). A view that is no pane is left alone.
    void removeArrangedSubview(QWidget* view);
    void setCanCollapse(int index, bool canCollapse);

    bool isVertical() const { return orientation() == Qt::Horizontal; } // dividers are vertical lines
    bool canCollapse(int index) const;
    bool isSubviewCollapsed(int index) const;
    void setSubviewCollapsed(int index, bool collapsed);
    void toggleCollapsed(int index) { setSubviewCollapsed(index, !isSubviewCollapsed(index)); }
    // Collapses or expands a pane in code, whatever its drag rule; a pane collapsed this way may be
    // dragged open again and collapses when dragged shut.
    void collapseSubview(int index, bool collapsed);

    // The divider's place from the view's leading (or top) edge.
    int positionOfDividerAtIndex(int index) const;
    void setPositionOfDividerAtIndex(int position, int index);
    int dividerThickness() const { return handleWidth(); }

    QString autosaveName() const { return m_autosaveName; }
    // Restores the saved sizes when there are any; answers whether it did.
    bool setAutosaveName(const QString& name);

private:
    struct Rules {
        int minimumThickness { 0 };
        bool canCollapse { false };
        int sizeBeforeCollapse { 0 };
    };
    void save() const;
    void applyCollapse(QList<int> sizes, int index, bool collapsed);

    QList<Rules> m_rules;
    QString m_autosaveName;
};

} // namespace qv

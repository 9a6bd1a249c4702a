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

    bool isVertical() const { return orientation() == Qt::Horizontal; } // dividers are vertical lines
    bool canCollapse(int index) const;
    bool isSubviewCollapsed(int index) const;
    void setSubviewCollapsed(int index, bool collapsed);
    void toggleCollapsed(int index) { setSubviewCollapsed(index, !isSubviewCollapsed(index)); }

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

    QList<Rules> m_rules;
    QString m_autosaveName;
};

} // namespace qv

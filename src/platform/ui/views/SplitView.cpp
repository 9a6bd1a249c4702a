/*
 * Adds collapse rules and saved sizes to QSplitter. m_rules runs parallel to the splitter's panes
 * by index, so panes must come and go through insertArrangedSubview and removeArrangedSubview.
 * Collapsing moves a pane's size to a neighbour and remembers it for the way back. Divider moves
 * and collapses end in save, which writes the splitter's state as Base64 text once an autosave
 * name is set.
 */
#include "platform/ui/views/SplitView.h"

#include "platform/foundation/UserDefaults.h"

#include <algorithm>

namespace qv {

namespace {

QString framesKey(const QString& name)
{
    return QStringLiteral("NSSplitView Subview Frames ") + name;
}

} // namespace

SplitView::SplitView(Qt::Orientation orientation, QWidget* parent)
    : QSplitter(orientation, parent)
{
    // The default for the whole splitter; each pane's own rule is set when it is inserted.
    setChildrenCollapsible(false);
    setHandleWidth(1);
    connect(this, &QSplitter::splitterMoved, this, [this] { save(); });
}

void SplitView::addArrangedSubview(QWidget* view, int minimumThickness, bool canCollapse)
{
    insertArrangedSubview(count(), view, minimumThickness, canCollapse);
}

void SplitView::insertArrangedSubview(int index, QWidget* view, int minimumThickness, bool canCollapse)
{
    // Clamped before both insertions so widget and rules land at the same index: 9 with two panes
    // becomes 2.
    index = std::clamp(index, 0, int(count()));
    insertWidget(index, view);
    m_rules.insert(index, { minimumThickness, canCollapse, 0 });
    if (orientation() == Qt::Horizontal)
        view->setMinimumWidth(minimumThickness);
    else
        view->setMinimumHeight(minimumThickness);
    // Needs the pane to be in place already, since it addresses it by index.
    setCollapsible(index, canCollapse);
}

void SplitView::removeArrangedSubview(QWidget* view)
{
    const int index = indexOf(view);
    if (index < 0)
        return;
    // Goes together with the pane, which the splitter drops when the view loses its parent below;
    // later indices then still match.
    m_rules.removeAt(index);
    view->hide();
    view->setParent(nullptr);
}

void SplitView::setCanCollapse(int index, bool canCollapse)
{
    if (index < 0 || index >= m_rules.size())
        return;
    m_rules[index].canCollapse = canCollapse;
    // A pane that is collapsed now stays collapsible, or the splitter would force it back to its
    // minimum size.
    setCollapsible(index, canCollapse || isSubviewCollapsed(index));
}

bool SplitView::canCollapse(int index) const
{
    return index >= 0 && index < m_rules.size() && m_rules[index].canCollapse;
}

bool SplitView::isSubviewCollapsed(int index) const
{
    const QList<int> current = sizes();
    // Size 0 is the only sign of collapse, so a hidden pane or one not yet laid out reads as
    // collapsed too.
    return index >= 0 && index < current.size() && current[index] == 0;
}

void SplitView::setSubviewCollapsed(int index, bool collapsed)
{
    // The test for no change also protects the remembered size: collapsing twice would overwrite
    // it with 0.
    if (!canCollapse(index) || collapsed == isSubviewCollapsed(index))
        return;
    applyCollapse(sizes(), index, collapsed);
}

void SplitView::collapseSubview(int index, bool collapsed)
{
    if (index < 0 || index >= m_rules.size() || collapsed == isSubviewCollapsed(index))
        return;
    // Qt keeps a pane at its minimum unless the pane is collapsible.
    if (collapsed)
        setCollapsible(index, true);
    applyCollapse(sizes(), index, collapsed);
    // Once the pane is open, its own drag rule applies again.
    if (!collapsed)
        setCollapsible(index, m_rules[index].canCollapse);
}

void SplitView::applyCollapse(QList<int> current, int index, bool collapsed)
{
    // The neighbour that gives or takes the space: the next pane, or the previous one for the last.
    const int neighbour = index + 1 < current.size() ? index + 1 : index - 1;
    // A lone pane has no neighbour to trade space with, so nothing changes.
    if (neighbour < 0)
        return;
    if (collapsed) {
        // With sizes 200 and 600, collapsing the first remembers 200 and gives 0 and 800; the
        // total stays the same, so other panes are not disturbed.
        m_rules[index].sizeBeforeCollapse = current[index];
        current[neighbour] += current[index];
        current[index] = 0;
    } else {
        const int wanted = std::max(m_rules[index].sizeBeforeCollapse, m_rules[index].minimumThickness);
        // The neighbour gives only what it has above its own minimum. To reopen a pane of 200
        // beside one of 800, a neighbour minimum of 300 allows the full 200, but a minimum of 700
        // allows only 100.
        const int taken = std::min(wanted, std::max(0, current[neighbour] - m_rules[neighbour < m_rules.size() ? neighbour : index].minimumThickness));
        current[index] = taken;
        current[neighbour] -= taken;
    }
    setSizes(current);
    save();
}

int SplitView::positionOfDividerAtIndex(int index) const
{
    const QList<int> current = sizes();
    int position = 0;
    // Counts the dividers before this one but not its own thickness: sizes 200 and 300 with a
    // 1-pixel handle put divider 1 at 501.
    for (int i = 0; i <= index && i < current.size(); ++i)
        position += current[i] + (i < index ? handleWidth() : 0);
    return position;
}

void SplitView::setPositionOfDividerAtIndex(int position, int index)
{
    // QSplitter numbers a handle by the pane after it, so divider 0 is handle 1. It moves to the
    // nearest position the panes' limits allow.
    moveSplitter(position, index + 1);
    save();
}

bool SplitView::setAutosaveName(const QString& name)
{
    // Set even when nothing can be restored, so later changes are saved under it; an empty name
    // turns saving off.
    m_autosaveName = name;
    if (name.isEmpty())
        return false;
    const QByteArray state = QByteArray::fromBase64(UserDefaults::standardUserDefaults().objectForKey(framesKey(name)).toString().toLatin1());
    return !state.isEmpty() && restoreState(state);
}

void SplitView::save() const
{
    if (!m_autosaveName.isEmpty())
        UserDefaults::standardUserDefaults().setObject(QString::fromLatin1(saveState().toBase64()), framesKey(m_autosaveName));
}

} // namespace qv

#include "QVAppKit/views/workspace/QXSplittableViewController.h"

#include "QVAppKit/views/workspace/QXSplitTreeBounds.h"

#include "platform/foundation/Exception.h"
#include "platform/ui/menu/MenuItem.h"

#include <QDebug>
#include <QPointer>

namespace {

QString titleOf(const qv::ViewController& controller)
{
    if (!controller.title().isEmpty())
        return controller.title();
    return QStringLiteral("<%1: %2>").arg(controller.className()).arg(quintptr(&controller), 0, 16);
}

// A nested split view that stands empty for a moment shrinks to nothing in the split that holds it, and
// does not grow back when it has panes again. While its items are swapped whole, a blank keeps its place.
class KeepSplitViewOccupied {
public:
    explicit KeepSplitViewOccupied(qv::SplitView& splitView)
        : m_blank(new QWidget)
    {
        splitView.addWidget(m_blank);
    }
    ~KeepSplitViewOccupied() { delete m_blank.data(); }
    KeepSplitViewOccupied(const KeepSplitViewOccupied&) = delete;
    KeepSplitViewOccupied& operator=(const KeepSplitViewOccupied&) = delete;

private:
    QPointer<QWidget> m_blank;
};

} // namespace

QXSplittableViewController::QXSplittableViewController()
{
    addActionHandler(QStringLiteral("splitViewHorizontally"), [this](QObject* sender) { splitViewHorizontally(sender); });
    addActionHandler(QStringLiteral("splitViewVertically"), [this](QObject* sender) { splitViewVertically(sender); });
    addActionHandler(QStringLiteral("closeSplitView"), [this](QObject* sender) { closeSplitView(sender); });
}

QXSplittableViewController::~QXSplittableViewController()
{
    // A view the window still holds outlives this node: its drags must not report here.
    if (isViewLoaded()) {
        if (auto* themed = dynamic_cast<QXSplitView*>(view()); themed && themed->delegate() == this)
            themed->setDelegate(nullptr);
    }
}

qv::Ref<QXSplittableViewController> QXSplittableViewController::configuredSplittableViewController()
{
    auto controller = qv::make<QXSplittableViewController>();
    auto* splitView = new QXSplitView;
    splitView->setHandleWidth(1); // the thin divider style
    splitView->setDelegate(controller.ptr());
    controller->setSplitView(splitView);
    return controller;
}

bool QXSplittableViewController::canCloseSplitView() const
{
    return isSplit() || dynamic_cast<QXSplittableViewController*>(parentViewController());
}

qv::SplitViewItem* QXSplittableViewController::activeSplitViewItem()
{
    const QList<qv::Ref<qv::SplitViewItem>>& items = splitViewItems();
    if (items.isEmpty())
        return nullptr;
    if (const QWidget* focus = splitView()->window()->focusWidget()) {
        for (const qv::Ref<qv::SplitViewItem>& item : items) {
            const QWidget* view = item->viewController().view();
            if (view == focus || view->isAncestorOf(focus))
                return item.ptr();
        }
    }
    return items.last().ptr();
}

void QXSplittableViewController::splitActiveItem(bool vertical)
{
    const qv::RefPtr<qv::SplitViewItem> active(activeSplitViewItem());
    QXSplittableViewControllerDelegate* delegate = m_delegate.get();
    if (!active || !delegate || !delegate->splitViewControllerShouldSplitItem(*this, *active))
        return;
    if (const qv::RefPtr<qv::SplitViewItem> item = delegate->splitViewControllerSplitViewItemForItem(*this, active.get()))
        splitVertically(vertical, item.releaseNonNull());
    if ((delegate = m_delegate.get()))
        delegate->splitViewControllerDidSplitItem(*this, active.get());
}

// A split view lays out a pane it was just given only later: sizes are set whole, from its extent.
void QXSplittableViewController::moveFirstDividerToMiddle()
{
    qv::SplitView* split = splitView();
    const int extent = isVertical() ? split->width() : split->height();
    const int first = extent / 2;
    const int rest = std::max(0, extent - first - split->dividerThickness());
    split->setSizes({ first, rest });
}

qv::Ref<QXSplittableViewController> QXSplittableViewController::makeNestedController(bool themed)
{
    qv::Ref<QXSplittableViewController> nested = themed ? configuredSplittableViewController() : qv::make<QXSplittableViewController>();
    nested->m_delegate = m_delegate;
    return nested;
}

void QXSplittableViewController::splitVertically(bool vertical, const qv::Ref<qv::SplitViewItem>& item)
{
    if (splitViewItems().size() < 2) {
        setVertical(vertical);
        addSplitViewItem(item);
        moveFirstDividerToMiddle();
        return;
    }
    const QList<int> sizes = splitView()->sizes();
    const qv::Ref<qv::SplitViewItem> active = *activeSplitViewItem();
    const qsizetype index = indexOfItem(*active);
    qv::Ref<QXSplittableViewController> nested = makeNestedController(true);
    nested->setVertical(false);
    auto nestedItem = qv::SplitViewItem::splitViewItemWithViewController(nested);
    nestedItem->setCanCollapse(true);
    // As narrow as the pane it replaces may get; else the panes' own wishes would widen it.
    nestedItem->setMinimumThickness(active->minimumThickness());
    // The nested node takes the pane's place and size holding the pane already: a split view standing
    // empty inside another shrinks to nothing. Its own divider then lands in its middle.
    const QSize activeSize = active->viewController().view()->size();
    removeSplitViewItem(*active);
    nested->addSplitViewItem(active);
    nested->splitView()->resize(activeSize);
    insertSplitViewItem(nestedItem, index);
    splitView()->setSizes(sizes);
    nested->splitVertically(vertical, item);
}

void QXSplittableViewController::splitUsingFirstController(qv::ViewController* firstController, qv::ViewController* secondController, bool vertical)
{
    QV_ASSERT_PARAMETER(firstController);
    QV_ASSERT_PARAMETER(secondController);
    setVertical(vertical);
    auto first = qv::SplitViewItem::splitViewItemWithViewController(*firstController);
    auto second = qv::SplitViewItem::splitViewItemWithViewController(*secondController);
    {
        const KeepSplitViewOccupied occupied(*splitView());
        while (!splitViewItems().isEmpty())
            removeSplitViewItem(*splitViewItems().last());
        addSplitViewItem(first);
        addSplitViewItem(second);
    }
    moveFirstDividerToMiddle();
}

void QXSplittableViewController::closeSplitView(QObject*)
{
    // The editing area never loses its last pane.
    if (!canCloseSplitView())
        return;
    // Flattening may take this node out of its parent: it stays alive until it is done.
    const qv::Ref<QXSplittableViewController> self(*this);
    const qv::Ref<qv::SplitViewItem> active = *activeSplitViewItem();
    if (QXSplittableViewControllerDelegate* delegate = m_delegate.get())
        delegate->splitViewControllerWillCloseItem(*this, *active);
    removeSplitViewItem(*active);
    if (splitViewItems().size() < 2) {
        if (auto* parent = dynamic_cast<QXSplittableViewController*>(parentViewController()))
            parent->cullSplitViewControllers();
        else
            cullSplitViewControllers();
    }
    if (QXSplittableViewControllerDelegate* delegate = m_delegate.get())
        delegate->splitViewControllerDidCloseItem(*this, *active);
}

bool QXSplittableViewController::validateMenuItem(qv::MenuItem& item)
{
    if (item.action() == u"closeSplitView")
        return canCloseSplitView();
    return true;
}

void QXSplittableViewController::cullSplitViewControllers()
{
    const QList<qv::Ref<qv::SplitViewItem>> items = splitViewItems();
    for (const qv::Ref<qv::SplitViewItem>& item : items) {
        auto* nested = dynamic_cast<QXSplittableViewController*>(&item->viewController());
        if (!nested)
            continue;
        const qv::Ref<QXSplittableViewController> held(*nested);
        nested->cullSplitViewControllers();
        if (nested->isSplit() && isSplit())
            continue;
        if (splitViewItems().size() == 1)
            setVertical(nested->isVertical());
        if (!nested->splitViewItems().isEmpty())
            absorb(*nested, indexOfItem(*item));
    }
}

// Puts the nested node's items in place of the nested node's own item.
void QXSplittableViewController::absorb(QXSplittableViewController& nested, qsizetype index)
{
    // The nested node's item goes last: this split view never stands empty.
    const qv::Ref<qv::SplitViewItem> nestedItem = splitViewItems()[index];
    const QList<qv::Ref<qv::SplitViewItem>> inner = nested.splitViewItems();
    for (const qv::Ref<qv::SplitViewItem>& item : inner) {
        nested.removeSplitViewItem(*item);
        insertSplitViewItem(item, index++);
    }
    removeSplitViewItem(*nestedItem);
}

void QXSplittableViewController::replaceSplitItemAtIndex(qsizetype index, const qv::Ref<qv::SplitViewItem>& item)
{
    if (!(index >= 0 && index < splitViewItems().size()))
        qv::failParameterAssertion("index < self.splitViewItems.count", __FILE__, __LINE__);
    const qv::Ref<qv::SplitViewItem> old = splitViewItems()[index];
    // The new item comes in first: this split view never stands empty.
    insertSplitViewItem(item, index);
    removeSplitViewItem(*old);
    if (QXSplittableViewControllerDelegate* delegate = m_delegate.get())
        delegate->splitViewControllerDidReplaceItem(*this, *old, *item);
}

qv::Ref<qv::SplitViewItem> QXSplittableViewController::ensureSpitViewItemAtIndex(qsizetype index, bool isSplitView)
{
    qv::RefPtr<qv::SplitViewItem> item;
    if (isSplitView) {
        item = qv::SplitViewItem::splitViewItemWithViewController(makeNestedController(false));
        // As narrow as the item at its place, or the first one, may get.
        const QList<qv::Ref<qv::SplitViewItem>>& items = splitViewItems();
        if (!items.isEmpty())
            item->setMinimumThickness(items[std::min(index, items.size() - 1)]->minimumThickness());
    } else {
        QXSplittableViewControllerDelegate* delegate = m_delegate.get();
        if (delegate)
            item = delegate->splitViewControllerSplitViewItemForItem(*this, nullptr);
        // Without a pane there is nothing to restore into; an empty controller holds the place.
        if (!item) {
            qWarning("WARNING: no pane for a saved split; an empty view holds its place");
            item = qv::SplitViewItem::splitViewItemWithViewController(qv::make<qv::ViewController>());
        }
    }
    qv::Ref<qv::SplitViewItem> fresh = item.releaseNonNull();
    if (index < splitViewItems().size())
        replaceSplitItemAtIndex(index, fresh);
    else
        insertSplitViewItem(fresh, index);
    return fresh;
}

void QXSplittableViewController::addVisibleItemsOfClass(const std::function<bool(const qv::ViewController&)>& isOfClass, QList<qv::ViewController*>& orderedSet)
{
    for (const qv::Ref<qv::SplitViewItem>& item : splitViewItems()) {
        if (item->isCollapsed())
            continue;
        qv::ViewController& controller = item->viewController();
        if (isOfClass(controller)) {
            if (!orderedSet.contains(&controller))
                orderedSet.append(&controller);
        } else if (auto* nested = dynamic_cast<QXSplittableViewController*>(&controller)) {
            nested->addVisibleItemsOfClass(isOfClass, orderedSet);
        }
    }
}

void QXSplittableViewController::splitViewDidCollapseSubview(QXSplitView& splitView, QWidget& subview)
{
    const int index = splitView.indexOf(&subview);
    if (index < 0 || index >= splitViewItems().size())
        return;
    removeSplitViewItem(*splitViewItems()[index]);
}

void QXSplittableViewController::encodeWorkspace(qv::ValueDictionary& workspace)
{
    if (isSplit()) {
        workspace[QXSplitTreeSplitViewKey] = stringWithSavedState();
        workspace[QXSplitTreeIsVerticalKey] = isVertical();
        workspace[QXSplitTreeSplitPositionKey] = double(splitView()->positionOfDividerAtIndex(0));
    }
    qv::ValueArray subviews;
    for (const qv::Ref<qv::SplitViewItem>& item : splitViewItems()) {
        auto* coding = dynamic_cast<QXWorkspaceCoding*>(&item->viewController());
        if (!coding)
            continue;
        qv::ValueDictionary child;
        coding->encodeWorkspace(child);
        if (dynamic_cast<QXSplitViewController*>(&item->viewController()))
            subviews.append(child);
        else
            subviews.append(qv::ValueDictionary { { QXSplitTreeSubviewsKey, qv::ValueArray { child } } });
    }
    workspace[QXSplitTreeSubviewsKey] = subviews;
}

void QXSplittableViewController::decodeWorkspace(const qv::ValueDictionary& saved)
{
    const QXSplitTreeBounds::Bounded bounded = QXSplitTreeBounds::bounded(saved);
    if (bounded.droppedPanes > 0)
        qWarning().noquote() << QStringLiteral("WARNING: the saved editing area holds more than %1 panes or %2 levels of splits; %3 panes and splits are left out.").arg(QXSplitTreeBounds::MaximumPanes).arg(QXSplitTreeBounds::MaximumDepth).arg(bounded.droppedPanes);
    const qv::ValueDictionary& workspace = bounded.tree;
    const QString state = workspace.value(QXSplitTreeSplitViewKey).toString();
    const bool hasState = workspace.contains(QXSplitTreeSplitViewKey);
    if (hasState)
        setVertical(workspace.value(QXSplitTreeIsVerticalKey).toBool());
    qv::ValueArray children = workspace.value(QXSplitTreeSubviewsKey).toArray();
    // A node without children (a damaged file: none is ever written) holds one fresh pane, so the area is
    // never left without one.
    if (children.isEmpty())
        children.append(qv::ValueDictionary());
    for (qsizetype i = 0; i < children.size(); ++i) {
        const qv::ValueDictionary child = children[i].toDictionary();
        const bool isSplitNode = child.contains(QXSplitTreeSplitViewKey);
        const qv::Ref<qv::SplitViewItem> item = ensureSpitViewItemAtIndex(i, isSplitNode);
        auto* coding = dynamic_cast<QXWorkspaceCoding*>(&item->viewController());
        if (!coding)
            continue;
        if (isSplitNode) {
            coding->decodeWorkspace(child);
        } else {
            const qv::ValueArray wrapped = child.value(QXSplitTreeSubviewsKey).toArray();
            coding->decodeWorkspace(wrapped.isEmpty() ? qv::ValueDictionary() : wrapped.last().toDictionary());
        }
    }
    if (hasState)
        static_cast<void>(setStateFromString(state)); // a line that does not fit keeps the platform's sizes
    while (splitViewItems().size() > children.size())
        removeSplitViewItem(*splitViewItems().last());
    // A nested node of one item is never written (closing a pane flattens it) and would not come back
    // from its own written form, which reads as a pane: it is flattened here as closing flattens it.
    cullSplitViewControllers();
}

QStringList QXSplittableViewController::splitViewTreeLines(quint64 indent)
{
    QStringList lines { QString(qsizetype(indent), QLatin1Char(' ')) + titleOf(*this) };
    for (const qv::Ref<qv::SplitViewItem>& item : splitViewItems()) {
        if (auto* nested = dynamic_cast<QXSplittableViewController*>(&item->viewController()))
            lines += nested->splitViewTreeLines(indent + 2);
        else
            lines.append(QStringLiteral("  ") + QString(qsizetype(indent), QLatin1Char(' ')) + titleOf(item->viewController()));
    }
    return lines;
}

void QXSplittableViewController::logSplitViewTreeWithIndent(quint64 indent)
{
    for (const QString& line : splitViewTreeLines(indent))
        qInfo().noquote() << line;
}

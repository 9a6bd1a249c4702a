/*
 * Turns a resource tree into check-box items and writes the boxes back as flags on the resources.
 * A build reads each resource's flag, gives folders a state from their children, and reaches the
 * screen through setRoots. A click or Space goes the other way: the subtree is set first, then the
 * folders above it, and only then is the document told, once per action. A change among the
 * members rebuilds the items at once but leaves the outline to a deferred reload, with
 * m_needsReload as the link between the two.
 */
#include "QuorvelApp/editors/itemchooser/QXCountedItemsChooser.h"

#include "QuorvelApp/model/goals/QXExportItemTree.h"
#include "QuorvelApp/model/document/ProjectSessions.h"
#include "QuorvelApp/model/document/QuorvelDocument.h"
#include "QuorvelApp/model/resources/ProjectItemIcons.h"
#include "QuorvelApp/model/items/ProjectItemEdits.h"
#include "QuorvelApp/model/items/ProjectItemTypes.h"

#include "QVAppKit/views/themes/views/QXImageAndTextButtonCell.h"
#include "QVRDF/RDFConstants.h"
#include "QVRDF/RDFModel.h"

#include "platform/foundation/LocalizedString.h"
#include "platform/ui/itemviews/TreeController.h"

#include <QHeaderView>
#include <QTimer>

namespace {

const QString IncludeInProjectWordCountKey = QStringLiteral("includeInProjectWordCount");

} // namespace

QXCountedItemsChooser::QXCountedItemsChooser() = default;

QXCountedItemsChooser::~QXCountedItemsChooser()
{
    // The outline belongs to its widget tree and may outlive this object, so it must not keep a
    // delegate pointer to it. The QPointer is null when the outline went first.
    if (m_outlineView)
        m_outlineView->setDelegate(nullptr, nullptr);
}

void QXCountedItemsChooser::setDocument(QuorvelDocument* document)
{
    m_document = qv::WeakPtr<QuorvelDocument>(document);
}

void QXCountedItemsChooser::buildTreeWithRootResource(RDFResource& root, const QStringList& allowedTypes)
{
    // The types are kept so that a later rebuild can apply the same choice without its caller.
    m_allowedTypes = allowedTypes;
    // Must be zeroed before the build, because making the items adds to it.
    m_itemCount = 0;
    m_rootItem = exportItemForResource(root, allowedTypes);
}

void QXCountedItemsChooser::buildTreeFromDocument()
{
    QuorvelDocument* document = m_document.get();
    // Without a document, a model or the project container, the tree built before, if there is
    // one, stays as it is.
    qv::RefPtr<RDFResource> root = document && document->model() ? document->model()->findResource(QXProjectItemsURI) : nullptr;
    if (root)
        buildTreeWithRootResource(*root, { QVNoteClass });
}

qv::Ref<QXExportItem> QXCountedItemsChooser::exportItemForResource(RDFResource& resource, const QStringList& allowedTypes)
{
    const auto makeItem = [this](RDFResource& from) {
        qv::Ref<QXExportItem> item = qv::make<QXExportItem>(from);
        item->setDelegate(this);
        item->setShouldObserveChildren(true);
        if (m_document.get())
            item->setImage(ProjectItemIcons::shared().iconForResource(from, ProjectItemTypes::resourceIsStyledTextObject(&from), false));
        // This state is final only for a leaf; a folder's is replaced by updateItem from its
        // children.
        const bool counted = from.valueForKey(IncludeInProjectWordCountKey).toBool();
        item->setSelectionState(counted ? QXExportItem::On : QXExportItem::Off);
        if (counted)
            ++m_itemCount;
        return item;
    };
    // Containers are taken whatever the allowed types say, so that allowed items inside them can
    // be reached.
    const auto takes = [&allowedTypes](const RDFResource& member) {
        const QString type = member.resourceType();
        return type == RDFSeqClass || member.isContainer() || allowedTypes.contains(type);
    };
    return QXExportItemTree::make(resource, makeItem, takes, [](QXExportItem& folder) { updateItem(folder); });
}

// Looks at direct children only, so their states must already be right. A mixed child adds to
// neither sum: children on, on and mixed give on = 2, off = 0 and count = 3, hence Mixed.
void QXCountedItemsChooser::updateItem(QXExportItem& item)
{
    qsizetype on = 0;
    qsizetype off = 0;
    for (const qv::Ref<QXExportItem>& child : item.children()) {
        if (child->selectionState() == QXExportItem::On)
            ++on;
        else if (child->selectionState() == QXExportItem::Off)
            ++off;
    }
    const qsizetype count = item.children().size();
    // Off is tested first, which settles the empty folder: 0 == 0 makes it Off, not On.
    item.setSelectionState(off == count ? QXExportItem::Off : on == count ? QXExportItem::On
                                                                          : QXExportItem::Mixed);
}

// Gives the folder row above an item. A top-level item has none, since the root is not shown, and
// an item outside the tree gives null as well.
QXExportItem* QXCountedItemsChooser::parentOfItem(QXExportItem& item) const
{
    if (!m_rootItem || &item == m_rootItem.get())
        return nullptr;
    for (const qv::Ref<QXExportItem>& child : m_rootItem->children()) {
        if (child.ptr() == &item)
            return nullptr; // the root is never a parent
        if (QXExportItem* parent = parentOfItem(item, child))
            return parent;
    }
    return nullptr;
}

// Depth first below the ancestor, through a stack of its own.
QXExportItem* QXCountedItemsChooser::parentOfItem(QXExportItem& item, QXExportItem& ancestor)
{
    QList<QXExportItem*> pending { &ancestor };
    while (!pending.isEmpty()) {
        QXExportItem* parent = pending.takeLast();
        if (parent->isLeaf())
            continue;
        for (const qv::Ref<QXExportItem>& child : parent->children()) {
            if (child.ptr() == &item)
                return parent;
        }
        // Children go on the stack in reverse, so that the first child is taken off first and the
        // search keeps the tree's order.
        for (auto child = parent->children().crbegin(); child != parent->children().crend(); ++child)
            pending.append(child->ptr());
    }
    return nullptr;
}

void QXCountedItemsChooser::updateParentsOfItem(QXExportItem& item) const
{
    // Goes from the nearest folder upwards, because each folder's state is worked out from the one
    // just recomputed below it. The walk ends at the top-level row; the root's own state is not
    // recomputed.
    for (QXExportItem* parent = parentOfItem(item); parent; parent = parentOfItem(*parent))
        updateItem(*parent);
}

// Sets the item and everything below it but nothing above it. Callers must follow it with
// updateParentsOfItem, and with projectDidChange once all flags are written.
void QXCountedItemsChooser::recursiveSetSelectionState(qint64 state, QXExportItem& top)
{
    QList<QXExportItem*> pending { &top };
    while (!pending.isEmpty()) {
        QXExportItem& item = *pending.takeLast();
        item.setSelectionState(state);
        // Only leaves store the flag. A folder's state is derived, so writing it to the folder's
        // resource would keep a second answer that could disagree with its contents.
        if (item.isLeaf())
            item.resource().setValueForKey(state == QXExportItem::On, IncludeInProjectWordCountKey);
        for (auto child = item.children().crbegin(); child != item.children().crend(); ++child)
            pending.append(child->ptr());
    }
}

void QXCountedItemsChooser::setObjectValue(qint64 value, QXExportItem* item)
{
    // Mixed is a result of the children and cannot be asked for, so it is taken as On before it
    // spreads down the subtree.
    const qint64 state = value == QXExportItem::Mixed ? QXExportItem::On : value;
    QXExportItem* target = item ? item : m_rootItem.get();
    if (!target)
        return;
    recursiveSetSelectionState(state, *target);
    updateParentsOfItem(*target);
    projectDidChange();
    reloadOutline();
}

bool QXCountedItemsChooser::qvOutlineViewDoSpace(QVOutlineView& outlineView)
{
    // An empty selection still answers true but leaves the flags, the word count and the
    // document's changed state alone.
    const QList<qv::Object*> selected = outlineView.selectedItems();
    if (selected.isEmpty())
        return true;
    auto* first = dynamic_cast<QXExportItem*>(selected.first());
    // The first selected row decides for all of them: with rows On, Off and Mixed selected in that
    // order, all become Off. If the first is Off or Mixed, all become On.
    const qint64 state = first && first->selectionState() == QXExportItem::On ? QXExportItem::Off : QXExportItem::On;
    for (qv::Object* object : selected) {
        if (auto* item = dynamic_cast<QXExportItem*>(object)) {
            // The state was fixed before the loop, so a folder selected together with one of its
            // own children gives the child the same value twice instead of toggling it back.
            recursiveSetSelectionState(state, *item);
            updateParentsOfItem(*item);
        }
    }
    projectDidChange();
    reloadOutline();
    return true;
}

void QXCountedItemsChooser::exportItemChildrenDidChange(QXExportItem&)
{
    if (!m_rootItem)
        return;
    // The rebuild replaces m_rootItem, so this reference keeps the root resource alive while the
    // old items are let go.
    qv::Ref<RDFResource> root(m_rootItem->resource());
    buildTreeWithRootResource(root, m_allowedTypes);
    // A reload is already waiting and will show whatever tree is current when it runs, so a second
    // timer is not needed.
    if (m_needsReload)
        return;
    m_needsReload = true;
    // The chooser may be gone before the timer fires, so the callback holds it weakly.
    qv::WeakPtr<QXCountedItemsChooser> weakSelf(this);
    QTimer::singleShot(0, [weakSelf] {
        if (QXCountedItemsChooser* self = weakSelf.get())
            self->reloadSetupTableIfNecessary();
    });
}

void QXCountedItemsChooser::reloadSetupTableIfNecessary()
{
    if (!m_needsReload)
        return;
    m_needsReload = false;
    setRoots();
}

void QXCountedItemsChooser::projectDidChange()
{
    QuorvelDocument* document = m_document.get();
    if (!document)
        return;
    // Callers write every flag of the action first, so that one recount covers the whole change.
    document->sessions().recalculateProjectWordCount();
    // The flags are written straight into the story model, outside undo: the project is still changed,
    // so the next save keeps it and closing asks about it.
    document->updateChangeCount(qv::DocumentChangeType::Done);
}

bool QXCountedItemsChooser::isItemEnabled(const QXExportItem& item)
{
    return item.isLeaf() || item.selectionState() != QXExportItem::Off || !item.children().isEmpty();
}

void QXCountedItemsChooser::reloadOutline()
{
    // A repaint is enough after a switch: the rows stay the same and the cells read the state from
    // the items when drawn. Expansion and selection are kept.
    if (m_outlineView)
        m_outlineView->viewport()->update();
}

void QXCountedItemsChooser::setRoots()
{
    // Before the outline is set up there is nowhere to put the rows; setupOutlineView calls this
    // again once there is.
    if (!m_treeController)
        return;
    QList<qv::Ref<qv::Object>> roots;
    if (m_rootItem) {
        for (const qv::Ref<QXExportItem>& child : m_rootItem->children())
            roots.append(qv::Ref<qv::Object>(*child.ptr()));
    }
    m_treeController->setContent(roots);
    if (m_outlineView)
        m_outlineView->expandAll();
}

QVOutlineView* QXCountedItemsChooser::setupOutlineView()
{
    // If the widget tree has deleted the outline, the QPointer is null and the next call makes a
    // new outline with a new controller.
    if (m_outlineView)
        return m_outlineView;
    qv::Ref<qv::TreeController> controller = qv::make<qv::TreeController>();
    controller->setChildrenKeyPath(QXExportItem::Key::children);
    controller->setLeafKeyPath(QXExportItem::Key::isLeaf);
    m_treeController = controller;
    auto* outline = new QVOutlineView;
    outline->setObjectName(QStringLiteral("countedItemsOutline"));
    outline->bind(controller, { { QXExportItem::Key::title, qv::localizedString(QStringLiteral("Counted Items")), QXExportItem::Key::title, false } });
    outline->header()->hide();
    outline->setSelectionMode(QAbstractItemView::ExtendedSelection);
    outline->setDelegate(this);
    outline->itemModel()->setCellData([](qv::Object* object, int, int role) -> QVariant {
        auto* item = dynamic_cast<QXExportItem*>(object);
        if (!item)
            return {};
        if (role == Qt::CheckStateRole)
            return item->selectionState() == QXExportItem::On ? Qt::Checked : item->selectionState() == QXExportItem::Off ? Qt::Unchecked
                                                                                                                          : Qt::PartiallyChecked;
        if (role == Qt::DecorationRole)
            return item->image();
        return {};
    });
    auto* cell = new QXImageAndTextButtonCell(outline);
    cell->setEnabledTest([outline](const QModelIndex& index) {
        auto* item = dynamic_cast<QXExportItem*>(outline->itemModel()->objectForIndex(index));
        return item && isItemEnabled(*item);
    });
    qv::WeakPtr<QXCountedItemsChooser> weakSelf(this);
    // The cell is a child of the outline and may capture it plainly, but the chooser can go before
    // both and is therefore held weakly.
    cell->setToggle([weakSelf, outline](const QModelIndex& index) {
        auto* item = dynamic_cast<QXExportItem*>(outline->itemModel()->objectForIndex(index));
        QXCountedItemsChooser* self = weakSelf.get();
        if (!item || !self)
            return;
        // The box's next value, as a check box steps: off and mixed go on, on goes off.
        self->setObjectValue(item->selectionState() == QXExportItem::On ? QXExportItem::Off : QXExportItem::On, item);
    });
    outline->setItemDelegate(cell);
    // Set before setRoots, which expands the rows only when it finds the outline here.
    m_outlineView = outline;
    setRoots();
    return outline;
}

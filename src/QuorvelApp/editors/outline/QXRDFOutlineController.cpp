/*
 * Shows the children of one RDF container as an outline and answers, for the adding, dragging and
 * menu code, which items an action concerns. Setting the represented object binds the container's
 * children to the tree controller, which feeds the view; the view is built on first request.
 * Actions start from the clicked row while a context menu is open and from the selection
 * otherwise. Rows are not stored: row numbers are found by walking the visible rows, so they go
 * stale once a row opens, closes or moves. The document, model and undo manager are held weakly
 * and may be null at any call.
 */
#include "QuorvelApp/editors/outline/QXRDFOutlineController.h"

#include "QuorvelApp/model/document/QuorvelDocument.h"
#include "QuorvelApp/model/resources/ProjectItemIcons.h"
#include "QuorvelApp/model/items/ProjectItemEdits.h"
#include "QuorvelApp/model/items/ProjectItemTypes.h"
#include "QuorvelApp/editors/outline/QXOutlineDragSession.h"
#include "QuorvelApp/editors/outline/QXOutlineItemDelegate.h"
#include "QuorvelApp/editors/outline/QXOutlineKeyFilter.h"
#include "QuorvelApp/editors/outline/QXSidebarOutlineView.h"

#include "QVAppKit/views/themes/QXTheme.h"
#include "QVRDF/RDFModel.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UndoManager.h"
#include "platform/ui/itemviews/OutlineView.h"
#include "platform/ui/itemviews/TreeController.h"

#include <QApplication>
#include <QFileInfo>
#include <QHeaderView>
#include <QSet>
#include <QTimer>
#include <QVBoxLayout>

QXRDFOutlineController::QXRDFOutlineController(QuorvelDocument* document)
    : m_document(document)
    , m_treeController(qv::make<qv::TreeController>())
    , m_dragSession(std::make_unique<QXOutlineDragSession>(*this))
{
    // These key paths decide what the tree reads from each resource: its rows below and whether it
    // can have any. childCount and isLeaf read the same paths, so their answers agree with the
    // tree.
    m_treeController->setChildrenKeyPath(QStringLiteral("children"));
    m_treeController->setLeafKeyPath(QStringLiteral("isLeaf"));
    registerActions();
    // The handler captures this controller without holding it, so the destructor has to remove the
    // observer.
    qv::NotificationCenter::defaultCenter().addObserver(this, QXThemeDidChangeNotification, nullptr, [this](const qv::Notification& notification) {
        themeDidChange(notification);
    });
}

QXRDFOutlineController::~QXRDFOutlineController()
{
    qv::NotificationCenter::defaultCenter().removeObserver(this);
    // The view can outlive the controller when it sits in a parent widget, so these links back are
    // cut first. The pointer is already null if the window destroyed the view earlier.
    if (m_outlineView) {
        m_outlineView->setDragDelegate(nullptr);
        m_outlineView->setNextResponder(nullptr);
    }
    // Gone before the tree controller and drag session it shows and feeds.
    if (QWidget* shown = isViewLoaded() ? view() : nullptr; shown && !shown->parentWidget())
        delete shown;
}

// Calling view() runs loadView the first time, which sets m_outlineView. The const queries below
// read the member instead, so they never build the view and answer "none" until it exists.
qv::OutlineView* QXRDFOutlineController::outlineView()
{
    view();
    return m_outlineView;
}

void QXRDFOutlineController::loadView()
{
    auto* container = new QWidget;
    auto* layout = new QVBoxLayout(container);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(makeOutlineView(container));
    setView(container);
}

qv::OutlineView* QXRDFOutlineController::makeOutlineView(QWidget* parent)
{
    auto* view = new QXSidebarOutlineView(parent);
    view->setDelegate(this);
    m_outlineView = view;
    view->bind(m_treeController, outlineColumns());
    view->setHeaderHidden(true);
    // Editing starts from the rename command, Return and a double click; a click only selects.
    view->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    view->setItemDelegate(new QXOutlineItemDelegate(*this, view));
    view->setNextResponder(this);
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(view, &QWidget::customContextMenuRequested, view, [this, view](const QPoint& point) {
        const QModelIndex index = view->indexAt(point);
        // The row is stored before the menu is made because the menu is built for the items that
        // objectsForAction returns. A click on the empty area stores -1, and the selection counts
        // again.
        m_clickedRow = index.isValid() ? rowForItem(*objectForOutlineItem(view->itemModel()->objectForIndex(index))) : -1;
        qv::Menu* menu = makeContextMenu(view);
        QObject::connect(
            menu, &QMenu::aboutToHide, view, [this] {
                // The menu's action runs after it hides; the clicked row is forgotten once it has.
                performLater([](QXRDFOutlineController& controller) { controller.m_clickedRow = -1; });
            },
            Qt::SingleShotConnection);
        menu->popup(view->viewport()->mapToGlobal(point));
    });
    // The key filter has the view as its parent and goes with it, so no pointer to it is kept.
    new QXOutlineKeyFilter(*this, view);
    m_dragSession->attach(*view);
    return view;
}

QList<qv::TableColumn> QXRDFOutlineController::outlineColumns() const
{
    return { { QStringLiteral("title"), QString(), QStringLiteral("title"), true } };
}

QuorvelDocument* QXRDFOutlineController::document() const
{
    return m_document.get();
}

void QXRDFOutlineController::setDocument(QuorvelDocument* document)
{
    m_document = document;
}

RDFModel* QXRDFOutlineController::model() const
{
    // A model given through setModel wins over the document's. As it is held weakly, its end
    // brings the document's model back.
    if (RDFModel* model = m_model.get())
        return model;
    QuorvelDocument* document = this->document();
    return document ? document->model().get() : nullptr;
}

void QXRDFOutlineController::setModel(RDFModel* model)
{
    m_model = model;
}

qv::UndoManager* QXRDFOutlineController::undoManager() const
{
    // Same order as model(): the manager that was set, then the document's, then null when there
    // is no document either.
    if (qv::UndoManager* manager = m_undoManager.get())
        return manager;
    QuorvelDocument* document = this->document();
    return document ? &document->undoManager() : nullptr;
}

void QXRDFOutlineController::setUndoManager(qv::UndoManager* undoManager)
{
    m_undoManager = undoManager;
}

void QXRDFOutlineController::setRepresentedObject(const qv::Value& object)
{
    // The base class has to store the object first, because bindContent reads it back through
    // rootContainer.
    QXViewController::setRepresentedObject(object);
    bindContent();
}

void QXRDFOutlineController::bindContent()
{
    if (RDFResource* root = rootContainer())
        m_treeController->bindContent(*root, QStringLiteral("children"));
    else
        m_treeController->setContent({});
}

RDFResource* QXRDFOutlineController::rootContainer() const
{
    // Gives null both when nothing is represented and when the object is not an RDF resource.
    return dynamic_cast<RDFResource*>(representedObject().objectPointer());
}

QString QXRDFOutlineController::leafKeyPath() const
{
    return m_treeController->leafKeyPath();
}

void QXRDFOutlineController::setLeafKeyPath(const QString& keyPath)
{
    // Setting the same path again must not rebind, since that would arrange the whole tree anew
    // for nothing.
    if (keyPath == m_treeController->leafKeyPath())
        return;
    m_treeController->setLeafKeyPath(keyPath);
    // The tree is arranged again under the new rule; the view keeps what it can by object.
    bindContent();
}

// Selection queries

RDFResource* QXRDFOutlineController::objectForOutlineItem(qv::Object* item) const
{
    // A null item stands for the invisible root of the outline, which here is the container shown.
    if (!item)
        return rootContainer();
    return dynamic_cast<RDFResource*>(item);
}

int QXRDFOutlineController::rowForAction() const
{
    if (m_clickedRow != -1)
        return m_clickedRow;
    const RDFResourceList selected = selectedObjects();
    // Takes the topmost selected row, while lastObjectForAction takes the lowest: with rows 2 and
    // 5 selected, this gives 2 and the other gives the item in row 5.
    return selected.isEmpty() ? -1 : rowForItem(*selected.first());
}

RDFResourceList QXRDFOutlineController::selectedObjects() const
{
    RDFResourceList objects;
    if (!m_outlineView)
        return objects;
    // In row order, as the tree shows them.
    QList<QPair<int, qv::Ref<RDFResource>>> rows;
    // Each item costs a walk down the visible rows in rowForItem, so the time grows with the
    // selection times the number of rows.
    for (qv::Object* object : m_outlineView->selectedObjects()) {
        if (auto* resource = dynamic_cast<RDFResource*>(object))
            rows.append({ rowForItem(*resource), qv::Ref<RDFResource>(*resource) });
    }
    // Callers rely on this order when they take the first or last item. An item without a visible
    // row has row -1 and sorts before the others.
    std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [row, resource] : rows)
        objects.append(resource);
    return objects;
}

void QXRDFOutlineController::setSelectedObjects(const RDFResourceList& objects)
{
    if (!outlineView())
        return;
    QList<qv::Object*> list;
    for (const auto& object : objects) {
        // Parents are opened before the selection is made, as an item inside a closed row has no
        // visible row to select or scroll to.
        openParentsOf(object);
        list.append(object.ptr());
    }
    m_outlineView->selectObjects(list);
    if (!list.isEmpty()) {
        // The current row moves without touching the selection (the view's own way reads the keys held).
        const QModelIndex index = m_outlineView->itemModel()->indexForObject(list.last());
        m_outlineView->selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
        m_outlineView->scrollTo(index);
    }
}

void QXRDFOutlineController::openParentsOf(const RDFResource& object)
{
    // Outermost parent first (a parent's rows exist only once it is open); a parent met again ends the
    // climb.
    RDFResourceList parents;
    // The root has no row of its own, so the climb ends there. For an item in C, where C lies in B
    // and B in the root, the list grows from C to B, C, and B is opened before C.
    for (qv::RefPtr<RDFResource> parent = parentOfObject(object); parent && parent.get() != rootContainer();) {
        if (std::any_of(parents.begin(), parents.end(), [&parent](const auto& seen) { return seen.ptr() == parent.get(); }))
            break;
        parents.prepend(*parent);
        parent = parentOfObject(*parent);
    }
    for (const auto& parent : parents)
        expandRow(*parent);
}

void QXRDFOutlineController::expandRow(const RDFResource& item)
{
    // The view asks for a row's children only when it lays out: they are loaded here.
    const QModelIndex index = m_outlineView->itemModel()->indexForObject(&item);
    m_outlineView->model()->rowCount(index);
    m_outlineView->expand(index);
}

void QXRDFOutlineController::expandItem(const RDFResource& item)
{
    // Builds the view if needed, so an item can be opened before the outline has been shown.
    if (!outlineView())
        return;
    openParentsOf(item);
    expandRow(item);
}

RDFResourceList QXRDFOutlineController::objectsForAction() const
{
    RDFResourceList objects = selectedObjects();
    // A right click inside the selection acts on all of it; one outside acts on the clicked item
    // alone. With rows 1 and 2 selected, a click on 2 gives both items and a click on 7 gives just
    // the one in row 7. If the clicked row no longer exists, the selection is used.
    if (m_clickedRow != -1) {
        if (RDFResource* clicked = itemAtRow(m_clickedRow)) {
            const bool among = std::any_of(objects.begin(), objects.end(), [clicked](const auto& object) { return object.ptr() == clicked; });
            if (!among)
                return { qv::Ref<RDFResource>(*clicked) };
        }
    }
    return objects;
}

RDFResource* QXRDFOutlineController::lastObjectForAction() const
{
    const RDFResourceList objects = objectsForAction();
    return objects.isEmpty() ? nullptr : objects.last().ptr();
}

// Null only when nothing is selected or clicked and no container is set, so callers still have to
// allow for null.
RDFResource* QXRDFOutlineController::targetOfAddAction() const
{
    RDFResource* last = lastObjectForAction();
    return last ? last : rootContainer();
}

RDFResource* QXRDFOutlineController::itemAtRow(int row) const
{
    if (!m_outlineView || row < 0)
        return nullptr;
    // Steps down from the top row, counting only rows that are visible. A row past the end runs
    // into an invalid index and gives null.
    QModelIndex index = m_outlineView->model()->index(0, 0);
    for (int at = 0; index.isValid() && at < row; ++at)
        index = m_outlineView->indexBelow(index);
    return index.isValid() ? dynamic_cast<RDFResource*>(m_outlineView->itemModel()->objectForIndex(index)) : nullptr;
}

int QXRDFOutlineController::rowForItem(const RDFResource& item) const
{
    if (!m_outlineView)
        return -1;
    // An item unknown to the view's model gives -1 here. One that is known but lies inside a
    // closed row is never met by the walk below and gives -1 as well.
    const QModelIndex target = m_outlineView->itemModel()->indexForObject(&item);
    if (!target.isValid())
        return -1;
    int row = 0;
    for (QModelIndex index = m_outlineView->model()->index(0, 0); index.isValid(); index = m_outlineView->indexBelow(index), ++row) {
        if (index == target)
            return row;
    }
    return -1;
}

// Counts by walking, so it is best not called in a loop over the rows.
int QXRDFOutlineController::numberOfRows() const
{
    if (!m_outlineView)
        return 0;
    int rows = 0;
    for (QModelIndex index = m_outlineView->model()->index(0, 0); index.isValid(); index = m_outlineView->indexBelow(index))
        ++rows;
    return rows;
}

qv::RefPtr<RDFResource> QXRDFOutlineController::parentOfObject(const RDFResource& object) const
{
    RDFResource* root = rootContainer();
    if (!root)
        return nullptr;
    // The tree's parent where the tree has arranged the object; the model's otherwise.
    if (qv::TreeNode* node = m_treeController->nodeForObject(&object)) {
        qv::TreeNode* parent = node->parentNode();
        // A top row's node hangs from the arranged root, which stands for no item, so the
        // container shown is given as its parent.
        if (parent && parent != m_treeController->arrangedRoot())
            return qv::RefPtr<RDFResource>(dynamic_cast<RDFResource*>(parent->representedObject()));
        return qv::RefPtr<RDFResource>(root);
    }
    // The root's direct items are tested first; only then is the model searched deeper. The result
    // is null when the object is nowhere below the root.
    if (root->containsItem(object))
        return qv::RefPtr<RDFResource>(root);
    qv::RefPtr<RDFResource> parent = root->parentOfDescendent(object);
    return parent;
}

bool QXRDFOutlineController::objectIsDescendentOfObjects(const RDFResource& object, const RDFResourceList& objects) const
{
    for (const auto& ancestor : objects) {
        // An object counts as lying inside itself, so asking about A with a list that holds A
        // gives true without a walk.
        if (ancestor.ptr() == &object)
            return true;
        // The model's walk guards against containers that hold themselves.
        if (!ancestor->indexPathToItem(object).isEmpty())
            return true;
    }
    return false;
}

bool QXRDFOutlineController::isTextFile(const RDFResource* resource) const
{
    return ProjectItemTypes::resourceIsStyledTextObject(resource);
}

bool QXRDFOutlineController::isHeading(const RDFResource* resource) const
{
    QuorvelDocument* document = this->document();
    // Without a document the answer is false, even for a resource that is a heading.
    return document && resource && ProjectItemTypes::of(*document).resourceIsStyledTextFragment(resource);
}

bool QXRDFOutlineController::isLeaf(const RDFResource& resource) const
{
    return resource.valueForKey(leafKeyPath()).toBool();
}

bool QXRDFOutlineController::isReadOnly() const
{
    // A project whose file the user may not write opens read-only; without a document there is
    // nothing to change.
    QuorvelDocument* document = this->document();
    if (!document)
        return true;
    const QFileInfo file(document->fileURL().toLocalFile());
    // All three conditions are needed: a document whose URL is not local, or whose file does not
    // exist yet, counts as editable. The file is examined at each call, so a change of its
    // permissions takes effect at once.
    return document->fileURL().isLocalFile() && file.exists() && !file.isWritable();
}

bool QXRDFOutlineController::showsOutlineOf(const RDFResource* resource) const
{
    // A text is a leaf or not depending on the leaf key path, so the same text can take new
    // headings in one outline and new sibling items in another.
    return resource && isTextFile(resource) && !isLeaf(*resource);
}

qint64 QXRDFOutlineController::childCount(const RDFResource& parent) const
{
    return parent.valueForKey(m_treeController->childrenKeyPath()).toArray().size();
}

qint64 QXRDFOutlineController::indexOfChild(const RDFResource& parent, const RDFResource& child) const
{
    const qv::ValueArray children = parent.valueForKey(m_treeController->childrenKeyPath()).toArray();
    for (qsizetype at = 0; at < children.size(); ++at) {
        // Compares by identity, so the child must be the very object the parent lists. If it is
        // listed twice, the first place is given.
        if (children[at].objectPointer() == &child)
            return at;
    }
    return qv::NotFound;
}

void QXRDFOutlineController::editRow(int row)
{
    if (!m_outlineView || row < 0)
        return;
    // A row past the end gives no item, and nothing is edited.
    RDFResource* item = itemAtRow(row);
    if (!item)
        return;
    const QModelIndex index = m_outlineView->itemModel()->indexForObject(item);
    // Moves the current row without changing the selection, so several selected items stay
    // selected while one is being named.
    m_outlineView->selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    m_outlineView->edit(index);
}

void QXRDFOutlineController::selectAndEdit(RDFResource& resource)
{
    setSelectedObjects({ qv::Ref<RDFResource>(resource) });
    // The selection is read back instead of trusting the request: if the tree did not take the
    // item, nothing is opened for naming. A row of -1 is ignored by editRow.
    const RDFResourceList selected = selectedObjects();
    if (!selected.isEmpty())
        editRow(rowForItem(*selected.last()));
}

void QXRDFOutlineController::performLater(std::function<void(QXRDFOutlineController&)> work)
{
    // A zero timer runs the work once control is back in the event loop. The controller may be
    // gone by then, in which case the work is dropped; work should therefore use the controller it
    // is handed and not capture one itself.
    QTimer::singleShot(0, [self = qv::WeakPtr<QXRDFOutlineController>(this), work = std::move(work)] {
        if (QXRDFOutlineController* controller = self.get())
            work(*controller);
    });
}

QIcon QXRDFOutlineController::imageForItem(const RDFResource& item) const
{
    return ProjectItemIcons::shared().iconForResource(item, isTextFile(&item), isHeading(&item));
}

qv::Menu* QXRDFOutlineController::makeContextMenu(QWidget* parent)
{
    qv::Menu* menu = addMenuForSelection(parent);
    // Each right click builds a new menu, which deletes itself on closing; otherwise they would
    // pile up under the view until it goes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    return menu;
}

bool QXRDFOutlineController::shouldShowOutlineCellForItem(const RDFResource& item) const
{
    // Items other than headings keep their triangle even when empty, so an empty folder can still
    // be told from a heading without children.
    return !isHeading(&item) || childCount(item) > 0;
}

bool QXRDFOutlineController::qxOutlineViewShouldShowOutlineCellForItem(QVOutlineView&, qv::Object* item)
{
    const RDFResource* resource = objectForOutlineItem(item);
    // With no resource behind the item the triangle is allowed; a null item is judged as the
    // container shown.
    return !resource || shouldShowOutlineCellForItem(*resource);
}

// The board controller's life, its data source answers, model access, edit batches, moves and drops, and
// selection from outside.

#include "QVAppKit/editors/boards/QVStackViewController.h"

#include "QVAppKit/editors/boards/QVStackDragType.h"
#include "QVAppKit/editors/boards/QVStackView.h"
#include "QVAppKit/editors/boards/QVStackViewItem.h"
#include "QVAppKit/editors/boards/QVStackViewItemRegistry.h"
#include "QVAppKit/editors/pages/textpages/QXScrollView.h"
#include "QVAppKit/views/themes/QXThemeKeys.h"
#include "QVAppKit/views/workspace/QXHistoryItem.h"
#include "QVAppKit/views/workspace/QXHistoryViewController.h"
#include "QVRDF/RDFResource.h"
#include "platform/foundation/Exception.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UndoManager.h"

#include <QMimeData>
#include <QScrollArea>
#include <QSet>
#include <QVBoxLayout>

#include <algorithm>

// Stands between a board widget and a model of key-coded objects. The represented object is read
// through three key paths and handed to the board as a list of stacks, and a leaf stands for
// itself as a single stack. A drop travels from the board to acceptDrop and moveStacksAtIndexes,
// which change the model only through the virtual make... methods, inside a counted batch that
// reloads the board when it closes. The key paths are filled in viewDidLoad, so model access has
// to wait until the view has loaded.
QVStackViewController::QVStackViewController() = default;

QVStackViewController::~QVStackViewController()
{
    // Clearing the represented object runs stopObservingObject on it. In a destructor virtual
    // calls reach this class's versions, so a subclass's own override of stopObservingObject is
    // not run from here.
    setRepresentedObject(qv::Value());
    // The board was given this controller as a raw pointer, so it has to be cleared if the widget
    // outlives the controller. The QPointer is null when the widget went first.
    if (m_stackView)
        m_stackView->setDataSource(nullptr, nullptr);
    qv::NotificationCenter::defaultCenter().removeObserver(this);
}

void QVStackViewController::loadView()
{
    // The board in its scroll area; the card prototype is the registry's.
    auto* root = new QWidget;
    auto* layout = new QVBoxLayout(root);
    layout->setContentsMargins(0, 0, 0, 0);
    // A scroll view that can float a subclass's command bar over the board.
    m_scrollView = new QXScrollView(root);
    m_scrollView->setFrameShape(QFrame::NoFrame);
    m_stackView = makeStackView();
    m_scrollView->setWidget(m_stackView);
    layout->addWidget(m_scrollView);
    // The prototype is shared and belongs to the registry. It is only remembered here, and reaches
    // the board when setStackViewType is called.
    m_cardView = QVStackViewItemRegistry::sharedInstance().cardView();
    setView(root);
}

QVStackView* QVStackViewController::makeStackView()
{
    return new QVStackView;
}

void QVStackViewController::viewDidLoad()
{
    // The scale may have been set before there was a board, when setScaleFactor could only store
    // it, so it is handed over now.
    m_stackView->setDataSource(this, this);
    m_stackView->setScaleFactor(m_scaleFactor);
    // The menu has to exist before updateColorMenu, which looks for the label submenu inside it
    // and does nothing if there is none.
    buildMenu();
    addActions();
    updateColorMenu();
    m_childrenKeyPath = QStringLiteral("items");
    m_leafKeyPath = QStringLiteral("isLeaf");
    m_countKeyPath = QStringLiteral("itemCount");
    takeThemeBackground();
    qv::NotificationCenter::defaultCenter().addObserver(this, QXThemeDidChangeNotification, nullptr,
        [this](const qv::Notification& notification) { themeDidChange(notification); });
}

void QVStackViewController::setStackViewType(quint64 theType)
{
    QV_ASSERT_PARAMETER(theType == QVStackCardView);
    m_stackViewType = theType;
    // Called for its side effect: the view must be loaded before the next line, because loadView
    // creates m_stackView and fetches m_cardView.
    view();
    m_stackView->setItemPrototype(m_cardView);
}

QString QVStackViewController::displayTitle() const
{
    qv::Object* object = representedObject().objectPointer();
    if (!object)
        return qv::localizedString(QStringLiteral("Untitled"));
    return object->valueForKey(QStringLiteral("title")).toString();
}

void QVStackViewController::setRepresentedObject(const qv::Value& object)
{
    // Observation of the old object must end before the base class replaces it, since afterwards
    // representedObject() no longer leads to it. Setting the same object again stops and restarts
    // its observation.
    if (qv::Object* old = representedObject().objectPointer())
        stopObservingObject(*old);
    QXViewController::setRepresentedObject(object);
    if (qv::Object* shown = object.objectPointer())
        startObservingObject(*shown);
    // Comes last because displayTitle reads the object just stored. With a null value the title
    // becomes the localized "Untitled".
    setTitle(displayTitle());
}

bool QVStackViewController::objectIsContainer(qv::Object& object) const
{
    return !object.valueForKeyPath(m_leafKeyPath).toBool();
}

qv::ValueArray QVStackViewController::childrenOfObject(qv::Object& object) const
{
    return object.valueForKeyPath(m_childrenKeyPath).toArray();
}

quint64 QVStackViewController::countOfChildrenOfObject(qv::Object& object) const
{
    return static_cast<quint32>(object.valueForKeyPath(m_countKeyPath).toInteger());
}

// Null both when nothing is represented and when the object is a leaf, so callers need one test to
// know whether there are children to select or reorder.
qv::Object* QVStackViewController::representedContainer() const
{
    qv::Object* object = representedObject().objectPointer();
    return object && objectIsContainer(*object) ? object : nullptr;
}

// Edit batches.

void QVStackViewController::beginEditing()
{
    if (m_editCount < 0)
        qv::failParameterAssertion("self.editCount >= 0", __FILE__, __LINE__);
    // Batches nest by counting. Two begins and two ends take the count through 1, 2, 1, 0, and
    // only the last end reloads.
    ++m_editCount;
}

void QVStackViewController::endEditing()
{
    // The test sees the count before the decrement, while processEditing already sees it after.
    // Closing the outermost batch thus compares 1 and reloads at 0; an end without a begin goes
    // from 0 to -1, skips the reload and fails the assertion below.
    if (m_editCount-- == 1)
        processEditing();
    if (m_editCount < 0)
        qv::failParameterAssertion("self.editCount >= 0", __FILE__, __LINE__);
}

void QVStackViewController::processEditing()
{
    // A call made while a batch is open does nothing, which holds back the reload until endEditing
    // brings the count to 0.
    if (m_editCount == 0 && m_stackView)
        m_stackView->reloadDataWithAnimation();
}

// moveStacksAtIndexes calls this after all its removals, in rising index order, so each index
// already counts the stacks inserted before it.
void QVStackViewController::makeParentInsertChild(qv::Object&, qv::Object&, quint64)
{
    QV_ASSERT_PARAMETER(0);
}

void QVStackViewController::makeParentRemoveChildAtIndex(qv::Object&, quint64)
{
    QV_ASSERT_PARAMETER(0);
}

void QVStackViewController::makeObjectSetColor(qv::Object&, const QColor&)
{
    QV_ASSERT_PARAMETER(0);
}

// Works in two passes: the selected children are removed, then inserted side by side, keeping
// their order. With children A B C D, indexes 0 and 2 and destination 3, the removals leave B D
// and lower the insertion point from 3 to 1, and the insertions give B A C D. Without a
// represented object it returns false and changes nothing.
bool QVStackViewController::moveStacksAtIndexes(const qv::IndexSet& indexes, quint64 destination)
{
    qv::Object* parent = representedObject().objectPointer();
    if (!parent)
        return false;
    const qv::ValueArray children = childrenOfObject(*parent);
    // Strong references keep the objects alive between their removal from the parent and their
    // insertion.
    std::vector<qv::Ref<qv::Object>> moved;
    indexes.forEachIndex([&](qint64 index) {
        if (index < children.size())
            if (qv::Object* child = children[index].objectPointer())
                moved.push_back(qv::Ref<qv::Object>(*child));
    });
    if (m_undoManager)
        m_undoManager->beginUndoGrouping();
    qint64 insertion = static_cast<qint64>(destination);
    // Runs from the highest index down, so that a removal never shifts an index still to be
    // removed. Indexes past the end are passed over, as they were when collecting.
    for (qint64 index = indexes.lastIndex(); index != qv::NotFound; index = indexes.indexLessThanIndex(index)) {
        if (index >= children.size())
            continue;
        makeParentRemoveChildAtIndex(*parent, static_cast<quint64>(index));
        // Each stack taken from before the destination moves the target gap one place to the left.
        if (index < static_cast<qint64>(destination))
            --insertion;
    }
    for (size_t offset = 0; offset < moved.size(); ++offset)
        makeParentInsertChild(*parent, *moved[offset], static_cast<quint64>(insertion + static_cast<qint64>(offset)));
    if (m_undoManager)
        m_undoManager->endUndoGrouping();
    return true;
}

// Data source.

QVStackViewDataSourceMethods QVStackViewController::implementedMethods() const
{
    return QVStackViewMinimumDataSourceMethods | QVStackViewDragAndDropDataSourceMethods | QVStackViewDataSourceMethod::SetScaleFactor
        | QVStackViewDataSourceMethod::WillPictureStack;
}

void QVStackViewController::stackViewWillPictureStack(QVStackView&, qv::Object& object)
{
    // The represented object itself is pictured when it is a leaf, and startObservingObject
    // already follows it. Only other objects are added as children.
    if (&object != representedObject().objectPointer())
        startObservingChildObjects({ qv::Value(qv::RefPtr<qv::Object>(&object)) });
}

qint64 QVStackViewController::numberOfStacksInStackView(QVStackView&)
{
    qv::Object* object = representedObject().objectPointer();
    if (!object)
        return 0;
    if (!objectIsContainer(*object))
        return 1;
    return static_cast<qint64>(countOfChildrenOfObject(*object));
}

qv::Ref<qv::Object> QVStackViewController::stackAtIndex(QVStackView&, qint64 index)
{
    qv::Object* object = representedObject().objectPointer();
    // Needs a represented object; without one numberOfStacksInStackView answers 0, so there is no
    // index to ask for. A leaf answers itself for any index.
    if (!objectIsContainer(*object))
        return qv::Ref<qv::Object>(*object);
    return qv::Ref<qv::Object>(*childrenOfObject(*object).at(index).objectPointer());
}

std::vector<qv::Ref<qv::Object>> QVStackViewController::stacksInStackView(QVStackView&)
{
    // The children are read once for the whole reload, not once per stack.
    std::vector<qv::Ref<qv::Object>> stacks;
    qv::Object* object = representedObject().objectPointer();
    if (!object)
        return stacks;
    if (!objectIsContainer(*object)) {
        stacks.push_back(qv::Ref<qv::Object>(*object));
        return stacks;
    }
    const qv::ValueArray children = childrenOfObject(*object);
    // The smaller number wins, which keeps at() in range. Five children with a count of 3 give
    // three stacks, and a count of 8 gives five.
    const qint64 count = std::min<qint64>(children.size(), static_cast<qint64>(countOfChildrenOfObject(*object)));
    stacks.reserve(static_cast<size_t>(count));
    for (qint64 index = 0; index < count; ++index)
        stacks.push_back(qv::Ref<qv::Object>(*children.at(index).objectPointer()));
    return stacks;
}

void QVStackViewController::setScaleFactor(double scale)
{
    // Ends a round trip: the value is stored before the board is told, so a board that reports the
    // same scale back through the data source overload stops here.
    if (scale == m_scaleFactor)
        return;
    m_scaleFactor = scale;
    if (m_stackView)
        m_stackView->setScaleFactor(scale);
}

bool QVStackViewController::writeStacksToPasteboard(QVStackView&, const qv::IndexSet& indexes, QMimeData& data)
{
    // Only the indexes are encoded, not the objects, which is why validateDrop insists on the same
    // board. If encoding fails, the mime data is left untouched.
    auto encoded = QVStackDragData(indexes);
    if (!encoded)
        return false;
    data.setData(QVStackDragMimeType, *encoded);
    return true;
}

unsigned QVStackViewController::validateDrop(QVStackView& stackView, const QVStackDraggingInfo& info, qint64, QVStackDropOperation)
{
    // Stack indexes mean something only to the board they came from.
    if (info.data && info.data->hasFormat(QVStackDragMimeType) && info.source == &stackView)
        return QVDragOperation::Move;
    return QVDragOperation::None;
}

bool QVStackViewController::acceptDrop(QVStackView& stackView, const QVStackDraggingInfo& info, qint64 index, QVStackDropOperation)
{
    // A free-form board places the stack itself; the order of the items stays.
    if (stackView.stackViewStyle() == QVStackView::FreeFormStyle)
        return true;
    if (!representedContainer())
        return false;
    // The removals and insertions of one move fall into one batch, so the board is not reloaded
    // halfway with stacks missing.
    beginEditing();
    bool accepted = false;
    if (info.data && info.data->hasFormat(QVStackDragMimeType)) {
        // Undecodable or empty indexes leave the drop refused. A negative drop index is raised to
        // 0, the gap before the first stack, before the unsigned cast.
        if (auto indexes = QVStackDragIndexes(info.data->data(QVStackDragMimeType)); indexes && !indexes->isEmpty())
            accepted = moveStacksAtIndexes(*indexes, static_cast<quint64>(std::max<qint64>(0, index)));
    }
    endEditing();
    return accepted;
}

// Selection.

qv::Object* QVStackViewController::selectedObjectPointer() const
{
    if (!m_stackView)
        return nullptr;
    const std::vector<qv::Object*> selected = m_stackView->selectedObjects();
    // With several stacks selected, the last one the board lists stands for the selection.
    return selected.empty() ? nullptr : selected.back();
}

qv::Value QVStackViewController::selectedObject() const
{
    return qv::Value(qv::RefPtr<qv::Object>(selectedObjectPointer()));
}

void QVStackViewController::selectItems(const qv::ValueArray& items, bool byExtendingSelection)
{
    qv::Object* container = representedContainer();
    if (!container || !m_stackView)
        return;
    // Raised while the board's selection is set, so that code asking isChangingSelection() can
    // tell this change from one made in the board.
    m_selectionChanging = true;
    const qv::ValueArray children = childrenOfObject(*container);
    // One pass over the children: selecting all of a large board stays in proportion to it.
    QSet<const qv::Object*> wanted;
    wanted.reserve(items.size());
    for (const qv::Value& item : items) {
        if (const qv::Object* object = item.objectPointer())
            wanted.insert(object);
    }
    qv::IndexSet indexes;
    for (qsizetype i = 0; i < children.size(); ++i) {
        if (wanted.contains(children[i].objectPointer()))
            indexes.addIndex(i);
    }
    // Items that are not children are ignored. If none match, the present selection stays, even
    // when it was not to be extended.
    if (!indexes.isEmpty())
        m_stackView->setSelectionIndexes(indexes, byExtendingSelection);
    m_selectionChanging = false;
}

void QVStackViewController::selectAndEditObject(qv::Object& object)
{
    if (!m_stackView)
        return;
    // Searches the board's own items by identity rather than the model's children, because the
    // index must fit what the board shows now. An object not shown there is left alone.
    const auto& items = m_stackView->stackViewItems();
    const auto found = std::find_if(items.begin(), items.end(), [&](const auto& item) { return &item->representedObject() == &object; });
    if (found == items.end())
        return;
    m_stackView->setSelectionIndexes(qv::IndexSet(static_cast<qint64>(found - items.begin())), false);
    m_stackView->editStack(object);
}

// History pane.

QWidget* QVStackViewController::initialFirstResponder()
{
    view();
    return m_stackView;
}

void QVStackViewController::historyViewControllerWillNavigateToItem(QXHistoryViewController& pane, QXHistoryItem& item)
{
    setScaleFactor(pane.gridZoomFactor());
    // A saved state takes precedence and ends the method. Without one the board is reloaded first,
    // so that the selection below is made on current stacks.
    if (!item.state().isEmpty()) {
        decodeWorkspace(item.state());
        return;
    }
    m_stackView->reloadData();
    const qv::Value selected = pane.selectedResource();
    if (qv::Object* container = representedContainer(); container && selected.objectPointer()) {
        if (childrenOfObject(*container).contains(selected)) {
            selectItems({ selected }, false);
            if (m_stackView->lastSelectedIndex() != qv::NotFound)
                m_stackView->scrollIndexToVisible(m_stackView->lastSelectedIndex());
        }
    }
}

void QVStackViewController::historyViewControllerUpdateStateForItem(QXHistoryViewController&, QXHistoryItem& item)
{
    qv::ValueDictionary state;
    encodeWorkspace(state);
    item.setState(std::move(state));
    // Only an RDFResource has a URL to remember. Any other object, or no selection, stores an
    // empty URL.
    auto* selected = dynamic_cast<RDFResource*>(selectedObjectPointer());
    item.setSelectedURL(selected ? selected->URL() : QUrl());
}

void QVStackViewController::updateStateForHistoryViewController(QXHistoryViewController& pane)
{
    // The counterpart of historyViewControllerWillNavigateToItem, which reads this zoom back from
    // the pane.
    pane.setGridZoomFactor(m_scaleFactor);
}

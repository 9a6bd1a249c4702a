// The container storyboard: model edits through the document, the cards' item views and stored frames,
// and the pane's workspace.

#include "QuorvelApp/editors/storyboard/QXStoryboardController.h"

#include "QuorvelApp/model/document/QXViewState.h"
#include "QuorvelApp/model/document/QuorvelDocument.h"
#include "QuorvelApp/model/items/ProjectItemEdits.h"
#include "QuorvelApp/editors/storyboard/QXStoryboardFormatInspector.h"
#include "QuorvelApp/editors/storyboard/QXStoryboardItemStates.h"
#include "QuorvelApp/editors/storyboard/QXStoryboardPhotos.h"
#include "QuorvelApp/editors/storyboard/QXStoryboardPlacards.h"

#include "QVAppKit/editors/boards/QVStackView.h"
#include "QVAppKit/editors/boards/QVStackViewItemRegistry.h"
#include "QVAppKit/views/workspace/QXHistoryViewController.h"
#include "QVRDF/RDFConstants.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UndoManager.h"
#include "platform/text/Color.h"

#include <QDir>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTimer>

namespace {

// The value is text such as "{0, 240}", horizontal offset first. encodeWorkspace writes it and the
// pattern in decodeWorkspace reads it.
const QString ScrollPointKey = QStringLiteral("scrollPoint");

} // namespace

// Hands the board's key presses to the storyboard first.
class QXStoryboardController::KeyFilter : public QObject {
public:
    KeyFilter(QXStoryboardController& owner, QObject* parent)
        : QObject(parent)
        , m_owner(owner)
    {
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Returning true stops the key press here, so the board does not act on a key the
        // storyboard has handled.
        if (event->type() == QEvent::KeyPress && m_owner.performKeyEquivalent(static_cast<QKeyEvent&>(*event)))
            return true;
        return QObject::eventFilter(watched, event);
    }

private:
    // A plain reference is enough because the storyboard's destructor deletes the filter, even
    // when the board lives on.
    QXStoryboardController& m_owner;
};

QXStoryboardController::QXStoryboardController() = default;

QXStoryboardController::~QXStoryboardController()
{
    // The observers' callbacks capture this storyboard, so they must be gone before it is.
    qv::NotificationCenter::defaultCenter().removeObserver(this);
    if (m_formatInspector)
        m_formatInspector->setStoryboardController(nullptr);
    // The board is the filter's parent and may have deleted it already; the QPointer is then null
    // and the delete does nothing.
    delete m_keyFilter.data();
}

void QXStoryboardController::setDocument(QuorvelDocument* document)
{
    m_document = qv::WeakPtr<QuorvelDocument>(document);
    // The undo manager follows the document, so the board's own edits and the project's land on
    // one undo stack. A null document clears both.
    setUndoManager(document ? &document->undoManager() : nullptr);
}

QXHistoryViewController* QXStoryboardController::delegate() const
{
    return m_pane.get();
}

void QXStoryboardController::setDelegate(QXHistoryViewController* pane)
{
    m_pane = qv::WeakPtr<QXHistoryViewController>(pane);
}

void QXStoryboardController::viewDidLoad()
{
    // The base class goes first: the lines below need the board and its scroll view.
    QVStackViewController::viewDidLoad();
    setStackViewType(QVStackCardView);
    m_keyFilter = new KeyFilter(*this, stackView());
    stackView()->installEventFilter(m_keyFilter);
    // The pane hears of the selection: an Alt-click on a card opens it in the other editor.
    qv::NotificationCenter::defaultCenter().addObserver(this, QVStackViewSelectionDidChangeNotification, stackView(), [this](const qv::Notification&) {
        if (QXHistoryViewController* pane = delegate())
            pane->selectionDidChangeForController(*this);
    });
    registerDropTypes();
    addStoryboardMenuItems();
    addRevealItem();
    addLayoutModeItem();
    addPrintAndFormatActions();
    addCommandBar();
}

RDFResource* QXStoryboardController::representedResourceContainer() const
{
    // Null when the container is not a project item. The data source methods then fall back to the
    // base class or to a single card.
    return dynamic_cast<RDFResource*>(representedContainer());
}

RDFResource* QXStoryboardController::lastSelectedResource() const
{
    return dynamic_cast<RDFResource*>(selectedObjectPointer());
}

// Item view states.

QRectF QXStoryboardController::storedFrameForStack(const RDFResource& resource) const
{
    // A board nobody arranged has no states: no identifier need be made for each card.
    if (!m_viewState || m_viewState->viewItemStates().isEmpty())
        return {};
    const qv::ValueDictionary state = QXStoryboardItemStates::itemState(*m_viewState, resource.stringValue());
    // A missing or unreadable frame comes back as an empty rectangle, which stands for no stored
    // place.
    return QXStoryboardItemStates::frameFromString(state.value(QXStoryboardItemStates::FrameKey).toString()).value_or(QRectF());
}

// Writes the frame, bounded first, into the view state and does no more. Marking the project
// edited and telling other storyboards is left to arrangementDidChange.
void QXStoryboardController::storeFrameForStack(const QRectF& frame, const RDFResource& resource)
{
    if (m_viewState)
        QXStoryboardItemStates::setItemValue(*m_viewState, resource.stringValue(), QXStoryboardItemStates::FrameKey,
            QXStoryboardItemStates::stringFromFrame(QXStoryboardItemStates::boundedFrame(frame)));
}

QString QXStoryboardController::representationForStack(const RDFResource& resource) const
{
    if (!m_viewState || m_viewState->viewItemStates().isEmpty())
        return {};
    // An empty result means that nothing is stored; prototypeViewForStack then chooses by the
    // item's types.
    return QXStoryboardItemStates::itemState(*m_viewState, resource.stringValue()).value(QXStoryboardItemStates::RepresentationKey).toString();
}

// Model edits.

void QXStoryboardController::makeParentInsertChild(qv::Object& parent, qv::Object& child, quint64 index)
{
    auto* container = dynamic_cast<RDFResource*>(&parent);
    auto* item = dynamic_cast<RDFResource*>(&child);
    if (QuorvelDocument* document = this->document(); document && container && item)
        ProjectItemEdits::of(*document).makeParentInsertChild(*container, *item, static_cast<qint64>(index));
}

void QXStoryboardController::makeParentRemoveChildAtIndex(qv::Object& parent, quint64 index)
{
    auto* container = dynamic_cast<RDFResource*>(&parent);
    QuorvelDocument* document = this->document();
    // An index at or past the end is ignored, so a call made after the items have changed removes
    // nothing.
    if (!document || !container || static_cast<qint64>(index) >= container->itemCount())
        return;
    qv::Ref<RDFResource> child = container->objectInItemsAtIndex(static_cast<qint64>(index));
    ProjectItemEdits::of(*document).makeParentRemoveChild(*container, child, static_cast<qint64>(index));
}

void QXStoryboardController::makeObjectSetColor(qv::Object& object, const QColor& color)
{
    // An invalid QColor becomes a null value, which takes the colour away. The bar's first colour
    // button relies on this.
    if (QuorvelDocument* document = this->document())
        ProjectItemEdits::of(*document).makeObjectSetColor(object, color.isValid() ? qv::Value(qv::Color::colorWithQColor(color)) : qv::Value());
}

bool QXStoryboardController::stackViewDoDelete(QVStackView& board)
{
    // An edit still open in a card is finished first, so it is not left running on an item about
    // to be trashed.
    board.endEditing();
    RDFResource* container = representedResourceContainer();
    QuorvelDocument* document = this->document();
    if (!container || !document || board.selectionIndexes().isEmpty())
        return true;
    // The items are copied and the selected ones gathered before anything is trashed. Removing
    // them one by one would shift the rest: with A, B, C, D and 1 and 2 selected, taking B out
    // first would put D at index 2.
    const RDFResourceList items = container->items();
    RDFResourceList trashed;
    board.selectionIndexes().forEachIndex([&](qint64 index) {
        if (index < items.size())
            trashed.append(items[index]);
    });
    ProjectItemEdits::of(*document).trashResources(trashed);
    return true;
}

// Board data source.

QVStackViewDataSourceMethods QXStoryboardController::implementedMethods() const
{
    // These flags stand for the optional calls answered here beyond the base class's. They pair
    // with overrides below, such as DidEditStack with stackViewDidEditStack, so change the two
    // together.
    return QVStackViewController::implementedMethods() | QVStackViewDataSourceMethod::DoubleClickedOnStack
        | QVStackViewDataSourceMethod::ShouldBeginEditing | QVStackViewDataSourceMethod::TargetFrameForStack
        | QVStackViewDataSourceMethod::SetTargetFrameForStack | QVStackViewDataSourceMethod::PrototypeViewForStack
        | QVStackViewDataSourceMethod::ResizingStack | QVStackViewDataSourceMethod::DidEditStack;
}

qint64 QXStoryboardController::numberOfStacksInStackView(QVStackView&)
{
    // Project items count their own items; they have no "itemCount" key.
    if (RDFResource* container = representedResourceContainer())
        return container->itemCount();
    // An object that is not a project item counts as one card, and no object as none.
    return representedObject().objectPointer() ? 1 : 0;
}

qv::Ref<qv::Object> QXStoryboardController::stackAtIndex(QVStackView& board, qint64 index)
{
    // A project item hands out one child at a time: reading "items" would copy all of them for each card.
    if (RDFResource* container = representedResourceContainer())
        return qv::Ref<qv::Object>(*container->objectInItemsAtIndex(index));
    return QVStackViewController::stackAtIndex(board, index);
}

std::vector<qv::Ref<qv::Object>> QXStoryboardController::stacksInStackView(QVStackView& board)
{
    // Whether the shown item holds cards is asked once per reload, not once per card.
    RDFResource* container = representedResourceContainer();
    if (!container)
        return QVStackViewController::stacksInStackView(board);
    const RDFResourceList items = container->items();
    // The order is that of the container's items, so position i here is the card that stackAtIndex
    // returns for i.
    return { items.begin(), items.end() };
}

void QXStoryboardController::doubleClickedOnStack(QVStackView&, qv::Object& object)
{
    if (auto* resource = dynamic_cast<RDFResource*>(&object); resource && delegate())
        delegate()->navigateResource(*resource);
}

bool QXStoryboardController::stackViewShouldBeginEditing(QVStackView&)
{
    QuorvelDocument* document = this->document();
    // Without a document there would be nowhere to record the edit, so editing is refused just as
    // for a read-only project.
    return document && !document->isReadOnly();
}

QRectF QXStoryboardController::targetFrameForStack(QVStackView&, qv::Object& object)
{
    auto* resource = dynamic_cast<RDFResource*>(&object);
    return resource ? storedFrameForStack(*resource) : QRectF();
}

void QXStoryboardController::setTargetFrameForStack(QVStackView&, const QRectF& frame, qv::Object& object)
{
    if (auto* resource = dynamic_cast<RDFResource*>(&object))
        storeFrameForStack(frame, *resource);
}

void QXStoryboardController::stackViewDidResizeStack(QVStackView&, qv::Object&)
{
    // The frame itself is written by setTargetFrameForStack; this only marks the project edited
    // and tells the other storyboards.
    arrangementDidChange();
}

// The card's new values are already in the object when this runs; previousValues maps the changed
// keys to their old values. Only the way back is recorded here, and nothing is set again.
void QXStoryboardController::stackViewDidEditStack(QVStackView&, qv::Object& object, const qv::ValueDictionary& previousValues)
{
    QuorvelDocument* document = this->document();
    if (!document)
        return;
    ProjectItemEdits& edits = ProjectItemEdits::of(*document);
    qv::UndoManager& undo = document->undoManager();
    // An undo that takes the edited card away ends its edit: what that edit wrote must not join it.
    if (undo.isUndoing() || undo.isRedoing()) {
        // The project still counts as edited, but no undo is registered: during an undo it would
        // land among the steps for redo.
        document->updateChangeCount(qv::DocumentChangeType::Done);
        return;
    }
    // Title and summary changed in one edit are undone together.
    undo.beginUndoGrouping();
    for (auto it = previousValues.begin(); it != previousValues.end(); ++it)
        edits.registerUndoOfSetValue(it.value(), it.key(), object);
    undo.endUndoGrouping();
    // A change to the summary alone leaves the undo action's name as it is.
    if (previousValues.contains(QStringLiteral("title")))
        undo.setActionName(qv::localizedString(QStringLiteral("Rename")));
}

void QXStoryboardController::arrangementDidChange()
{
    if (QuorvelDocument* document = this->document())
        document->updateChangeCount(qv::DocumentChangeType::Done);
    if (m_viewState) {
        // The count goes up before the post because this storyboard observes the same
        // notification: viewStateDidChange returns while it is above 0. The guard lowers it again
        // however the block is left, and a count rather than a flag lets nested posts end in any
        // depth.
        ++m_internalStateUpdate;
        const auto done = qScopeGuard([this] { --m_internalStateUpdate; });
        qv::NotificationCenter::defaultCenter().post(QXStoryboardItemStates::DidChangeNotification, m_viewState.get());
    }
}

void QXStoryboardController::viewStateDidChange()
{
    QVStackView* board = stackView();
    if (m_internalStateUpdate > 0 || !board)
        return;
    // The cards come back in their new kinds and frames; the selection stays.
    reloadSelecting(*board, selectedResources());
}

void QXStoryboardController::reloadSelecting(QVStackView& board, const RDFResourceList& selected)
{
    // The selection has to be read by the caller beforehand, since the reload builds the cards
    // anew. With nothing selected before, selectItems is not called.
    board.reloadData();
    qv::ValueArray again;
    for (const auto& resource : selected)
        again.append(qv::Value(qv::RefPtr<RDFResource>(resource.ptr())));
    if (!again.isEmpty())
        selectItems(again, false);
}

QVStackViewItemContainer* QXStoryboardController::prototypeViewForStack(QVStackView&, qv::Object& object)
{
    const QVStackViewItemRegistry& registry = QVStackViewItemRegistry::sharedInstance();
    auto* resource = dynamic_cast<RDFResource*>(&object);
    // Objects that are not project items have no stored representation or types to read, so they
    // get the plain card.
    if (!resource)
        return registry.cardView();
    // A stored representation wins; photos and icons show the picture of the item's kind.
    const int kind = QVStackViewItemRegistry::kindForRepresentation(representationForStack(*resource));
    if (kind == QVStackViewItemRegistry::Photo || kind == QVStackViewItemRegistry::Icon)
        return QXStoryboardPhotos::shared().prototypeForResource(static_cast<QVStackViewItemRegistry::Kind>(kind), *resource, document());
    if (kind >= 0) {
        // A kind without a prototype in the registry falls through to the choice by type.
        if (QVStackViewItemContainer* view = registry.prototype(static_cast<QVStackViewItemRegistry::Kind>(kind)))
            return view;
    }
    // The item's types are read once and looked at in the order of the kinds' precedence.
    bool photo = false, note = false, image = false;
    // Flags are gathered over the whole list so that the order of the types does not matter: an
    // item that is both a QVAnnotationClass and a QVImageClass is shown as a note, whichever comes
    // first. Note that "photo" is set by characters and settings, not by images.
    for (const auto& type : resource->valuesForProperty(RDFTypeProperty)) {
        const QString name = type->stringValue();
        photo = photo || name == QVCharacterClass || name == QVSettingClass;
        note = note || name == QVAnnotationClass;
        image = image || name == QVImageClass;
    }
    if (photo)
        return QXStoryboardPhotos::shared().prototypeForResource(*resource, document());
    if (note)
        return registry.noteView();
    if (image)
        return registry.imageView();
    return registry.cardView();
}

// Workspace.

void QXStoryboardController::encodeWorkspace(qv::ValueDictionary& workspace)
{
    QVStackViewController::encodeWorkspace(workspace);
    QVStackView* board = stackView();
    if (!board)
        return;
    // The grid is not written: a workspace without this key leaves the board in the style it has.
    if (board->stackViewStyle() == QVStackView::FreeFormStyle)
        workspace.insert(LayoutModeKey, FreeStyleLayout);
    if (QScrollArea* scroll = scrollView())
        workspace.insert(ScrollPointKey, QStringLiteral("{%1, %2}").arg(scroll->horizontalScrollBar()->value()).arg(scroll->verticalScrollBar()->value()));
    qv::ValueArray selection;
    // Selected objects that are not project items are skipped, as they have no identifier to be
    // found by later.
    for (qv::Object* object : board->selectedObjects())
        if (auto* resource = dynamic_cast<RDFResource*>(object))
            selection.append(workspaceIdentifier(*resource));
    if (!selection.isEmpty())
        workspace.insert(SelectionKey, selection);
}

void QXStoryboardController::decodeWorkspace(const qv::ValueDictionary& workspace)
{
    // The order matters from here on: style, reload, selection, scroll position. The reload makes
    // the cards that the selection needs, and scrolling comes last so that selecting cannot move
    // the board away from the restored place.
    QVStackViewController::decodeWorkspace(workspace);
    QVStackView* board = stackView();
    if (!board)
        return;
    // Restoring never switches a free-form board back to the grid.
    if (workspace.value(LayoutModeKey).toString() == FreeStyleLayout)
        board->setStackViewStyle(QVStackView::FreeFormStyle);
    board->reloadData();

    qv::ValueArray selected;
    if (RDFResource* container = representedResourceContainer()) {
        const RDFResourceList items = container->items();
        // The outer loop goes over the saved identifiers, so the saved order of selection is kept.
        // An identifier whose item is no longer in the container matches nothing and is dropped.
        for (const qv::Value& uri : workspace.value(SelectionKey).toArray())
            for (const auto& item : items)
                if (workspaceIdentifier(*item) == uri.toString())
                    selected.append(qv::Value(qv::RefPtr<RDFResource>(item.ptr())));
    }
    if (!selected.isEmpty())
        selectItems(selected, false);

    // Decimals and minus signs are accepted although encodeWorkspace writes whole numbers: "{12.5,
    // 40}" scrolls to 13 and 40. Text that does not match leaves the scroll position alone.
    static const QRegularExpression point(QStringLiteral("^\\{\\s*(-?[0-9.]+)\\s*,\\s*(-?[0-9.]+)\\s*\\}$"));
    const QRegularExpressionMatch match = point.match(workspace.value(ScrollPointKey).toString());
    if (!match.hasMatch())
        return;
    const QPoint scroll(qRound(match.captured(1).toDouble()), qRound(match.captured(2).toDouble()));
    // The board takes its size once it is laid out in the pane: the scroll bars are set again then.
    auto apply = [area = QPointer<QScrollArea>(scrollView()), scroll] {
        if (!area)
            return;
        area->horizontalScrollBar()->setValue(scroll.x());
        area->verticalScrollBar()->setValue(scroll.y());
    };
    apply();
    // A zero timeout runs once control is back in the event loop. The scroll area is the timer's
    // context, so the call is dropped if the area is destroyed first.
    QTimer::singleShot(0, scrollView(), apply);
}

QString QXStoryboardController::workspaceIdentifier(const RDFResource& resource) const
{
    // The project opens into a new working copy each time: its files are named by their path in it.
    const QUrl url(resource.stringValue());
    const QuorvelDocument* document = this->document();
    const QString folder = document ? QDir::cleanPath(document->temporaryDirectory()) : QString();
    if (folder.isEmpty() || !url.isLocalFile())
        return resource.stringValue();
    const QString path = QDir::cleanPath(url.toLocalFile());
    // The slash is part of the comparison: with the folder /tmp/work, a file in /tmp/work2 must
    // not count as inside it.
    if (!path.startsWith(folder + u'/'))
        return resource.stringValue();
    QUrl relative;
    relative.setPath(path.mid(folder.size() + 1));
    relative.setFragment(url.fragment());
    return relative.toString(QUrl::FullyEncoded);
}

QuorvelDocument* QXStoryboardController::document() const
{
    return m_document.get();
}

void QXStoryboardController::setViewState(QXViewState* state)
{
    qv::NotificationCenter& center = qv::NotificationCenter::defaultCenter();
    // Only the observer for this notification is removed, so the one for the board's selection
    // stays. Without the removal, changes to the former state would still reload the board.
    center.removeObserver(this, QXStoryboardItemStates::DidChangeNotification);
    m_viewState = qv::RefPtr<QXViewState>(state);
    // The observer is tied to this one state, so changes to other items' view states do not
    // arrive. Setting the state does not reload the board by itself.
    if (state)
        center.addObserver(this, QXStoryboardItemStates::DidChangeNotification, state, [this](const qv::Notification&) { viewStateDidChange(); });
}

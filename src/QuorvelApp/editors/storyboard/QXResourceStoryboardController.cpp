// The storyboard of one item: its cards, what it follows, removing relations, notes, sizes and the
// collage background. Drops are in QXResourceStoryboardDrops.cpp.

#include "QuorvelApp/editors/storyboard/QXResourceStoryboardController.h"

#include "QuorvelApp/model/document/QuorvelDocument.h"
#include "QuorvelApp/model/items/ProjectItemEdits.h"
#include "QuorvelApp/model/items/ProjectItemTypes.h"
#include "QuorvelApp/editors/storyboard/QXStoryboardFormatInspector.h"
#include "QuorvelApp/editors/storyboard/QXStoryboardPlacards.h"

#include "QVAppKit/editors/boards/QVBoardView.h"
#include "QVAppKit/editors/boards/QVImageFile.h"
#include "QVAppKit/editors/boards/QVPhotoView.h"
#include "QVAppKit/editors/boards/QVStackViewItemRegistry.h"
#include "QVAppKit/views/themes/QXTheme.h"
#include "QVAppKit/views/themes/QXThemeKeys.h"
#include "QVAppKit/views/themes/QXThemeRegistry.h"
#include "QVRDF/RDFConstants.h"
#include "QVRDF/RDFModel.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UndoManager.h"
#include "platform/ui/itemviews/Pasteboard.h"
#include "platform/ui/menu/KeyEquivalent.h"
#include "platform/ui/menu/Menu.h"
#include "platform/ui/menu/MenuItem.h"

namespace {

// The relation is read, observed and edited under this one key, so the board follows its own edits
// in the same way as changes made elsewhere.
const QString RelatedResourcesKey = QStringLiteral("relatedResources");
const QString BoundResourceKey = QStringLiteral("boundResource");
// A new image card is at most this high.
constexpr double InitialImageHeight = 216;
// The size an image card keeps the proportions of when its item names no file.
constexpr QSizeF UnknownImageSize(128, 128);

} // namespace

QXResourceStoryboardController::QXResourceStoryboardController()
{
    // The handler names must match the action names given to the menu items below and tested in
    // validateMenuItem.
    addActionHandler(QStringLiteral("addNote"), [this](QObject*) { addNote(); });
    addActionHandler(QStringLiteral("makeOriginalSize"), [this](QObject*) { makeOriginalSize(); });
}

// The object is cleared here while this class still exists as such: once the base's destructor
// runs, virtual calls no longer reach this class's stopObservingObject.
QXResourceStoryboardController::~QXResourceStoryboardController()
{
    // The base's destructor would only end the base's observation.
    setRepresentedObject(qv::Value());
}

QVStackView* QXResourceStoryboardController::makeStackView()
{
    return new QVBoardView;
}

void QXResourceStoryboardController::viewDidLoad()
{
    QXStoryboardController::viewDidLoad();
    takeCollageBackground();
    QVStackView* board = stackView();
    board->setCanResizeStacks(true);
    board->registerForDraggedTypes({ qv::Pasteboard::mimeTypeForType(QXResourceIdentifiersPboardType), QStringLiteral("image/png"),
        QStringLiteral("image/jpeg"), QStringLiteral("image/tiff"), QStringLiteral("application/x-qt-image") });
    // The grid's submenu is recognised by the specifyFitLayoutToWidth action inside it, which
    // works in any language, unlike its title.
    if (qv::Menu* context = menu()) {
        // Cards lie where they are put here: the column choices of a grid do not apply.
        for (QAction* entry : context->actions())
            if (auto* submenu = qv::Menu::submenuOfItem(entry); submenu && submenu->indexOfItemWithAction(QStringLiteral("specifyFitLayoutToWidth")) >= 0)
                context->removeAction(entry);
        context->addSeparatorItem();
        context->addItem(qv::localizedString(QStringLiteral("Make Original Size")), QStringLiteral("makeOriginalSize"))->setTarget(this);
    }
}

// Null when nothing is represented or when the object is not an RDFResource.
RDFResource* QXResourceStoryboardController::representedResource() const
{
    return dynamic_cast<RDFResource*>(representedObject().objectPointer());
}

RDFResourceList QXResourceStoryboardController::relatedResources() const
{
    RDFResourceList related;
    RDFResource* item = representedResource();
    if (!item)
        return related;
    // Kept while it is read: the array lives in the value.
    const qv::Value values = item->valueForKey(RelatedResourcesKey);
    // Values that are not resources are skipped, and the others keep the order of the relation.
    // Each entry holds a reference, so an item stays alive while the list is in use.
    for (const qv::Value& value : values.toArray())
        if (auto* resource = value.object<RDFResource>())
            related.append(qv::Ref<RDFResource>(*resource));
    return related;
}

// Cards.

qint64 QXResourceStoryboardController::numberOfStacksInStackView(QVStackView&)
{
    // Card 0 is the item itself and card n is related item n - 1, so three related items make four
    // cards. Without an item the board is empty.
    return representedResource() ? relatedResources().size() + 1 : 0;
}

// The index must be below numberOfStacksInStackView. The item is dereferenced without a check,
// which relies on the count being 0 when there is none.
qv::Ref<qv::Object> QXResourceStoryboardController::stackAtIndex(QVStackView&, qint64 index)
{
    RDFResource* item = representedResource();
    if (index == 0)
        return qv::Ref<qv::Object>(*item);
    return qv::Ref<qv::Object>(*relatedResources().at(index - 1));
}

std::vector<qv::Ref<qv::Object>> QXResourceStoryboardController::stacksInStackView(QVStackView&)
{
    // The related items are gathered once for the whole board.
    std::vector<qv::Ref<qv::Object>> stacks;
    RDFResource* item = representedResource();
    if (!item)
        return stacks;
    const auto related = relatedResources();
    stacks.reserve(static_cast<size_t>(related.size()) + 1);
    // The item goes first and the related ones follow in order, so that positions agree with
    // stackAtIndex and with the selection indexes used for deleting.
    stacks.push_back(qv::Ref<qv::Object>(*item));
    for (const auto& resource : related)
        stacks.push_back(qv::Ref<qv::Object>(*resource));
    return stacks;
}

void QXResourceStoryboardController::doubleClickedOnStack(QVStackView& board, qv::Object& object)
{
    // The cards here are edited where they are; the item is already the one shown.
    board.editStack(object);
}

bool QXResourceStoryboardController::isImageCard(RDFResource& resource) const
{
    if (!resource.hasResourceType(QVImageClass))
        return false;
    const QString representation = representationForStack(resource);
    const int kind = QVStackViewItemRegistry::kindForRepresentation(representation);
    // An image item counts as an image card when it is shown as an image or when its
    // representation yields a negative kind. Shown in another known way, it may take any
    // proportions.
    return kind == QVStackViewItemRegistry::Image || kind < 0;
}

void QXResourceStoryboardController::setTargetFrameForStack(QVStackView& board, const QRectF& frame, qv::Object& object)
{
    QRectF kept = frame;
    if (auto* resource = dynamic_cast<RDFResource*>(&object); resource && isImageCard(*resource)) {
        // An empty size can mean that the item names no file or that its file cannot be read, so
        // the path is looked at again to tell them apart. Either way the sides come out equal and
        // the card is square.
        QSizeF image = imageSizeOfItem(*resource);
        if (image.isEmpty() && QVPhotoView::imagePathForValue(*resource).isEmpty())
            image = UnknownImageSize;
        // A side of nothing counts as 16 points, so a broken file still gives a card.
        const double width = image.width() > 0 ? image.width() : 16;
        const double height = image.height() > 0 ? image.height() : 16;
        // The width of the frame decides and its height is replaced: a 400 × 300 image in a frame
        // 200 wide gets 200 * 300 / 400 = 150.
        kept.setHeight(frame.width() * height / width);
    }
    QXStoryboardController::setTargetFrameForStack(board, kept, object);
}

// Used when a card goes back to its original size. An image of 200 × 150 stays as it is, while 400
// × 300 becomes 400 / 300 * 216 = 288 wide and 216 high.
QSizeF QXResourceStoryboardController::initialImageSizeForSize(QSizeF size)
{
    if (size.width() <= InitialImageHeight && size.height() <= InitialImageHeight)
        return size;
    // Keeps the division below from having a zero divisor.
    if (size.height() <= 0)
        return size;
    // Height 216 with the proportions kept, even when only the width was too large.
    return { size.width() / size.height() * InitialImageHeight, InitialImageHeight };
}

// The file is read at each call and nothing is kept. Without a path or a readable file the size is
// empty.
QSizeF QXResourceStoryboardController::imageSizeOfItem(const qv::Object& item)
{
    const QString path = QVPhotoView::imagePathForValue(item);
    if (path.isEmpty())
        return {};
    qv::Result<QVImageFile> file = QVImageFile::read(path);
    if (!file)
        return {};
    return file->uprightSize();
}

// What the board follows: the item's and its related items' shown keys, and the relation itself.

void QXResourceStoryboardController::startObservingObject(qv::Object& object)
{
    // The item is followed in the same way as its related items, because it has a card of its own.
    startObservingChildObjects({ qv::Value(qv::RefPtr<qv::Object>(&object)) });
    // The list is kept because stopping must name the same objects that were started, and by then
    // the relation may hold others.
    m_observedRelated = object.valueForKey(RelatedResourcesKey).toArray();
    startObservingChildObjects(m_observedRelated);
    m_relatedObservation = object.observe(RelatedResourcesKey, {}, [this](qv::Object&, const qv::KeyValueChange&) { followRelatedResources(); });
}

void QXResourceStoryboardController::stopObservingObject(qv::Object& object)
{
    // The relation's observation ends first, so that followRelatedResources cannot start following
    // anything while the rest is being stopped.
    m_relatedObservation.invalidate();
    stopObservingChildObjects(m_observedRelated);
    m_observedRelated.clear();
    stopObservingChildObjects({ qv::Value(qv::RefPtr<qv::Object>(&object)) });
}

// Runs whenever the relation changes, whether by an edit on this board, an undo or a change from
// elsewhere. It swaps the followed items, then rebuilds the cards.
void QXResourceStoryboardController::followRelatedResources()
{
    RDFResource* item = representedResource();
    if (!item)
        return;
    const qv::ValueArray related = item->valueForKey(RelatedResourcesKey).toArray();
    QVStackView* board = stackView();
    // If a card being edited belongs to an item that is no longer related, its editing is
    // discarded before the reload takes the card away. With A, B, C becoming A, C, only an edit in
    // B is dropped; one in A or C is left alone here.
    for (const qv::Value& old : m_observedRelated)
        if (qv::Object* object = old.objectPointer(); board && !related.contains(old) && board->isEditingStack(*object))
            board->discardEditing();
    // The old list is stopped as a whole before it is overwritten. Items that stay related are
    // stopped and started again, which saves comparing the two lists.
    stopObservingChildObjects(m_observedRelated);
    m_observedRelated = related;
    startObservingChildObjects(m_observedRelated);
    if (board)
        board->reloadData();
    // The number of related items may have changed, and with it the count shown.
    placards().updateStatsPlacard();
}

// Removing relations.

bool QXResourceStoryboardController::stackViewDoDelete(QVStackView& board)
{
    // Editing ends before the selection is read and the cards are removed.
    board.endEditing();
    RDFResource* item = representedResource();
    QuorvelDocument* document = this->document();
    const qv::IndexSet& selection = board.selectionIndexes();
    // The item itself never leaves its own board.
    if (!item || !document || selection.containsIndex(0))
        return false;
    const RDFResourceList related = relatedResources();
    // The items are gathered before the first edit. Removing them changes the relation, which
    // reloads the board through followRelatedResources, and the selected indexes might then mean
    // other cards.
    qv::ValueArray removed;
    // Card indexes are one ahead of the related items: selecting cards 1 and 3 takes related items
    // 0 and 2. An index past the end is passed over.
    selection.forEachIndex([&](qint64 index) {
        if (index - 1 < related.size())
            removed.append(qv::Value(qv::RefPtr<RDFResource>(related[index - 1].ptr())));
    });
    // Nothing to remove still counts as handled, unlike the refusal above, which returns false.
    if (removed.isEmpty())
        return true;
    ProjectItemEdits& edits = ProjectItemEdits::of(*document);
    qv::UndoManager& undo = document->undoManager();
    // One group makes the removal and the unbinding of sheets a single step for undo.
    undo.beginUndoGrouping();
    edits.undoableRemoveObjects(removed, RelatedResourcesKey, *item);
    // A section sheet bound to the heading shown here is no longer its sheet.
    if (ProjectItemTypes::of(*document).resourceIsStyledTextFragment(item)) {
        for (const qv::Value& value : removed) {
            auto* sheet = value.object<RDFResource>();
            // Only a sheet bound to this very item is unbound; one bound to another heading keeps
            // its binding.
            if (sheet && sheet->hasResourceType(QVSectionSheetClass) && sheet->boundResource().get() == item)
                edits.undoableSetValue(qv::Value(), BoundResourceKey, *sheet);
        }
    }
    undo.endUndoGrouping();
    return true;
}

// Notes and sizes.

void QXResourceStoryboardController::relate(RDFResource& made)
{
    RDFResource* item = representedResource();
    QuorvelDocument* document = this->document();
    if (!item || !document)
        return;
    // Undoable, so that a new note or picture marks the project edited and is saved.
    ProjectItemEdits::of(*document).undoableAddObjects({ qv::Value(qv::RefPtr<RDFResource>(&made)) }, RelatedResourcesKey, *item);
}

void QXResourceStoryboardController::addNote()
{
    QuorvelDocument* document = this->document();
    RDFResource* item = representedResource();
    if (!document || !item || !item->model() || document->isReadOnly())
        return;
    if (QVStackView* board = stackView()) {
        // Text being typed in another card is committed first, because adding the note reloads the
        // board.
        board->commitEditing();
        board->endEditing();
    }
    qv::Ref<RDFResource> note = item->model()->createResource(QString(), QVAnnotationClass);
    note->setTitle(qv::localizedString(QStringLiteral("Comment")));
    // Relating comes before selecting, since the relation is what gives the note a card to select
    // and edit.
    relate(note);
    selectAndEditResource(note);
}

void QXResourceStoryboardController::makeOriginalSize()
{
    QVStackView* board = stackView();
    if (!board)
        return;
    for (const auto& resource : selectedResources()) {
        // No stored size lets the board size a card itself.
        const QSizeF size = resource->hasResourceType(QVImageClass) ? initialImageSizeForSize(imageSizeOfItem(*resource)) : QSizeF(0, 0);
        // Only the size is replaced; the card keeps its stored top left corner. The frame must be
        // stored before the card is reloaded, or the reload would still find the old one.
        storeFrameForStack(QRectF(storedFrameForStack(*resource).topLeft(), size), *resource);
        board->reloadStack(*resource);
    }
    // Reported once after all the cards instead of once for each, and not at all when nothing was
    // selected.
    if (!selectedResources().isEmpty())
        arrangementDidChange();
}

void QXResourceStoryboardController::fillAddMenu(qv::Menu& addMenu, bool)
{
    // The modifier must be Command alone, as shortcutsText asserts for the keys of an add menu.
    addMenu.addItem(qv::localizedString(QStringLiteral("New Comment")), QStringLiteral("addNote"))->setKeyEquivalent(QStringLiteral("\n"), qv::EventModifierFlag::Command);
}

// Decides on this board's own actions and leaves the others to the base class.
bool QXResourceStoryboardController::validateMenuItem(qv::MenuItem& item)
{
    const QString action = item.action();
    if (action == QLatin1String("addNote")) {
        QuorvelDocument* document = this->document();
        return document && !document->isReadOnly() && representedResource();
    }
    // Any selected card will do, because makeOriginalSize also resets cards that are not images,
    // by storing a size of 0 × 0 for them.
    if (action == QLatin1String("makeOriginalSize"))
        return !selectedResources().isEmpty();
    // The item itself is never removed from its own board.
    if (action == QLatin1String("remove") && stackView() && stackView()->selectionIndexes().containsIndex(0))
        return false;
    return QXStoryboardController::validateMenuItem(item);
}

// The pane, the inspector and the theme.

void QXResourceStoryboardController::historyViewControllerWillNavigateToItem(QXHistoryViewController& pane, QXHistoryItem& item)
{
    QXStoryboardController::historyViewControllerWillNavigateToItem(pane, item);
    // Selects the item's own card, which exists only while an item is represented.
    if (representedResource() && stackView())
        stackView()->setSelectionIndexes(qv::IndexSet(0), false);
}

void QXResourceStoryboardController::historyViewControllerDidNavigateToItem(QXHistoryViewController& pane, QXHistoryItem& item)
{
    QXStoryboardController::historyViewControllerDidNavigateToItem(pane, item);
    m_leafWatcher.watch(*this, pane);
}

qv::ViewController* QXResourceStoryboardController::formatInspectorForController(QXInspectorController& panel)
{
    qv::ViewController* inspector = QXStoryboardController::formatInspectorForController(panel);
    // The layout choices are hidden for the same reason the grid's submenu is removed: the cards
    // are placed by hand.
    if (QXStoryboardFormatInspector* format = storyboardFormatInspector())
        format->setShouldHideLayout(true);
    return inspector;
}

void QXResourceStoryboardController::takeCollageBackground()
{
    QVStackView* board = stackView();
    if (!board)
        return;
    const QXTheme& theme = QXThemeRegistry::currentTheme();
    // The theme's flag decides between image and colour, and only the one in use is handed to the
    // board.
    const bool useImage = theme.collageBackgoundShouldUseImage();
    board->setShouldUseBackgroundImage(useImage);
    if (useImage)
        board->setBackgroundImagePath(theme.collageBackgroundImagePath());
    else
        board->setBackgroundColor(theme.collageBackgroundColor());
}

void QXResourceStoryboardController::themeDidChange(const qv::Notification& notification)
{
    const QString key = notification.userInfo.value(QXThemeChangedKeyKey).toString();
    static const QStringList collageKeys { QXThemeCollageBackgroundColorKey, QXThemeCollageBackgroundImagePathKey,
        QXThemeCollageBackgroundShouldUseImageKey, QXThemeDarkModeKey, QXThemeAllKeysChangedKey };
    // The storyboard background belongs to the container boards; this one stays on the collage.
    static const QStringList storyboardKeys { QXThemeStoryboardBackgroundShouldUseImageKey, QXThemeStoryboardBackgroundImagePathKey,
        QXThemeStoryboardBackgroundColorKey };
    QVStackView* board = stackView();
    // Storyboard keys are dropped before the base class can see them. Without a board there is
    // nothing to repaint, and viewDidLoad takes the background from the current theme later.
    if (!board || storyboardKeys.contains(key))
        return;
    // Keys that do not touch the collage go to the base class unchanged.
    if (!collageKeys.contains(key)) {
        QXStoryboardController::themeDidChange(notification);
        return;
    }
    takeCollageBackground();
    // These two changes can alter the look of the cards as well, so the cards are updated too; for
    // a mere background key a repaint of the board is enough.
    if (key == QXThemeDarkModeKey || key == QXThemeAllKeysChangedKey)
        board->updateAllStacks();
    board->update();
}

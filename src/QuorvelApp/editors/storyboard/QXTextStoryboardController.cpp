/*
 * Turns actions on heading cards into edits of a styled text. The add menu tags each item with its
 * outline level, and the action handler passes that tag to addItemForLevel, which inserts a
 * heading paragraph, then places its card and opens it for editing. Moves, removals and deletions
 * go through editText, which brackets them in one undo group and in the editing batches of both
 * the controller and the text. Without a text object no edit is made, and the add menu gets a
 * single disabled line.
 */
#include "QuorvelApp/editors/storyboard/QXTextStoryboardController.h"

#include "QuorvelApp/model/document/QuorvelDocument.h"
#include "QuorvelApp/model/items/ProjectItemTypes.h"
#include "QuorvelApp/model/textfile/QXStyledTextObject.h"

#include "QVAppKit/editors/boards/QVStackDragType.h"
#include "QVAppKit/editors/boards/QVStackView.h"
#include "QVWP/textobjects/QVOutline.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/UndoManager.h"
#include "platform/text/AttributedString.h"
#include "platform/text/MutableAttributedString.h"
#include "platform/ui/menu/KeyEquivalent.h"
#include "platform/ui/menu/Menu.h"
#include "platform/ui/menu/MenuItem.h"

#include <QMimeData>

namespace {

// Heading levels the add menu offers at most.
constexpr qint64 MenuLevels = 11;

} // namespace

QXTextStoryboardController::QXTextStoryboardController()
{
    // One handler serves all levels, since the tag set in fillAddMenu says which is meant. A
    // sender that is null or no menu item gives level 0.
    addActionHandler(QStringLiteral("addStyledTextItem"), [this](QObject* sender) {
        auto* item = dynamic_cast<qv::MenuItem*>(sender);
        addItemForLevel(item ? item->tag() : 0);
    });
}

QXTextStoryboardController::~QXTextStoryboardController() = default;

void QXTextStoryboardController::setStyledTextObject(QXStyledTextObject* text)
{
    m_text = qv::RefPtr<QXStyledTextObject>(text);
}

void QXTextStoryboardController::editText(const std::function<void(QXStyledTextObject&)>& edit)
{
    if (!m_text)
        return;
    qv::UndoManager* undo = undoManager();
    if (undo)
        undo->beginUndoGrouping();
    // The undo group opens first and closes last, so changes recorded while either batch closes
    // still fall inside it. Keep the calls paired in reverse order.
    beginEditing();
    m_text->beginEditing();
    edit(*m_text);
    m_text->endEditing();
    endEditing();
    if (undo)
        undo->endUndoGrouping();
}

void QXTextStoryboardController::fillAddMenu(qv::Menu& addMenu, bool prefixWithAdd)
{
    if (!m_text) {
        qv::MenuItem* none = addMenu.addItem(qv::localizedString(QStringLiteral("Outlining not enabled")), QStringLiteral("notEnabled"));
        none->setEnabled(false);
        return;
    }
    const qv::ValueArray levels = m_text->outlineTemplate();
    // Between 2 and 11 entries: a template of 0 levels still gives 2, one of 5 gives 5 and one of
    // 14 gives 11. The lower bound keeps an item for each of the two keys.
    const qint64 count = std::min<qint64>(MenuLevels, std::max<qint64>(2, levels.size()));
    for (qint64 level = 0; level < count; ++level) {
        qv::MenuItem* item = addMenu.addItem(newItemTitle(m_text->defaultNameForLevel(level), prefixWithAdd), QStringLiteral("addStyledTextItem"));
        item->setTag(level);
        // The first two levels take the board's two keys.
        if (level == 0)
            item->setKeyEquivalent(QStringLiteral("\n"), qv::EventModifierFlag::Command);
        else if (level == 1)
            item->setKeyEquivalent(QStringLiteral("/"), qv::EventModifierFlag::Command);
    }
}

void QXTextStoryboardController::addItemForLevel(qint64 level)
{
    QuorvelDocument* document = this->document();
    if (!m_text || !m_text->textStorage() || !document || document->isReadOnly())
        return;
    RDFResource* reference = lastSelectedResource();
    if (!reference)
        reference = representedResourceContainer();
    qint64 position = 0;
    if (reference && ProjectItemTypes::of(*document).resourceIsStyledTextFragment(reference)) {
        // The new heading goes after the reference's whole range: location 120 and length 80 give
        // position 200. With no card selected the container is the reference, so on a heading's
        // board the new one lands at the end of that heading. An identifier not found leaves
        // position 0.
        const qv::Range range = m_text->rangeOfIdentifier(reference->URL().fragment(), true);
        if (range.location != qv::NotFound)
            position = range.location + range.length;
    }
    qv::RefPtr<QVOutline> element = m_text->makeOutlineElementForLevel(level);
    if (!element || !element->attributedString())
        return;
    // The heading reads its title ("Untitled Chapter") until the writer types one: a heading paragraph
    // without text would give the card, the sidebar row and the text an empty title.
    qv::Ref<qv::MutableAttributedString> heading = element->attributedString()->mutableCopy();
    // The title takes the attributes of the first character. An empty string has no index 0 to
    // ask, hence the length test.
    if (!element->title().isEmpty() && heading->length() > 0)
        heading->replaceCharactersInRange(qv::Range(0, 0), element->title(), heading->attributesAtIndex(0));
    m_text->undoableInsertAttributedString(*heading, position);
    qv::RefPtr<RDFResource> made = m_text->resourceForIdentifier(element->identifier());
    if (!made)
        return;
    // The selection is asked for again because reference may be the container instead of a card.
    // This comes before selectAndEditResource, which moves the selection to the new card.
    placeNewStack(*made, lastSelectedResource());
    selectAndEditResource(*made);
}

void QXTextStoryboardController::addOutlineItemOfSameType()
{
    const RDFResource* selected = lastSelectedResource();
    addItemForLevel(selected && m_text ? m_text->outlineLevelForResource(*selected) : 0);
}

bool QXTextStoryboardController::moveStacksAtIndexes(const qv::IndexSet& indexes, quint64 destination)
{
    RDFResource* container = representedResourceContainer();
    if (!container || !m_text)
        return false;
    const RDFResourceList children = container->items();
    RDFResourceList moved;
    // Indexes are turned into resources before the edit, while they still match the order of the
    // children; those past the end are skipped.
    indexes.forEachIndex([&](qint64 index) {
        if (index < children.size())
            moved.append(children[index]);
    });
    editText([&](QXStyledTextObject& text) { text.undoableMoveResources(moved, *container, static_cast<qint64>(destination)); });
    return true;
}

void QXTextStoryboardController::makeParentInsertChild(qv::Object&, qv::Object&, quint64)
{
    // New headings are made as text (addItemForLevel); an existing item cannot join a text's outline.
}

void QXTextStoryboardController::makeParentRemoveChildAtIndex(qv::Object& parent, quint64 index)
{
    if (auto* container = dynamic_cast<RDFResource*>(&parent))
        editText([&](QXStyledTextObject& text) { text.undoableRemoveResourceFromParent(*container, static_cast<qint64>(index)); });
}

bool QXTextStoryboardController::stackViewDoDelete(QVStackView& board)
{
    board.endEditing();
    // The resources are gathered before the first removal, so the loop does not walk the board's
    // selection while the text changes.
    RDFResourceList removed;
    for (qv::Object* object : board.selectedObjects())
        if (auto* resource = dynamic_cast<RDFResource*>(object))
            removed.append(qv::Ref<RDFResource>(*resource));
    // An empty selection counts as handled, and no empty undo group is opened for it.
    if (removed.isEmpty())
        return true;
    editText([&](QXStyledTextObject& text) {
        for (const auto& resource : removed)
            text.undoableRemoveResource(*resource);
    });
    return true;
}

unsigned QXTextStoryboardController::validateDrop(QVStackView& board, const QVStackDraggingInfo& info, qint64 index, QVStackDropOperation operation)
{
    // Only cards of this board: files, text and project items have no place in a text's outline.
    if (!info.data || !info.data->hasFormat(QVStackDragMimeType))
        return QVDragOperation::None;
    return QXStoryboardController::validateDrop(board, info, index, operation);
}

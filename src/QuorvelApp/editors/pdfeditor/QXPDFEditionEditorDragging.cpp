// Drags in the book editor's item list (of QXPDFEditionEditor): the list's own rows move, texts of the
// project dragged from its sidebar are added; the list itself is QXPDFEditionFilesTable.

#include "QuorvelApp/editors/pdfeditor/QXPDFEditionEditor.h"

#include "QuorvelApp/model/document/QuorvelDocument.h"
#include "QuorvelApp/model/items/ProjectItemDragSource.h"
#include "QuorvelApp/model/pdfbook/QXPDFEditionRoles.h"
#include "QuorvelApp/editors/pdfeditor/QXPDFEditionFilesTable.h"

#include "QVRDF/RDFConstants.h"
#include "QVRDF/RDFModel.h"
#include "QVRDF/RDFResource.h"

#include "platform/ui/itemviews/Pasteboard.h"

#include <algorithm>

// The bytes under the rows type are only a marker: validateDrop checks that the type is there, and
// acceptDrop takes the row numbers from m_indexesOfFilesBeingDragged. The URLs are an addition,
// left off when no dragged item has a resource.
void QXPDFEditionEditor::writeRows(const QList<qsizetype>& rows, qv::Pasteboard& pasteboard) const
{
    QList<QUrl> urls;
    if (m_pdfEdition) {
        const QList<qv::Ref<QXPDFEditionItem>>& items = m_pdfEdition->items();
        for (const qsizetype row : rows) {
            if (row >= 0 && row < items.size() && items[row]->resource())
                urls.append(items[row]->resource()->URL());
        }
    }
    static_cast<void>(pasteboard.setData(QByteArrayLiteral("rows"), QXPDFEditionRowsPboardType));
    if (!urls.isEmpty())
        static_cast<void>(pasteboard.setURLs(urls));
}

// Keeps the order of the values and any repeats, and drops without notice values that are not
// strings or that the model does not find. The result can thus be shorter than the input.
RDFResourceList QXPDFEditionEditor::resourcesForStringValues(const qv::ValueArray& values) const
{
    RDFResourceList resources;
    const qv::RefPtr<RDFModel> model = m_document ? m_document->model() : nullptr;
    if (!model)
        return resources;
    for (const qv::Value& value : values) {
        if (value.kind() != qv::Value::Kind::String)
            continue;
        if (qv::RefPtr<RDFResource> resource = model->findResource(value.toString()))
            resources.append(qv::Ref<RDFResource>(*resource));
    }
    return resources;
}

QXPDFEditionEditor::DropOperation QXPDFEditionEditor::validateDrop(const qv::Pasteboard& pasteboard) const
{
    if (!m_pdfEdition)
        return DropOperation::None;
    // Both tests are needed: the type alone could come from another editor's list, whose row
    // numbers mean nothing here, so this editor must also have a drag of its own under way.
    if (!m_indexesOfFilesBeingDragged.isEmpty() && pasteboard.canReadType(QXPDFEditionRowsPboardType))
        return DropOperation::Move;
    const std::optional<qv::Value> identifiers = pasteboard.propertyListForType(QXResourceIdentifiersPboardType);
    if (!identifiers || identifiers->kind() != qv::Value::Kind::Array)
        return DropOperation::None;
    // Items never cross between projects: the texts come from a view of this project.
    if (!m_document || ProjectItemDragSource::document(pasteboard) != m_document)
        return DropOperation::None;
    const RDFResourceList resources = resourcesForStringValues(identifiers->toArray());
    // A single resource of another type refuses the whole drag; the texts among them are not
    // picked out.
    const bool texts = std::all_of(resources.cbegin(), resources.cend(), [](const qv::Ref<RDFResource>& resource) { return resource->resourceType() == QVNoteClass; });
    return texts ? DropOperation::Copy : DropOperation::None;
}

// Validates again before changing anything, and a result other than None also guarantees the
// edition used below. A row outside 0 to count, such as -1, means the end of the list.
bool QXPDFEditionEditor::acceptDrop(const qv::Pasteboard& pasteboard, qsizetype row)
{
    const DropOperation operation = validateDrop(pasteboard);
    if (operation == DropOperation::None)
        return false;
    const qsizetype count = m_pdfEdition->items().size();
    row = row < 0 || row > count ? count : row;
    if (operation == DropOperation::Move) {
        // Sorting and removing repeats keeps each item from being moved twice and lets the dragged
        // items keep their relative order at the new place.
        QList<qsizetype> rows = m_indexesOfFilesBeingDragged;
        std::sort(rows.begin(), rows.end());
        rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
        rows.removeIf([count](qsizetype dragged) { return dragged < 0 || dragged >= count; });
        if (rows.isEmpty())
            return false;
        // The gap is counted without the dragged rows above it.
        const qsizetype target = row - std::count_if(rows.cbegin(), rows.cend(), [row](qsizetype dragged) { return dragged < row; });
        // The items are collected before the removal, while the row numbers still fit the list.
        // With rows 1 and 3 of five dropped at 4, both lie above the gap, so the target is 4 - 2 =
        // 2 and they land at 2 and 3: A B C D E becomes A C B D E.
        QList<qv::Ref<QXPDFEditionItem>> moved;
        QList<qsizetype> movedTo;
        for (const qsizetype dragged : rows) {
            moved.append(m_pdfEdition->items()[dragged]);
            movedTo.append(target + movedTo.size());
        }
        // Two registrations in one event: one undo step.
        undoableRemoveFilesAtIndexes(rows);
        // The positions in movedTo count in the shortened list, so the insertion must follow the
        // removal.
        undoableInsertFiles(moved, movedTo);
        selectRows(movedTo);
        return true;
    }
    const std::optional<qv::ValueDictionary> textTemplate = m_pdfEdition->templateForRole(QXPDFEditionRoles::TextRole);
    QList<qv::Ref<QXPDFEditionItem>> items;
    QList<qsizetype> rows;
    for (const qv::Ref<RDFResource>& resource : resourcesForStringValues(pasteboard.propertyListForType(QXResourceIdentifiersPboardType)->toArray())) {
        // The size is read before the item is appended, so two texts dropped at row 3 get rows 3
        // and 4.
        rows.append(row + items.size());
        items.append(itemForTextResource(*resource, textTemplate));
    }
    if (!items.isEmpty()) {
        undoableInsertFiles(items, rows);
        selectRows(rows);
    }
    return true;
}

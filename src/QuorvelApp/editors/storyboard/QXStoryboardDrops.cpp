// What may be dropped between the cards of a container's storyboard: the board's own cards (moved),
// files from outside (imported as the sidebar imports them), a picture and plain text, each a new item of
// the container at the drop. Items dragged from the sidebar and cards of another board are refused here.
// What a drop onto a card does is in QXStoryboardCardDrops.cpp.

#include "QuorvelApp/editors/storyboard/QXStoryboardController.h"

#include "QuorvelApp/model/document/QuorvelDocument.h"
#include "QuorvelApp/model/imports/ProjectImports.h"
#include "QuorvelApp/model/items/ProjectImages.h"
#include "QuorvelApp/model/items/ProjectItemEdits.h"
#include "QuorvelApp/model/items/ProjectItemTypes.h"

#include "QVAppKit/editors/boards/QVStackView.h"
#include "QVRDF/RDFConstants.h"
#include "QVRDF/RDFModel.h"
#include "QVWP/util/QVWPURLAdditions.h"
#include "platform/foundation/UndoManager.h"
#include "platform/ui/itemviews/Pasteboard.h"

#include <QImage>
#include <QMimeData>

#include <algorithm>

namespace {

const QStringList PictureMimeTypes { QStringLiteral("image/png"), QStringLiteral("image/jpeg"), QStringLiteral("image/tiff") };

bool carriesPicture(const QMimeData& data)
{
    return data.hasImage() || std::any_of(PictureMimeTypes.begin(), PictureMimeTypes.end(), [&](const QString& type) { return data.hasFormat(type); });
}

} // namespace

void QXStoryboardController::registerDropTypes()
{
    // Files and text the board takes by itself; items of the sidebar may be an image for a card.
    if (QVStackView* board = stackView())
        board->registerForDraggedTypes(PictureMimeTypes
            + QStringList { QStringLiteral("application/x-qt-image"), qv::Pasteboard::mimeTypeForType(QXResourceIdentifiersPboardType) });
}

QString QXStoryboardController::leafClassName() const
{
    return QVQuorvelObjectClass;
}

QList<QUrl> QXStoryboardController::droppedFiles(const QMimeData& data)
{
    QList<QUrl> files;
    for (const QUrl& url : data.urls())
        if (url.isLocalFile())
            files.append(url);
    return files;
}

bool QXStoryboardController::carriesImages(const QMimeData& data) const
{
    if (carriesPicture(data))
        return true;
    QuorvelDocument* document = this->document();
    if (!document)
        return false;
    const QStringList imageTypes = document->imageUTIs();
    for (const QUrl& url : droppedFiles(data)) {
        const std::optional<QString> type = QVWPAdditions::utiForExtension(url);
        if (type && imageTypes.contains(*type))
            return true;
    }
    return false;
}

std::optional<RDFResourceList> QXStoryboardController::draggedResources(const QMimeData& data) const
{
    qv::Pasteboard pasteboard(const_cast<QMimeData*>(&data));
    const std::optional<qv::Value> identifiers = pasteboard.propertyListForType(QXResourceIdentifiersPboardType);
    QuorvelDocument* document = this->document();
    if (!identifiers || !document || !document->model())
        return std::nullopt;
    // Identifiers that name nothing here are passed over.
    RDFResourceList resources;
    for (const qv::Value& identifier : identifiers->toArray())
        if (qv::RefPtr<RDFResource> resource = document->model()->findResource(identifier.toString()))
            resources.append(*resource);
    return resources;
}

QImage QXStoryboardController::droppedPicture(const QMimeData& data)
{
    QImage picture = qvariant_cast<QImage>(data.imageData());
    for (const QString& type : PictureMimeTypes)
        if (picture.isNull() && data.hasFormat(type))
            picture.loadFromData(data.data(type));
    return picture;
}

unsigned QXStoryboardController::validateDrop(QVStackView& board, const QVStackDraggingInfo& info, qint64 index, QVStackDropOperation operation)
{
    // Onto a card only what can be its picture; the board then asks about the gap beside it.
    if (operation == QVStackDropOperation::Onto)
        return info.data ? validateDropOnStack(*info.data, index) : QVDragOperation::None;
    // Cards move by the board's own rule: only on the board they came from. A free-form board places only
    // its own cards.
    if (!info.data || info.data->hasFormat(QVStackDragMimeType) || board.stackViewStyle() == QVStackView::FreeFormStyle)
        return QVStackViewController::validateDrop(board, info, index, operation);
    QuorvelDocument* document = this->document();
    // Items of the sidebar are moved in the sidebar.
    if (!document || document->isReadOnly() || !representedResourceContainer()
        || info.data->hasFormat(qv::Pasteboard::mimeTypeForType(QXResourceIdentifiersPboardType)))
        return QVDragOperation::None;
    if (!droppedFiles(*info.data).isEmpty() || carriesPicture(*info.data) || info.data->hasText())
        return QVDragOperation::Copy;
    return QVDragOperation::None;
}

bool QXStoryboardController::acceptDrop(QVStackView& board, const QVStackDraggingInfo& info, qint64 index, QVStackDropOperation operation)
{
    if (operation == QVStackDropOperation::Onto)
        return info.data && validateDropOnStack(*info.data, index) != QVDragOperation::None && acceptDropOnStack(*info.data, index);
    if (info.data && !info.data->hasFormat(QVStackDragMimeType)) {
        if (validateDrop(board, info, index, operation) == QVDragOperation::None)
            return false;
        return acceptDroppedItems(*info.data, index);
    }
    // In free style the board has moved its own cards already: their new places are kept.
    if (board.stackViewStyle() == QVStackView::FreeFormStyle) {
        arrangementDidChange();
        return true;
    }
    return QVStackViewController::acceptDrop(board, info, index, operation);
}

bool QXStoryboardController::acceptDroppedItems(const QMimeData& data, qint64 index)
{
    QuorvelDocument* document = this->document();
    RDFResource* container = representedResourceContainer();
    if (!document || !container)
        return false;
    const qint64 at = std::clamp<qint64>(index, 0, container->itemCount());
    ProjectItemEdits& edits = ProjectItemEdits::of(*document);
    qv::UndoManager& undo = document->undoManager();
    bool accepted = false;
    // The board shows the new cards once, after all of them are in; the drop undoes as one step.
    beginEditing();
    undo.beginUndoGrouping();
    if (const QList<QUrl> files = droppedFiles(data); !files.isEmpty()) {
        // Files nothing imports are passed over: the drop itself went well.
        static_cast<void>(ProjectImports::of(*document).addDroppedURLs(files, *container, at));
        accepted = true;
    } else if (carriesPicture(data)) {
        const QImage picture = droppedPicture(data);
        if (qv::RefPtr<RDFResource> image = picture.isNull() ? nullptr : ProjectImages::of(*document).addImage(picture, nullptr, 0))
            accepted = edits.makeParentInsertTrashableChild(*container, *image, at);
    } else if (data.hasText()) {
        // The document's title for a new item stays: the text is its summary.
        qv::Ref<RDFResource> made = ProjectItemTypes::of(*document).undoableResourceWithType(leafClassName());
        made->setValueForKey(data.text(), QStringLiteral("summary"));
        accepted = edits.makeParentInsertTrashableChild(*container, made, at);
    }
    undo.endUndoGrouping();
    endEditing();
    return accepted;
}

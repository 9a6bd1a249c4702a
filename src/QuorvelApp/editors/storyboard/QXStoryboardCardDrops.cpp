// A picture dropped onto a card of a container's storyboard becomes the card's picture (its "icon"): an
// image file or a picture from outside (stored in the project as a new image item first), or one image
// item dragged from the sidebar. Only cards that show a picture (photos) take such a drop; a PDF cannot
// be a picture and is refused. Everything the drop changes is one undo step.

#include "QuorvelApp/editors/storyboard/QXStoryboardController.h"

#include "QuorvelApp/model/document/QuorvelDocument.h"
#include "QuorvelApp/model/imports/ProjectImports.h"
#include "QuorvelApp/model/items/ProjectImages.h"
#include "QuorvelApp/model/items/ProjectItemDragSource.h"
#include "QuorvelApp/model/items/ProjectItemEdits.h"
#include "QuorvelApp/model/items/ProjectItemTypes.h"

#include "QVAppKit/editors/boards/QVPhotoItemContainer.h"
#include "QVAppKit/editors/boards/QVStackView.h"
#include "QVRDF/RDFConstants.h"
#include "QVWP/util/QVWPURLAdditions.h"
#include "platform/foundation/UndoManager.h"
#include "platform/ui/itemviews/Pasteboard.h"

#include <QFileInfo>
#include <QImage>
#include <QMimeData>

#include <algorithm>

namespace {

const QString IconKey = QStringLiteral("icon");

bool isPDF(const QUrl& url)
{
    return QFileInfo(url.toLocalFile()).suffix().compare(QStringLiteral("pdf"), Qt::CaseInsensitive) == 0;
}

bool namesProjectItems(const QMimeData& data)
{
    return data.hasFormat(qv::Pasteboard::mimeTypeForType(QXResourceIdentifiersPboardType));
}

} // namespace

unsigned QXStoryboardController::validateDropOnStack(const QMimeData& data, qint64 index)
{
    QuorvelDocument* document = this->document();
    QVStackView* board = stackView();
    if (!document || document->isReadOnly() || !board || index < 0 || index >= numberOfStacksInStackView(*board))
        return QVDragOperation::None;
    qv::Ref<qv::Object> stack = stackAtIndex(*board, index);
    if (!dynamic_cast<QVPhotoItemContainer*>(prototypeViewForStack(*board, *stack)))
        return QVDragOperation::None;
    // Items of the sidebar first: a drag of image items offers copies of their files too.
    if (namesProjectItems(data)) {
        qv::Pasteboard pasteboard(const_cast<QMimeData*>(&data));
        const std::optional<qv::Value> identifiers = pasteboard.propertyListForType(QXResourceIdentifiersPboardType);
        const std::optional<RDFResourceList> items = draggedResources(data);
        const bool oneImage = identifiers && identifiers->toArray().size() == 1 && items && items->size() == 1 && items->first()->hasResourceType(QVImageClass);
        return oneImage && ProjectItemDragSource::document(pasteboard) == document ? QVDragOperation::Copy : QVDragOperation::None;
    }
    if (!carriesImages(data))
        return QVDragOperation::None;
    const QList<QUrl> files = droppedFiles(data);
    return std::any_of(files.begin(), files.end(), isPDF) ? QVDragOperation::None : QVDragOperation::Copy;
}

qv::RefPtr<RDFResource> QXStoryboardController::iconSourceForDrop(const QMimeData& data)
{
    QuorvelDocument* document = this->document();
    if (!document)
        return nullptr;
    if (namesProjectItems(data)) {
        const std::optional<RDFResourceList> items = draggedResources(data);
        return items && !items->isEmpty() ? qv::RefPtr<RDFResource>(items->first().ptr()) : nullptr;
    }
    // A new image at the end of the project's images.
    qv::RefPtr<RDFResource> images = ProjectItemTypes::of(*document).defaultContainerForItemType(QVImageClass);
    const qint64 end = images ? images->itemCount() : 0;
    const QStringList imageTypes = document->imageUTIs();
    for (const QUrl& url : droppedFiles(data)) {
        const std::optional<QString> type = QVWPAdditions::utiForExtension(url);
        if (type && imageTypes.contains(*type))
            return ProjectImports::of(*document).addURL(url, images.get(), end, QVImageClass);
    }
    const QImage picture = droppedPicture(data);
    qv::RefPtr<RDFResource> image = picture.isNull() ? nullptr : ProjectImages::of(*document).addImage(picture, nullptr, 0);
    if (image && images)
        ProjectItemEdits::of(*document).makeParentInsertTrashableChild(*images, *image, end);
    return image;
}

bool QXStoryboardController::acceptDropOnStack(const QMimeData& data, qint64 index)
{
    QuorvelDocument* document = this->document();
    QVStackView* board = stackView();
    if (!document || !board)
        return false;
    qv::Ref<qv::Object> stack = stackAtIndex(*board, index);
    qv::UndoManager& undo = document->undoManager();
    undo.beginUndoGrouping();
    // An image made for the drop stays in the project even when it has no picture to give.
    const qv::RefPtr<RDFResource> source = iconSourceForDrop(data);
    const qv::Value icon = source ? source->valueForKey(IconKey) : qv::Value();
    if (!icon.isNull())
        ProjectItemEdits::of(*document).undoableSetValue(icon, IconKey, *stack);
    undo.endUndoGrouping();
    return !icon.isNull();
}

// What may be dropped on the storyboard of one item: items of the same project (related to it, at the
// drop), image files and pictures (new images of the project, related to it), and the board's own cards
// (moved). Sheets of sections and scenes dropped on a heading's board may be attached to the heading.

#include "QuorvelApp/editors/storyboard/QXResourceStoryboardController.h"

#include "QuorvelApp/model/document/QuorvelDocument.h"
#include "QuorvelApp/model/imports/ProjectImports.h"
#include "QuorvelApp/model/items/ProjectImages.h"
#include "QuorvelApp/model/items/ProjectItemDragSource.h"
#include "QuorvelApp/model/items/ProjectItemEdits.h"
#include "QuorvelApp/model/items/ProjectItemTypes.h"

#include "QVAppKit/editors/boards/QVStackView.h"
#include "QVRDF/RDFConstants.h"
#include "QVWP/util/QVWPURLAdditions.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/UndoManager.h"
#include "platform/ui/itemviews/Pasteboard.h"
#include "platform/ui/panels/Alert.h"

#include <QFileInfo>
#include <QImage>

#include <algorithm>
#include <cmath>

namespace {

// The key under which dropped items are added to the shown item. The shown item is the one edited,
// not the items dropped on it.
const QString RelatedResourcesKey = QStringLiteral("relatedResources");
// Dropped images land this far right and down from one another.
constexpr double DroppedImageStep = 20;

// Goes by the file name alone and never opens the file: "plan.v2.PDF" counts as a PDF,
// "plan.pdf.png" does not. A URL that is not a local file gives an empty path, so it is not one
// either.
bool isPDF(const QUrl& url)
{
    return QFileInfo(url.toLocalFile()).suffix().compare(QStringLiteral("pdf"), Qt::CaseInsensitive) == 0;
}

} // namespace

// Answers what a drop would do without changing anything; acceptDrop asks it again before acting.
// The order of the tests matters: project items are looked for first, then images, then the
// board's own cards, and the first kind found settles the answer.
unsigned QXResourceStoryboardController::validateDrop(QVStackView& board, const QVStackDraggingInfo& info, qint64, QVStackDropOperation operation)
{
    QuorvelDocument* document = this->document();
    RDFResource* item = representedResource();
    // A drop onto a card is a drop on the board around it.
    if (!info.data || !document || !item || document->isReadOnly() || operation == QVStackDropOperation::Onto)
        return QVDragOperation::None;
    // A present but empty list still means the drag is one of project items, so it is refused
    // below and never tried as images. One item that is already related, or is the shown item
    // itself, refuses the whole drag: with A related and B new, dropping both relates neither.
    if (const std::optional<RDFResourceList> resources = draggedResources(*info.data)) {
        const RDFResourceList related = relatedResources();
        for (const auto& resource : *resources)
            if (resource.ptr() == item || related.contains(resource))
                return QVDragOperation::None;
        // Items never cross between projects.
        qv::Pasteboard pasteboard(const_cast<QMimeData*>(info.data));
        if (resources->isEmpty() || ProjectItemDragSource::document(pasteboard) != document)
            return QVDragOperation::None;
        return QVDragOperation::Link;
    }
    // One PDF among the files refuses all of them, so a drop of two pictures and a PDF adds
    // nothing. Pictures dragged as data have no files, which makes any_of false and gives Copy.
    if (carriesImages(*info.data)) {
        const QList<QUrl> files = droppedFiles(*info.data);
        return std::any_of(files.begin(), files.end(), isPDF) ? QVDragOperation::None : QVDragOperation::Copy;
    }
    // The source is compared as well as the format because another storyboard's cards can carry
    // the same format; only cards dragged within this board are moved.
    if (info.data->hasFormat(QVStackDragMimeType) && info.source == &board)
        return QVDragOperation::Move;
    return QVDragOperation::None;
}

// Tests the kinds of data in the same order as validateDrop, so that the action shown during the
// drag is the one carried out. A change to the order in one must be made in the other.
bool QXResourceStoryboardController::acceptDrop(QVStackView& board, const QVStackDraggingInfo& info, qint64 index, QVStackDropOperation operation)
{
    if (validateDrop(board, info, index, operation) == QVDragOperation::None)
        return false;
    // Where the drop went on the board at scale 1, in whole points.
    const double scale = board.scaleFactor() > 0 ? board.scaleFactor() : 1;
    // At scale 1.5 a drop at (300, 150) is stored as (200, 100). A scale of zero or less is
    // replaced by 1 above, which keeps the division valid.
    const QPointF location(std::round(info.location.x() / scale), std::round(info.location.y() / scale));
    if (std::optional<RDFResourceList> resources = draggedResources(*info.data))
        return acceptResources(*resources, location);
    if (carriesImages(*info.data)) {
        // An empty file list after carriesImages said yes means the picture itself is in the drag
        // data, so it is read from there.
        const QList<QUrl> files = droppedFiles(*info.data);
        return files.isEmpty() ? acceptImageData(*info.data, location) : acceptImageFiles(files, location);
    }
    // The board has moved its own cards already: the storyboard keeps their places.
    return QXStoryboardController::acceptDrop(board, info, index, operation);
}

// Relates each dropped item and moves its card to the drop point. The whole drop is one undo
// group, so undoing takes back the relations of three dropped items together.
bool QXResourceStoryboardController::acceptResources(const RDFResourceList& resources, QPointF location)
{
    QuorvelDocument* document = this->document();
    RDFResource* item = representedResource();
    if (resources.isEmpty() || !document || !item)
        return false;
    ProjectItemEdits& edits = ProjectItemEdits::of(*document);
    RDFResourceList sheets;
    document->undoManager().beginUndoGrouping();
    for (const auto& resource : resources) {
        edits.undoableAddObjects({ qv::Value(qv::RefPtr<RDFResource>(resource.ptr())) }, RelatedResourcesKey, *item);
        // Only the corner changes; the size comes from the frame already stored for the item, so a
        // card keeps its size on the way in.
        storeFrameForStack(QRectF(location, storedFrameForStack(*resource).size()), *resource);
        if (resource->hasResourceType(QVSectionSheetClass) || resource->hasResourceType(QVSceneSheetClass))
            sheets.append(resource);
    }
    document->undoManager().endUndoGrouping();
    if (QVStackView* board = stackView())
        board->reloadData();
    // Asked after the undo group is closed and the board reloaded. Attaching is therefore a
    // separate undo step, and undoing it leaves the sheets related to the item.
    if (!sheets.isEmpty())
        promptForSheetDrop(sheets);
    return true;
}

// Makes an image item from each usable file, relates it and gives it a frame. A file of unknown or
// unsupported type, or one that fails to import, is passed over and the rest still go in.
bool QXResourceStoryboardController::acceptImageFiles(const QList<QUrl>& files, QPointF location)
{
    QuorvelDocument* document = this->document();
    if (!document)
        return false;
    // May be null. The index is then 0 and the null container is handed on to addURL.
    qv::RefPtr<RDFResource> container = ProjectItemTypes::of(*document).defaultContainerForItemType(QVImageClass);
    // Each image goes to the end the container had when the drop began.
    const qint64 index = container ? container->itemCount() : 0;
    const QStringList imageTypes = document->imageUTIs();
    for (const QUrl& url : files) {
        const std::optional<QString> type = QVWPAdditions::utiForExtension(url);
        if (!type || !imageTypes.contains(*type) || isPDF(url))
            continue;
        qv::RefPtr<RDFResource> image = ProjectImports::of(*document).addURL(url, container.get(), index, QVImageClass);
        if (!image)
            continue;
        relate(*image);
        storeFrameForStack(QRectF(location, initialImageSizeForSize(imageSizeOfItem(*image))), *image);
        // Moved on only after an image was made, so skipped files leave no gap: picture, text
        // file, picture dropped at (100, 100) land at (100, 100) and (120, 120).
        location += QPointF(DroppedImageStep, DroppedImageStep);
    }
    if (QVStackView* board = stackView())
        board->reloadData();
    return true;
}

// Handles a picture that comes without a file. A picture that cannot be read is refused before
// anything is made, so no empty image item is left in the project.
bool QXResourceStoryboardController::acceptImageData(const QMimeData& data, QPointF location)
{
    QuorvelDocument* document = this->document();
    if (!document)
        return false;
    const QImage picture = droppedPicture(data);
    if (picture.isNull())
        return false;
    qv::RefPtr<RDFResource> image = ProjectImages::of(*document).addImage(picture);
    if (!image)
        return false;
    relate(*image);
    // The size comes from the picture in hand, so the new item's file need not be read back as
    // acceptImageFiles does.
    storeFrameForStack(QRectF(location, initialImageSizeForSize(QSizeF(picture.size()))), *image);
    if (QVStackView* board = stackView())
        board->reloadData();
    return true;
}

// Does nothing unless the shown item is a styled text fragment, so sheets dropped on other items
// are just related. The question does not hold up the caller: the answer arrives in the handler
// below.
void QXResourceStoryboardController::promptForSheetDrop(const RDFResourceList& sheets)
{
    QuorvelDocument* document = this->document();
    RDFResource* heading = representedResource();
    QVStackView* board = stackView();
    if (sheets.isEmpty() || !document || !heading || !board || !ProjectItemTypes::of(*document).resourceIsStyledTextFragment(heading))
        return;
    // The first sheet names the kind for the whole question, so a scene sheet followed by a
    // section sheet is asked about as "Scene".
    const QString kind = qv::localizedString(sheets.first()->hasResourceType(QVSceneSheetClass) ? QStringLiteral("Scene") : QStringLiteral("Section"));
    const QString lower = kind.toLower();
    auto alert = std::make_shared<qv::Alert>();
    alert->setMessageText(qv::localizedString(QStringLiteral("Attach Sheet to %@?")).replace(QStringLiteral("%@"), kind));
    alert->setInformativeText(qv::localizedString(QStringLiteral("If you choose Attach, Quorvel will copy the sheet title and synopsis to the %@ and sychronize the sheet and %@ so that further changes to one will be reflected in the other."))
                                  .replace(QStringLiteral("%@"), lower)
        + QStringLiteral("\n\n") + qv::localizedString(QStringLiteral("If you choose Don't Attach, Quorvel will leave the sheet on the storyboard, but keep the titles and summaries separate.")));
    alert->addButtonWithTitle(qv::localizedString(QStringLiteral("Attach")));
    alert->addButtonWithTitle(qv::localizedString(QStringLiteral("Don't Attach")));
    alert->beginSheetModalForWindow(board->window(),
        [alert, sheets, headingRef = qv::Ref<RDFResource>(*heading), project = qv::WeakPtr<QuorvelDocument>(document)](int code) {
            // The handler can run after this method has returned, so it has its own copy of the
            // list and a reference to the heading. The document is held weakly, and if it has
            // closed by then nothing is changed.
            QuorvelDocument* document = project.get();
            if (code != qv::AlertFirstButtonReturn || !document)
                return;
            ProjectItemEdits& edits = ProjectItemEdits::of(*document);
            // Three edits are made for each sheet, so attaching two sheets makes six edits that
            // one undo reverses.
            document->undoManager().beginUndoGrouping();
            // With several sheets, the last one's title and summary stay on the heading.
            for (const auto& sheet : sheets) {
                edits.undoableSetValue(sheet->valueForKey(QStringLiteral("title")), QStringLiteral("title"), *headingRef);
                edits.undoableSetValue(sheet->valueForKey(QStringLiteral("summary")), QStringLiteral("summary"), *headingRef);
                // The link is stored on the sheet and points at the heading, while the title and
                // summary are copied the other way, over what the heading had.
                edits.undoableSetValue(qv::Value(qv::RefPtr<RDFResource>(headingRef.ptr())), QStringLiteral("boundResource"), *sheet);
            }
            document->undoManager().endUndoGrouping();
        });
}

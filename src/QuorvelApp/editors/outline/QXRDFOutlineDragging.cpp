// Drag and drop of an outline over the story model: what a drag out of it carries, which drops it takes,
// where they land and what they do.

#include "QuorvelApp/editors/outline/QXRDFOutlineController.h"

#include "QuorvelApp/model/document/QuorvelDocument.h"
#include "QuorvelApp/model/imports/ProjectImports.h"
#include "QuorvelApp/model/items/ProjectImages.h"
#include "QuorvelApp/model/items/ProjectItemCopies.h"
#include "QuorvelApp/model/items/ProjectItemDragSource.h"
#include "QuorvelApp/model/items/ProjectItemEdits.h"
#include "QuorvelApp/editors/outline/QXOutlineDragSession.h"
#include "QuorvelApp/model/textfile/QXStyledTextObject.h"

#include "QVRDF/RDFConstants.h"
#include "QVRDF/RDFModel.h"

#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/RegularFile.h"
#include "platform/ui/itemviews/OutlineView.h"
#include "platform/ui/itemviews/Pasteboard.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QMimeData>
#include <QTemporaryDir>

// The extensions of image files a drag promises (one per dragged item, all of them images).
static const QString filesPromisePboardType = QStringLiteral("com.quorvel.quorvel.files-promise");

namespace {

const QStringList& imagePasteboardTypes()
{
    static const QStringList types { qv::PasteboardTypePNG, QStringLiteral("public.jpeg"), QStringLiteral("public.tiff") };
    return types;
}

// The promised image files of the last drag out of any outline that a program outside asked for (the
// file manager takes them as plain files), removed when the next one is asked for.
std::unique_ptr<QTemporaryDir>& promisedFilesFolder()
{
    static std::unique_ptr<QTemporaryDir> folder;
    return folder;
}

// An image item's file and the name its copy takes.
struct PromisedFile {
    QString source;
    QString name;
};

// The files of the image items, named by their titles; only files inside the working copy (an item's URI
// may name any path). Nothing is opened here.
QList<PromisedFile> promisedFiles(const QuorvelDocument* document, const RDFResourceList& items)
{
    QList<PromisedFile> files;
    for (const auto& resource : items) {
        const QString source = resource->URL().toLocalFile();
        if (resource->resourceType() != QVImageClass || !document || !document->containsPath(source))
            continue;
        // The title names the file: one path component, so it cannot lead out of the folder.
        files.append({ source, ProjectImages::safeBaseName(resource->title()) + QStringLiteral(".") + QFileInfo(source).suffix() });
    }
    return files;
}

// Copies the files into the folder, each read as a bounded regular file (a pipe or a device is passed
// over, never waited on) and written whole; answers the names of the copies there.
QStringList writePromisedFiles(const QString& folder, const QList<PromisedFile>& files)
{
    QStringList names;
    for (const PromisedFile& file : files) {
        const QString destination = QDir(folder).filePath(file.name);
        if (!QFileInfo::exists(destination)) {
            const qv::Result<QByteArray> data = qv::RegularFile::read(file.source, ProjectImages::MaximumImageFileSize);
            qv::Result<void> written = data ? qv::AtomicFile::write(destination, *data) : qv::Result<void>(qv::failure(data.error()));
            if (!written) {
                qWarning().noquote() << QStringLiteral("WARNING: %1").arg(written.error().message());
                continue;
            }
        }
        names.append(file.name);
    }
    return names;
}

} // namespace

QStringList QXRDFOutlineController::acceptableDragTypes()
{
    return QStringList { QXResourceIdentifiersPboardType, qv::PasteboardTypeFileURL } + imagePasteboardTypes() + QStringList { qv::PasteboardTypeString };
}

void QXRDFOutlineController::registerDragTypesWithOutlineView()
{
    if (outlineView())
        m_outlineView->setDragDelegate(this);
}

bool QXRDFOutlineController::writeItems(const QList<qv::Object*>& items, qv::Pasteboard& pasteboard)
{
    RDFResourceList resources;
    for (qv::Object* item : items) {
        if (RDFResource* resource = objectForOutlineItem(item); resource && item)
            resources.append(*resource);
    }
    if (!writeItems(resources, pasteboard))
        return false;
    m_dragSession->writeSource(pasteboard);
    return true;
}

bool QXRDFOutlineController::writeItems(const RDFResourceList& items, qv::Pasteboard& pasteboard)
{
    if (isReadOnly() || items.isEmpty())
        return false;
    qv::ValueArray identifiers;
    qv::ValueArray extensions;
    for (const auto& resource : items) {
        identifiers.append(resource->stringValue());
        if (resource->resourceType() == QVImageClass)
            extensions.append(QFileInfo(resource->URL().path()).suffix());
    }
    if (!pasteboard.setPropertyList(identifiers, QXResourceIdentifiersPboardType))
        return false;
    if (QuorvelDocument* document = this->document())
        ProjectItemDragSource::write(pasteboard, *document);
    if (extensions.size() == items.size()) {
        static_cast<void>(pasteboard.setPropertyList(extensions, filesPromisePboardType));
        // The desktop has no promised files: copies are offered as files, made only when a program outside
        // asks for them, so a drag within the program (a reorder) never reads the pictures.
        static_cast<void>(pasteboard.setPromisedURLs([files = promisedFiles(document(), items)] {
            QList<QUrl> urls;
            promisedFilesFolder() = std::make_unique<QTemporaryDir>();
            if (!promisedFilesFolder()->isValid())
                return urls;
            const QDir folder(promisedFilesFolder()->path());
            for (const QString& name : writePromisedFiles(folder.path(), files))
                urls.append(QUrl::fromLocalFile(folder.filePath(name)));
            return urls;
        }));
    }
    return true;
}

QStringList QXRDFOutlineController::namesOfPromisedFilesDroppedAtDestination(const QString& folder, const RDFResourceList& items) const
{
    return writePromisedFiles(folder, promisedFiles(document(), items));
}

bool QXRDFOutlineController::validateDrop(const qv::Pasteboard& pasteboard, qv::Object* parent, qsizetype childIndex)
{
    return validateDrop(pasteboard, parent ? objectForOutlineItem(parent) : nullptr, qint64(childIndex)) != QXDragOperation::None;
}

bool QXRDFOutlineController::acceptDrop(const qv::Pasteboard& pasteboard, qv::Object* parent, qsizetype childIndex)
{
    return acceptDrop(pasteboard, parent ? objectForOutlineItem(parent) : nullptr, qint64(childIndex));
}

unsigned QXRDFOutlineController::validateDrop(const qv::Pasteboard& pasteboard, RDFResource* item, qint64 childIndex)
{
    if (childIndex < 0)
        return QXDragOperation::None;
    const std::optional<QString> type = pasteboard.availableTypeFromArray(acceptableDragTypes());
    if (!type)
        return QXDragOperation::None;
    RDFResource* target = item ? item : rootContainer();
    if (!target)
        return QXDragOperation::None;
    const bool textTarget = isHeading(target) || isTextFile(target);

    if (*type == qv::PasteboardTypeFileURL) {
        for (const QUrl& url : pasteboard.URLs()) {
            if (QFileInfo(url.path()).suffix().compare(QStringLiteral("pdf"), Qt::CaseInsensitive) == 0)
                return QXDragOperation::None;
        }
        return textTarget ? QXDragOperation::None : QXDragOperation::Copy;
    }
    if (imagePasteboardTypes().contains(*type))
        return textTarget ? QXDragOperation::None : QXDragOperation::Copy;

    const std::optional<qv::Value> identifiers = pasteboard.propertyListForType(QXResourceIdentifiersPboardType);
    if (!identifiers)
        return QXDragOperation::None;
    // Items only move within one project: the drag must come from a view of this document (an outline,
    // the folder view's cards).
    if (!document() || ProjectItemDragSource::document(pasteboard) != document())
        return QXDragOperation::None;
    const RDFResourceList resources = resourcesForStringValues(identifiers->toArray());
    if (isLeaf(*target) || !canMoveResources(resources, *target, childIndex))
        return QXDragOperation::None;
    if (target->resourceType() == QVSectionClass)
        return QXDragOperation::Link;
    // Another outline's items move; this outline's own and the cards' follow the keys held.
    QXRDFOutlineController* source = m_dragSession->sourceController(pasteboard);
    if (source && source != this)
        return QXDragOperation::Move;
    const unsigned mask = m_dragSession->draggingSourceOperationMask(pasteboard);
    if (mask & (QXDragOperation::Generic | QXDragOperation::Move))
        return QXDragOperation::Move;
    if (mask & QXDragOperation::Copy)
        return canDuplicateResources(resources) ? QXDragOperation::Copy : QXDragOperation::None;
    return QXDragOperation::None;
}

bool QXRDFOutlineController::acceptDrop(const qv::Pasteboard& pasteboard, RDFResource* item, qint64 childIndex)
{
    const unsigned operation = validateDrop(pasteboard, item, childIndex);
    if (operation == QXDragOperation::None)
        return false;
    RDFResource* parent = item ? item : rootContainer();
    const std::optional<QString> type = pasteboard.availableTypeFromArray(acceptableDragTypes());
    if (!parent || !type)
        return false;
    if (*type == qv::PasteboardTypeFileURL)
        return handleFileDrop(pasteboard, *parent, childIndex);
    if (*type == QXResourceIdentifiersPboardType)
        return handleResourceDrop(pasteboard, *parent, childIndex, operation);
    if (imagePasteboardTypes().contains(*type))
        return handleImageDrop(pasteboard, *parent, childIndex);
    return false;
}

bool QXRDFOutlineController::handleFileDrop(const qv::Pasteboard& pasteboard, RDFResource& parent, qint64 childIndex)
{
    QuorvelDocument* document = this->document();
    if (!document)
        return false;
    static_cast<void>(ProjectImports::of(*document).addDroppedURLs(pasteboard.URLs(), parent, childIndex));
    return true;
}

bool QXRDFOutlineController::handleImageDrop(const qv::Pasteboard& pasteboard, RDFResource& parent, qint64 childIndex)
{
    QuorvelDocument* document = this->document();
    const QMimeData* data = pasteboard.mimeData();
    if (!document || !data)
        return false;
    QImage image = qvariant_cast<QImage>(data->imageData());
    if (image.isNull()) {
        if (const std::optional<QByteArray> png = pasteboard.dataForType(qv::PasteboardTypePNG))
            image.loadFromData(*png);
    }
    if (image.isNull())
        return false;
    return bool(ProjectImages::of(*document).addImage(image, &parent, childIndex));
}

bool QXRDFOutlineController::handleResourceDrop(const qv::Pasteboard& pasteboard, RDFResource& dropParent, qint64 childIndex, unsigned operation)
{
    QuorvelDocument* document = this->document();
    const std::optional<qv::Value> identifiers = pasteboard.propertyListForType(QXResourceIdentifiersPboardType);
    if (!document || !identifiers || !model())
        return false;
    ProjectItemEdits& edits = ProjectItemEdits::of(*document);
    qv::Ref<RDFResource> parent(dropParent);
    qint64 index = childIndex;
    for (const auto& resource : resourcesForStringValues(identifiers->toArray())) {
        if (operation == QXDragOperation::Copy) {
            if (qv::RefPtr<RDFResource> copy = ProjectItemCopies::of(*document).duplicateResource(*resource))
                edits.makeParentInsertTrashableChild(parent, *copy, index);
        } else if (isHeading(resource.ptr())) {
            qv::RefPtr<QXStyledTextObject> text = document->textObjects().styledTextObjectForURL(ProjectTextObjects::baseURLForURL(resource->URL()));
            if (!text)
                continue;
            // A drop on the text file itself lands in the text's outline.
            if (parent->stringValue() == text->baseURL().toString(QUrl::FullyEncoded)) {
                if (qv::RefPtr<RDFResource> outline = text->outlineResource())
                    parent = *outline;
            }
            text->undoableMoveResources({ resource }, parent, index);
        } else {
            qv::RefPtr<RDFResource> present;
            if (qv::RefPtr<RDFResource> root = model()->findResource(QXProjectItemsURI))
                present = root->containsItem(*resource) ? root : root->parentOfDescendent(*resource);
            if (!present) {
                if (qv::RefPtr<RDFResource> trash = model()->findResource(QXProjectTrashURI))
                    present = trash->containsItem(*resource) ? trash : trash->parentOfDescendent(*resource);
            }
            if (present) {
                const qint64 position = present->indexOfItem(*resource);
                if (position != qv::NotFound) {
                    if (present.get() == parent.ptr() && position < index)
                        --index;
                    edits.makeParentRemoveChild(*present, *resource, position);
                }
            }
            edits.makeParentInsertChild(parent, *resource, std::min(index, parent->itemCount()));
        }
        ++index;
    }
    return true;
}

RDFResourceList QXRDFOutlineController::resourcesForStringValues(const qv::ValueArray& strings) const
{
    RDFResourceList resources;
    RDFModel* model = this->model();
    if (!model)
        return resources;
    for (const qv::Value& string : strings) {
        if (qv::RefPtr<RDFResource> resource = model->findResource(string.toString()))
            resources.append(*resource);
    }
    return resources;
}

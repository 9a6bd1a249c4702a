// Storing pictures in the project and making their items.

#include "QuorvelApp/model/items/ProjectImages.h"

#include "QuorvelApp/model/document/QuorvelDocument.h"
#include "QuorvelApp/model/document/ProjectFolders.h"
#include "QuorvelApp/model/items/ProjectItemTypes.h"

#include "QVAppKit/editors/editor/attachments/QXResizableTextAttachmentCell.h"
#include "QVAppKit/model/documents/QVDocumentController.h"
#include "QVRDF/RDFConstants.h"
#include "QVRDF/RDFModel.h"
#include "QVWP/util/QVWPStringAdditions.h"
#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/Exception.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/RegularFile.h"
#include "platform/text/AttributeNames.h"
#include "platform/text/AttributedString.h"
#include "platform/text/FileWrapper.h"
#include "platform/text/TextAttachment.h"

#include <QBuffer>
#include <QDebug>
#include <QDir>
#include <QFileInfo>

namespace {

// One count for every project of the process.
int& nextImageNumberSlot()
{
    // Returned by reference, so a step made in freeImagePath or a value set through
    // setNextImageNumber is seen by all projects at once.
    return QVDocumentController::shared().sharedNumber(QStringLiteral("image"));
}

} // namespace

// The document must already carry its ProjectImages component; its absence is a programming error
// and asserts instead of returning null.
ProjectImages& ProjectImages::of(QuorvelDocument& document)
{
    ProjectImages* images = document.component<ProjectImages>();
    QV_ASSERT(images, QStringLiteral("The document has no images"));
    return *images;
}

// Only looks at the count. It advances in freeImagePath, and there only when a name is taken.
int ProjectImages::nextImageNumber()
{
    return nextImageNumberSlot();
}

void ProjectImages::setNextImageNumber(int number)
{
    nextImageNumberSlot() = number;
}

// Reduces any name to a single path component, so that joining it to a folder cannot lead out of
// that folder. "a/b.png" gives "b.png"; "a/", "." and ".." give "image". The result is never
// empty, which the path building in this class relies on.
QString ProjectImages::safeBaseName(const QString& name)
{
    QString component = name.section(QLatin1Char('/'), -1);
    // Null characters go before the checks below, so a name that is empty or only dots without
    // them is caught too.
    component.remove(QChar(0));
    if (component.isEmpty() || component == QStringLiteral(".") || component == QStringLiteral(".."))
        return QStringLiteral("image");
    return component;
}

// Reads an image only if its file lies in the project, and only up to MaximumImageFileSize. The
// error takes the name from the URL's path because the local path is empty for a URL that is not a
// file.
qv::Result<QByteArray> ProjectImages::contentsOfImage(const RDFResource& item) const
{
    const QUrl url = item.URL();
    const QString path = url.isLocalFile() ? url.toLocalFile() : QString();
    if (!m_document.containsPath(path)) {
        const QString name = QFileInfo(url.path()).fileName();
        return qv::failure(qv::Error(qv::ErrorDomain::Cocoa, qv::CocoaError::FileReadNoPermission,
            qv::localizedString(QStringLiteral("The file \u201C%1\u201D couldn\u2019t be opened.")).arg(name), qv::localizedString(QStringLiteral("It lies outside the project."))));
    }
    return qv::RegularFile::read(path, MaximumImageFileSize);
}

// Icons are stored as full file URLs, so they go stale when the project is opened from a different
// working folder. The first loop repairs image items by comparing the icon with the item's own
// file; the second repairs other items by file name. An icon whose file still exists is left alone
// in both.
void ProjectImages::repairProject(const QuorvelProjectReading&)
{
    const qv::RefPtr<RDFModel> model = m_document.model();
    const QString folder = QDir::cleanPath(m_document.temporaryDirectory());
    if (!model || folder.isEmpty())
        return;
    const QString iconKey = QStringLiteral("icon");
    for (const auto& image : model->resourcesOfType(QVImageClass)) {
        const QUrl icon(image->valueForKey(iconKey).toString());
        const QUrl own = image->URL();
        if (!icon.isLocalFile() || !own.isLocalFile())
            continue;
        // With the folder "/tmp/new" and the item's file "/tmp/new/images/a.png", the part
        // compared is "/images/a.png". A stale icon "/tmp/old/images/a.png" ends with it and is
        // redirected. The leading slash makes the match start at a whole folder name, so
        // "/tmp/old/myimages/a.png" does not count.
        const QString ownPath = QDir::cleanPath(own.toLocalFile());
        if (!ownPath.startsWith(folder + QLatin1Char('/')) || QFileInfo::exists(icon.toLocalFile()) || !QFileInfo::exists(ownPath))
            continue;
        // The same place inside the earlier copy: the icon named the item's own file.
        if (QDir::cleanPath(icon.toLocalFile()).endsWith(ownPath.mid(folder.size())))
            image->setValueForKey(QUrl::fromLocalFile(ownPath).toString(QUrl::FullyEncoded), iconKey);
    }
    // Other items (a card given a picture on a storyboard) show an image of the project by its file; a file
    // of the earlier copy's images folder is the file of the same name in this copy's.
    const QString imagesFolder = QDir::cleanPath(m_document.folders().imagesDirectory());
    if (imagesFolder.isEmpty())
        return;
    for (const auto& item : model->subjects()) {
        if (item->hasResourceType(QVImageClass))
            continue;
        const QUrl icon(item->valueForKey(iconKey).toString());
        if (!icon.isLocalFile() || QFileInfo::exists(icon.toLocalFile()))
            continue;
        // For a stale "/tmp/old/images/a.png" and the images folder "/tmp/new/images", both
        // folders are called "images", so the icon moves to "/tmp/new/images/a.png" if that file
        // exists. An icon from a folder of another name is not touched.
        const QFileInfo earlier(QDir::cleanPath(icon.toLocalFile()));
        const QString here = imagesFolder + QLatin1Char('/') + earlier.fileName();
        if (earlier.dir().dirName() == QFileInfo(imagesFolder).fileName() && QFileInfo(here).isFile())
            item->setValueForKey(QUrl::fromLocalFile(here).toString(QUrl::FullyEncoded), iconKey);
    }
}

QString ProjectImages::ensureImagesDirectory() const
{
    const QString directory = m_document.folders().imagesDirectory();
    if (directory.isEmpty())
        return {};
    // mkdir creates one level only, so the parent folder must exist. A failure is logged and the
    // path still returned; an empty result means only that the project has no images folder path.
    if (!QFileInfo(directory).isDir() && !QDir().mkdir(directory))
        qWarning().noquote() << "WARNING: Could not create images directory for project images";
    return directory;
}

// Finds a name that is not in use but does not reserve it, so the file should be written before
// another path is asked for. If "map.png" is taken and the shared count is 7, "map-7.png" is tried
// next and the count becomes 8; suffixes can therefore skip numbers within one project.
QString ProjectImages::freeImagePath(const QString& directory, const QString& baseName, const QString& extension) const
{
    auto pathFor = [&](const QString& name) { return directory + QLatin1Char('/') + (extension.isEmpty() ? name : name + QLatin1Char('.') + extension); };
    QString path = pathFor(baseName);
    while (QFileInfo::exists(path) || QFileInfo(path).isSymLink())
        path = pathFor(QStringLiteral("%1-%2").arg(baseName).arg(nextImageNumberSlot()++));
    return path;
}

QUrl ProjectImages::importImage(const QImage& image, const QUrl& sourceURL)
{
    // A picture that already lies in the project is used where it is, and no second file is made.
    if (m_document.containsURL(sourceURL))
        return sourceURL;
    // JPEG has no transparency, so an image with an alpha channel is stored as PNG.
    const bool keepsTransparency = image.hasAlphaChannel();
    const char* format = keepsTransparency ? "PNG" : "JPEG";
    const QString extension = keepsTransparency ? QStringLiteral("png") : QStringLiteral("jpeg");
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);

    const QString directory = ensureImagesDirectory();
    const QString base = sourceURL.isEmpty() ? QStringLiteral("image") : safeBaseName(QVWPAdditions::basename(sourceURL.path()));
    const QString path = freeImagePath(directory, base, extension);
    // The folder is tested first because with an empty one the path would begin at the root of the
    // file system; the write is then not attempted.
    if (directory.isEmpty() || data.isEmpty() || !qv::AtomicFile::write(path, data))
        qWarning().noquote() << "WARNING: Failed to copy image file to project";
    return QUrl::fromLocalFile(path);
}

// Stores the bytes as they came, without encoding them again, unlike importImage.
QUrl ProjectImages::importImageData(const QByteArray& data, const QString& preferredFilename)
{
    const QString directory = ensureImagesDirectory();
    if (directory.isEmpty())
        return {};
    const QString name = safeBaseName(preferredFilename);
    const QString extension = QVWPAdditions::pathExtension(name);
    // For "photo.png" the extension has 3 characters, so 4 are cut with the dot and "photo" is
    // left. The second safeBaseName call covers a base that ends up empty or as dots only.
    const QString base = safeBaseName(extension.isEmpty() ? name : name.chopped(extension.size() + 1));
    const QString path = freeImagePath(directory, base, extension);
    if (!qv::AtomicFile::write(path, data))
        qWarning().noquote() << "WARNING: Failed to copy image file to project";
    return QUrl::fromLocalFile(path);
}

// Makes or finds the item for a stored file and titles it with the file name. The index matters
// only with a parent; without one the item is returned unplaced.
qv::RefPtr<RDFResource> ProjectImages::itemForImageURL(const QUrl& url, RDFResource* parent, qint64 index)
{
    if (url.isEmpty() || !m_document.model())
        return nullptr;
    qv::Ref<RDFResource> item = ProjectItemTypes::of(m_document).resourceWithURL(url, QVImageClass, QFileInfo(url.toLocalFile()).fileName(), QString(), url);
    if (parent)
        parent->insertObject(item, index);
    return qv::RefPtr<RDFResource>(item.ptr());
}

qv::RefPtr<RDFResource> ProjectImages::addImage(const QImage& image, RDFResource* parent, qint64 index)
{
    // The empty source URL makes importImage use the base name "image".
    return itemForImageURL(importImage(image, QUrl()), parent, index);
}

qv::RefPtr<RDFResource> ProjectImages::addImage(const QImage& image)
{
    qv::RefPtr<RDFResource> container = ProjectItemTypes::of(m_document).defaultContainerForItemType(QVImageClass);
    // The container's item count as the index puts the new item at the end.
    return addImage(image, container.get(), container ? container->itemCount() : 0);
}

qv::RefPtr<RDFResource> ProjectImages::addImage(const QImage& image, const QUrl& sourceURL)
{
    qv::RefPtr<RDFResource> container = ProjectItemTypes::of(m_document).defaultContainerForItemType(QVImageClass);
    return itemForImageURL(importImage(image, sourceURL), container.get(), container ? container->itemCount() : 0);
}

qv::RefPtr<RDFResource> ProjectImages::addImage(const QImage& image, const QString& preferredName)
{
    // The URL only carries the name: nothing is read from it.
    return addImage(image, QUrl::fromLocalFile(QStringLiteral("/tmp/") + safeBaseName(preferredName)));
}

// Keeps the original file data, where the overloads taking a QImage encode the picture anew. No
// item is made if there is no folder to store the data in.
qv::RefPtr<RDFResource> ProjectImages::addImageData(const QByteArray& data, const QString& preferredName)
{
    const QUrl url = importImageData(data, preferredName);
    if (url.isEmpty())
        return nullptr;
    qv::RefPtr<RDFResource> container = ProjectItemTypes::of(m_document).defaultContainerForItemType(QVImageClass);
    return itemForImageURL(url, container.get(), container ? container->itemCount() : 0);
}

// Copies pictures embedded in a text into the project and gives each attachment a resizable cell
// tied to the new item. Attachments without a file name, or whose extension is not an image type
// the document accepts, stay as they are.
void ProjectImages::importImagesFromTextStorage(qv::MutableAttributedString& text)
{
    const QStringList imageTypes = m_document.imageUTIs();
    // Collected with a reference to each, so that the attachments are changed only after the
    // enumeration has ended.
    QList<qv::Ref<qv::TextAttachment>> attachments;
    text.enumerateAttribute(qv::AttachmentAttributeName, qv::Range(0, text.length()), 0, [&](const qv::Value& value, qv::Range, bool&) {
        if (auto* attachment = value.object<qv::TextAttachment>())
            attachments.append(qv::Ref<qv::TextAttachment>(*attachment));
    });
    for (const auto& attachment : std::as_const(attachments)) {
        const qv::RefPtr<qv::FileWrapper> wrapper = attachment->fileWrapper();
        const QString name = wrapper ? wrapper->preferredFilename() : QString();
        if (name.isEmpty())
            continue;
        const std::optional<QString> type = QVWPAdditions::utiForExtension(name);
        if (!type || !imageTypes.contains(*type))
            continue;
        const QByteArray contents = wrapper->regularFileContents();
        const qv::RefPtr<RDFResource> item = addImageData(contents, name);
        if (!item)
            continue;
        qv::Ref<QXResizableTextAttachmentCell> cell = QXResizableTextAttachmentCell::initImageCell(QImage::fromData(contents));
        cell->setCanResize(true);
        // The cell holds the item's identifier, which connects the picture in the text with its
        // project item.
        cell->setResourceIdentifier(item->stringValue());
        attachment->setAttachmentCell(cell);
    }
}

// Pictures in a project text: image files inserted at the insertion point (each one a project image item,
// fitted into three quarters of the text container; a file that cannot be read as a bounded regular file
// is reported), the image character they are shown by, and resizing (by the image-size sheet or the
// handles) as one undoable change "Set Image Size" through the text view's change check. The picture's
// data is never changed, only the size it is drawn at.

#include "QuorvelApp/editors/texteditor/QXTextController.h"

#include "QuorvelApp/editors/imageviewer/QXImageSizeController.h"

#include "QuorvelApp/model/document/QuorvelDocument.h"
#include "QuorvelApp/model/items/ProjectImages.h"

#include "QVAppKit/editors/editor/attachments/QXResizableTextAttachmentCell.h"
#include "QVAppKit/editors/editor/imagecells/QXImageResizeTracker.h"
#include "QVAppKit/editors/editor/rollover/QXRolloverTextView.h"

#include "QVWP/util/QXBitmapConversion.h"

#include "platform/ui/panels/SavePanel.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/RegularFile.h"
#include "platform/foundation/UndoManager.h"
#include "platform/layout/TextContainer.h"
#include "platform/text/AttributeNames.h"
#include "platform/text/FileWrapper.h"
#include "platform/text/MutableAttributedString.h"
#include "platform/text/TextAttachment.h"
#include "platform/text/TextStorage.h"
#include "platform/ui/panels/Sheet.h"
#include "platform/ui/textview/TextView.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QImageReader>

namespace {

// The image types the open panel offers: every type the program reads, never PDF.
QString imageFileFilter()
{
    QStringList patterns;
    for (const QByteArray& format : QImageReader::supportedImageFormats()) {
        if (format.toLower() != "pdf")
            patterns << QStringLiteral("*.") + QString::fromLatin1(format);
    }
    return qv::localizedString(QStringLiteral("Images")) + QStringLiteral(" (") + patterns.join(u' ') + u')';
}

QXResizableTextAttachmentCell* imageCellOf(const qv::TextAttachment& attachment)
{
    return dynamic_cast<QXResizableTextAttachmentCell*>(attachment.attachmentCell().get());
}

} // namespace

bool QXTextController::canInsertImage(QXRolloverTextView& view)
{
    return editsOwnText(&view) && !isReadOnly() && document();
}

void QXTextController::insertImage(QXRolloverTextView& view)
{
    if (!canInsertImage(view))
        return;
    qv::WeakPtr<QXTextController> self(this);
    const auto done = [self](const QList<QUrl>& urls) {
        if (QXTextController* controller = self.get(); controller && !urls.isEmpty())
            controller->insertImages(urls);
    };
    if (m_imageFileChooser) {
        m_imageFileChooser(done);
        return;
    }
    auto* panel = new QFileDialog(view.window());
    panel->setFileMode(QFileDialog::ExistingFiles);
    panel->setAcceptMode(QFileDialog::AcceptOpen);
    panel->setLabelText(QFileDialog::Accept, qv::localizedString(QStringLiteral("Insert")));
    panel->setNameFilter(imageFileFilter());
    panel->setDirectory(qv::SavePanel::startingFolder());
    qv::beginSheet(view.window(), panel, [panel, done](int code) {
        if (code == qv::ModalResponseOK && !panel->selectedUrls().isEmpty()) {
            qv::SavePanel::rememberFolderOf(panel->selectedUrls().first());
            done(panel->selectedUrls());
        }
        panel->deleteLater();
    });
}

QImage QXTextController::fittedImage(QImage image) const
{
    image.setDevicePixelRatio(1.0);
    const QSizeF fitted = QXBitmapConversion::proportionallyScaledSizeForSize(image.size(), imageFittingLimit());
    if (!image.isNull() && fitted != QSizeF(image.size()))
        image = image.scaled(fitted.toSize(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return image;
}

QSizeF QXTextController::imageFittingLimit() const
{
    qv::TextView* view = firstTextView();
    qv::TextContainer* container = view ? view->textContainer() : nullptr;
    const QSizeF size = container ? container->containerSize() : QSizeF(600, 800);
    return { size.width() * 0.75, size.height() * 0.75 };
}

void QXTextController::insertImages(const QList<QUrl>& urls)
{
    qv::TextView* view = firstTextView();
    QuorvelDocument* project = document();
    if (!view || !project)
        return;
    ensureImageResizing();
    for (const QUrl& url : urls) {
        const qv::Range range = view->rangeForUserTextChange();
        // A pipe or a device is refused at once, never waited on or read without end.
        const qv::Result<QByteArray> read = qv::RegularFile::read(url.toLocalFile(), ProjectImages::MaximumImageFileSize);
        if (!read) {
            presentError(read.error());
            continue;
        }
        const QByteArray& data = *read;
        const QImage image = fittedImage(QImage::fromData(data));
        if (image.isNull())
            continue;
        const QString name = QFileInfo(url.path()).fileName();
        // The project item comes first, so an image the text refuses is still in the project.
        const qv::RefPtr<RDFResource> item = ProjectImages::of(*project).addImageData(data, name);
        if (!item || range.location == qv::NotFound)
            continue;
        const qv::Ref<qv::MutableAttributedString> picture = imageAttachmentWithResource(item.get(), image, name, data, view->typingAttributes());
        if (view->shouldChangeTextInRange(range, picture->string())) {
            textStorage().replaceCharactersInRange(range, *picture);
            view->didChangeText();
            // The next image goes after this one.
            view->setSelectedRange({ range.location + picture->length(), 0 });
        }
    }
}

qv::Ref<qv::MutableAttributedString> QXTextController::imageAttachmentWithResource(const RDFResource* resource, const QImage& image, const QString& filename, const QByteArray& data, const qv::ValueDictionary& attributes)
{
    auto wrapper = qv::FileWrapper::createRegularFile(data, filename);
    qv::Ref<QXResizableTextAttachmentCell> cell = QXResizableTextAttachmentCell::initImageCell(image);
    cell->setCanResize(true);
    cell->setOriginalImageSize(image.deviceIndependentSize());
    if (resource)
        cell->setResourceIdentifier(resource->stringValue());
    auto attachment = qv::TextAttachment::create(wrapper);
    attachment->setAttachmentCell(cell);
    qv::Ref<qv::MutableAttributedString> picture = qv::TextAttachment::attributedStringWithAttachment(attachment)->mutableCopy();
    const qv::Range all { 0, picture->length() };
    picture->addAttributes(attributes, all);
    // An attachment among the given attributes cannot replace the picture's.
    picture->addAttribute(qv::AttachmentAttributeName, attachment, all);
    return picture;
}

void QXTextController::undoableResizeImageAtLocation(qint64 index, QSizeF size)
{
    qv::TextView* view = firstTextView();
    qv::TextStorage& text = textStorage();
    if (!view || index < 0 || index >= text.length())
        return;
    auto* old = text.attribute(qv::AttachmentAttributeName, index).object<qv::TextAttachment>();
    if (!old)
        return;
    QXResizableTextAttachmentCell* oldCell = imageCellOf(*old);
    if (!oldCell) {
        qWarning("Invalid parameter not satisfying: %s", "[cell isKindOfClass:[QXResizableTextAttachmentCell class]]");
        return;
    }
    // A new attachment on the same file, so that undo puts the old one (and its size) back.
    qv::Ref<QXResizableTextAttachmentCell> cell = oldCell->copy();
    cell->setCanResize(true);
    auto attachment = qv::TextAttachment::create(old->fileWrapper());
    attachment->setAttachmentCell(cell);
    if (!cell->setDisplayedImageSize(size))
        return;
    cell->setOriginalImageSize(oldCell->originalImageSize());
    const qv::Range character { index, 1 };
    if (view->shouldChangeTextInRange(character, std::nullopt)) {
        undoManager().setActionName(qv::localizedString(QStringLiteral("Set Image Size")));
        text.addAttribute(qv::AttachmentAttributeName, attachment, character);
        view->didChangeText();
        undoManager().setActionName(qv::localizedString(QStringLiteral("Set Image Size")));
    }
    view->scrollRangeToVisible(character);
}

void QXTextController::setImageSize()
{
    qv::TextView* view = firstTextView();
    if (!view)
        return;
    auto* sheet = new QXImageSizeController(view->window());
    if (!sheet->initWithImageAtLocation(view->rangeForUserTextChange().location, textStorage())) {
        delete sheet;
        return;
    }
    sheet->setConstrainProportions(true); // a picture in a text keeps its proportions
    qv::WeakPtr<QXTextController> self(this);
    sheet->beginSheetForWindow(view->window(), [self, sheet](int code) {
        if (QXTextController* controller = self.get(); controller && code == qv::ModalResponseOK)
            controller->undoableResizeImageAtLocation(sheet->imageLocation(), { sheet->imageWidth(), sheet->imageHeight() });
        sheet->deleteLater();
    });
}

void QXTextController::ensureImageResizing()
{
    qv::TextView* view = firstTextView();
    if (!view || QXImageResizeTracker::trackerOfView(*view))
        return;
    view->setImportsGraphics(true);
    auto* tracker = new QXImageResizeTracker(*view);
    tracker->setKeepsProportions(true);
    qv::WeakPtr<QXTextController> self(this);
    tracker->setResizeHandler([self](qint64 index, QSizeF size) {
        if (QXTextController* controller = self.get())
            controller->undoableResizeImageAtLocation(index, size);
    });
}

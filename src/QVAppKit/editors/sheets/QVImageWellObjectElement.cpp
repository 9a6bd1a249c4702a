/*
 * Shows the picture that a property of a model resource names, and lets the user replace it by
 * drop, dialog or delete command. The sheet's params give the resource and property; while both
 * are set the well observes them, and a report runs updateImage, which reads the bytes or falls
 * back to the default picture and then has updateContent rebuild the text. User changes go the
 * other way: setImageResourceWithUndo only asks the controller, and the picture follows when the
 * model reports. Observation hangs on m_resource and m_propertyURI together, so both change only
 * through their setters.
 */
#include "QVAppKit/editors/sheets/QVImageWellObjectElement.h"

#include "QVAppKit/editors/sheets/QVImageElement.h"
#include "QVAppKit/editors/sheets/QVImageWellAttachmentCell.h"
#include "QVAppKit/editors/sheets/QVImageWellPictureDialog.h"
#include "QVAppKit/editors/sheets/QVSheetCommandTarget.h"
#include "QVAppKit/editors/sheets/QVSheetImageSource.h"
#include "QVAppKit/editors/sheets/QVXMLStorageDocument.h"

#include "QVRDF/RDFConstants.h"
#include "QVRDF/RDFItem.h"
#include "QVRDF/RDFModel.h"
#include "QVRDF/RDFResource.h"

#include "platform/foundation/Exception.h"
#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/RegularFile.h"
#include "platform/text/FileWrapper.h"
#include "platform/ui/itemviews/Pasteboard.h"
#include "platform/text/MutableAttributedString.h"
#include "platform/text/TextAttachment.h"

#include <QGuiApplication>
#include <QMimeData>
#include <QPainter>
#include <QPalette>
#include <QtDebug>

#include <cmath>

QVImageWellObjectElement::QVImageWellObjectElement(xmlNodePtr node)
    : QVObjectElement(node)
{
    setIsBlock(true);
}

QVImageWellObjectElement::QVImageWellObjectElement(const QString& qualifiedName, const QString& uri)
    : QVObjectElement(qualifiedName, uri)
{
    setIsBlock(true);
}

QVImageWellObjectElement::~QVImageWellObjectElement()
{
    // The events and the last argument must match those in doLoad, or a listener would stay
    // registered for a destroyed element.
    if (m_listening) {
        for (int event : { int(QVXMLAttrModifiedEvent), DragEnteredEvent, DragUpdatedEvent, DragExitedEvent, DragDroppedEvent })
            removeListener(this, event, false);
    }
    stopObserving();
}

// Loading and binding ---------------------------------------------------------------------------------

void QVImageWellObjectElement::doLoad()
{
    QVObjectElement::doLoad();
    updateParams();
    // updateParams reads the picture only when the binding changes and is complete; this call
    // shows the default picture for a well without one.
    updateImage();
    // The listeners survive doUnload, so a second load must not add them again.
    if (!m_listening) {
        for (int event : { int(QVXMLAttrModifiedEvent), DragEnteredEvent, DragUpdatedEvent, DragExitedEvent, DragDroppedEvent })
            addListener(this, event, false);
        m_listening = true;
    }
}

void QVImageWellObjectElement::doUnload()
{
    QVObjectElement::doUnload();
    setLoaded(false);
    // Drops the observer while the property is still known; setPropertyURI then finds no resource
    // to leave.
    setResource(nullptr);
    setPropertyURI(QString());
}

void QVImageWellObjectElement::updateParams()
{
    parseParams();
    QVXMLStorageDocument* document = storageDocument();
    RDFModel* model = document && document->controller() ? document->controller()->model() : nullptr;
    QV_ASSERT(model, QStringLiteral("Model property not set in owner document"));
    const std::optional<QString> resource = paramWithName(QStringLiteral("resource"));
    // The temporary from findResource holds the resource until setResource has its own reference.
    // If both params change, setResource first observes the new resource under the old property,
    // and setPropertyURI then moves the observer on.
    setResource(resource ? model->findResource(*resource).get() : nullptr);
    setPropertyURI(paramWithName(QStringLiteral("property")).value_or(QString()));
}

void QVImageWellObjectElement::startObserving()
{
    if (m_resource && !m_propertyURI.isEmpty()) {
        updateImage();
        m_resource->addObserver(this, m_propertyURI);
    }
}

// Must run while m_resource and m_propertyURI still hold the pair that was registered, which is
// why the setters call it before they assign.
void QVImageWellObjectElement::stopObserving()
{
    if (m_resource && !m_propertyURI.isEmpty())
        m_resource->removeObserver(this, m_propertyURI);
}

void QVImageWellObjectElement::setResource(RDFResource* resource)
{
    if (resource == m_resource.get())
        return;
    stopObserving();
    m_resource = qv::RefPtr<RDFResource>(resource);
    startObserving();
}

void QVImageWellObjectElement::setPropertyURI(const QString& uri)
{
    if (uri == m_propertyURI)
        return;
    stopObserving();
    m_propertyURI = uri;
    startObserving();
}

// The statements are ignored: updateImage asks for the values again, since which one is last may
// have changed.
void QVImageWellObjectElement::observeStatement(const RDFStatement*, const RDFStatement*)
{
    updateImage();
}

// Content ------------------------------------------------------------------------------------------------

void QVImageWellObjectElement::updateImage()
{
    const QList<qv::Ref<RDFItem>> values = m_resource && !m_propertyURI.isEmpty() ? m_resource->valuesForProperty(m_propertyURI) : QList<qv::Ref<RDFItem>>();
    // Of several values the last is shown. m_imageResource keeps it even when its picture is
    // refused, so the delete command can still remove it.
    m_imageResource = values.isEmpty() ? nullptr : qv::RefPtr<RDFItem>(values.last().ptr());
    // Cleared first, so a failed read cannot leave the former picture or file behind.
    m_imageFile = nullptr;
    m_image = QImage();
    if (m_imageResource) {
        // Read once: the image item's bytes are both the image shown and the attachment's file.
        qv::Result<QByteArray> data = contentsOfPicture(*m_imageResource);
        if (data)
            m_image = QImage::fromData(*data);
        if (!m_image.isNull()) {
            m_imageFile = qv::RefPtr<qv::FileWrapper>(qv::FileWrapper::createRegularFile(*data).ptr());
            // Forgotten after a success, so the same value is logged again if it fails later.
            m_refusedPicture.clear();
        } else {
            logRefusedPicture(data ? qv::localizedString(QStringLiteral("It is no image.")) : data.error().localizedFailureReason());
        }
    }
    // The default picture sets m_image but not m_imageFile, and imageString tells an empty well by
    // that.
    if (m_image.isNull())
        m_image = defaultImage();
    updateContent();
}

qv::Result<QByteArray> QVImageWellObjectElement::contentsOfPicture(const RDFItem& value) const
{
    // Only an image item of the project, read through the project: a value may name any file.
    const auto refused = [](const QString& reason) {
        return qv::failure(qv::Error(qv::ErrorDomain::Cocoa, qv::CocoaError::FileReadNoPermission, qv::localizedString(QStringLiteral("The picture couldn\u2019t be shown.")), reason));
    };
    // A value that is no resource, a resource of another type and a sheet without a project each
    // stop before anything is read. The refusal carries its reason in the error, which updateImage
    // logs.
    const auto* item = dynamic_cast<const RDFResource*>(&value);
    if (!item || !item->hasResourceType(QVImageClass))
        return refused(qv::localizedString(QStringLiteral("It is no image of the project.")));
    QVXMLStorageDocument* document = storageDocument();
    const QVSheetImageSource* source = document && document->controller() ? document->controller()->imageSource() : nullptr;
    if (!source)
        return refused(qv::localizedString(QStringLiteral("The sheet belongs to no project.")));
    return source->contentsOfImage(*item);
}

QImage QVImageWellObjectElement::defaultImage() const
{
    // The sheet's own picture for an empty well, beside the sheet among the program's resources.
    const QString location = paramWithName(QStringLiteral("default-image")).value_or(QString());
    // An empty location gives an empty URL, which is not local, and so a null image; a file that
    // cannot be read or decoded ends the same way.
    const QUrl url = location.isEmpty() ? QUrl() : resolvedURL(location);
    if (!url.isLocalFile())
        return {};
    const qv::Result<QByteArray> data = qv::RegularFile::read(url.toLocalFile(), QVImageElement::MaximumImageSize);
    return data ? QImage::fromData(*data) : QImage();
}

void QVImageWellObjectElement::logRefusedPicture(const QString& reason)
{
    // Once per value: the well reads its picture again whenever the sheet or the item changes.
    const QString location = m_imageResource->stringValue();
    if (location == m_refusedPicture)
        return;
    m_refusedPicture = location;
    qWarning().noquote() << QStringLiteral("The picture %1 is not shown: %2").arg(location, reason);
}

// Keeps the requested height and derives the width: an image of 400 by 200 asked for at 100 by 100
// becomes 200 by 100. An image height of 0 would divide by zero, so the request is then answered
// as it is.
QSizeF QVImageWellObjectElement::proportionalSizeForImage(QSizeF image, QSizeF requested)
{
    if (image == requested || image.height() <= 0)
        return requested;
    return { image.width() / image.height() * requested.height(), requested.height() };
}

qv::Ref<qv::AttributedString> QVImageWellObjectElement::imageString()
{
    QImage shown = m_image;
    const double width = getAttribute(QStringLiteral("width")).toDouble();
    const double height = getAttribute(QStringLiteral("height")).toDouble();
    if (!shown.isNull() && hasAttribute(QStringLiteral("width")) && hasAttribute(QStringLiteral("height")) && width != 0 && height != 0) {
        // Sizes are worked out in points and scaled in pixels: 100 by 50 points at a ratio of 2 is
        // 200 by 100 pixels. A size outside the bounds leaves the image at its own, and the bounds
        // keep infinite or huge values from qRound.
        const QSizeF size = proportionalSizeForImage(shown.deviceIndependentSize(), { width, height });
        // A sheet's size is only a wish: nothing below a point or beyond a large page is drawn at it.
        if (std::isfinite(size.width()) && std::isfinite(size.height()) && size.width() >= 1 && size.height() >= 1 && size.width() <= MaximumShownSide && size.height() <= MaximumShownSide)
            shown = shown.scaled(qRound(size.width() * shown.devicePixelRatio()), qRound(size.height() * shown.devicePixelRatio()), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    // The image is converted first, as a QPainter cannot draw on an indexed one. shown is a copy,
    // so m_image stays free of the frame.
    if (m_mouseOver && !shown.isNull()) {
        // The drop highlight: a 3-point frame in the selection colour inside the image's edge.
        shown = shown.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&shown);
        painter.setPen(QPen(QGuiApplication::palette().color(QPalette::Highlight), 3));
        painter.drawRect(QRectF(shown.rect()).adjusted(1.5, 1.5, -1.5, -1.5));
    }
    // The file holds the bytes as read while the cell holds the scaled, perhaps framed image, so
    // neither size nor highlight gets into the file. m_imageFile is null for the default picture.
    auto attachment = qv::TextAttachment::create(m_imageFile);
    attachment->setAttachmentCell(qv::make<QVImageWellAttachmentCell>(shown));
    qv::Ref<qv::MutableAttributedString> result = qv::TextAttachment::attributedStringWithAttachment(attachment)->mutableCopy();
    result->addAttributes(styleAttributes(), { 0, result->length() });
    // The default picture stands in for an empty well, as a prompt does for an empty field.
    if (!m_imageFile)
        result->addAttribute(QVXMLStorageElement::DefaultTextAttributeName, true, { 0, result->length() });
    return qv::Ref<qv::AttributedString>(*result);
}

void QVImageWellObjectElement::updateContent()
{
    qv::Ref<qv::MutableAttributedString> content = imageString()->mutableCopy();
    // The well's text is the image character and a newline in the same attributes; the click and
    // text-change hooks name only the first of the two.
    content->appendString(QStringLiteral("\n"), content->attributesAtIndex(content->length() - 1));
    showContent(content);
}

// Changing the image -------------------------------------------------------------------------------------

void QVImageWellObjectElement::setImageResourceWithUndo(RDFItem* image)
{
    QVXMLStorageDocument* document = storageDocument();
    QV_ASSERT(document, QStringLiteral("Wrong document type"));
    QV_ASSERT(document->controller(), QStringLiteral("No project document associated with the image well. Forget to set it?"));
    // An unbound well ignores the change. A null image stands for no new value, and a null
    // m_imageResource means there was none to replace.
    if (!m_resource || m_propertyURI.isEmpty())
        return;
    // The well shows the change when the model reports it.
    document->controller()->undoableReplaceValue(m_imageResource.get(), image, m_propertyURI, *m_resource);
}

void QVImageWellObjectElement::addImageToProject(const QImage& image, const QUrl& source)
{
    QVXMLStorageDocument* document = storageDocument();
    QV_ASSERT(document, QStringLiteral("Wrong document type"));
    QV_ASSERT(document->controller(), QStringLiteral("No project document associated with the image well. Forget to set it?"));
    // The image must become an item of the project before the property can name it, since
    // contentsOfPicture refuses other values. If adding fails, the well keeps its picture.
    if (qv::RefPtr<RDFResource> item = document->controller()->addImage(image, source))
        setImageResourceWithUndo(item.get());
}

bool QVImageWellObjectElement::carriesProjectItems(const QMimeData& data)
{
    return data.hasFormat(qv::Pasteboard::mimeTypeForType(QXResourceIdentifiersPboardType));
}

std::optional<qv::ValueArray> QVImageWellObjectElement::draggedIdentifiers(const QMimeData& data)
{
    // The project view's items travel under the pasteboard's MIME name of their type.
    const std::optional<qv::Value> list = qv::Pasteboard(const_cast<QMimeData*>(&data)).propertyListForType(QXResourceIdentifiersPboardType);
    // An empty list is answered as none, so onDragDrop can take the first entry without a check.
    if (!list || list->kind() != qv::Value::Kind::Array || list->toArray().isEmpty())
        return std::nullopt;
    return list->toArray();
}

bool QVImageWellObjectElement::canInitWithResourcesOnPasteboard(const QMimeData& data) const
{
    if (!m_resource || !m_resource->model())
        return false;
    const std::optional<qv::ValueArray> list = draggedIdentifiers(data);
    if (!list)
        return false;
    // One item that is no image refuses the whole drag, though a drop takes only the first.
    for (const qv::Value& identifier : *list) {
        qv::RefPtr<RDFResource> item = identifier.kind() == qv::Value::Kind::String ? m_resource->model()->findResource(identifier.toString()) : nullptr;
        if (!item || item->resourceType() != QVImageClass)
            return false;
    }
    return true;
}

QVImageWellPictureDialog* QVImageWellObjectElement::openPictureDialog(QWidget* parent)
{
    auto* dialog = new QVImageWellPictureDialog(m_image, parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(parent ? Qt::WindowModal : Qt::ApplicationModal);
    // The reference held by the connection keeps the element alive until the dialog is gone, even
    // if the sheet drops it meanwhile. The dialog's open returns at once and the dialog deletes
    // itself on closing, so the pointer returned here is good only until then.
    qv::Ref<QVImageWellObjectElement> self(*this);
    QObject::connect(dialog, &QDialog::finished, dialog, [self, dialog](int code) {
        if (dialog->pictureChanged())
            self->pictureDialogFinished(code, dialog->image(), dialog->sourceURL());
    });
    dialog->open();
    return dialog;
}

void QVImageWellObjectElement::pictureDialogFinished(int code, const QImage& image, const QUrl& source)
{
    // Cancelling, or accepting without an image, leaves the value as it is.
    if (code == QDialog::Accepted && !image.isNull())
        addImageToProject(image, source);
}

// Text-view hooks ----------------------------------------------------------------------------------------

bool QVImageWellObjectElement::doCommand(const QString& command, QVSheetCommandTarget& target)
{
    if (command == QLatin1String("deleteBackward:") || command == QLatin1String("deleteForward:")) {
        // An empty well does not take the command. Otherwise only the value is removed; the text
        // is left alone and changes when the model reports.
        if (!m_imageResource)
            return false;
        setImageResourceWithUndo(nullptr);
        return true;
    }
    return QVObjectElement::doCommand(command, target);
}

std::vector<qv::Range> QVImageWellObjectElement::filteredRangesForUserTextChange(qv::Range proposed)
{
    const qv::Range own = range();
    if (own.location == qv::NotFound || proposed.location < own.location || proposed.end() > own.end())
        return {};
    // For a well at 10 to 12, a change inside it is narrowed to the image character at 10, while
    // one from 8 to 12 reaches outside and gets no range.
    return { { own.location, 1 } };
}

bool QVImageWellObjectElement::clickedAtIndex(qint64, int clickCount, QVSheetCommandTarget& target)
{
    if (range().location == qv::NotFound)
        return false;
    // The index is not looked at: a click anywhere in the well selects the image character, which
    // makes the cell draw its border.
    target.setSelectedRange({ range().location, 1 });
    if (clickCount >= 2)
        (void)openPictureDialog(target.windowForSheet());
    return true;
}

// Drags --------------------------------------------------------------------------------------------------

void QVImageWellObjectElement::setMouseOver(bool over)
{
    // A drag over the well repeats its updates, and updateContent rebuilds the text, so it runs
    // only when the state turns.
    if (m_mouseOver == over)
        return;
    m_mouseOver = over;
    updateContent();
}

bool QVImageWellObjectElement::onDragEnter(const QMimeData* data)
{
    // Project items are judged from the first "over" on.
    if (!data || carriesProjectItems(*data) || !QVImageElement::mimeDataHasImage(*data))
        return false;
    setMouseOver(true);
    return true;
}

bool QVImageWellObjectElement::onDragOver(const QMimeData* data)
{
    if (!data)
        return false;
    // A yes turns the highlight on; turning it off is left to onDragLeave and onDragDrop.
    const bool acceptable = carriesProjectItems(*data) ? canInitWithResourcesOnPasteboard(*data) : QVImageElement::mimeDataHasImage(*data);
    if (acceptable)
        setMouseOver(true);
    return acceptable;
}

void QVImageWellObjectElement::onDragLeave()
{
    m_mouseOver = false;
    updateContent();
}

bool QVImageWellObjectElement::onDragDrop(const QMimeData* data)
{
    // The well must be bound by now: project items are looked up through the model of m_resource.
    QV_ASSERT(m_resource && !m_propertyURI.isEmpty(), QStringLiteral("onDragDrop called with no resource"));
    bool accepted = false;
    if (data && carriesProjectItems(*data)) {
        if (const std::optional<qv::ValueArray> list = draggedIdentifiers(*data)) {
            if (qv::RefPtr<RDFResource> first = m_resource->model()->findResource(list->first().toString()))
                setImageResourceWithUndo(first.get());
            accepted = true;
        }
    } else if (data) {
        const QImage image = QVImageElement::imageFromMimeData(*data);
        if (!image.isNull()) {
            // A picture file keeps its name in the project; image data has none.
            addImageToProject(image, data->hasImage() || data->urls().isEmpty() ? QUrl() : data->urls().first());
            accepted = true;
        }
    }
    // The highlight goes whatever was dropped; the new picture itself comes with the model's
    // report.
    setMouseOver(false);
    return accepted;
}

void QVImageWellObjectElement::handleEvent(QVXMLEvent& event)
{
    // Null for an event that is no drag event, which the drag handlers allow for. What
    // draggingInfo answers is taken as a QMimeData without a check.
    const auto* data = static_cast<const QMimeData*>(dynamic_cast<QVXMLDragEvent*>(&event) ? static_cast<QVXMLDragEvent&>(event).draggingInfo() : nullptr);
    switch (event.eventID()) {
    case QVXMLAttrModifiedEvent:
        if (auto* target = dynamic_cast<QVXMLElement*>(event.target()); target && target->localName() == QLatin1String("param")) {
            updateParams();
            // Needed beside updateParams: a new default-image changes neither resource nor
            // property, so the setters would do nothing.
            updateImage();
        }
        return;
    case DragEnteredEvent:
        event.setPreventDefault(onDragEnter(data));
        return;
    case DragUpdatedEvent:
        event.setPreventDefault(onDragOver(data));
        return;
    case DragExitedEvent:
        onDragLeave();
        return;
    case DragDroppedEvent:
        event.setPreventDefault(onDragDrop(data));
        return;
    default:
        qWarning().noquote() << QStringLiteral("%1 received unexpected event %2").arg(printDescription(), event.className());
    }
}

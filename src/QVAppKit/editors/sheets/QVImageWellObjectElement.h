#pragma once

// The "image-well" object of a story sheet: one image attachment (and a newline) showing the image item
// that one RDF property of one project item holds, or the "default-image" without one. Parameters:
// "resource" (the item's URI), "property" (the property's URI), "default-image" (resolved against the
// sheet). With both "width" and "height" the image is shown at that height, keeping its proportions.
//
// Delete and Forward Delete clear the property; a drop of image items of the project (the first one is
// used) or of image data, or a picture chosen in the picture dialog a double click opens, replaces it.
// Every change goes through the sheet's undoable replace, and the well shows what the model then holds.
// A value's picture is read only as an image item of the project, through the sheet's image source
// (`QVSheetModelSource::imageSource`): a value naming any other file (a literal, a file outside the
// project) or one that cannot be read shows the default image, and the log says why once. The default
// image is read bounded (never waiting on a FIFO or device).
//
// Programming errors: "Model property not set in owner document", "Wrong document type", "No project
// document associated with the image well. Forget to set it?", "onDragDrop called with no resource",
// "QVImageWellObjectElement is not loaded in reflow". Logged: "%1 received unexpected event %2", "The
// picture %1 is not shown: %2".

#include "QVAppKit/editors/sheets/QVObjectElement.h"

#include "QVRDF/RDFStatement.h"
#include "QVXML/QVXMLEvent.h"

#include "platform/foundation/Error.h"
#include "platform/foundation/Value.h"
#include "platform/text/AttributedString.h"
#include "platform/text/FileWrapper.h"

#include <QImage>
#include <QUrl>

#include <optional>

class QMimeData;
class QVImageWellPictureDialog;
class RDFItem;
class RDFResource;

class QVImageWellObjectElement : public QVObjectElement, public RDFStatementObserver, public QVXMLEventListener {
public:
    // The drag events the well listens to (as the page controller numbers them).
    static constexpr int DragEnteredEvent = 32;
    static constexpr int DragUpdatedEvent = 64;
    static constexpr int DragExitedEvent = 128;
    static constexpr int DragDroppedEvent = 256;
    // The largest side, in points, an image is scaled to for the sheet.
    static constexpr double MaximumShownSide = 4096;

    explicit QVImageWellObjectElement(xmlNodePtr node);
    QVImageWellObjectElement(const QString& qualifiedName, const QString& uri);
    ~QVImageWellObjectElement() override;
    QString className() const override { return QStringLiteral("QVImageWellObjectElement"); }

    void doLoad() override;
    void doUnload() override;
    void updateParams();

    RDFResource* resource() const { return m_resource.get(); }
    void setResource(RDFResource* resource);
    const QString& propertyURI() const { return m_propertyURI; }
    void setPropertyURI(const QString& uri);
    RDFItem* imageResource() const { return m_imageResource.get(); }
    const QImage& image() const { return m_image; }
    bool mouseOver() const { return m_mouseOver; }
    void updateImage();
    void updateContent();
    // The size an image is shown at for a requested size: that height, the image's proportions.
    static QSizeF proportionalSizeForImage(QSizeF image, QSizeF requested);

    // Replaces the shown image item (none clears it) through the sheet's undoable replace.
    void setImageResourceWithUndo(RDFItem* image);
    // Whether the data names project items only, at least one, every one an image item.
    bool canInitWithResourcesOnPasteboard(const QMimeData& data) const;
    // Whether a drag carries project items, and their URIs (none unless a non-empty list).
    static bool carriesProjectItems(const QMimeData& data);
    static std::optional<qv::ValueArray> draggedIdentifiers(const QMimeData& data);
    // The picture dialog, window-modal on `parent`; OK stores its picture in the project and shows it.
    QVImageWellPictureDialog* openPictureDialog(QWidget* parent);
    void pictureDialogFinished(int code, const QImage& image, const QUrl& source);

    // Text-view hooks.
    bool doCommand(const QString& command, QVSheetCommandTarget& target) override;
    bool clickedAtIndex(qint64 index, int clickCount, QVSheetCommandTarget& target) override;
    // The image's character, so that Delete reaches the well; nothing may be typed there.
    std::vector<qv::Range> filteredRangesForUserTextChange(qv::Range proposed) override;
    QVSheetFieldKind sheetFieldKind() const override { return QVSheetFieldKind::ImageWell; }
    bool acceptsDroppedResources() const override { return m_mouseOver; }

    void observeStatement(const RDFStatement* oldStatement, const RDFStatement* newStatement) override;
    void handleEvent(QVXMLEvent& event) override;

protected:
    bool showsContent() const override { return true; }

private:
    void startObserving();
    void stopObserving();
    qv::Ref<qv::AttributedString> imageString();
    bool onDragEnter(const QMimeData* data);
    bool onDragOver(const QMimeData* data);
    void onDragLeave();
    bool onDragDrop(const QMimeData* data);
    void setMouseOver(bool over);
    // The picture of the value: an image item's bytes from the sheet's image source, or why there are none.
    qv::Result<QByteArray> contentsOfPicture(const RDFItem& value) const;
    // The "default-image", or none.
    QImage defaultImage() const;
    void logRefusedPicture(const QString& reason);
    // The project document's `addImage` under the replace's requirements.
    void addImageToProject(const QImage& image, const QUrl& source);

    qv::RefPtr<RDFResource> m_resource;
    QString m_propertyURI;
    qv::RefPtr<RDFItem> m_imageResource;
    QImage m_image;
    qv::RefPtr<qv::FileWrapper> m_imageFile;
    // The last value whose picture could not be shown (logged once).
    QString m_refusedPicture;
    bool m_mouseOver { false };
    bool m_listening { false };
};

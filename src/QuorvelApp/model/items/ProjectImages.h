#pragma once

// Pictures in the project: every picture that enters a project (dropped on the outline or a storyboard,
// taken by a sheet's image well, pasted into a text, carried inside an imported document) is stored as a
// file of the working copy's "images" folder and gets an image item whose URI is that file's URL.
//
// Pictures are always copied in, never linked. Stored names are one path component made from the source's
// name (anything that would lead out of "images" is dropped), numbered "name-N" from one process-wide
// counter when taken. Main thread only.

#include "QuorvelApp/model/document/QuorvelDocumentComponent.h"

#include "QVAppKit/editors/sheets/QVSheetImageSource.h"
#include "QVRDF/RDFResource.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/Object.h"
#include "platform/text/Forward.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QUrl>

class QuorvelDocument;

class ProjectImages final : public QuorvelDocumentComponent, public QVSheetImageSource {
public:
    explicit ProjectImages(QuorvelDocument& document)
        : m_document(document) { }
    static ProjectImages& of(QuorvelDocument& document);

    // Stores the picture (JPEG, or PNG when it has transparency, which JPEG would lose) named after the
    // source file, or "image"; a source already inside the working copy is its own result. The URL is
    // answered also when writing failed (logged).
    QUrl importImage(const QImage& image, const QUrl& sourceURL);
    // Stores the data unchanged under the preferred name (its extension kept).
    QUrl importImageData(const QByteArray& data, const QString& preferredFilename);

    // The new image item, inserted (not undoably) at the index of the container when one is given.
    qv::RefPtr<RDFResource> addImage(const QImage& image, RDFResource* parent, qint64 index);
    // Appended to the project's default container for images.
    qv::RefPtr<RDFResource> addImage(const QImage& image);
    qv::RefPtr<RDFResource> addImage(const QImage& image, const QUrl& sourceURL);
    qv::RefPtr<RDFResource> addImage(const QImage& image, const QString& preferredName);
    // Null when nothing could be stored.
    qv::RefPtr<RDFResource> addImageData(const QByteArray& data, const QString& preferredName);
    // The image attachments of an imported text become project images, and their cells show and name them.
    void importImagesFromTextStorage(qv::MutableAttributedString& text);

    // The process-wide image-name counter (starts at 1).
    static int nextImageNumber();
    static void setNextImageNumber(int number);

    // One path component for a stored name: directories dropped, "", "." and ".." become "image".
    static QString safeBaseName(const QString& name);

    // Picture files (the project's and those from outside) are read up to this size, never beyond.
    static constexpr qint64 MaximumImageFileSize = qint64(256) << 20;
    // The bytes of an image item's file: a regular file inside the working copy (an item's URI may name
    // any path), of at most MaximumImageFileSize bytes, never a pipe or a device; else why not. Sheets'
    // image wells read their pictures here.
    qv::Result<QByteArray> contentsOfImage(const RDFResource& item) const override;

    // An image item's "icon" names its own file where the item was made: in the working copy of an
    // earlier session once the project is opened again. When that file is gone and the item's own file
    // (at the same path inside this working copy) is there, the icon names the own file again.
    void repairProject(const QuorvelProjectReading& reading) override;

private:
    QuorvelDocument& m_document;

    QString ensureImagesDirectory() const;
    QString freeImagePath(const QString& directory, const QString& baseName, const QString& extension) const;
    qv::RefPtr<RDFResource> itemForImageURL(const QUrl& url, RDFResource* parent, qint64 index);
};

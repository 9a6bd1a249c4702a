#pragma once

// The project's book editions: the folders of the working copy ("books/<Name>/") opened as editions, once
// per folder, kept among the document's open objects and written back with every save. It is what an
// edition knows of its project (QXDigitalEditionHost): the document's undo manager, writing files of the
// working copy, and the project items of file URLs. It joins the document when first asked (`of`) and
// registers the writer of PDF editions with the open objects then.

#include "QuorvelApp/model/document/QuorvelDocumentComponent.h"
#include "QuorvelApp/model/pdfbook/QXDigitalEditionHost.h"

#include "platform/foundation/Error.h"

#include <QUrl>

class QuorvelDocument;
class QXDigitalEdition;

class ProjectEditions final : public QuorvelDocumentComponent, public QXDigitalEditionHost {
public:
    explicit ProjectEditions(QuorvelDocument& document);
    ~ProjectEditions() override;
    // The document's editions, joining it on first use.
    static ProjectEditions& of(QuorvelDocument& document);

    // The edition of a folder of the working copy: the open one, else read from its "contents.json" when
    // that names the "PDF" format. Null (with the reason in `error`) for a URL outside the working copy, a
    // missing folder or file, bytes that are not JSON or another format; nothing is kept then, so the
    // next look-up reads the file again.
    qv::RefPtr<QXDigitalEdition> digitalEditionForURL(const QUrl& folderURL, qv::Error* error = nullptr);

    // QXDigitalEditionHost.
    qv::UndoManager& editionUndoManager() override;
    // Writes the file in place of the old one once whole; a URL outside the working copy is refused.
    qv::Result<void> setDataForURL(const QByteArray& data, const QUrl& url) override;
    qv::RefPtr<RDFResource> resourceForIdentifier(const QString& identifier) override;
    QUrl fileURLForResource(const RDFResource& resource) override;
    qv::RefPtr<QXStyledTextObject> makeStyledTextObjectForURL(const QUrl& url) override;

    QString className() const override { return QStringLiteral("ProjectEditions"); }

private:
    QuorvelDocument& m_document;
};

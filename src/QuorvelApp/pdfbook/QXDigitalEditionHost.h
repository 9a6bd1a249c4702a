#pragma once

// What an edition needs from the project that holds it: the project's one undo manager, writing bytes to
// a file of its working copy, and the project item of a file URL. The project document answers these;
// editions made outside a project (the exports' temporary ones) have no host and are never written.

#include "platform/foundation/Error.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/UndoManager.h"

#include <QByteArray>
#include <QUrl>

class RDFResource;

class QXDigitalEditionHost : public qv::Object {
public:
    virtual qv::UndoManager& editionUndoManager() = 0;
    // Writes the bytes to a file inside the working copy.
    virtual qv::Result<void> setDataForURL(const QByteArray& data, const QUrl& url) = 0;
    // The project item whose identifier (its file URL's absolute string) this is, or null.
    virtual qv::RefPtr<RDFResource> resourceForIdentifier(const QString& identifier) = 0;
    // The file URL of a project item, empty when it has none.
    virtual QUrl fileURLForResource(const RDFResource& resource) = 0;
};

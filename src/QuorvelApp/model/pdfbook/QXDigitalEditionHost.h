#pragma once

// What an edition needs from the project that holds it: the project's one undo manager, writing bytes to
// a file of its working copy, and the project item of a file URL. The project document answers these;
// editions made outside a project (the exports' temporary ones) have no host and are never written.

#include "platform/foundation/Error.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/UndoManager.h"

#include <QByteArray>
#include <QUrl>

class QXStyledTextObject;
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
    // A private copy of a text of the project (its open text's present state when it is open), which
    // nothing done to it reaches the project from; null when there is none.
    // Null unless the host holds texts (QXDigitalEdition.cpp).
    virtual qv::RefPtr<QXStyledTextObject> makeStyledTextObjectForURL(const QUrl& url);
};

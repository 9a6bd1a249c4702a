#pragma once

// Packs an ePub working folder into the bytes of the publication: "mimetype" first, stored and without
// extra fields, so that readers recognise the file from its first bytes; everything else after it,
// compressed. Symbolic links stay out.

#include "platform/foundation/Error.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace QVEPubArchive {

// Error domain "com.quorvel.quorvel.epub.ErrorDomain", code 100, when the archive cannot be made.
std::optional<QByteArray> zipPublication(const QString& workingDirectory, qv::Error* error);

} // namespace QVEPubArchive

#pragma once

// Writing a file so that it is either wholly replaced or left as it was.
//
// The new contents go to a temporary file in the same folder, which is flushed to disk and then renamed
// over the target; a write that fails or is abandoned half-way removes the temporary file and leaves
// the previous file untouched. The folder must exist. A symbolic link is followed: its target is
// replaced. The permissions of a previous file are kept.

#include "platform/foundation/Error.h"

#include <QByteArray>
#include <QString>

#include <functional>

class QIODevice;

namespace qv::AtomicFile {

// Writes the contents to `out`; an error (its own, or a failed write) abandons the whole file.
using Writer = std::function<Result<void>(QIODevice& out)>;

Result<void> write(const QString& path, const Writer& writer);
Result<void> write(const QString& path, const QByteArray& contents);

} // namespace qv::AtomicFile

#pragma once

// Opening files that come from outside without ever blocking on them.
//
// A path from a project, an archive or the user may name a FIFO, a socket or a device: a plain open of a
// FIFO waits for a writer for good, and a device can be read without end. These functions open the path
// with O_NONBLOCK (which never waits), refuse anything `fstat` does not call a regular file, and only then
// read; symbolic links are followed to their target, which must be a regular file too. Reads are
// bounded: a file larger than the limit is an error rather than an allocation of its size.
//
// Errors are in NSCocoaErrorDomain: 260 (no such file), 257 (no permission), 256 (not a regular file, too
// large, or a read failure), each naming the file.

#include "platform/foundation/Error.h"

#include <QByteArray>
#include <QString>

namespace qv::RegularFile {

// The largest file `read` takes unless told otherwise.
inline constexpr qint64 DefaultMaximumSize = qint64(1) << 31;

// An open descriptor of a regular file (blocking reads from here on), or the error. The caller closes it.
Result<int> open(const QString& path);

// The whole contents of a regular file of at most `maximumSize` bytes.
Result<QByteArray> read(const QString& path, qint64 maximumSize = DefaultMaximumSize);

} // namespace qv::RegularFile

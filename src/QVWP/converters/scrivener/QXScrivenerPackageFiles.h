#pragma once

// Reading the files of a Scrivener package, which comes from outside: every path a binder or side file
// names is built from identifiers and extensions that must be plain names, and a file is read only when
// its real path (symbolic links resolved) lies inside the package and it is a regular file within a size
// bound.

#include <QByteArray>
#include <QString>

#include <optional>

namespace QXScrivenerPackageFiles {

// Size bounds: the binder and the texts, and the small side files (styles, comments, synopses, formats).
inline constexpr qint64 MaximumContentSize = qint64(64) << 20;
inline constexpr qint64 MaximumSideFileSize = qint64(16) << 20;

// An item identifier usable as a file or folder name: 1 to 128 letters, digits, "-" or "_".
bool isSafeIdentifier(const QString& identifier);
// A file extension: up to 16 letters or digits (empty allowed).
bool isSafeExtension(const QString& extension);

// True when the path, with symbolic links resolved, is the package folder or lies inside it. A path that
// does not exist is judged by its nearest existing folder.
bool isInsidePackage(const QString& packagePath, const QString& path);

// The file's bytes when it exists inside the package, is a regular file and is at most `maximumSize`
// long; otherwise none, with the reason in `problem` (left alone for a file that does not exist, so that
// callers can treat a missing side file as simply absent).
std::optional<QByteArray> read(const QString& packagePath, const QString& path, qint64 maximumSize, QString* problem = nullptr);

} // namespace QXScrivenerPackageFiles

#pragma once

// The outside ePub-to-Kindle converter the writer names ("QXKindleGenPath"). It is run at its path with a
// fixed argument list and no shell: the ePub's path, "-o" and the book's file name; it writes that file
// next to the ePub and prints its log on standard output. Exit status 0 (1: with warnings) is success.
//
// The ePub is put in a private temporary folder first, so whatever the converter writes stays there; only
// the book file it made (a regular file, bounded) is copied to the destination the writer chose. A
// converter that runs past the time limit is killed and reported.
//
// Main thread only; `convert` blocks until the converter exits or is killed.

#include "platform/foundation/Error.h"

#include <QByteArray>
#include <QString>

namespace QXKindleGen {

enum ErrorCode : qint64 {
    PathNotSetError = 1,
    ConverterFailedError = 2,
    FileNotCreatedError = 3,
};

inline const QString PathKey = QStringLiteral("QXKindleGenPath");
// The largest book file taken from the converter.
inline constexpr qint64 MaximumBookSize = qint64(1) << 30;
// The converter's log is kept up to this size; the rest is read and dropped.
inline constexpr qint64 MaximumLogSize = qint64(16) << 20;

// The path in the user defaults; empty when not set.
QString path();
void setPath(const QString& path);

// Empty when the converter at `path` can be run; otherwise the warning to show.
QString warningForPath(const QString& path);

// How long a run may take before it is killed (10 minutes unless set).
int timeLimitMilliseconds();
void setTimeLimitMilliseconds(int milliseconds);

qv::Error errorForCode(qint64 code, const QString& detail = {});

// Writes `epub` to a private temporary folder as "<baseName>.epub", runs the converter on it and copies
// its "<baseName>.mobi" to `destination`. Returns the converter's standard output.
qv::Result<QString> convert(const QString& converter, const QByteArray& epub, const QString& baseName, const QString& destination);

} // namespace QXKindleGen

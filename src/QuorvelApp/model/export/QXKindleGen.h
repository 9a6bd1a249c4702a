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
#include "platform/foundation/Object.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

namespace qv {
class AttributedString;
class Color;
}

namespace QXKindleGen {

enum ErrorCode : qint64 {
    PathNotSetError = 1,
    ConverterFailedError = 2,
    FileNotCreatedError = 3,
};

inline const QString PathKey = QStringLiteral("QXKindleGenPath");
// Where the converter can be downloaded: the vendor's page unless the user default names another web page.
inline const QString DownloadURLKey = QStringLiteral("QXKindleGenDownloadURL");
// The largest book file taken from the converter.
inline constexpr qint64 MaximumBookSize = qint64(1) << 30;
// The converter's log is kept up to this size; the rest is read and dropped.
inline constexpr qint64 MaximumLogSize = qint64(16) << 20;

// The path in the user defaults; empty when not set.
QString path();
void setPath(const QString& path);

// The download page: "QXKindleGenDownloadURL" when it holds an http or https address, else the vendor's.
QUrl downloadURL();
QUrl defaultDownloadURL();

// Empty when the converter at `path` can be run; otherwise the warning to show.
QString warningForPath(const QString& path);

// How long a run may take before it is killed, unless its caller says otherwise.
inline constexpr int DefaultTimeLimitMilliseconds = 10 * 60 * 1000;

qv::Error errorForCode(qint64 code, const QString& detail = {});

// Writes `epub` to a private temporary folder as "<baseName>.epub", runs the converter on it and copies
// its "<baseName>.mobi" to `destination`. Returns the converter's standard output.
// The converter's output as the writer reads it: each paragraph that begins with "Warning" or "Error"
// and holds a ":" becomes the label "Warning: " (dark yellow) or "Error: " (red) and the text after its
// first ":" (line end kept); other paragraphs are left out. All in the user font at 12 points.
qv::Ref<qv::AttributedString> preflightLog(const QString& results);
qv::Ref<qv::Color> warningLabelColor();
qv::Ref<qv::Color> errorLabelColor();

qv::Result<QString> convert(const QString& converter, const QByteArray& epub, const QString& baseName, const QString& destination,
    int timeLimitMilliseconds = DefaultTimeLimitMilliseconds);

} // namespace QXKindleGen

#pragma once

// Whether XML is a flat OpenDocument text, the form a project keeps its texts in as ".xml" files (a text
// copied out of a project, or written so by another program): its root element is office:document and
// its office:mimetype, when it has one, names a text. Other XML is no text of ours, however it is named.
//
// The data is outside input: only its start is looked at, up to the root element's tag, and a file is
// read without blocking (a regular file only), at most `HeadSize` bytes of it.

#include <QByteArray>
#include <QString>

namespace FlatTextFiles {

inline constexpr qint64 HeadSize = 64 * 1024;
inline const QString FlatTextType = QStringLiteral("org.oasis-open.opendocument.text-flat-xml");

bool isFlatText(const QByteArray& head);
bool fileIsFlatText(const QString& path);

} // namespace FlatTextFiles

#pragma once

// The export formats the panel offers: each has a fixed type number (the tag of its format menu item and
// what "QVLastExportExtension" resolves to) and a file extension.

#include <QList>
#include <QString>

namespace QVExportFormats {

struct Format {
    qint64 type;
    QString extension;
    QString title;
};

// Every format, by type.
const QList<Format>& all();
// The formats of an export type: 0 files, 1 digital edition, 2 outline (any other index: files).
QList<Format> formatsOfExportType(quint64 exportTypeIndex);
// The extension of the type, or a null string.
QString extensionForFormatType(qint64 type);
// The type whose extension is `extension`, or -1.
qint64 formatTypeForExtension(const QString& extension);

} // namespace QVExportFormats

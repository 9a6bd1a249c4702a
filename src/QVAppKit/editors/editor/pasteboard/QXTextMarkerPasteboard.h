#pragma once

// The project text editor's own pasteboard data, written beside the rich text and the style runs: the
// text markers (comments, bookmarks, reference marks, scene markers) and the properties of the project
// images in the copied range, which the rich text alone would lose or could not tie to the project.
// Both are keyed archives whose root is an array of QVAttributeRun, in text order, each with its range
// relative to the copy's start:
//   QXTextMarkerPboardType       "object" = the QXTextMarker of a marker run lying wholly inside the copy
//   QXImagePropertiesPboardType  "object" = { "size": "{w, h}" (the size the image is shown at),
//                                             "identifier": the URI of its project image item }
// Data may come from any program: it is decoded with a closed list of classes (QVAttributeRun, and
// QXTextMarker for markers), and records with anything unexpected in them are skipped.

#include "platform/foundation/Object.h"
#include "platform/foundation/Range.h"

#include <QByteArray>
#include <QList>
#include <QSizeF>
#include <QString>

#include <optional>

class QXTextMarker;

namespace qv {
class AttributedString;
}

inline const QString QXTextMarkerPboardType = QStringLiteral("QXTextMarkerPboardType");
inline const QString QXImagePropertiesPboardType = QStringLiteral("QXImagePropertiesPboardType");

namespace QXTextMarkerPasteboard {

struct MarkerRun {
    qv::Ref<QXTextMarker> marker;
    qv::Range range;
};

struct ImageRun {
    qv::Range range;
    QSizeF size;
    QString identifier;
};

// The markers whose whole run (its longest extent in the text) lies inside `range`: a marker reaching
// beyond the copy stays behind.
[[nodiscard]] QList<MarkerRun> markerRunsInRange(qv::Range range, const qv::AttributedString& text);
[[nodiscard]] QByteArray markerData(const QList<MarkerRun>& runs);
// The project images of `range`: attachments whose cell is a resizable image cell naming its item.
[[nodiscard]] QList<ImageRun> imageRunsInRange(qv::Range range, const qv::AttributedString& text);
[[nodiscard]] QByteArray imageData(const QList<ImageRun>& runs);

// The records of data written above; none when it cannot be decoded.
[[nodiscard]] QList<MarkerRun> markerRunsFromData(const QByteArray& data);
[[nodiscard]] QList<ImageRun> imageRunsFromData(const QByteArray& data);

// The string form of a size, "{240, 180}", and back (none for anything else).
[[nodiscard]] QString stringFromSize(QSizeF size);
[[nodiscard]] std::optional<QSizeF> sizeFromString(const QString& string);

} // namespace QXTextMarkerPasteboard

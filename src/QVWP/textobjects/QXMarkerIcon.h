#pragma once

// The icon character of a shown comment or bookmark: an attachment whose file wrapper is
// "<identifier>.txt" holding "comment" or "bookmark". The icon stands for its marker only: it is no part
// of the writer's text, so files and exports leave it out and the marker is written alone. Any other
// attachment carrying a marker (a picture inside a commented stretch, or one a hidden bookmark rests on)
// is the writer's and is kept as it is.

#include "platform/foundation/Object.h"
#include "platform/text/Forward.h"

class QXTextMarker;

namespace QXMarkerIcon {

// The file wrapper of the icon of `marker` (a bookmark's says "bookmark", any other kind's "comment").
qv::Ref<qv::FileWrapper> fileWrapperForMarker(const QXTextMarker& marker);

// Whether `attachment` is a marker's icon. The wrapper's name is not matched to a marker's identifier:
// a text copied into another gives its markers new identifiers and keeps their icons.
bool isMarkerIcon(const qv::TextAttachment& attachment);

// Whether the character at `index` of `text` is a marker's icon (false outside the text).
bool isMarkerIconAt(const qv::AttributedString& text, qint64 index);

} // namespace QXMarkerIcon

#pragma once

// The inline style markers of Scrivener RTF: "<$Scr_H::2>" … "<!$Scr_H::2>" around a heading,
// "<$Scr_Ps::0>" … "<!$Scr_Ps::0>" around a paragraph style passage (the digit indexes the text's styles
// map), "<$Scr_Cs::…>" around a character style passage. One digit only: a longer number is no marker.

#include "platform/foundation/Range.h"

#include <QList>
#include <QString>

struct QXScrivenerStyleMarker {
    enum class Kind { Heading,
        ParagraphStyle,
        CharacterStyle };
    qv::Range range;
    bool isEnd { false };
    Kind kind { Kind::Heading };
    int digit { 0 };
};

namespace QXScrivenerStyleMarkers {

// Every marker of the text in order (none when the search fails).
QList<QXScrivenerStyleMarker> find(const QString& text);

} // namespace QXScrivenerStyleMarkers

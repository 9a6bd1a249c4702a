#pragma once

// What a layout manager shapes for each paragraph. Every character is one glyph, so a generator may only
// put other characters in the place of the stored ones (a case shown other than typed, say), never add or
// drop any: positions, selections and the caret keep counting the stored characters. The default shows
// the characters as they are. Owned by the layout managers it is given to.

#include "platform/foundation/Object.h"
#include "platform/foundation/Range.h"

#include <QString>

namespace qv {

class AttributedString;

class GlyphGenerator : public Object {
public:
    // `glyphs` holds the characters of `characterRange` of `text` as they are shaped (breaks and
    // attachments already spaces); a generator changes them in place, keeping their number.
    virtual void generateGlyphs(const AttributedString& text, Range characterRange, QString& glyphs) { }

    QString className() const override { return QStringLiteral("GlyphGenerator"); }
};

} // namespace qv

#pragma once

// What a layout manager shows of a paragraph's characters: a glyph generator may rewrite them for display
// (a heading shown in capitals, say) while the stored text stays as typed. Layout keeps one glyph per
// character, so a generator keeps the number of characters it is given; a rewrite of another length is
// ignored. Owned by the layout manager that it is given to; asked only while that manager lays out.

#include "platform/foundation/Object.h"
#include "platform/foundation/Range.h"

#include <QString>

namespace qv {

class AttributedString;

class GlyphGenerator : public Object {
public:
    // `shown` holds the characters of `paragraphRange` of `text` as they are about to be laid out; the
    // generator rewrites them in place.
    virtual void generateGlyphs(const AttributedString& text, Range paragraphRange, QString& shown) { }

    QString className() const override { return QStringLiteral("GlyphGenerator"); }
};

} // namespace qv

#pragma once

// Styled text to and from HTML for the pasteboard: paragraphs, fonts (family, size, bold, italic),
// underline, strikethrough and colours. Everything else of HTML is dropped on reading; text that names a
// font that is not installed keeps the font of the place it is pasted into.

#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"

#include <QString>

namespace qv {

class AttributedString;

namespace HTMLTextConversion {

QString htmlFromAttributedString(const AttributedString& text);
// `base`: the attributes the text starts from (the typing attributes where it goes).
Ref<AttributedString> attributedStringFromHTML(const QString& html, const ValueDictionary& base);

} // namespace HTMLTextConversion

} // namespace qv

#pragma once

// The rich values of project items (XML literals, the text of sheet fields) as styled text: XHTML
// paragraphs ("p", "div"), line breaks ("br"), bold ("b", "strong"), italic ("i", "em") and underline
// ("u"), read into an attributed string in the user font and written back the same way. Installed as the
// story model's XML-literal coder when the application library loads, so that
// `RDFXMLLiteral::attributedStringValue` answers.
//
// The markup comes from project files: it is parsed with no network and no entities, and markup that is
// no well-formed fragment reads as nothing (the literal keeps it unchanged). Main thread only.

#include "platform/foundation/Object.h"
#include "platform/text/Forward.h"

#include <QString>

#include <optional>

namespace ProjectXMLLiterals {

// The attributed string of the markup, or null for markup that is no well-formed XHTML fragment.
qv::RefPtr<qv::AttributedString> attributedStringWithMarkup(const QString& markup);
// The markup of the text: one "p" per paragraph.
QString markupWithAttributedString(const qv::AttributedString& text);

} // namespace ProjectXMLLiterals

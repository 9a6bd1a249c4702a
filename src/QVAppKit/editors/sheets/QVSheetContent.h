#pragma once

// What a sheet holds as content, for export: its words, each token (a field's label, a linked value) as
// the words it shows, and none of the prompts that stand in for empty fields, lists and pictures (text
// marked with QVXMLStorageElement::DefaultTextAttributeName). A prompt never reads as a value, so it
// never leaves the sheet; a paragraph that held nothing but a prompt goes whole, so an empty field leaves
// no blank line behind.

#include "platform/text/AttributedString.h"

namespace QVSheetContent {

qv::Ref<qv::AttributedString> exportableText(const qv::AttributedString& text);

} // namespace QVSheetContent

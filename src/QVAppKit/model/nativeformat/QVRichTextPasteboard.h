#pragma once

// Gives the platform text view the native format as its rich-text pasteboard type: a copied range
// travels as a flat ODF document and is read back with its styles. Registered when the library loads;
// `registerConverter` installs it again (after a test removed it).

namespace QVRichTextPasteboard {

void registerConverter();

} // namespace QVRichTextPasteboard

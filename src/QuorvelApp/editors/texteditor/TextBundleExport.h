#pragma once

// What File ▸ Export Text as TextBundle… writes, apart from the Markdown itself: the text without the
// icons of shown comments and bookmarks (marks of the editor, not pictures of the text), and the bundle
// folder put in place as a whole, so that a bundle written over an old one holds nothing of the old one
// and a failed write leaves the old one as it was.

#include "platform/foundation/Error.h"
#include "platform/foundation/Object.h"

namespace qv {
class AttributedString;
class FileWrapper;
} // namespace qv

namespace TextBundleExport {

// A copy of the text without the icons of shown point comments and bookmarks (pictures that carry a
// marker stay).
qv::Ref<qv::AttributedString> textWithoutMarkerIcons(const qv::AttributedString& text);

// Writes the folder `bundle` into a new folder beside `path`, then swaps it in for whatever `path` held
// (which is then removed); a link at `path` is replaced, never followed.
qv::Result<void> writeReplacing(const qv::FileWrapper& bundle, const QString& path);

} // namespace TextBundleExport

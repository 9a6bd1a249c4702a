#pragma once

// The file of a copied text: the text as it is now, unsaved edits included, whose comments and bookmarks
// carry new identifiers (so that the copy's markers never share resources with the source's), while
// outline entries keep theirs (the copy's outline resources are made under the same identifiers).

#include <QByteArray>

#include <optional>

class QXStyledTextObject;

namespace TextFileCopy {

// The flat ODF of the copy; nothing when the text cannot be written.
std::optional<QByteArray> dataWithFreshMarkerIdentifiers(QXStyledTextObject& text);

} // namespace TextFileCopy

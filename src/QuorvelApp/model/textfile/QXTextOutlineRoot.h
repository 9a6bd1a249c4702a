#pragma once

// Where a text's headings hang in the project's story model, for whoever lists or measures them (the
// navigation bar's outline pop-up, the placards that name a heading's level).
//
// The text object mirrors its outline under one root: the text file's own resource when its outline shows
// under it in the project outline ("showOutline"), else the text's outline container (`outlineResource`,
// "<file>#outline"). Reading the container while the headings hang under the file finds it empty.

#include "platform/foundation/Forward.h"

#include <QtGlobal>

class QXStyledTextObject;
class RDFResource;

namespace QXTextOutlineRoot {

// The resource whose items are the text's top-level outline entries, or null without a model.
qv::RefPtr<RDFResource> outlineRoot(QXStyledTextObject& text);
// How many headings lie above an entry of that outline: 0 for a top-level heading (and for a resource
// that is not in it), 1 for a heading inside one, and so on; the index of its level's name in the
// outline template (`defaultNameForLevel`).
qint64 outlineDepthOfResource(QXStyledTextObject& text, const RDFResource& resource);

} // namespace QXTextOutlineRoot

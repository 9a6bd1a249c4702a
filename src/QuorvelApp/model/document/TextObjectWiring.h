#pragma once

// How a text object read from a file is tied to its project: the shared object of a file reports its
// word-count changes and makes items through the document; a private copy does neither; a preview of a
// text's start reaches nothing of the project at all (no story model, no undo manager).

#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"

#include <QUrl>

#include <optional>

class QuorvelDocument;
class QVStyledTextStorage;
class QXStyledTextObject;

namespace TextObjectWiring {

enum class Use { Shared,
    PrivateCopy,
    Preview };

qv::Ref<QXStyledTextObject> wire(QuorvelDocument& document, const qv::Ref<QVStyledTextStorage>& storage,
    const std::optional<qv::ValueDictionary>& documentAttributes, const QUrl& baseURL, Use use);

} // namespace TextObjectWiring

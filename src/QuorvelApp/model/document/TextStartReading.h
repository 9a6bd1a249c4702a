#pragma once

// The start of a project text, read for a pane to show before the text is read whole.

#include "platform/foundation/Error.h"
#include "platform/foundation/Object.h"

#include <QUrl>

class QuorvelDocument;
class QXStyledTextObject;

namespace TextStartReading {

struct TextStart {
    qv::Ref<QXStyledTextObject> object;
    // The object is the file's shared text object (the start read reached the end, or the text was open).
    bool isWhole { false };
};

// The file's text read up to the end of the first top-level paragraph at or after `length` characters;
// a file smaller than `minimumFileSize` bytes is read whole.
// When that reaches the end of the text it is the shared text object itself, entered in the open texts
// (ProjectTextObjects), and the file is read once. Otherwise it is a read-only preview bound to nothing:
// not among the open texts, without the story model, the undo manager or the project's word count, never
// written. An open text, a text in another format, and one whose start cannot be read are answered as
// `ProjectTextObjects::openStyledTextObject` answers them.
qv::Result<TextStart> openTextStart(QuorvelDocument& document, const QUrl& url, qint64 length, qint64 minimumFileSize);

} // namespace TextStartReading

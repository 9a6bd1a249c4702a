#pragma once

// The maker the editor factory calls for a book item in text mode: the editor of the item's PDF edition.
// An item whose folder opens no PDF edition gets none (the pane shows its placeholder).

#include "QuorvelApp/editors/factory/ProjectEditors.h"

namespace QXPDFEditionEditorMaker {

qv::RefPtr<QXViewController> makePDFEditionEditor(const QXEditorRequest& request);

} // namespace QXPDFEditionEditorMaker

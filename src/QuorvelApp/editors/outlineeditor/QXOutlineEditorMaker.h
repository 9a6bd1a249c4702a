#pragma once

// The program's maker of outline editors for the editor factory (ProjectEditors): every item shown in an
// editor pane's outline mode gets a QXOutlineController over it, set up for its document and pane.

#include "QuorvelApp/editors/factory/ProjectEditors.h"

namespace QXOutlineEditorMaker {

qv::RefPtr<QXViewController> makeOutlineEditor(const QXEditorRequest& request);

} // namespace QXOutlineEditorMaker

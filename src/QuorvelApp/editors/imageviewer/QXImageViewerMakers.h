#pragma once

// The program's maker of image viewers for the editor factory (ProjectEditors): an image item shown in an
// editor pane's text mode gets a QXImageController over the item, which reads only files of the project's
// working copy.

#include "QuorvelApp/editors/factory/ProjectEditors.h"

namespace QXImageViewerMakers {

qv::RefPtr<QXViewController> makeImageViewer(const QXEditorRequest& request);

} // namespace QXImageViewerMakers

#pragma once

// The maker the editor factory calls for a folder in text mode: a folder view over the container.

#include "QuorvelApp/editors/factory/ProjectEditors.h"

namespace QXFolderViewMakers {

qv::RefPtr<QXViewController> makeFolderView(const QXEditorRequest& request);

} // namespace QXFolderViewMakers

#pragma once

// The makers the editor factory calls in storyboard mode: a container's items as cards, a text's
// headings as cards, and one item with its related items.

#include "QuorvelApp/editors/factory/ProjectEditors.h"

namespace QXStoryboardMakers {

qv::RefPtr<QXViewController> makeStoryboard(const QXEditorRequest& request);
qv::RefPtr<QXViewController> makeTextStoryboard(const QXEditorRequest& request);
qv::RefPtr<QXViewController> makeResourceStoryboard(const QXEditorRequest& request);

} // namespace QXStoryboardMakers

#pragma once

// The makers the editor factory calls in storyboard mode: a container's items as cards, and a text's
// headings as cards.

#include "QuorvelApp/editors/ProjectEditors.h"

namespace QXStoryboardMakers {

qv::RefPtr<QXViewController> makeStoryboard(const QXEditorRequest& request);
qv::RefPtr<QXViewController> makeTextStoryboard(const QXEditorRequest& request);

} // namespace QXStoryboardMakers

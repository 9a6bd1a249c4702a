#pragma once

// Which project a drag of items comes from. Every view that drags a project's items (the sidebar and
// other outlines, the folder view's cards) writes a small record beside the items naming this process and
// the project; a drop side takes items only from its own project, so items never cross between projects
// and a drag from another process (or from a project closed meanwhile) names none.

#include "platform/ui/Forward.h"

#include <QString>

class QuorvelDocument;

// The record's type (a property list: {"process", "drag"}).
inline const QString ProjectItemDragSourcePboardType = QStringLiteral("com.quorvel.quorvel.item-drag-project");

namespace ProjectItemDragSource {

void write(qv::Pasteboard& pasteboard, QuorvelDocument& document);
// The project the dragged items come from, or null.
QuorvelDocument* document(const qv::Pasteboard& pasteboard);

} // namespace ProjectItemDragSource

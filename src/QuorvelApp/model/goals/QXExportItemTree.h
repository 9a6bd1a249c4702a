#pragma once

// The export items of a resource and of everything below it, as export, the goals' counted items and the
// item choosers show them.

#include "QuorvelApp/model/goals/QXExportItem.h"

#include <functional>

namespace QXExportItemTree {

// `makeItem` makes each resource's item; a folder's item takes the items of those of its resource's items that
// `takes` accepts, once they are all made, and `finished` (when given) then runs on it. Made through a
// stack of its own: a chain of folders may be as deep as its file is long.
qv::Ref<QXExportItem> make(RDFResource& root, const std::function<qv::Ref<QXExportItem>(RDFResource&)>& makeItem,
    const std::function<bool(const RDFResource&)>& takes, const std::function<void(QXExportItem&)>& finished = {});

} // namespace QXExportItemTree

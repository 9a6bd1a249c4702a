#pragma once

// Moving a folder to another place, also onto another file system, where a rename cannot reach: the tree
// (folders and regular files) is copied and the original removed only once the copy is whole. A copy that
// fails half-way is removed again and the original stays. The target must not exist.

#include "platform/foundation/Error.h"

#include <QString>

namespace qv {

Result<void> moveFolder(const QString& from, const QString& to);

}

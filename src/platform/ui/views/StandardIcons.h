#pragma once

// The toolkit style's standard icons, made once. A style makes each one afresh from its image files
// (several sizes, each decoded), which every new project window would otherwise pay again.

#include <QIcon>
#include <QStyle>

namespace qv {

// The application style's `icon`; the same (shared) icon each time, kept by the style until it is
// replaced.
QIcon standardIcon(QStyle::StandardPixmap icon);

} // namespace qv

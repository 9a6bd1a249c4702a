#include "platform/ui/views/StandardIcons.h"

#include <QApplication>
#include <QHash>
#include <QPointer>

namespace qv {

QIcon standardIcon(QStyle::StandardPixmap icon)
{
    static QPointer<QStyle> madeBy;
    static QHash<int, QIcon> made;
    QStyle* style = QApplication::style();
    if (!style)
        return {};
    // A style deleted and another made in its place clears the pointer, so no stale icon survives.
    if (madeBy != style) {
        made.clear();
        madeBy = style;
    }
    auto found = made.constFind(int(icon));
    if (found == made.constEnd())
        found = made.insert(int(icon), style->standardIcon(icon));
    return *found;
}

} // namespace qv

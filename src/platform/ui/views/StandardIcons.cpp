/*
 * Looks an icon up in a table hung on the current application style as a child object, and asks
 * the style to make it on the first request.
 */
#include "platform/ui/views/StandardIcons.h"

#include <QApplication>
#include <QHash>
#include <QObject>

namespace qv {

namespace {

// The icons a style has made, held by the style itself: they go when it is replaced.
class StandardIconCache final : public QObject {
public:
    static constexpr const char* Name = "qvStandardIconCache";

    explicit StandardIconCache(QStyle& style)
        : QObject(&style)
    {
        setObjectName(QLatin1String(Name));
    }

    QHash<int, QIcon> icons;
};

StandardIconCache& cacheOf(QStyle& style)
{
    // The cache class has no Q_OBJECT, so findChild cannot tell it by type; the object name
    // identifies it, and the cast relies on no other child of the style bearing that name.
    if (auto* cache = style.findChild<QObject*>(QLatin1String(StandardIconCache::Name), Qt::FindDirectChildrenOnly))
        return *static_cast<StandardIconCache*>(cache);
    return *new StandardIconCache(style);
}

} // namespace

QIcon standardIcon(QStyle::StandardPixmap icon)
{
    QStyle* style = QApplication::style();
    if (!style)
        return {};
    QHash<int, QIcon>& icons = cacheOf(*style).icons;
    auto found = icons.constFind(int(icon));
    if (found == icons.constEnd())
        found = icons.insert(int(icon), style->standardIcon(icon));
    return *found;
}

} // namespace qv

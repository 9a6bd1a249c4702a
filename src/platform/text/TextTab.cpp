/*
 * Gives tab stops value semantics: equality looks at type, location and options, and the hash
 * agrees with it.
 */
#include "platform/text/TextTab.h"

#include <QHash>

namespace qv {

TextTab::TextTab(Type type, double location, ValueDictionary options)
    : m_type(type), m_location(location), m_options(std::move(options))
{
}

bool TextTab::isEqual(const Object& other) const
{
    if (this == &other)
        return true;
    auto* tab = dynamic_cast<const TextTab*>(&other);
    return tab && tab->m_type == m_type && tab->m_location == m_location && tab->m_options == m_options;
}

// The options are left out: tabs that differ only there share a hash, and `isEqual` tells them
// apart.
size_t TextTab::hash() const { return qHashMulti(0, qint64(m_type), m_location); }

QString TextTab::description() const
{
    // Indexed by the type's value; the mask keeps the index within the four names.
    static const char* names[] = { "left", "right", "center", "decimal" };
    return QStringLiteral("%1 tab at %2").arg(QLatin1String(names[m_type & 3])).arg(m_location);
}

bool tabStopsEqual(const TextTabList& a, const TextTabList& b) { return sameObjects(a, b); }

} // namespace qv

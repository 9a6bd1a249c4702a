/*
 * Keeps factories by class name in a hash behind one mutex, so registering, looking up and
 * creating may happen on different threads.
 */
#include "platform/foundation/ClassRegistry.h"

#include "platform/foundation/Exception.h"

namespace qv {

ClassRegistry& ClassRegistry::shared()
{
    // Built on first use, so static registrations in other source files find it ready whatever
    // order they are initialized in.
    static ClassRegistry registry;
    return registry;
}

void ClassRegistry::registerClass(const QString& name, Factory factory)
{
    QV_ASSERT_PARAMETER(!name.isEmpty() && !name.startsWith(QLatin1Char('$')));
    QV_ASSERT_PARAMETER(factory);
    std::lock_guard lock(m_mutex);
    m_factories.insert(name, std::move(factory));
}

bool ClassRegistry::isRegistered(const QString& name) const
{
    std::lock_guard lock(m_mutex);
    return m_factories.contains(name);
}

RefPtr<Object> ClassRegistry::create(const QString& name) const
{
    Factory factory;
    {
        std::lock_guard lock(m_mutex);
        auto found = m_factories.constFind(name);
        if (found == m_factories.cend())
            return nullptr;
        // Copied out so that the factory runs unlocked: the mutex is not recursive, and a factory
        // that used this registry would deadlock.
        factory = *found;
    }
    return factory();
}

QStringList ClassRegistry::classNames() const
{
    std::lock_guard lock(m_mutex);
    QStringList names = m_factories.keys();
    names.sort();
    return names;
}

} // namespace qv

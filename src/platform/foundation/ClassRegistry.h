#pragma once

// Classes by name: the registry makes a new, bare object of a registered class from its name, which is
// how archives and pasteboard data come back to life. Decoding creates only classes found here, and a
// decoder may narrow that further to a closed list of its own.
//
// Register every archivable class once, in its own source file:
//     static const qv::ClassRegistration<QVStyle> QVStyleRegistration(QStringLiteral("QVStyle"));
// The name must be what the class's `className()` answers. Registering a name again replaces its
// factory. Names beginning with "$" are reserved for the archive format.

#include "platform/foundation/Object.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <mutex>

namespace qv {

class ClassRegistry {
public:
    using Factory = std::function<RefPtr<Object>()>;

    // The registry the program's classes register in; tests may make their own.
    static ClassRegistry& shared();

    void registerClass(const QString& name, Factory factory);
    template<typename T>
    void registerClass(const QString& name)
    {
        registerClass(name, [] { return RefPtr<Object>(make<T>()); });
    }

    bool isRegistered(const QString& name) const;
    // A new object of the class, or null when the name is not registered.
    RefPtr<Object> create(const QString& name) const;
    QStringList classNames() const;

private:
    mutable std::mutex m_mutex;
    QHash<QString, Factory> m_factories;
};

template<typename T>
struct ClassRegistration {
    explicit ClassRegistration(const QString& name) { ClassRegistry::shared().registerClass<T>(name); }
};

} // namespace qv

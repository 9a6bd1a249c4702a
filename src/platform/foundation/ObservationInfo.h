#pragma once

// Internal to key-value observing: what an observed object keeps about its observers.
//
// A registration (one `addObserver`/`observe` call) owns one link per key of its path; link i observes
// key i on the object the path reached so far. The observed objects' infos hold the links by key, so a
// change notice finds its links with one lookup. When key i changes, the links after it are rebuilt on
// the new objects. Dependent keys are internal registrations, made while some link observes the key.

#include "platform/foundation/KeyValueObserving.h"

#include <QHash>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace qv::detail {

struct KeyValueRegistration;

struct KeyLink {
    std::weak_ptr<KeyValueRegistration> registration;
    qsizetype index { 0 };
    WeakPtr<Object> object;
    QString key;
    bool active { true };
    // Old values captured by will-change notices, awaiting their did-change (changes may nest).
    std::vector<std::optional<Value>> pendingOld;
};

using KeyValueHandler = std::function<void(Object&, const KeyValueChange&)>;

struct KeyValueRegistration {
    WeakPtr<Object> root;
    QString keyPath;
    QStringList keys;
    KeyValueObservingOptions options { 0 };
    const void* context { nullptr };
    bool hasObserverObject { false };
    WeakPtr<Object> observer;
    std::shared_ptr<KeyValueHandler> handler;
    std::vector<std::shared_ptr<KeyLink>> links;
    bool active { true };
};

class ObservationInfo {
public:
    explicit ObservationInfo(Object& owner)
        : m_owner(owner) { }
    ~ObservationInfo();

    static ObservationInfo* of(const Object& object) { return object.m_observationInfo; }

    static std::shared_ptr<KeyValueRegistration> registerKeyPath(Object& root, const QString& keyPath,
        KeyValueObservingOptions options, const void* context, Object* observer, KeyValueHandler handler);
    static void cancel(KeyValueRegistration& registration);
    // Rebuilds the links from `from` on, starting at `object` (none when null).
    static void reattach(const std::shared_ptr<KeyValueRegistration>& registration, qsizetype from, Object* object);
    void removeObserver(Object& observer, const QString& keyPath, const void* const* context);

    void willChange(const QString& key, KeyValueChangeKind kind, const std::optional<IndexSet>& indexes);
    void didChange(const QString& key);

    bool hasLinks() const;

private:
    struct Dependency {
        int users { 0 };
        std::vector<std::shared_ptr<KeyValueRegistration>> sources;
    };
    struct Pending {
        QString key;
        KeyValueChangeKind kind;
        std::optional<IndexSet> indexes;
        std::vector<std::shared_ptr<KeyLink>> links;
    };

    static void attach(const std::shared_ptr<KeyValueRegistration>& registration, qsizetype from, Object* object);
    static void detach(KeyValueRegistration& registration, qsizetype from);
    void retainDependency(const QString& key);
    void releaseDependency(const QString& key);

    Object& m_owner;
    QHash<QString, std::vector<std::shared_ptr<KeyLink>>> m_links;
    std::vector<std::shared_ptr<KeyValueRegistration>> m_registrations;
    // Node-based: registering a dependency's sources may add dependencies while one is referenced.
    std::map<QString, Dependency> m_dependencies;
    std::vector<Pending> m_pending;
};

} // namespace qv::detail

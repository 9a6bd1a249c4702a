/*
 * Registers observers on key paths and turns the change brackets of objects into notices. A
 * caller's registration is owned by the root's ObservationInfo and has a KeyLink for each object
 * reached along the path, filed under its key in that object's own ObservationInfo. willChange
 * takes a snapshot of a key's links and stores old values; the matching didChange works from that
 * snapshot, moves the links after a changed key to the new objects and delivers the notice.
 * Dependent keys run on internal registrations that bracket the dependent key. Cancelling clears
 * the active flag, which is tested before a notice goes out.
 */
#include "platform/foundation/KeyValueObserving.h"

#include "platform/foundation/Exception.h"
#include "platform/foundation/KeyValueCoding.h"
#include "platform/foundation/ObservationInfo.h"

#include <algorithm>

namespace qv {

namespace detail {

namespace {

bool isLastKey(const KeyValueRegistration& registration, const KeyLink& link)
{
    return link.index == registration.keys.size() - 1;
}

// The value the registration reports for a change seen by `link` on `object`: the affected elements
// for a to-many change of the last key, else the value of the rest of the path.
Value reportedValue(const KeyValueRegistration& registration, const KeyLink& link, Object& object,
    const std::optional<IndexSet>& indexes)
{
    if (indexes) {
        const Value whole = object.valueForKey(link.key);
        const ValueArray& all = whole.toArray();
        ValueArray picked;
        // Indexes past the end are skipped: for [p, q] and the indexes 1 and 5 the result is [q].
        indexes->forEachIndex([&](qint64 i) {
            if (i < all.size())
                picked.append(all.at(i));
        });
        return picked;
    }
    if (isLastKey(registration, link))
        return object.valueForKey(link.key);
    // For the path "a.b.c" and a change of b, link.index is 1, so the object holding b is asked
    // for "b.c".
    return object.valueForKeyPath(registration.keys.mid(link.index).join(QLatin1Char('.')));
}

void deliver(KeyValueRegistration& registration, const KeyValueChange& change)
{
    // Tested at each delivery, because an earlier observer of the same change may have cancelled
    // this registration or let the root die.
    Object* root = registration.root.get();
    if (!root || !registration.active)
        return;
    // The flag tells a registration whose observer has died from a closure registration, since the
    // weak pointer is null in both. A dead observer's registration is cancelled here, at the first
    // notice after its death.
    if (registration.hasObserverObject) {
        Object* observer = registration.observer.get();
        if (!observer) {
            ObservationInfo::cancel(registration);
            return;
        }
        observer->observeValueForKeyPath(registration.keyPath, root, change, registration.context);
    } else {
        // Held for the call: the handler may destroy its own registration.
        std::shared_ptr<KeyValueHandler> handler = registration.handler;
        (*handler)(*root, change);
    }
}

void linkWillChange(KeyLink& link, Object& object, KeyValueChangeKind kind, const std::optional<IndexSet>& indexes)
{
    // The lock keeps the registration alive to the end of the function, even when the prior notice
    // cancels it and its owner drops it.
    std::shared_ptr<KeyValueRegistration> registration = link.registration.lock();
    if (!registration || !registration->active)
        return;
    const bool last = isLastKey(*registration, link);
    KeyValueChange change;
    change.kind = last ? kind : KeyValueChangeKind::Setting;
    if (last)
        change.indexes = indexes;
    // The old value has to be read now, while the object still holds it. An insertion has none, as
    // nothing is at those indexes yet.
    if ((registration->options & KeyValueObservingOption::Old) && change.kind != KeyValueChangeKind::Insertion)
        change.oldValue = reportedValue(*registration, link, object, change.indexes);
    // Pushed even when no old value was asked for: linkDidChange pops one entry per notice and
    // takes an empty stack to mean that this link saw no willChange. A stack is needed because
    // pairs nest.
    link.pendingOld.push_back(change.oldValue);
    if (registration->options & KeyValueObservingOption::Prior) {
        change.isPrior = true;
        deliver(*registration, change);
    }
}

} // namespace

void linkDidChange(KeyLink& link, Object& object, KeyValueChangeKind kind, const std::optional<IndexSet>& indexes);

// Exactly one of `observer` and `handler` is expected: deliver picks the route by whether an
// observer was given. The result is shared with the root's list, which keeps the registration
// alive after the caller lets go.
std::shared_ptr<KeyValueRegistration> ObservationInfo::registerKeyPath(Object& root, const QString& keyPath,
    KeyValueObservingOptions options, const void* context, Object* observer, KeyValueHandler handler)
{
    QV_ASSERT_PARAMETER(!keyPath.isEmpty());
    auto registration = std::make_shared<KeyValueRegistration>();
    registration->root = WeakPtr<Object>(root);
    registration->keyPath = keyPath;
    registration->keys = keyPath.split(QLatin1Char('.'));
    registration->options = options;
    registration->context = context;
    registration->hasObserverObject = observer != nullptr;
    registration->observer = WeakPtr<Object>(observer);
    if (handler)
        registration->handler = std::make_shared<KeyValueHandler>(std::move(handler));

    // Listed before attaching, so that a failure halfway, such as a getter that raises, can be
    // undone by cancel, which removes both the links made so far and this entry.
    root.observationInfo().m_registrations.push_back(registration);
    try {
        attach(registration, 0, &root);
    } catch (...) {
        cancel(*registration);
        throw;
    }
    // Sent after attaching, so the path is already followed when the observer first runs.
    if (options & KeyValueObservingOption::Initial) {
        KeyValueChange change;
        if (options & KeyValueObservingOption::New)
            change.newValue = root.valueForKeyPath(keyPath);
        deliver(*registration, change);
    }
    return registration;
}

// Adds links for the keys from `from` on, in path order, so that links[i] belongs to keys[i];
// detach relies on this. The walk stops at a null object: for "a.b.c" with a null b there are
// links for a and b but none for c, until a change of b reattaches from 2.
void ObservationInfo::attach(const std::shared_ptr<KeyValueRegistration>& registration, qsizetype from, Object* first)
{
    // Held while walking: a getter may answer an object that nothing else keeps.
    RefPtr<Object> next;
    Object* object = first;
    for (qsizetype i = from; object && i < registration->keys.size(); ++i) {
        auto link = std::make_shared<KeyLink>();
        link->registration = registration;
        link->index = i;
        link->object = WeakPtr<Object>(object);
        link->key = registration->keys.at(i);
        if (!(registration->options & KeyValueObservingOption::UncheckedKeys))
            object->checkKnownKey(link->key);
        // Stored in the registration before the dependency work below, which may raise; detach can
        // then find the link and take it back.
        registration->links.push_back(link);
        ObservationInfo& info = object->observationInfo();
        info.m_links[link->key].push_back(link);
        info.retainDependency(link->key);
        // The value of the last key is not read, as nothing after it needs a link.
        if (i + 1 < registration->keys.size()) {
            next = object->valueForKey(link->key).toObject();
            object = next.get();
        }
    }
}

// Drops links from the end until `from` remain, so those of the earlier keys stay in place.
void ObservationInfo::detach(KeyValueRegistration& registration, qsizetype from)
{
    while (qsizetype(registration.links.size()) > from) {
        std::shared_ptr<KeyLink> link = std::move(registration.links.back());
        registration.links.pop_back();
        // A willChange or didChange in progress may hold this link in its snapshot; the flag makes
        // it pass the link over.
        link->active = false;
        Object* object = link->object.get();
        ObservationInfo* info = object ? of(*object) : nullptr;
        if (!info)
            continue;
        auto entry = info->m_links.find(link->key);
        if (entry != info->m_links.end()) {
            std::erase(entry.value(), link);
            // An empty list is removed as well, because hasLinks judges by whether the table has
            // entries.
            if (entry.value().empty())
                info->m_links.erase(entry);
        }
        info->releaseDependency(link->key);
    }
}

void ObservationInfo::reattach(const std::shared_ptr<KeyValueRegistration>& registration, qsizetype from, Object* object)
{
    detach(*registration, from);
    attach(registration, from, object);
}

// Runs once per registration; a repeated call returns at the flag. The erase below may release the
// last owner, so callers hold a shared pointer across the call.
void ObservationInfo::cancel(KeyValueRegistration& registration)
{
    if (!registration.active)
        return;
    registration.active = false;
    detach(registration, 0);
    if (Object* root = registration.root.get()) {
        if (ObservationInfo* info = of(*root)) {
            std::erase_if(info->m_registrations, [&](const auto& r) { return r.get() == &registration; });
        }
    }
}

// `context` points to the context wanted, so that "any context" (null) differs from "the null
// context" (a pointer to null).
void ObservationInfo::removeObserver(Object& observer, const QString& keyPath, const void* const* context)
{
    for (auto it = m_registrations.rbegin(); it != m_registrations.rend(); ++it) {
        KeyValueRegistration& r = **it;
        if (r.active && r.hasObserverObject && r.observer.get() == &observer && r.keyPath == keyPath
            && (!context || r.context == *context)) {
            // Keeps `r` alive while cancel erases it from the list being walked. The iterator is
            // invalid afterwards, hence the return.
            std::shared_ptr<KeyValueRegistration> keep = *it;
            cancel(r);
            return;
        }
    }
    raise(QString::fromLatin1(ExceptionName::Range),
        QStringLiteral("Cannot remove an observer %1 for the key path \"%2\" from %3 because it is not registered as an observer.")
            .arg(observer.description(), keyPath, m_owner.description()));
}

// Counts the links on `key`; the first one starts observing the key paths it depends on. Two
// observers of one key give users = 2 but a single set of sources, so the key is bracketed once
// per change of a source.
void ObservationInfo::retainDependency(const QString& key)
{
    auto found = m_dependencies.find(key);
    if (found != m_dependencies.end()) {
        ++found->second.users;
        return;
    }
    const QStringList keyPaths = m_owner.keyPathsForValuesAffectingValueForKey(key);
    // Entered before the sources are attached, since attaching may come back here for other keys
    // of this object, or for this one, which then just adds a user. The map keeps `dependency`
    // valid while entries are added.
    Dependency& dependency = m_dependencies[key];
    dependency.users = 1;
    Object* owner = &m_owner;
    for (const QString& keyPath : keyPaths) {
        auto source = std::make_shared<KeyValueRegistration>();
        source->root = WeakPtr<Object>(owner);
        source->keyPath = keyPath;
        source->keys = keyPath.split(QLatin1Char('.'));
        // Prior makes the handler run both before and after a source changes, which gives the
        // willChange and didChange of the dependent key.
        source->options = KeyValueObservingOption::Prior;
        source->handler = std::make_shared<KeyValueHandler>([owner, key](Object&, const KeyValueChange& change) {
            if (change.isPrior)
                owner->willChangeValueForKey(key);
            else
                owner->didChangeValueForKey(key);
        });
        dependency.sources.push_back(source);
        attach(source, 0, owner);
    }
}

void ObservationInfo::releaseDependency(const QString& key)
{
    auto found = m_dependencies.find(key);
    if (found == m_dependencies.end() || --found->second.users > 0)
        return;
    // Moved out and erased first: cancelling a source detaches its links, which can call this
    // method again and change the map.
    std::vector<std::shared_ptr<KeyValueRegistration>> sources = std::move(found->second.sources);
    m_dependencies.erase(found);
    for (const auto& source : sources)
        cancel(*source);
}

void ObservationInfo::willChange(const QString& key, KeyValueChangeKind kind, const std::optional<IndexSet>& indexes)
{
    auto entry = m_links.constFind(key);
    std::vector<std::shared_ptr<KeyLink>> links;
    if (entry != m_links.constEnd())
        links = entry.value();
    // Recorded even when `links` is empty, so that the coming didChange finds its own entry and
    // not that of an outer pair.
    m_pending.push_back({ key, kind, indexes, links });
    Object& owner = m_owner;
    // Nothing of `this` is touched from here on: an observer may let the owner die.
    for (const auto& link : links) {
        if (link->active)
            linkWillChange(*link, owner, kind, indexes);
    }
}

void ObservationInfo::didChange(const QString& key)
{
    // Searched from the newest, so nested pairs of one key close innermost first, and pairs of
    // different keys may overlap. A didChange with no match is ignored.
    auto match = std::find_if(m_pending.rbegin(), m_pending.rend(), [&](const Pending& p) { return p.key == key; });
    if (match == m_pending.rend())
        return;
    Pending pending = std::move(*match);
    // Turns the reverse iterator into a forward one to the same element: with pending x, y, x, a
    // didChange of x erases the third. This happens before observers run, as they may start
    // changes of their own.
    m_pending.erase(std::next(match).base());
    Object& owner = m_owner;
    for (const auto& link : pending.links) {
        if (link->active)
            linkDidChange(*link, owner, pending.kind, pending.indexes);
    }
}

void linkDidChange(KeyLink& link, Object& object, KeyValueChangeKind kind, const std::optional<IndexSet>& indexes)
{
    std::shared_ptr<KeyValueRegistration> registration = link.registration.lock();
    if (!registration || !registration->active || link.pendingOld.empty())
        return;
    const bool last = isLastKey(*registration, link);
    KeyValueChange change;
    change.kind = last ? kind : KeyValueChangeKind::Setting;
    if (last)
        change.indexes = indexes;
    change.oldValue = std::move(link.pendingOld.back());
    link.pendingOld.pop_back();
    if (!last) {
        // The objects after this key may have changed: observe the new ones.
        ObservationInfo::reattach(registration, link.index + 1, object.valueForKey(link.key).toObject().get());
    }
    if ((registration->options & KeyValueObservingOption::New) && change.kind != KeyValueChangeKind::Removal)
        change.newValue = reportedValue(*registration, link, object, change.indexes);
    deliver(*registration, change);
}

bool ObservationInfo::hasLinks() const
{
    return !m_links.isEmpty();
}

ObservationInfo::~ObservationInfo()
{
    // The owner is dying: end what it is the root of. Its own links go with this object.
    m_links.clear();
    // Moved to locals because cancel erases from m_registrations, which must not be the vector
    // walked here. The same goes for the dependencies.
    std::vector<std::shared_ptr<KeyValueRegistration>> registrations = std::move(m_registrations);
    std::map<QString, Dependency> dependencies = std::move(m_dependencies);
    for (const auto& registration : registrations)
        cancel(*registration);
    for (auto& [key, dependency] : dependencies) {
        for (const auto& source : dependency.sources)
            cancel(*source);
    }
}

} // namespace detail

using detail::ObservationInfo;

detail::ObservationInfo& Object::observationInfo()
{
    if (!m_observationInfo)
        m_observationInfo = new ObservationInfo(*this);
    return *m_observationInfo;
}

bool Object::isObserved() const
{
    // The info can remain after its last link has gone, so its presence alone does not mean there
    // is an observer.
    return m_observationInfo && m_observationInfo->hasLinks();
}

void Object::noteWillChange(const QString& key, const KeyValueChangeKind* kind, const IndexSet* indexes)
{
    // Needs an existing m_observationInfo. A null `kind` stands for a plain Setting.
    m_observationInfo->willChange(key, kind ? *kind : KeyValueChangeKind::Setting,
        indexes ? std::optional<IndexSet>(*indexes) : std::nullopt);
}

void Object::noteDidChange(const QString& key)
{
    m_observationInfo->didChange(key);
}

QStringList Object::keyPathsForValuesAffectingValueForKey(const QString& key) const
{
    const KeyAccessor* accessor = keyTable().find(key);
    return accessor ? accessor->affectingKeyPaths : QStringList();
}

void Object::observeValueForKeyPath(const QString& keyPath, Object* object, const KeyValueChange&, const void*)
{
    raise(QString::fromLatin1(ExceptionName::InternalInconsistency),
        QStringLiteral("%1: a change notice for the key path \"%2\" of %3 was received but not handled.")
            .arg(description(), keyPath, object ? object->description() : QStringLiteral("(null)")));
}

void Object::addObserver(Object& observer, const QString& keyPath, KeyValueObservingOptions options, const void* context)
{
    ObservationInfo::registerKeyPath(*this, keyPath, options, context, &observer, {});
}

void Object::removeObserver(Object& observer, const QString& keyPath)
{
    observationInfo().removeObserver(observer, keyPath, nullptr);
}

void Object::removeObserver(Object& observer, const QString& keyPath, const void* context)
{
    observationInfo().removeObserver(observer, keyPath, &context);
}

KeyValueObservation Object::observe(const QString& keyPath, KeyValueObservingOptions options,
    std::function<void(Object&, const KeyValueChange&)> handler)
{
    QV_ASSERT_PARAMETER(handler);
    return KeyValueObservation(ObservationInfo::registerKeyPath(*this, keyPath, options, nullptr, nullptr, std::move(handler)));
}

KeyValueObservation::KeyValueObservation(std::weak_ptr<detail::KeyValueRegistration> registration)
    : m_registration(std::move(registration))
{
}

// Ends the registration held so far before taking over the other. Without the self test, a
// self-move would cancel its own registration.
KeyValueObservation& KeyValueObservation::operator=(KeyValueObservation&& other) noexcept
{
    if (this != &other) {
        invalidate();
        m_registration = std::move(other.m_registration);
    }
    return *this;
}

KeyValueObservation::~KeyValueObservation()
{
    invalidate();
}

void KeyValueObservation::invalidate()
{
    // Locking fails once the root has dropped the registration, so a handle may outlive the
    // observed object.
    if (auto registration = m_registration.lock())
        ObservationInfo::cancel(*registration);
    m_registration.reset();
}

bool KeyValueObservation::isValid() const
{
    auto registration = m_registration.lock();
    // A cancelled registration can still be locked while a notice holds it, so the flag is tested
    // too.
    return registration && registration->active;
}

} // namespace qv

#pragma once

// Key-value observing: observers hear about changes of a key path of an object.
//
// Registering. `object.addObserver(observer, "a.b.c", options, context)` makes `observer` hear changes of
// the value at that path through its `observeValueForKeyPath(keyPath, object, change, context)`; the
// context is compared by identity, so a class tells its own registrations from its base class's
// (answer other contexts by calling the base class; `Object`'s own answer raises
// "NSInternalInconsistencyException"). `removeObserver` removes the latest matching registration and
// raises "NSRangeException" when there is none. The observer is held weakly: one that dies simply stops
// hearing. `object.observe(path, options, handler)` registers a closure instead and answers a handle that
// removes it when destroyed.
//
// Options: New and Old put the values into the change; Initial sends one notice at once (Setting, with
// the new value when asked); Prior sends a notice before the change as well (`isPrior`, old value when
// asked) and the usual one after it.
//
// Changes. A setter of an observable key brackets its change with `willChangeValueForKey` and
// `didChangeValueForKey` (or `changeValueForKey(key, lambda)`); a to-many key brackets inserts,
// removals and replacements with `willChange(kind, indexes, key)` / `didChange(...)`, and the change
// carries those indexes with the objects inserted (new) or removed (old) at them. Pairs may nest.
// Without observers the notices cost a null check.
//
// Key paths follow related objects: observing "a.b.c" hears a change of c, and also of b or a, after
// which it follows the new objects. A change of a key before the last is reported as a Setting of the
// whole path's value.
//
// Dependent keys: `keyPathsForValuesAffectingValueForKey(key)` (from the key table's `affectedBy`, or an
// override) lists key paths whose changes are changes of `key`; an observer of `key` hears one notice
// per change of each of them.
//
// Observers may add and remove registrations, their own included, while being notified.

#include "platform/foundation/IndexSet.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"

#include <memory>
#include <optional>

namespace qv {

enum class KeyValueChangeKind : int { Setting = 1,
    Insertion = 2,
    Removal = 3,
    Replacement = 4 };

namespace KeyValueObservingOption {
// UncheckedKeys: the key path comes from outside (a template in a document names it), so its keys are
// not held against the key tables in builds with debug assertions; an unknown key simply never changes.
enum : unsigned { New = 0x01,
    Old = 0x02,
    Initial = 0x04,
    Prior = 0x08,
    UncheckedKeys = 0x10 };
}

struct KeyValueChange {
    KeyValueChangeKind kind { KeyValueChangeKind::Setting };
    // Present when the option was asked and the kind has one (no new value for a removal or a prior
    // notice, no old one for an insertion). For to-many kinds they are arrays of the affected objects.
    std::optional<Value> newValue;
    std::optional<Value> oldValue;
    // Present for insertion, removal and replacement.
    std::optional<IndexSet> indexes;
    bool isPrior { false };
};

namespace detail {
struct KeyValueRegistration;
}

// A closure registration; destroying or invalidating the handle removes it.
class KeyValueObservation {
public:
    KeyValueObservation() = default;
    explicit KeyValueObservation(std::weak_ptr<detail::KeyValueRegistration> registration);
    KeyValueObservation(KeyValueObservation&& other) noexcept = default;
    KeyValueObservation& operator=(KeyValueObservation&& other) noexcept;
    KeyValueObservation(const KeyValueObservation&) = delete;
    KeyValueObservation& operator=(const KeyValueObservation&) = delete;
    ~KeyValueObservation();

    void invalidate();
    bool isValid() const;

private:
    std::weak_ptr<detail::KeyValueRegistration> m_registration;
};

} // namespace qv

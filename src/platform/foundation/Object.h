#pragma once

// The object model shared by every class of the program.
//
// Objects are reference counted intrusively: `Ref<T>` is a non-null owning pointer, `RefPtr<T>` a nullable
// one, `WeakPtr<T>` a pointer that turns null when its object is destroyed. A new object starts with a
// count of one, the reference its creator holds, which `make<T>(...)` (or `adoptRef`) hands over as the
// first `Ref` without counting again; so a constructor may take and drop references to itself without the
// object dying before it is finished. Moving a `Ref`/`RefPtr` passes the reference on with no count change;
// a raw pointer becomes a `RefPtr` only when asked to explicitly.
//
// Equality is virtual: `isEqual` is identity unless a class overrides it (value classes such as fonts,
// colours and paragraph styles do), and `hash` must agree with it. `className` names the class for the
// class registry and archives.
//
// Every object answers key-value coding and observing: `valueForKey`/`setValueForKey` through its class's
// key table or its own overrides, key paths, change notices to observers. The contract lives in
// KeyValueCoding.h and KeyValueObserving.h; include those to use it. An object nobody observes pays one
// null pointer for it.

#include "platform/foundation/Assertions.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <cstddef>
#include <functional>
#include <utility>

namespace qv {

class Object;
class Value;
class Error;
class IndexSet;
class KeyTable;
class KeyValueObservation;
struct KeyValueChange;
enum class KeyValueChangeKind : int;
using KeyValueObservingOptions = unsigned;
namespace detail {
class ObservationInfo;
}

// The control block a WeakPtr shares with its object; `object` is cleared when the object dies.
class WeakLink {
public:
    explicit WeakLink(Object* object)
        : object(object) { }
    void ref() const { m_count.fetch_add(1, std::memory_order_relaxed); }
    void deref() const
    {
        if (m_count.fetch_sub(1, std::memory_order_acq_rel) == 1)
            delete this;
    }
    Object* object;

private:
    mutable std::atomic<int> m_count { 0 };
};

class Object {
public:
    Object() = default;
    Object(const Object&)
        : Object() { }
    Object& operator=(const Object&) { return *this; }
    virtual ~Object();

    void ref() const { m_refCount.fetch_add(1, std::memory_order_relaxed); }
    void deref() const
    {
        if (m_refCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
            delete this;
    }
    int refCount() const { return m_refCount.load(std::memory_order_relaxed); }

    virtual bool isEqual(const Object& other) const { return this == &other; }
    virtual size_t hash() const { return std::hash<const void*>()(this); }
    virtual QString className() const { return QStringLiteral("Object"); }
    // A short text for logs and test failures.
    virtual QString description() const;

    WeakLink* weakLink() const;

    // Key-value coding (KeyValueCoding.h).
    virtual const KeyTable& keyTable() const;
    virtual Value valueForKey(const QString& key) const;
    virtual void setValueForKey(const Value& value, const QString& key);
    virtual Value valueForUndefinedKey(const QString& key) const;
    virtual void setValueForUndefinedKey(const Value& value, const QString& key);
    virtual void setNilValueForKey(const QString& key);
    [[nodiscard]] virtual bool validateValueForKey(Value& value, const QString& key, Error* error = nullptr) const;
    Value valueForKeyPath(const QString& keyPath) const;
    void setValueForKeyPath(const Value& value, const QString& keyPath);
    [[nodiscard]] bool validateValueForKeyPath(Value& value, const QString& keyPath, Error* error = nullptr) const;

    // Key-value observing (KeyValueObserving.h).
    virtual QStringList keyPathsForValuesAffectingValueForKey(const QString& key) const;
    virtual void observeValueForKeyPath(const QString& keyPath, Object* object, const KeyValueChange& change, const void* context);
    void addObserver(Object& observer, const QString& keyPath, KeyValueObservingOptions options = 0, const void* context = nullptr);
    void removeObserver(Object& observer, const QString& keyPath);
    void removeObserver(Object& observer, const QString& keyPath, const void* context);
    [[nodiscard]] KeyValueObservation observe(const QString& keyPath, KeyValueObservingOptions options,
        std::function<void(Object& object, const KeyValueChange& change)> handler);

    void willChangeValueForKey(const QString& key)
    {
        checkKnownKey(key);
        if (m_observationInfo)
            noteWillChange(key, nullptr, nullptr);
    }
    void didChangeValueForKey(const QString& key)
    {
        if (m_observationInfo)
            noteDidChange(key);
    }
    void willChange(KeyValueChangeKind kind, const IndexSet& indexes, const QString& key)
    {
        checkKnownKey(key);
        if (m_observationInfo)
            noteWillChange(key, &kind, &indexes);
    }
    void didChange(KeyValueChangeKind, const IndexSet&, const QString& key) { didChangeValueForKey(key); }

    // Runs `change` between the will and did notices of `key`: the usual body of an observable setter.
    template<typename F>
    void changeValueForKey(const QString& key, F&& change)
    {
        willChangeValueForKey(key);
        std::forward<F>(change)();
        didChangeValueForKey(key);
    }

    bool isObserved() const;

    // With debug assertions: aborts unless the class's key table lists `key` (or is open-ended).
    void checkKnownKey(const QString& key) const
    {
        if constexpr (debugAssertionsEnabled)
            assertKnownKey(key);
    }

private:
    void assertKnownKey(const QString& key) const;
    friend class detail::ObservationInfo;
    void noteWillChange(const QString& key, const KeyValueChangeKind* kind, const IndexSet* indexes);
    void noteDidChange(const QString& key);
    detail::ObservationInfo& observationInfo();

    mutable std::atomic<int> m_refCount { 1 }; // the creator's reference, adopted by make/adoptRef
    mutable WeakLink* m_weakLink { nullptr };
    detail::ObservationInfo* m_observationInfo { nullptr };
};

template<typename T>
class RefPtr;

// Marks the constructors that take over the creator's reference instead of counting a new one.
struct AdoptTag {
    explicit AdoptTag() = default;
};
inline constexpr AdoptTag Adopt {};

// Raised (in every build) when a null RefPtr is asked for a Ref.
[[noreturn]] void failNullReference();

// A non-null owning pointer. A moved-from Ref holds nothing and may only be destroyed or assigned to.
template<typename T>
class Ref {
public:
    Ref(T& object)
        : m_ptr(&object) { m_ptr->ref(); }
    Ref(AdoptTag, T& object)
        : m_ptr(&object) { }
    template<typename U>
    Ref(const Ref<U>& other)
        : m_ptr(other.ptr())
    {
        m_ptr->ref();
    }
    template<typename U>
    Ref(Ref<U>&& other) noexcept
        : m_ptr(other.leakRef())
    {
    }
    Ref(const Ref& other)
        : m_ptr(other.m_ptr) { m_ptr->ref(); }
    Ref(Ref&& other) noexcept
        : m_ptr(other.leakRef()) { }
    ~Ref()
    {
        if (m_ptr)
            m_ptr->deref();
    }
    Ref& operator=(const Ref& other)
    {
        Ref copy(other);
        std::swap(m_ptr, copy.m_ptr);
        return *this;
    }
    Ref& operator=(Ref&& other) noexcept
    {
        Ref moved(std::move(other));
        std::swap(m_ptr, moved.m_ptr);
        return *this;
    }

    T* ptr() const
    {
        QV_DEBUG_ASSERT(m_ptr);
        return m_ptr;
    }
    T* operator->() const { return ptr(); }
    T& operator*() const { return *ptr(); }
    operator T&() const { return *ptr(); }

    bool operator==(const Ref& other) const { return m_ptr == other.m_ptr; }

    // Gives up ownership without counting down: the caller now holds the reference.
    [[nodiscard]] T* leakRef() { return std::exchange(m_ptr, nullptr); }

private:
    T* m_ptr;
};

// A nullable owning pointer.
template<typename T>
class RefPtr {
public:
    RefPtr() = default;
    RefPtr(std::nullptr_t) { }
    explicit RefPtr(T* object)
        : m_ptr(object) { retain(); }
    RefPtr(AdoptTag, T* object)
        : m_ptr(object) { }
    RefPtr(T& object)
        : m_ptr(&object) { retain(); }
    template<typename U>
    RefPtr(const Ref<U>& other)
        : m_ptr(other.ptr())
    {
        retain();
    }
    template<typename U>
    RefPtr(Ref<U>&& other) noexcept
        : m_ptr(other.leakRef())
    {
    }
    template<typename U>
    RefPtr(const RefPtr<U>& other)
        : m_ptr(other.get())
    {
        retain();
    }
    template<typename U>
    RefPtr(RefPtr<U>&& other) noexcept
        : m_ptr(other.leakRef())
    {
    }
    RefPtr(const RefPtr& other)
        : m_ptr(other.m_ptr) { retain(); }
    RefPtr(RefPtr&& other) noexcept
        : m_ptr(other.leakRef()) { }
    ~RefPtr() { release(); }

    RefPtr& operator=(RefPtr other) noexcept
    {
        std::swap(m_ptr, other.m_ptr);
        return *this;
    }

    T* get() const { return m_ptr; }
    T* operator->() const { return m_ptr; }
    T& operator*() const { return *m_ptr; }
    explicit operator bool() const { return m_ptr != nullptr; }
    bool operator!() const { return m_ptr == nullptr; }

    // The object as a Ref; a null pointer raises. The rvalue form hands over this pointer's reference.
    Ref<T> releaseNonNull() const&
    {
        if (!m_ptr)
            failNullReference();
        return Ref<T>(*m_ptr);
    }
    Ref<T> releaseNonNull() &&
    {
        if (!m_ptr)
            failNullReference();
        return Ref<T>(Adopt, *leakRef());
    }

    bool operator==(const RefPtr& other) const { return m_ptr == other.m_ptr; }
    bool operator==(std::nullptr_t) const { return m_ptr == nullptr; }
    bool operator==(const T* other) const { return m_ptr == other; }

    // Gives up ownership without counting down: the caller now holds the reference (if any).
    [[nodiscard]] T* leakRef() { return std::exchange(m_ptr, nullptr); }

private:
    void retain()
    {
        if (m_ptr)
            m_ptr->ref();
    }
    void release()
    {
        if (m_ptr)
            std::exchange(m_ptr, nullptr)->deref();
    }
    T* m_ptr { nullptr };
};

// Takes over the reference a new object starts with (see the top of this file).
template<typename T>
Ref<T> adoptRef(T& object)
{
    return Ref<T>(Adopt, object);
}

template<typename T>
RefPtr<T> adoptRef(T* object)
{
    return RefPtr<T>(Adopt, object);
}

// A pointer that does not keep its object alive and reads null once the object is gone.
// Use it from the thread that owns the object.
template<typename T>
class WeakPtr {
public:
    WeakPtr() = default;
    WeakPtr(std::nullptr_t) { }
    WeakPtr(const T* object)
    {
        if (object)
            m_link = RefPtr<WeakLink>(object->weakLink());
    }
    WeakPtr(const T& object)
        : WeakPtr(&object) { }
    template<typename U>
    WeakPtr(const RefPtr<U>& object)
        : WeakPtr(object.get())
    {
    }
    template<typename U>
    WeakPtr(const Ref<U>& object)
        : WeakPtr(object.ptr())
    {
    }

    T* get() const { return m_link && m_link->object ? static_cast<T*>(m_link->object) : nullptr; }
    RefPtr<T> strong() const { return RefPtr<T>(get()); }
    T* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }

private:
    RefPtr<WeakLink> m_link;
};

template<typename T, typename... Args>
Ref<T> make(Args&&... args)
{
    return adoptRef(*new T(std::forward<Args>(args)...));
}

// Null-safe equality of two objects by `isEqual`.
bool objectsEqual(const Object* a, const Object* b);

// Two lists of objects equal element by element (`isEqual`), in order.
template<typename T>
bool sameObjects(const QList<Ref<T>>& a, const QList<Ref<T>>& b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (!a[i]->isEqual(*b[i]))
            return false;
    }
    return true;
}

template<typename T, typename U>
T* dynamicCast(const RefPtr<U>& p)
{
    return dynamic_cast<T*>(p.get());
}

} // namespace qv

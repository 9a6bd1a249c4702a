#pragma once

// The object model shared by every class of the program.
//
// Objects are reference counted intrusively: `Ref<T>` is a non-null owning pointer, `RefPtr<T>` a nullable
// one, `WeakPtr<T>` a pointer that turns null when its object is destroyed. A new object starts with a
// count of zero; the first `Ref`/`RefPtr` that takes it owns it. Create objects with `make<T>(...)`.
//
// Equality is virtual: `isEqual` is identity unless a class overrides it (value classes such as fonts,
// colours and paragraph styles do), and `hash` must agree with it. `className` names the class for the
// class registry and archives.
//
// Every object answers key-value coding and observing: `valueForKey`/`setValueForKey` through its class's
// key table or its own overrides, key paths, change notices to observers. The contract lives in
// KeyValueCoding.h and KeyValueObserving.h; include those to use it. An object nobody observes pays one
// null pointer for it.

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
    explicit WeakLink(Object* object) : object(object) { }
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
    Object(const Object&) : Object() { }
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
    virtual bool validateValueForKey(Value& value, const QString& key, Error* error = nullptr) const;
    Value valueForKeyPath(const QString& keyPath) const;
    void setValueForKeyPath(const Value& value, const QString& keyPath);
    bool validateValueForKeyPath(Value& value, const QString& keyPath, Error* error = nullptr) const;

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

private:
    friend class detail::ObservationInfo;
    void noteWillChange(const QString& key, const KeyValueChangeKind* kind, const IndexSet* indexes);
    void noteDidChange(const QString& key);
    detail::ObservationInfo& observationInfo();

    mutable std::atomic<int> m_refCount { 0 };
    mutable WeakLink* m_weakLink { nullptr };
    detail::ObservationInfo* m_observationInfo { nullptr };
};

template<typename T>
class RefPtr;

// A non-null owning pointer.
template<typename T>
class Ref {
public:
    Ref(T& object) : m_ptr(&object) { m_ptr->ref(); }
    template<typename U>
    Ref(const Ref<U>& other) : m_ptr(other.ptr()) { m_ptr->ref(); }
    Ref(const Ref& other) : m_ptr(other.m_ptr) { m_ptr->ref(); }
    Ref(Ref&& other) noexcept : m_ptr(other.m_ptr) { m_ptr->ref(); }
    ~Ref() { m_ptr->deref(); }
    Ref& operator=(const Ref& other)
    {
        Ref copy(other);
        std::swap(m_ptr, copy.m_ptr);
        return *this;
    }

    T* ptr() const { return m_ptr; }
    T* operator->() const { return m_ptr; }
    T& operator*() const { return *m_ptr; }
    operator T&() const { return *m_ptr; }

    bool operator==(const Ref& other) const { return m_ptr == other.m_ptr; }

private:
    T* m_ptr;
};

// A nullable owning pointer.
template<typename T>
class RefPtr {
public:
    RefPtr() = default;
    RefPtr(std::nullptr_t) { }
    RefPtr(T* object) : m_ptr(object) { retain(); }
    RefPtr(T& object) : m_ptr(&object) { retain(); }
    template<typename U>
    RefPtr(const Ref<U>& other) : m_ptr(other.ptr()) { retain(); }
    template<typename U>
    RefPtr(const RefPtr<U>& other) : m_ptr(other.get()) { retain(); }
    RefPtr(const RefPtr& other) : m_ptr(other.m_ptr) { retain(); }
    RefPtr(RefPtr&& other) noexcept : m_ptr(std::exchange(other.m_ptr, nullptr)) { }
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
    Ref<T> releaseNonNull() const { return Ref<T>(*m_ptr); }

    bool operator==(const RefPtr& other) const { return m_ptr == other.m_ptr; }
    bool operator==(std::nullptr_t) const { return m_ptr == nullptr; }
    bool operator==(const T* other) const { return m_ptr == other; }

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
            m_link = object->weakLink();
    }
    WeakPtr(const T& object) : WeakPtr(&object) { }
    template<typename U>
    WeakPtr(const RefPtr<U>& object) : WeakPtr(object.get()) { }
    template<typename U>
    WeakPtr(const Ref<U>& object) : WeakPtr(object.ptr()) { }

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
    return Ref<T>(*new T(std::forward<Args>(args)...));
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
T* dynamicCast(const RefPtr<U>& p) { return dynamic_cast<T*>(p.get()); }

} // namespace qv

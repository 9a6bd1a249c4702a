#pragma once

// The intrusive reference count of every object of the style engine, and the pointer that counts.
//
// A new object starts with a count of 1, owned by whoever made it: `make<T>(...)` (or `adopt(new T)`) hands
// that reference to a SharedPtr without counting again, so nothing can free an object during its own set-up
// or leak it by counting it twice. A SharedPtr made from a plain pointer takes a reference of its own. A
// pointer converts only to a pointer of a base class; going down to a subclass is `static_pointer_cast`,
// written where the caller knows the kind. The counts are plain integers: the engine runs on the main thread
// only.

#include <cstdint>
#include <type_traits>
#include <utility>

namespace CSS {

class SharedObject {
public:
    SharedObject() = default;
    SharedObject(const SharedObject&)
        : m_refCount(1) { }
    SharedObject& operator=(const SharedObject&) { return *this; }
    virtual ~SharedObject();

    void Retain() const { ++m_refCount; }
    void Release() const
    {
        if (--m_refCount == 0)
            delete this;
    }
    int32_t RefCount() const { return m_refCount; }

private:
    mutable int32_t m_refCount { 1 };
};

template<typename T>
class SharedPtr {
public:
    SharedPtr() = default;
    SharedPtr(std::nullptr_t) { }
    // Takes a reference of its own to an object someone else holds.
    explicit SharedPtr(T* object)
        : m_object(object)
    {
        if (m_object)
            m_object->Retain();
    }
    // Takes over the reference a new object starts with.
    static SharedPtr adopt(T* object)
    {
        SharedPtr pointer;
        pointer.m_object = object;
        return pointer;
    }
    SharedPtr(const SharedPtr& other)
        : SharedPtr(other.m_object) { }
    SharedPtr(SharedPtr&& other) noexcept
        : m_object(std::exchange(other.m_object, nullptr)) { }
    template<typename U>
    requires std::is_convertible_v<U*, T*>
    SharedPtr(const SharedPtr<U>& other)
        : SharedPtr(static_cast<T*>(other.Get()))
    {
    }
    template<typename U>
    requires std::is_convertible_v<U*, T*>
    SharedPtr(SharedPtr<U>&& other)
    noexcept
        : m_object(other.Leak())
    {
    }
    ~SharedPtr()
    {
        if (m_object)
            m_object->Release();
    }

    SharedPtr& operator=(const SharedPtr& other)
    {
        if (other.m_object == m_object)
            return *this;
        if (other.m_object)
            other.m_object->Retain();
        T* old = std::exchange(m_object, other.m_object);
        if (old)
            old->Release();
        return *this;
    }
    SharedPtr& operator=(SharedPtr&& other) noexcept
    {
        if (this != &other) {
            T* old = std::exchange(m_object, std::exchange(other.m_object, nullptr));
            if (old)
                old->Release();
        }
        return *this;
    }

    T* Get() const { return m_object; }
    // Gives up the reference without releasing it (for a move into a pointer of a base class).
    T* Leak() { return std::exchange(m_object, nullptr); }
    T* operator->() const { return m_object; }
    T& operator*() const { return *m_object; }
    explicit operator bool() const { return m_object != nullptr; }
    bool operator==(const SharedPtr& other) const { return m_object == other.m_object; }

private:
    T* m_object { nullptr };
};

template<typename T>
SharedPtr<T> adopt(T* object)
{
    return SharedPtr<T>::adopt(object);
}

template<typename T, typename... Arguments>
SharedPtr<T> make(Arguments&&... arguments)
{
    return SharedPtr<T>::adopt(new T(std::forward<Arguments>(arguments)...));
}

// A pointer to the subclass the caller knows the object to be.
template<typename T, typename U>
SharedPtr<T> static_pointer_cast(const SharedPtr<U>& pointer)
{
    return SharedPtr<T>(static_cast<T*>(pointer.Get()));
}

} // namespace CSS

#pragma once

// The intrusive reference count of every object of the style engine, and the pointer that counts.
//
// A new object starts with a count of 0; the first SharedPtr that takes it owns it. Destroying an object
// that still has references is a programming error. The counts are plain integers: the engine runs on the
// main thread only.

#include <cstdint>
#include <utility>

namespace CSS {

class SharedObject {
public:
    SharedObject() = default;
    SharedObject(const SharedObject&)
        : m_refCount(0) { }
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
    mutable int32_t m_refCount { 0 };
};

template<typename T>
class SharedPtr {
public:
    SharedPtr() = default;
    SharedPtr(std::nullptr_t) { }
    SharedPtr(T* object)
        : m_object(object)
    {
        if (m_object)
            m_object->Retain();
    }
    SharedPtr(const SharedPtr& other)
        : SharedPtr(other.m_object) { }
    SharedPtr(SharedPtr&& other) noexcept
        : m_object(std::exchange(other.m_object, nullptr)) { }
    template<typename U>
    SharedPtr(const SharedPtr<U>& other)
        : SharedPtr(static_cast<T*>(other.Get()))
    {
    }
    ~SharedPtr()
    {
        if (m_object)
            m_object->Release();
    }

    SharedPtr& operator=(T* object)
    {
        if (object == m_object)
            return *this;
        T* old = std::exchange(m_object, nullptr);
        if (old)
            old->Release();
        m_object = object;
        if (m_object)
            m_object->Retain();
        return *this;
    }
    SharedPtr& operator=(const SharedPtr& other) { return *this = other.m_object; }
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
    T* operator->() const { return m_object; }
    T& operator*() const { return *m_object; }
    explicit operator bool() const { return m_object != nullptr; }
    bool operator==(const SharedPtr& other) const { return m_object == other.m_object; }

private:
    T* m_object { nullptr };
};

} // namespace CSS

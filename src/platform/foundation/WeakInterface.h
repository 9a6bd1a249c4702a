#pragma once

// An interface (a delegate, a host, a window context) implemented by an object that the holder must not keep
// alive: the interface reads null once the object behind it is gone.

#include "platform/foundation/Object.h"

namespace qv {

template<typename Interface>
class WeakInterface {
public:
    // `object` is the object that implements `interface`; a null object clears both.
    void set(Object* object, Interface* interface)
    {
        m_object = object;
        m_interface = object ? interface : nullptr;
    }
    Interface* get() const { return m_object ? m_interface : nullptr; }
    Object* object() const { return m_object.get(); }

private:
    WeakPtr<Object> m_object;
    Interface* m_interface { nullptr };
};

} // namespace qv

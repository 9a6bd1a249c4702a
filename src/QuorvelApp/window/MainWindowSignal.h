#pragma once

// A typed signal between the parts of a project window: listeners connect a function with the signal's
// argument types and hear every emission, in the order they connected, until they disconnect or their
// owner (the lifetime object given when connecting) goes. Main thread only.

#include "platform/foundation/Object.h"

#include <functional>
#include <vector>

template<typename... Args>
class MainWindowSignal {
public:
    using Listener = std::function<void(Args...)>;

    // `owner` bounds the listener's life: once it is gone the listener is skipped and dropped.
    void connect(const qv::Object* owner, Listener listener)
    {
        m_listeners.push_back({ qv::WeakPtr<qv::Object>(owner), owner != nullptr, std::move(listener) });
    }
    void disconnect(const qv::Object* owner)
    {
        std::erase_if(m_listeners, [owner](const Entry& entry) { return entry.owner.get() == owner; });
    }
    void send(Args... args)
    {
        std::erase_if(m_listeners, [](const Entry& entry) { return entry.owned && !entry.owner.get(); });
        const std::vector<Entry> listeners = m_listeners; // a listener may connect or disconnect
        for (const Entry& entry : listeners) {
            if (!entry.owned || entry.owner.get())
                entry.listener(args...);
        }
    }

private:
    struct Entry {
        qv::WeakPtr<qv::Object> owner;
        bool owned { false };
        Listener listener;
    };
    std::vector<Entry> m_listeners;
};

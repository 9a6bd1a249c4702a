#pragma once

// A typed signal between parts that know each other: listeners connect a function with the signal's
// argument types and hear every emission, in the order they connected, until they disconnect or their
// owner (the lifetime object given when connecting) goes. A listener may connect or disconnect others
// while it is called: the emission goes to the listeners connected when it began, skipping those
// disconnected or gone meanwhile. Main thread only.
//
//     qv::Signal<QXViewController*> shown;
//     shown.connect(this, [this](QXViewController* controller) { follow(controller); });
//     shown.send(controller);

#include "platform/foundation/Object.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace qv {

template<typename... Args>
class Signal {
public:
    using Listener = std::function<void(Args...)>;

    Signal() = default;
    Signal(const Signal&) = delete;
    Signal& operator=(const Signal&) = delete;

    // `owner` bounds the listener's life: once it is gone the listener is skipped and dropped. A null
    // owner keeps the listener for as long as the signal lives.
    void connect(const Object* owner, Listener listener)
    {
        m_listeners.push_back(std::make_shared<Entry>(WeakPtr<Object>(owner), owner != nullptr, std::move(listener)));
    }
    // Every listener the owner connected.
    void disconnect(const Object* owner)
    {
        std::erase_if(m_listeners, [owner](const std::shared_ptr<Entry>& entry) {
            if (entry->owner.get() != owner)
                return false;
            entry->connected = false;
            return true;
        });
    }
    void send(Args... args)
    {
        std::erase_if(m_listeners, [](const std::shared_ptr<Entry>& entry) { return entry->isGone(); });
        const std::vector<std::shared_ptr<Entry>> listeners = m_listeners;
        for (const std::shared_ptr<Entry>& entry : listeners) {
            if (entry->connected && !entry->isGone())
                entry->listener(args...);
        }
    }
    qsizetype listenerCount() const
    {
        return qsizetype(std::ranges::count_if(m_listeners, [](const std::shared_ptr<Entry>& entry) { return !entry->isGone(); }));
    }

private:
    struct Entry {
        Entry(WeakPtr<Object> owner, bool owned, Listener listener)
            : owner(std::move(owner)), owned(owned), listener(std::move(listener)) { }
        bool isGone() const { return owned && !owner.get(); }

        WeakPtr<Object> owner;
        bool owned { false };
        bool connected { true };
        Listener listener;
    };
    std::vector<std::shared_ptr<Entry>> m_listeners;
};

} // namespace qv

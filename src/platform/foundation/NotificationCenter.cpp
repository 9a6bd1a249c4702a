#include "platform/foundation/NotificationCenter.h"

#include <QCoreApplication>
#include <QTimer>

#include <algorithm>

namespace qv {

NotificationCenter& NotificationCenter::defaultCenter()
{
    static NotificationCenter center;
    return center;
}

NotificationCenter::Token NotificationCenter::addObserver(const void* owner, const QString& name, const Object* sender, Handler handler)
{
    Token token = m_nextToken++;
    m_entries.push_back({ token, owner, name, sender, std::make_shared<Handler>(std::move(handler)) });
    return token;
}

void NotificationCenter::removeObserver(Token token)
{
    std::erase_if(m_entries, [&](Entry& entry) {
        if (entry.token != token)
            return false;
        entry.handler.reset();
        return true;
    });
}

void NotificationCenter::removeObserver(const void* owner)
{
    std::erase_if(m_entries, [&](Entry& entry) {
        if (entry.owner != owner)
            return false;
        entry.handler.reset();
        return true;
    });
}

void NotificationCenter::removeObserver(const void* owner, const QString& name, const Object* sender)
{
    std::erase_if(m_entries, [&](Entry& entry) {
        if (entry.owner != owner || (!name.isEmpty() && entry.name != name) || (sender && entry.sender != sender))
            return false;
        entry.handler.reset();
        return true;
    });
}

void NotificationCenter::post(const QString& name, const Object* sender, ValueDictionary userInfo)
{
    post(Notification { name, RefPtr<Object>(const_cast<Object*>(sender)), std::move(userInfo) });
}

void NotificationCenter::post(const Notification& notification)
{
    // Deliver to the observers registered now; weak handles let a removal during delivery take effect.
    std::vector<std::weak_ptr<Handler>> targets;
    for (const Entry& entry : m_entries) {
        if (!entry.name.isEmpty() && entry.name != notification.name)
            continue;
        if (entry.sender && entry.sender != notification.object.get())
            continue;
        targets.push_back(entry.handler);
    }
    for (auto& weak : targets) {
        if (auto handler = weak.lock())
            (*handler)(notification);
    }
}

NotificationQueue::NotificationQueue(NotificationCenter& center)
    : m_center(center)
    , m_alive(std::make_shared<bool>(true))
{
}

NotificationQueue::~NotificationQueue()
{
    *m_alive = false;
}

void NotificationQueue::enqueue(const Notification& notification)
{
    auto same = std::find_if(m_pending.begin(), m_pending.end(), [&](const Notification& pending) {
        return pending.name == notification.name && pending.object == notification.object;
    });
    if (same != m_pending.end())
        same->userInfo = notification.userInfo;
    else
        m_pending.push_back(notification);

    if (!m_scheduled && QCoreApplication::instance()) {
        m_scheduled = true;
        std::weak_ptr<bool> alive = m_alive;
        QTimer::singleShot(0, QCoreApplication::instance(), [this, alive] {
            if (auto flag = alive.lock(); flag && *flag)
                flush();
        });
    }
}

void NotificationQueue::flush()
{
    m_scheduled = false;
    std::vector<Notification> pending;
    pending.swap(m_pending);
    for (const Notification& notification : pending)
        m_center.post(notification);
}

} // namespace qv

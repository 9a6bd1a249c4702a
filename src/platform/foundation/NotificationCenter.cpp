/*
 * Delivers notifications to registered handlers, at once through the center or gathered through
 * the queue. A registration has one entry, found by its token, and is indexed by name and sender
 * for posting and by owner for removal; adding and removing must keep all three in step. The queue
 * merges equal pending notifications and posts them from the event loop, or earlier when flushed.
 */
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

namespace {

void eraseToken(std::vector<NotificationCenter::Token>& tokens, NotificationCenter::Token token)
{
    // The lists are in ascending order because tokens are handed out in rising order and appended,
    // so a binary search will do.
    const auto found = std::lower_bound(tokens.begin(), tokens.end(), token);
    if (found != tokens.end() && *found == token)
        tokens.erase(found);
}

// Every empty name, null or not, is the one that hears every name.
QString heardName(const QString& name)
{
    return name.isEmpty() ? QString() : name;
}

} // namespace

NotificationCenter::Token NotificationCenter::addObserver(const void* owner, const QString& name, const Object* sender, Handler handler)
{
    const Token token = m_nextToken++;
    Key key { heardName(name), sender };
    m_byKey[key].push_back(token);
    m_byOwner[owner].push_back(token);
    // The new token is the largest so far, which makes the end the right hint. The handler is
    // shared so that `post` can watch it through a weak handle.
    m_entries.emplace_hint(m_entries.end(), token, Entry { owner, std::move(key), std::make_shared<Handler>(std::move(handler)) });
    return token;
}

void NotificationCenter::remove(Entries::iterator entry)
{
    const Token token = entry->first;
    Entry& removed = entry->second;
    // Expires the weak handles of a delivery under way, so a handler not yet reached is skipped.
    // One that removes itself lives on until it returns, as `post` holds it during the call.
    removed.handler.reset();
    if (auto tokens = m_byKey.find(removed.key); tokens != m_byKey.end()) {
        eraseToken(*tokens, token);
        // Empty lists are dropped so that keys of past senders and owners do not pile up.
        if (tokens->empty())
            m_byKey.erase(tokens);
    }
    if (auto tokens = m_byOwner.find(removed.owner); tokens != m_byOwner.end()) {
        eraseToken(*tokens, token);
        if (tokens->empty())
            m_byOwner.erase(tokens);
    }
    // Comes last, because the key and owner used above live in this entry.
    m_entries.erase(entry);
}

template<typename Matches>
void NotificationCenter::removeOwned(const void* owner, Matches matches)
{
    const auto owned = m_byOwner.constFind(owner);
    if (owned == m_byOwner.cend())
        return;
    const std::vector<Token> tokens = *owned; // `remove` edits the list
    for (const Token token : tokens) {
        const auto entry = m_entries.find(token);
        if (entry != m_entries.end() && matches(entry->second))
            remove(entry);
    }
}

void NotificationCenter::removeObserver(Token token)
{
    if (const auto entry = m_entries.find(token); entry != m_entries.end())
        remove(entry);
}

void NotificationCenter::removeObserver(const void* owner)
{
    removeOwned(owner, [](const Entry&) { return true; });
}

void NotificationCenter::removeObserver(const void* owner, const QString& name, const Object* sender)
{
    // An empty name or null sender matches anything here, not just registrations made without one.
    removeOwned(owner, [&](const Entry& entry) {
        return (name.isEmpty() || entry.key.name == name) && (!sender || entry.key.sender == sender);
    });
}

void NotificationCenter::post(const QString& name, const Object* sender, ValueDictionary userInfo)
{
    post(Notification { name, RefPtr<Object>(const_cast<Object*>(sender)), std::move(userInfo) });
}

void NotificationCenter::post(const Notification& notification)
{
    // The registrations that hear it: its name or every name, from its sender or from any.
    const Object* sender = notification.object.get();
    // At most four: the name or any name, combined with the sender or any sender. Duplicates are
    // left out, so a null sender leaves two keys and no handler is called twice for one
    // registration.
    Key keys[4];
    int keyCount = 0;
    for (const QString& heard : { heardName(notification.name), QString() }) {
        for (const Object* from : { sender, static_cast<const Object*>(nullptr) }) {
            const Key key { heard, from };
            if (std::find(keys, keys + keyCount, key) == keys + keyCount)
                keys[keyCount++] = key;
        }
    }
    std::vector<Token> tokens;
    for (int i = 0; i < keyCount; ++i) {
        if (const auto found = m_byKey.constFind(keys[i]); found != m_byKey.cend()) {
            const auto middle = tokens.insert(tokens.end(), found->begin(), found->end());
            // Merging sorted lists restores the order of registration across keys: 1, 5 and 2, 3
            // become 1, 2, 3, 5.
            std::inplace_merge(tokens.begin(), middle, tokens.end());
        }
    }
    if (tokens.empty())
        return;

    // Deliver to the observers registered now, in the order they came; weak handles let a removal during
    // delivery take effect.
    std::vector<std::weak_ptr<Handler>> targets;
    targets.reserve(tokens.size());
    for (const Token token : tokens)
        targets.push_back(m_entries.at(token).handler);
    for (auto& weak : targets) {
        // Observers added by a handler are not among the targets and miss this notification.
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
    // The pending one keeps its place in line but takes the newest user info.
    if (same != m_pending.end())
        same->userInfo = notification.userInfo;
    else
        m_pending.push_back(notification);

    // Without an application object no timer is set, and the notifications wait for a call to
    // `flush`.
    if (!m_scheduled && QCoreApplication::instance()) {
        m_scheduled = true;
        // The timer belongs to the application and can fire after the queue is gone, so the flag
        // is checked before `this` is touched.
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
    // Taking the list out first means that whatever a handler enqueues goes into a later round;
    // with the flag already cleared, that round gets its own timer.
    pending.swap(m_pending);
    for (const Notification& notification : pending)
        m_center.post(notification);
}

} // namespace qv

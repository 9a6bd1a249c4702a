#pragma once

// Synchronous notifications by name, with an optional sender filter and a user-info dictionary.
//
// Observers are closures. Each registration may name an `owner` (any address, usually the observing
// object) so that `removeObserver(owner)` drops all of them at once, as an observer does when it dies.
// Registrations and removals made while a notification is being delivered are safe: a removed observer
// is not called again, an added one first hears the next notification. Observers hear a notification in
// the order they registered.
//
// Registrations are filed by their name and sender, so a post looks at the few that can match it, not at
// every registration: a project with thousands of open texts has thousands of them.

#include "platform/foundation/Object.h"
#include "platform/foundation/ProcessWideNotices.h"
#include "platform/foundation/Value.h"

#include <QHash>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace qv {

struct Notification {
    QString name;
    RefPtr<Object> object;
    ValueDictionary userInfo;
};

class NotificationCenter {
public:
    using Handler = std::function<void(const Notification&)>;
    using Token = quint64;

    static NotificationCenter& defaultCenter();

    // An empty name hears every notification; a null sender hears every sender (observed so only for
    // the process-wide notices of ProcessWideNotices.h, included above).
    Token addObserver(const void* owner, const QString& name, const Object* sender, Handler handler);
    void removeObserver(Token token);
    void removeObserver(const void* owner);
    void removeObserver(const void* owner, const QString& name, const Object* sender = nullptr);

    void post(const QString& name, const Object* sender = nullptr, ValueDictionary userInfo = {});
    void post(const Notification& notification);

    size_t observerCount() const { return m_entries.size(); }

private:
    // What a registration listens to: a name (empty for every name) and a sender (null for every sender).
    struct Key {
        QString name;
        const Object* sender;
        bool operator==(const Key& other) const { return sender == other.sender && name == other.name; }
    };
    friend size_t qHash(const Key& key, size_t seed) { return qHashMulti(seed, key.name, key.sender); }
    struct Entry {
        const void* owner;
        Key key;
        std::shared_ptr<Handler> handler; // reset on removal so a delivery in progress skips it
    };
    using Entries = std::map<Token, Entry>;

    void remove(Entries::iterator entry);
    // Removes the owner's registrations that `matches` accepts.
    template<typename Matches>
    void removeOwned(const void* owner, Matches matches);

    Entries m_entries; // by token: the order of registration
    QHash<Key, std::vector<Token>> m_byKey; // each in ascending order
    QHash<const void*, std::vector<Token>> m_byOwner; // each in ascending order
    Token m_nextToken { 1 };
};

// Collects notifications and posts each distinct one once when the event loop next turns (or on
// `flush`). Two notifications are the same when their names and senders match; the later user info wins.
class NotificationQueue {
public:
    explicit NotificationQueue(NotificationCenter& center = NotificationCenter::defaultCenter());
    ~NotificationQueue();

    void enqueue(const Notification& notification);
    void flush();
    bool isEmpty() const { return m_pending.empty(); }

private:
    NotificationCenter& m_center;
    std::vector<Notification> m_pending;
    bool m_scheduled { false };
    std::shared_ptr<bool> m_alive;
};

} // namespace qv

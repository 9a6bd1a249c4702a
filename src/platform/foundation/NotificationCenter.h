#pragma once

// Synchronous notifications by name, with an optional sender filter and a user-info dictionary.
//
// Observers are closures. Each registration may name an `owner` (any address, usually the observing
// object) so that `removeObserver(owner)` drops all of them at once, as an observer does when it dies.
// Registrations and removals made while a notification is being delivered are safe: a removed observer
// is not called again, an added one first hears the next notification.

#include "platform/foundation/Object.h"
#include "platform/foundation/ProcessWideNotices.h"
#include "platform/foundation/Value.h"

#include <QString>

#include <functional>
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
    struct Entry {
        Token token;
        const void* owner;
        QString name;
        const Object* sender;
        std::shared_ptr<Handler> handler; // reset on removal so a delivery in progress skips it
    };
    std::vector<Entry> m_entries;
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

// The notification center files registrations by name and sender; these tests hold it to the rule it had
// when it looked at every registration: a registration hears a post when its name is empty or the post's,
// and its sender is null or the post's, in the order the registrations came.

#include "platform/foundation/NotificationCenter.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <random>
#include <vector>

using namespace qv;

namespace {

// The rule written out plainly: every registration looked at, in order.
class PlainCenter {
public:
    // Appending keeps m_entries in registration order, which is the order heard() reports.
    void add(int id, const void* owner, const QString& name, const Object* sender) { m_entries.push_back({ id, owner, name, sender }); }
    void removeId(int id)
    {
        std::erase_if(m_entries, [&](const Entry& entry) { return entry.id == id; });
    }
    // An empty name or null sender in the request matches any entry of that owner. The reverse
    // does not hold: removing with name "A" leaves the owner's entry whose own name is empty,
    // since that is not equal to "A".
    void removeOwner(const void* owner, const QString& name, const Object* sender)
    {
        std::erase_if(m_entries, [&](const Entry& entry) {
            return entry.owner == owner && (name.isEmpty() || entry.name == name) && (!sender || entry.sender == sender);
        });
    }
    std::vector<int> heard(const QString& name, const Object* sender) const
    {
        std::vector<int> ids;
        for (const Entry& entry : m_entries) {
            // A post with a null sender reaches just the entries with a null sender, and a post
            // with an empty name just those with an empty name, because nothing else compares
            // equal.
            if ((entry.name.isEmpty() || entry.name == name) && (!entry.sender || entry.sender == sender))
                ids.push_back(entry.id);
        }
        return ids;
    }
    size_t size() const { return m_entries.size(); }

private:
    struct Entry {
        int id;
        const void* owner;
        QString name;
        const Object* sender;
    };
    std::vector<Entry> m_entries;
};

TEST(NotificationCenter, ObserversOfEveryKindHearAPostInTheOrderTheyRegistered)
{
    NotificationCenter center;
    auto sender = make<Object>();
    std::vector<QString> heard;
    // The returned callback copies who, because it runs after note's argument is gone, and it
    // shares heard by reference.
    const auto note = [&](const QString& who) { return [&heard, who](const Notification&) { heard.push_back(who); }; };
    center.addObserver(&heard, QStringLiteral("Changed"), sender.ptr(), note(QStringLiteral("name and sender")));
    center.addObserver(&heard, QString(), nullptr, note(QStringLiteral("everything")));
    center.addObserver(&heard, QStringLiteral("Changed"), nullptr, note(QStringLiteral("name")));
    // QStringLiteral("") is empty but not null, unlike QString() above; both must register for any
    // name.
    center.addObserver(&heard, QStringLiteral(""), sender.ptr(), note(QStringLiteral("sender")));
    center.addObserver(&heard, QStringLiteral("Other"), sender.ptr(), note(QStringLiteral("another name")));
    center.addObserver(&heard, QStringLiteral("Changed"), sender.ptr(), note(QStringLiteral("name and sender again")));

    center.post(QStringLiteral("Changed"), sender.ptr());
    EXPECT_EQ(heard, (std::vector<QString> { QStringLiteral("name and sender"), QStringLiteral("everything"), QStringLiteral("name"), QStringLiteral("sender"), QStringLiteral("name and sender again") }));
    heard.clear();
    center.post(QStringLiteral("Changed"));
    EXPECT_EQ(heard, (std::vector<QString> { QStringLiteral("everything"), QStringLiteral("name") }));
    heard.clear();
    center.post(QString(), sender.ptr());
    EXPECT_EQ(heard, (std::vector<QString> { QStringLiteral("everything"), QStringLiteral("sender") }));
}

TEST(NotificationCenter, AddsRemovesAndPostsAsLookingAtEveryRegistrationWould)
{
    NotificationCenter center;
    PlainCenter plain;
    const QStringList names { QString(), QStringLiteral(""), QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C") };
    const std::vector<Ref<Object>> senders { make<Object>(), make<Object>(), make<Object>() };
    // Owners are told apart by address alone, so the ints are never read.
    const int owners[4] {};
    // A fixed seed repeats the same steps on each run, so the step number in a failure message can
    // be reproduced.
    std::mt19937 random(20261217);
    const auto pick = [&](size_t count) { return size_t(random() % count); };
    const auto name = [&] { return names[qsizetype(pick(size_t(names.size())))]; };
    // One draw in four gives no sender. The raw pointers stay valid because senders holds its
    // references until the test ends.
    const auto sender = [&]() -> const Object* { return pick(4) == 0 ? nullptr : senders[pick(senders.size())].ptr(); };

    std::vector<int> delivered;
    std::vector<NotificationCenter::Token> tokens; // by id
    for (int step = 0; step < 4000; ++step) {
        // Out of six values, two add, one removes by token, one removes by owner and two post.
        switch (pick(6)) {
        case 0:
        case 1: {
            const int id = int(tokens.size());
            const void* owner = &owners[pick(4)];
            const QString heard = name();
            const Object* from = sender();
            tokens.push_back(center.addObserver(owner, heard, from, [&delivered, id](const Notification&) { delivered.push_back(id); }));
            plain.add(id, owner, heard, from);
            break;
        }
        case 2:
            if (!tokens.empty()) {
                // Tokens stay in the list after removal, so this can pick one already removed;
                // both sides must then leave the other registrations alone.
                const int id = int(pick(tokens.size()));
                center.removeObserver(tokens[size_t(id)]);
                plain.removeId(id);
            }
            break;
        case 3: {
            const void* owner = &owners[pick(4)];
            // One time in eight the owner-only overload runs, which the model expresses as an
            // empty name and a null sender.
            if (pick(8) == 0) {
                center.removeObserver(owner);
                plain.removeOwner(owner, QString(), nullptr);
            } else {
                const QString heard = name();
                const Object* from = sender();
                center.removeObserver(owner, heard, from);
                plain.removeOwner(owner, heard, from);
            }
            break;
        }
        default: {
            const QString heard = name();
            const Object* from = sender();
            delivered.clear();
            center.post(heard, from);
            ASSERT_EQ(delivered, plain.heard(heard, from)) << "post " << step << " of \"" << heard.toStdString() << "\"";
        }
        }
        // Comparing counts after each step reveals a wrong removal at once instead of at some
        // later post.
        ASSERT_EQ(center.observerCount(), plain.size()) << "step " << step;
    }
}

TEST(NotificationCenter, AnObserverAddedDuringDeliveryFirstHearsTheNextPost)
{
    NotificationCenter center;
    int late = 0;
    center.addObserver(&center, QStringLiteral("Changed"), nullptr, [&](const Notification&) {
        // Each post adds one more observer. The first post leaves late at 0; the second runs the
        // one added before it and adds another that stays silent, giving 1 rather than 2.
        center.addObserver(&late, QStringLiteral("Changed"), nullptr, [&](const Notification&) { ++late; });
    });
    center.post(QStringLiteral("Changed"));
    EXPECT_EQ(late, 0);
    center.post(QStringLiteral("Changed"));
    EXPECT_EQ(late, 1);
}

} // namespace

#include "platform/foundation/Coding.h"
#include "platform/foundation/KeyedArchiver.h"
#include "platform/foundation/KeyedUnarchiver.h"
#include "platform/foundation/PropertyListSerialization.h"

#include <gtest/gtest.h>

#include <random>

using namespace qv;

namespace {

class Leaf : public Object, public Coding {
public:
    Leaf() { everyLeaf().append(WeakPtr<Leaf>(this)); }
    // A damaged archive can tie its objects into cycles; the test breaks them all after each run.
    static QList<WeakPtr<Leaf>>& everyLeaf()
    {
        static QList<WeakPtr<Leaf>> leaves;
        return leaves;
    }
    static void breakCycles()
    {
        QList<WeakPtr<Leaf>> leaves = std::exchange(everyLeaf(), {});
        for (const WeakPtr<Leaf>& leaf : leaves) {
            if (RefPtr<Leaf> alive = leaf.strong()) {
                alive->next = nullptr;
                alive->payload = Value();
            }
        }
    }
    QString className() const override { return QStringLiteral("FuzzLeaf"); }
    void encodeWithCoder(KeyedArchiver& coder) const override
    {
        coder.encodeObject(next, QStringLiteral("next"));
        coder.encodeValue(payload, QStringLiteral("payload"));
    }
    void initWithCoder(KeyedUnarchiver& coder) override
    {
        next = coder.decodeObjectOfClassForKey<Leaf>(QStringLiteral("next"));
        payload = coder.decodeValueForKey(QStringLiteral("payload"));
    }
    RefPtr<Leaf> next;
    Value payload;
};

// Flips, drops and duplicates bytes of valid data, the way a damaged file or a hostile paste would.
QByteArray mutate(QByteArray data, std::mt19937& random)
{
    int edits = 1 + random() % 4;
    for (int i = 0; i < edits && !data.isEmpty(); ++i) {
        qsizetype at = random() % data.size();
        switch (random() % 4) {
        case 0: data[at] = char(random()); break;
        case 1: data.remove(at, 1 + random() % 8); break;
        case 2: data.insert(at, data.mid(random() % data.size(), 1 + random() % 16)); break;
        case 3: data.truncate(at); break;
        }
    }
    return data;
}

} // namespace

// Damaged archives and property lists must come back as a value or an Error; run under the sanitizers
// this also shows that none of them reads out of bounds.
TEST(ArchiveFuzz, DamagedDataNeverCrashes)
{
    ClassRegistry registry;
    registry.registerClass<Leaf>(QStringLiteral("FuzzLeaf"));
    auto shared = make<Leaf>();
    auto root = make<Leaf>();
    root->next = shared;
    root->payload = ValueDictionary { { QStringLiteral("list"), ValueArray { shared, 1.5, QStringLiteral("x"), QRectF(1, 2, 3, 4) } },
        { QStringLiteral("when"), QDateTime(QDate(2020, 1, 1), QTime(0, 0), Qt::UTC) }, { QStringLiteral("blob"), QByteArray(40, 'b') } };

    std::mt19937 random(20240229);
    int decoded = 0;
    int failed = 0;
    for (PropertyListFormat format : { PropertyListFormat::Binary, PropertyListFormat::Xml }) {
        QByteArray valid = *KeyedArchiver::archivedDataWithRootObject(root, format);
        for (int i = 0; i < 1500; ++i) {
            QByteArray damaged = mutate(valid, random);
            auto value = KeyedUnarchiver::unarchivedValue(damaged, {}, registry);
            value ? ++decoded : ++failed;
            value = Value();
            Leaf::breakCycles();
            auto plist = PropertyListSerialization::propertyListWithData(damaged);
            (void)plist;
        }
    }
    root->next = nullptr;
    Leaf::breakCycles();
    EXPECT_GT(failed, 0);
    EXPECT_EQ(decoded + failed, 3000);
}

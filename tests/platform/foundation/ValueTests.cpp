/*
 * Pins down how Value compares, converts and hashes what it holds, and how Range is written,
 * parsed and intersected. Numbers remember the C type they were made from but compare by value,
 * while objects compare through their own isEqual.
 */
#include "platform/foundation/Value.h"

#include <gtest/gtest.h>

using namespace qv;

namespace {

struct Point3 : Object {
    Point3(int x)
        : x(x) { }
    bool isEqual(const Object& other) const override
    {
        // The cast gives null for an object of another type, which makes it unequal.
        auto* p = dynamic_cast<const Point3*>(&other);
        return p && p->x == x;
    }
    // Built from the one field isEqual compares, so equal points have equal hashes.
    size_t hash() const override { return size_t(x); }
    int x;
};

TEST(Value, ObjectsCompareByIsEqualAndPlainObjectsByIdentity)
{
    EXPECT_EQ(Value(make<Point3>(1)), Value(make<Point3>(1)));
    EXPECT_FALSE(Value(make<Point3>(1)) == Value(make<Point3>(2)));
    EXPECT_FALSE(Value(make<Object>()) == Value(make<Object>()));
    auto shared = make<Object>();
    EXPECT_EQ(Value(shared), Value(shared));
}

TEST(Value, NestedDictionariesCompareDeeply)
{
    ValueDictionary inner { { QStringLiteral("p"), make<Point3>(4) } };
    Value a(ValueDictionary { { QStringLiteral("list"), ValueArray { 1, QStringLiteral("x"), inner } } });
    // Made from a separate Point3, so equality has to be found through the list, the inner
    // dictionary and isEqual.
    Value b(ValueDictionary { { QStringLiteral("list"), ValueArray { 1, QStringLiteral("x"), ValueDictionary { { QStringLiteral("p"), make<Point3>(4) } } } } });
    EXPECT_EQ(a, b);
    Value c(ValueDictionary { { QStringLiteral("list"), ValueArray { 1, QStringLiteral("y"), inner } } });
    EXPECT_FALSE(a == c);
}

TEST(Value, TypedReadersAnswerEmptyValuesForOtherKinds)
{
    Value s(QStringLiteral("12"));
    // Value does not parse strings, unlike the typed readers of UserDefaults, which turn "12" into
    // 12.
    EXPECT_EQ(s.toInteger(), 0);
    EXPECT_TRUE(s.toArray().isEmpty());
    EXPECT_EQ(Value(true).toInteger(), 1);
    EXPECT_DOUBLE_EQ(Value(qint64(3)).toDouble(), 3.0);
    EXPECT_EQ(Value(2), Value(2.0));
    EXPECT_TRUE(Value(RefPtr<Object>()).isNull());
}

TEST(Value, NumbersKeepTheirCTypeThroughCopiesButCompareByValue)
{
    struct Case {
        Value value;
        char numberType;
    };
    // A bool counts as a number here, while a string or a null has type 0.
    const Case cases[] = {
        { Value(true), 'c' },
        { Value(short(7)), 's' },
        { Value(7), 'i' },
        { Value(qint64(7)), 'q' },
        { Value(7.0f), 'f' },
        { Value(7.0), 'd' },
        { Value(QStringLiteral("7")), 0 },
        { Value(), 0 },
    };
    for (const Case& c : cases) {
        Value copy = c.value;
        EXPECT_EQ(copy.numberType(), c.numberType) << copy.debugString().toStdString();
        Value assigned;
        assigned = c.value;
        EXPECT_EQ(assigned.numberType(), c.numberType) << copy.debugString().toStdString();
    }
    EXPECT_EQ(Value(short(7)), Value(qint64(7)));
    EXPECT_EQ(Value(7.5f), Value(7.5));
    // These two are equal across types, so their hashes must match or a hash lookup would miss one
    // by the other.
    EXPECT_EQ(Value(short(7)).hash(), Value(7.0).hash());
    // A value that was a number and is now a string forgets its number type.
    Value reused(short(1));
    reused = QStringLiteral("one");
    EXPECT_EQ(reused.numberType(), 0);
}

TEST(Range, StringFormRoundTripsAndParsesLeniently)
{
    EXPECT_EQ(Range({ 12, 40 }).toString(), QStringLiteral("{12, 40}"));
    EXPECT_EQ(Range::fromString(QStringLiteral("{12, 40}")), Range({ 12, 40 }));
    // A missing length is read as 0.
    EXPECT_EQ(Range::fromString(QStringLiteral("{7}")), Range({ 7, 0 }));
    // The ranges cover 0 to 4 and 3 to 12, so they share 3 and 4: location 3, length 2.
    EXPECT_EQ(Range::intersection({ 0, 5 }, { 3, 10 }), Range({ 3, 2 }));
}

} // namespace

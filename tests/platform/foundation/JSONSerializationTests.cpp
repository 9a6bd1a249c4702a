/*
 * Tests turning JSON bytes into value trees and back. Reading must keep integers, fractions,
 * booleans and nulls apart, and writing a tree then reading it again must give an equal tree.
 * Failures come back as errors, with one code for text that can't be read and another for values
 * that can't be written.
 */
#include "platform/foundation/JSONSerialization.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace qv;

TEST(JSONSerialization, ReadsKindsAndKeepsIntegersExact)
{
    auto value = JSONSerialization::JSONObjectWithData(
        R"({"version": 2, "big": 9007199254740993, "ratio": 0.5, "whole": 3.0, "transient": true,
            "none": null, "type": "net.daringfireball.markdown", "list": [1, "two", [], {}]})");
    ASSERT_TRUE(value.has_value());
    const ValueDictionary& d = value->toDictionary();
    EXPECT_EQ(d.value(QStringLiteral("version")).kind(), Value::Kind::Integer);
    // The number is 2^53 + 1; passing through a double would round it to 9007199254740992.
    EXPECT_EQ(d.value(QStringLiteral("big")).toInteger(), 9007199254740993LL); // beyond a double's precision
    EXPECT_EQ(d.value(QStringLiteral("ratio")), Value(0.5));
    // Only being a number is required, so 3.0 may be held as an integer or as a double.
    EXPECT_TRUE(d.value(QStringLiteral("whole")).isNumber());
    EXPECT_EQ(d.value(QStringLiteral("whole")).toDouble(), 3.0);
    EXPECT_EQ(d.value(QStringLiteral("transient")), Value(true));
    // A lookup of an absent key would also give null, so contains is what shows that the entry was
    // kept.
    EXPECT_TRUE(d.contains(QStringLiteral("none")));
    EXPECT_TRUE(d.value(QStringLiteral("none")).isNull());
    EXPECT_EQ(d.value(QStringLiteral("list")), Value(ValueArray { qint64(1), QStringLiteral("two"), ValueArray {}, ValueDictionary {} }));
}

TEST(JSONSerialization, RoundTripsAndPrettyPrints)
{
    Value tree = ValueDictionary {
        { QStringLiteral("sessions"), ValueArray { ValueDictionary { { QStringLiteral("words"), qint64(1200) }, { QStringLiteral("minutes"), 42.5 } } } },
        { QStringLiteral("title"), QStringLiteral("Caf\u00E9 \"quoted\"") },
        { QStringLiteral("nothing"), Value() },
    };
    for (unsigned options : { 0u, unsigned(JSONSerialization::PrettyPrinted) }) {
        auto data = JSONSerialization::dataWithJSONObject(tree, options);
        ASSERT_TRUE(data.has_value());
        // No string in the tree contains a line break, so a newline can only come from the layout.
        EXPECT_EQ(data->contains('\n'), options == JSONSerialization::PrettyPrinted);
        auto back = JSONSerialization::JSONObjectWithData(*data);
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(*back, tree);
    }
}

TEST(JSONSerialization, ErrorsBothWays)
{
    // A lone string is refused too, although it is well formed: the top level has to be an array
    // or a dictionary.
    for (const char* bad : { "", "{", "[1,]", "{\"a\" 1}", "\"just a string\"", "nul" }) {
        auto value = JSONSerialization::JSONObjectWithData(QByteArray(bad));
        ASSERT_FALSE(value.has_value()) << bad;
        EXPECT_EQ(value.error().code(), 3840);
    }
    // Apart from the top-level string, these hold a date, raw data, NaN and an object, for which
    // JSON has no notation. They sit inside a container so that the top-level rule is not what
    // rejects them.
    const Value unwritable[] = {
        Value(QStringLiteral("top-level string")),
        Value(ValueArray { QDateTime::currentDateTimeUtc() }),
        Value(ValueArray { QByteArray("data") }),
        Value(ValueArray { std::numeric_limits<double>::quiet_NaN() }),
        Value(ValueDictionary { { QStringLiteral("object"), make<Object>() } }),
    };
    for (const Value& value : unwritable) {
        auto data = JSONSerialization::dataWithJSONObject(value);
        ASSERT_FALSE(data.has_value()) << value.debugString().toStdString();
        EXPECT_EQ(data.error().code(), 3851);
    }
}

/*
 * Calls the settings builder by hand, in the order in which nested configuration elements would
 * open and close, and compares the dictionary it builds. beginSettings comes first; item sets,
 * maps and map entries have their own begin calls but share one endContainer, so closings must be
 * counted against openings. An item lands in the innermost open container. The result is read
 * after endSettings. Broken sequences are expected to throw, and failureReason turns the exception
 * into text that can be compared.
 */
#include "QVAppKit/model/nativeformat/reader/ODFSettingsBuilder.h"

#include "platform/foundation/Exception.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// Gives an empty string when nothing is thrown, so a case that passes unexpectedly differs from
// its message. Exceptions of other types are not caught here.
template<typename Body>
QString failureReason(Body body)
{
    try {
        body();
    } catch (const qv::Exception& exception) {
        return exception.reason();
    }
    return {};
}

} // namespace

TEST(ODFSettingsBuilder, BuildsTheProgramsSetsMapsAndEntries)
{
    ODFSettingsBuilder builder;
    EXPECT_FALSE(builder.hasSettings());
    builder.beginSettings();
    // The key loses its prefix in the result: this set comes out as outlineSettings.
    builder.beginItemSet("qv:outlineSettings");
    // An indexed map becomes an array and its entries need no name; the named map below becomes a
    // dictionary keyed by entry name.
    builder.beginIndexedMap("outlineLevelSettings");
    builder.beginMapEntry({});
    builder.addItem("displayName", "string", "Scene");
    builder.endContainer();
    builder.beginMapEntry({}); // empty: dropped
    builder.endContainer();
    builder.endContainer();
    builder.endContainer();
    builder.beginItemSet("qv:documentSettings");
    builder.beginNamedMap("styleAdditions");
    builder.beginMapEntry("Body_20_Text");
    builder.addItem("tabStyle", "string", "Action");
    builder.endContainer();
    builder.endContainer();
    // The entry and the styleAdditions map are both closed by now, so this lands beside the map in
    // documentSettings.
    builder.addItem("showInvisibles", "boolean", "true");
    builder.endContainer();
    builder.endSettings();

    ASSERT_TRUE(builder.hasSettings());
    const qv::ValueDictionary expected {
        { "outlineSettings", qv::ValueDictionary { { "outlineLevelSettings", qv::ValueArray { qv::ValueDictionary { { "displayName", "Scene" } } } } } },
        { "documentSettings",
            qv::ValueDictionary {
                { "styleAdditions", qv::ValueDictionary { { "Body_20_Text", qv::ValueDictionary { { "tabStyle", "Action" } } } } },
                { "showInvisibles", true },
            } },
    };
    EXPECT_EQ(builder.settings(), expected) << qv::Value(builder.settings()).debugString().toStdString();
}

TEST(ODFSettingsBuilder, ItemsConvertByType)
{
    struct Case {
        const char* type;
        const char* text;
        qv::Value expected;
    };
    // Integers are clamped to the 32-bit range even for type long: 5000000000 is expected as
    // 2147483647.
    const qint64 int32Max = std::numeric_limits<qint32>::max();
    const qint64 int32Min = std::numeric_limits<qint32>::min();
    // Numbers are read from the front and the rest is ignored: 42abc gives 42 and 2.5e2pt gives
    // 250. Text with no leading number gives zero. TRUE in capitals is false, and the last two
    // types yield a null value whatever their text.
    const Case cases[] = {
        { "string", "x y", "x y" },
        { "string", "", "" },
        { "boolean", "true", true },
        { "boolean", "TRUE", false },
        { "int", "42abc", qint64(42) },
        { "short", " -7", qint64(-7) },
        { "long", "5000000000", int32Max },
        { "long", "-5000000000", int32Min },
        { "int", "none", qint64(0) },
        { "double", "1.5", 1.5 },
        { "double", "2.5e2pt", 250.0 },
        { "double", "x", 0.0 },
        { "datetime", "2024-01-01T00:00:00", qv::Value() },
        { "base64Binary", "AAAA", qv::Value() },
    };
    for (const Case& c : cases) {
        ODFSettingsBuilder builder;
        builder.beginSettings();
        builder.addItem("k", c.type, c.text);
        builder.endSettings();
        EXPECT_EQ(builder.settings().value("k"), c.expected) << c.type << " " << c.text;
    }
}

TEST(ODFSettingsBuilder, ItemsWithoutTextStoreTheEmptyValueOfTheirType)
{
    ODFSettingsBuilder builder;
    builder.beginSettings();
    // A null string, unlike the empty one in ItemsConvertByType, leaves no entry at all for a
    // string item, while boolean and int still store false and 0.
    builder.addItem("s", "string", QString());
    builder.addItem("b", "boolean", QString());
    builder.addItem("n", "int", QString());
    builder.endSettings();
    EXPECT_EQ(builder.settings(), (qv::ValueDictionary { { "b", false }, { "n", qint64(0) } }));
}

TEST(ODFSettingsBuilder, SetsOfOtherProducersAreReadAndDropped)
{
    ODFSettingsBuilder builder;
    builder.beginSettings();
    // Without the qv: prefix nothing from this set reaches the result, but its nested containers
    // must still be opened and closed in step, or the next set would land inside it.
    builder.beginItemSet("ooo:view-settings");
    builder.addItem("ViewAreaTop", "int", "0");
    builder.beginIndexedMap("Views");
    builder.beginMapEntry({});
    builder.addItem("ViewId", "string", "view1");
    builder.endContainer();
    builder.endContainer();
    builder.endContainer();
    builder.beginItemSet("qv:documentSettings");
    builder.addItem("k", "string", "v");
    builder.endContainer();
    builder.endSettings();
    EXPECT_EQ(builder.settings(), (qv::ValueDictionary { { "documentSettings", qv::ValueDictionary { { "k", "v" } } } }));
}

TEST(ODFSettingsBuilder, MalformedStructuresFailWithTheirMessages)
{
    struct Case {
        std::function<void(ODFSettingsBuilder&)> build;
        const char* reason;
    };
    // The third case runs on to endContainer, so it fixes the message but not which call throws.
    // In the fourth an item sits directly in a map with no entry open; in the last there is no
    // container to close.
    const Case cases[] = {
        { [](ODFSettingsBuilder& b) { b.beginNamedMap(QString()); }, "Unnamed config-item-map-named" },
        { [](ODFSettingsBuilder& b) { b.beginIndexedMap(QString()); }, "Unnamed config-item-map-indexed" },
        { [](ODFSettingsBuilder& b) {
             b.beginNamedMap("m");
             b.beginMapEntry(QString());
             b.addItem("k", "string", "v");
             b.endContainer();
         },
            "unnamed map entry in config-item-map-named" },
        { [](ODFSettingsBuilder& b) {
             b.beginIndexedMap("m");
             b.addItem("k", "string", "v");
         },
            "config logic error" },
        { [](ODFSettingsBuilder& b) { b.endContainer(); }, "config logic error" },
    };
    for (const Case& c : cases) {
        ODFSettingsBuilder builder;
        builder.beginSettings();
        EXPECT_EQ(failureReason([&] { c.build(builder); }), QString::fromUtf8(c.reason));
    }
    // beginSettings is left out on purpose, so there is nothing open to take the item.
    ODFSettingsBuilder outside;
    EXPECT_EQ(failureReason([&] { outside.addItem("k", "string", "v"); }), "config logic error");
}

TEST(ODFSettingsBuilder, NumbersKeepTheTypeTheFileGaveThem)
{
    struct Case {
        const char* type;
        const char* text;
        char numberType;
        qint64 value;
    };
    // A short ends at 32767, so 40000 is kept as the wider type i instead of wrapping round.
    // ItemsConvertByType compares values; the type letters are checked here.
    const Case cases[] = {
        { "short", "-7", 's', -7 },
        { "short", "40000", 'i', 40000 }, // read whole; too large for a short
        { "int", "7", 'i', 7 },
        { "long", "7", 'q', 7 },
        { "boolean", "true", 'c', 1 },
    };
    for (const Case& c : cases) {
        ODFSettingsBuilder builder;
        builder.beginSettings();
        builder.addItem("k", c.type, c.text);
        builder.endSettings();
        const qv::Value value = builder.settings().value("k");
        EXPECT_EQ(value.numberType(), c.numberType) << c.type << " " << c.text;
        EXPECT_EQ(value.toInteger(), c.value) << c.type << " " << c.text;
    }
}

/*
 * Checks the lookup that maps an element's local name to its QVXMLImporterInfo record, once by
 * running through the whole record table and once by names that must miss. Each lookup passes a
 * byte pointer together with a length. The counts 66, 65 and 5 are tied to the table, so adding or
 * removing an element means changing them here too.
 */
#include "QVAppKit/model/nativeformat/reader/QVOpenDocImporter2Hash.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

namespace {

const QVXMLImporterInfo* find(const std::string& name)
{
    // The size goes along with the pointer, so a name with a zero byte inside, such as the two
    // bytes "p\0", reaches the lookup whole instead of being cut to "p".
    return QVOpenDocImporter2Hash_Find(name.data(), std::uint32_t(name.size()));
}

} // namespace

TEST(QVOpenDocImporter2Hash, EveryRecordIsFoundUnderItsOwnName)
{
    const auto records = QVOpenDocImporter2Records();
    ASSERT_EQ(records.size(), 66u);
    std::set<std::string> names;
    for (const QVXMLImporterInfo& record : records) {
        names.insert(record.name);
        const QVXMLImporterInfo* found = find(record.name);
        ASSERT_NE(found, nullptr) << record.name;
        EXPECT_STREQ(found->name, record.name);
        // Only "automatic-styles" has two records, and they agree on their handlers.
        if (found != &record) {
            EXPECT_STREQ(record.name, "automatic-styles");
            EXPECT_STREQ(found->startHandler, record.startHandler);
            EXPECT_STREQ(found->endHandler, record.endHandler);
        }
    }
    // One less than the records, since the set holds "automatic-styles" once.
    EXPECT_EQ(names.size(), 65u);
}

TEST(QVOpenDocImporter2Hash, NamesOutsideTheTableMiss)
{
    // Near misses by case, by length and by byte value: "header-footer-properties" has 24 bytes,
    // so 23 and 25 are tried around it, and bytes above 0x7F stand once at the end and once at the
    // start.
    const std::string misses[] = {
        "P",
        "",
        "Style",
        "styl",
        "styles-",
        "header-footer-propertie",
        "header-footer-propertiesX",
        std::string(25, 'a'),
        "span",
        "s",
        "tab",
        "line-break",
        "user-index",
        "text-user",
        "a\xC3\xA9",
        std::string("p\0", 2),
        "\xFFp",
    };
    for (const std::string& name : misses)
        EXPECT_EQ(find(name), nullptr) << name;
    EXPECT_EQ(QVOpenDocImporter2Hash_Find(nullptr, 1), nullptr);
    // The length given counts, not a terminator: "pa" cut to one byte is "p".
    ASSERT_NE(QVOpenDocImporter2Hash_Find("pa", 1), nullptr);
    EXPECT_STREQ(QVOpenDocImporter2Hash_Find("pa", 1)->name, "p");
}

TEST(QVOpenDocImporter2Hash, RecordsNameTheirHandlers)
{
    struct Case {
        const char* name;
        std::int32_t code;
        const char* start;
        const char* end;
    };
    const Case cases[] = {
        { "p", 2, "startParagraph", "endParagraph" },
        { "header-footer-properties", 4, "startHeaderFooterProperties", nullptr },
        { "text-user-defined", 2, "startField", nullptr },
        { "user-defined", 5, "startMetaItem", nullptr },
        { "header-first", 0, "startHeader", "endHeaderFirst" },
        { "footer-left", 4, "startFooter", "endFooterLeft" },
        { "language", 6, nullptr, nullptr },
    };
    for (const Case& c : cases) {
        const QVXMLImporterInfo* found = find(c.name);
        ASSERT_NE(found, nullptr) << c.name;
        EXPECT_EQ(found->namespaceCode, c.code) << c.name;
        // A null handler is turned into an empty string first, because a std::string cannot be
        // built from or compared with a null pointer.
        EXPECT_EQ(found->startHandler ? std::string(found->startHandler) : "", c.start ? c.start : "") << c.name;
        EXPECT_EQ(found->endHandler ? std::string(found->endHandler) : "", c.end ? c.end : "") << c.name;
    }
    int skipped = 0;
    for (const QVXMLImporterInfo& record : QVOpenDocImporter2Records())
        skipped += !record.startHandler && !record.endHandler;
    EXPECT_EQ(skipped, 5);
}

/*
 * Checks that a page setup comes back from a keyed archive as an equal value, and that decoding
 * refuses a page that cannot exist. The second test writes the archive's fields itself, so it can
 * store sizes and margins that no real page has.
 */
#include "platform/ui/document/DocumentPrintInfo.h"

#include "support/ArchiveTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

TEST(DocumentPrintInfo, TravelsThroughKeyedArchivesAsAValue)
{
    // The four margins differ, so a mix-up of sides in encoding or decoding would show.
    auto landscape = qv::make<qv::DocumentPrintInfo>(QSizeF(842, 595), QMarginsF(36, 20, 30, 40), qv::PrintOrientation::Landscape);
    qv::RefPtr<qv::DocumentPrintInfo> copy = archiveRoundTrip(landscape);
    ASSERT_TRUE(copy);
    EXPECT_TRUE(copy->isEqual(landscape));
    EXPECT_EQ(copy->hash(), landscape->hash());
    EXPECT_EQ(copy->margins(), QMarginsF(36, 20, 30, 40));
    EXPECT_FALSE(copy->isEqual(*qv::make<qv::DocumentPrintInfo>())) << "the default is portrait US Letter";
}

TEST(DocumentPrintInfo, ArchivesWithImpossibleGeometryAreRefused)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        QSizeF paper;
        QRectF margins; // left, top, right, bottom as the archive keeps them
        qint32 orientation;
        bool accepted { false };
    };
    // The margins must leave some paper over. 400 + 300 = 700 exceeds the width of 612, and 400 +
    // 392 = 792 equals the height, which is refused as well. The first case has to be accepted: it
    // shows that the refusals come from the values and not from the form of the record.
    const Case cases[] = {
        { "a possible page (the same record form)", QSizeF(612, 792), QRectF(72, 72, 72, 72), 1, true },
        { "negative width", QSizeF(-612, 792), QRectF(72, 72, 72, 72), 0 },
        { "not a number", QSizeF(612, nan), QRectF(72, 72, 72, 72), 0 },
        { "negative margin", QSizeF(612, 792), QRectF(-5, 72, 72, 72), 0 },
        { "margins wider than the paper", QSizeF(612, 792), QRectF(400, 72, 300, 72), 0 },
        { "margins taller than the paper", QSizeF(612, 792), QRectF(72, 400, 72, 392), 0 },
        { "unknown orientation", QSizeF(612, 792), QRectF(72, 72, 72, 72), 7 },
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        auto record = qv::make<PartialRecord<qv::DocumentPrintInfo>>([&](qv::KeyedArchiver& coder) {
            coder.encodeSize(test.paper, QStringLiteral("paperSize"));
            coder.encodeRect(test.margins, QStringLiteral("margins"));
            coder.encodeInt32(test.orientation, QStringLiteral("orientation"));
        });
        const auto data = qv::KeyedArchiver::archivedDataWithRootObject(qv::Value(record));
        ASSERT_TRUE(data);
        const auto decoded = qv::KeyedUnarchiver::unarchivedObjectOfClass<qv::DocumentPrintInfo>(*data);
        // A decoding error and an empty result both count as a refusal.
        EXPECT_EQ(decoded.has_value() && *decoded, test.accepted);
    }
}

} // namespace

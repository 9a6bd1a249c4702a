/*
 * Checks a marker through its life: its defaults, copying, archiving, reading from the pasteboard
 * and the range it takes when set at a single point. A marker holds plain fields plus a
 * represented object of varying type, and that object is where copying and decoding need care.
 * Copies must not share it, and pasteboard data may not bring in other classes through it. Pasted
 * markers are also measured against the length of the text that receives them.
 */
#include "QVWP/textobjects/QXTextMarker.h"

#include "QVWP/textobjects/QVOutline.h"
#include "platform/text/MutableAttributedString.h"
#include "QVWP/storage/TextTestSupport.h"
#include "support/ArchiveTestSupport.h"

#include <gtest/gtest.h>

namespace {

TEST(TextMarker, StartsAsAReferenceMarkWithATwelvePointIcon)
{
    // Only the identifier and the range are given; the values checked below, down to canDelete,
    // are what a marker has until a setter is called.
    auto marker = QXTextMarker::textMarkerWithIdentifier(QStringLiteral("c1"), { 4, 3 });
    EXPECT_EQ(marker->identifier(), QStringLiteral("c1"));
    EXPECT_EQ(marker->range(), (qv::Range { 4, 3 }));
    EXPECT_EQ(marker->imageSize(), QSizeF(12, 12));
    EXPECT_EQ(marker->textMarkerType(), QXTextMarker::ReferenceMark);
    EXPECT_EQ(marker->textMarkerLocation(), QXTextMarker::CoversRange);
    EXPECT_FALSE(marker->canDelete());
    // Only the end of the description is fixed here: the identifier and then the range.
    EXPECT_TRUE(marker->description().endsWith(QStringLiteral(" c1 {4, 3}"))) << marker->description().toStdString();
}

TEST(TextMarker, CopiesShareIdentifierAndDateButNotTheRepresentedObject)
{
    auto marker = QXTextMarker::textMarkerWithIdentifier(QStringLiteral("c1"), { 4, 3 });
    auto comment = qv::MutableAttributedString::create(QStringLiteral("A note"));
    marker->setRepresentedObject(comment);
    // This and the setters below give values that differ from the defaults, so a field the copy
    // leaves out would show up as a default.
    marker->setDate(QDateTime(QDate(2024, 3, 1), QTime(9, 30), Qt::UTC));
    marker->setTextMarkerType(QXTextMarker::Comment);
    marker->setTextMarkerLocation(QXTextMarker::IconAfter);
    marker->setCanDelete(true);
    marker->setImageSize({ 16, 14 });

    auto copy = marker->copy();
    EXPECT_NE(copy.ptr(), marker.ptr());
    EXPECT_EQ(copy->range(), marker->range());
    EXPECT_EQ(copy->imageSize(), QSizeF(16, 14));
    EXPECT_EQ(copy->textMarkerType(), QXTextMarker::Comment);
    EXPECT_EQ(copy->textMarkerLocation(), QXTextMarker::IconAfter);
    EXPECT_TRUE(copy->canDelete());
    // Comparing the data pointers shows that both strings share one buffer, which equal text alone
    // would not prove. QString detaches on write, so the sharing can't let one marker change the
    // other's identifier.
    EXPECT_EQ(copy->identifier().constData(), marker->identifier().constData()); // the same string
    EXPECT_EQ(copy->date(), marker->date());

    auto* copied = copy->representedObject().object<qv::MutableAttributedString>();
    ASSERT_NE(copied, nullptr);
    EXPECT_NE(copied, comment.ptr());
    // Changes the copy's text in place: "A" becomes "One", and the original must still read "A
    // note". A copy that only passed on the pointer would change both.
    copied->replaceCharactersInRange({ 0, 1 }, QStringLiteral("One"));
    EXPECT_EQ(comment->string(), QStringLiteral("A note"));
    EXPECT_EQ(copied->string(), QStringLiteral("One note"));

    // Scene properties: a dictionary whose object values are copied too.
    auto scene = qv::MutableAttributedString::create(QStringLiteral("INT. HOUSE"));
    // The number is a plain value and is only compared; the heading is an object inside the
    // dictionary, so copying the dictionary alone would leave both markers with the same heading.
    marker->setRepresentedObject(qv::ValueDictionary { { QStringLiteral("heading"), scene }, { QStringLiteral("number"), 3 } });
    auto sceneCopy = marker->copy();
    const qv::ValueDictionary properties = sceneCopy->representedObject().toDictionary();
    EXPECT_EQ(properties.value(QStringLiteral("number")).toInteger(), 3);
    EXPECT_NE(properties.value(QStringLiteral("heading")).object<qv::MutableAttributedString>(), scene.ptr());
}

TEST(TextMarker, ArchiveKeepsEveryStoredField)
{
    auto marker = QXTextMarker::textMarkerWithIdentifier(QStringLiteral("b7"), { 10, 0 });
    marker->setTextMarkerType(QXTextMarker::Bookmark);
    marker->setTextMarkerLocation(QXTextMarker::IconBefore);
    marker->setRepresentedObject(QStringLiteral("Chapter start"));
    marker->setDate(QDateTime(QDate(2023, 12, 24), QTime(18, 0), Qt::UTC));
    marker->setCanDelete(true);
    // Each field has been set to something other than its default, except the image size, which
    // must come back as 12 by 12.
    auto copy = archiveRoundTrip(marker);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->identifier(), QStringLiteral("b7"));
    EXPECT_EQ(copy->range(), (qv::Range { 10, 0 }));
    EXPECT_EQ(copy->imageSize(), QSizeF(12, 12));
    EXPECT_EQ(copy->textMarkerType(), QXTextMarker::Bookmark);
    EXPECT_EQ(copy->textMarkerLocation(), QXTextMarker::IconBefore);
    EXPECT_EQ(copy->representedObject().toString(), QStringLiteral("Chapter start"));
    EXPECT_EQ(copy->date(), marker->date());
    EXPECT_TRUE(copy->canDelete());

    // A marker with neither date nor represented object must come back without them: an invalid
    // date and a null value, not a made-up default.
    auto undated = archiveRoundTrip(QXTextMarker::textMarkerWithIdentifier(QStringLiteral("x"), { 0, 1 }));
    ASSERT_TRUE(undated);
    EXPECT_FALSE(undated->date().isValid());
    EXPECT_TRUE(undated->representedObject().isNull());
}

TEST(TextMarker, PasteboardDataMustNameAMarkerThatFitsTheText)
{
    auto marker = QXTextMarker::textMarkerWithIdentifier(QStringLiteral("c2"), { 5, 4 });
    marker->setRepresentedObject(QStringLiteral("Check this"));
    auto data = marker->pasteboardData();
    ASSERT_TRUE(data);

    // The second argument is the length of the receiving text. The range {5, 4} ends at 9, so a
    // text of 9 characters just holds it and one of 8 does not.
    auto pasted = QXTextMarker::markerFromPasteboardData(*data, 9);
    ASSERT_TRUE(pasted) << pasted.error().message().toStdString();
    EXPECT_EQ((*pasted)->range(), (qv::Range { 5, 4 }));
    EXPECT_EQ((*pasted)->representedObject().toString(), QStringLiteral("Check this"));

    EXPECT_FALSE(QXTextMarker::markerFromPasteboardData(*data, 8)); // the range runs past a shorter text
    EXPECT_FALSE(QXTextMarker::markerFromPasteboardData("garbage", 100)); // not an archive
    // A well-formed archive whose root is a string: it decodes, but not to a marker, so it fails
    // for another reason than the garbage above.
    auto other = qv::KeyedArchiver::archivedDataWithRootObject(qv::Value(QStringLiteral("just text")));
    ASSERT_TRUE(other);
    EXPECT_FALSE(QXTextMarker::markerFromPasteboardData(*other, 100)); // an archive of something else

    // Only the marker class may be made: a registered class riding inside it is refused too.
    marker->setRepresentedObject(qv::Value(QVOutline::entryWithRange({ 0, 1 }, 1)));
    auto carrying = marker->pasteboardData();
    ASSERT_TRUE(carrying);
    // This decoding succeeds, which shows that the archive itself is sound. The refusal on the
    // next line therefore comes from the closed list of classes, not from damaged data.
    ASSERT_TRUE(qv::KeyedUnarchiver::unarchivedObjectOfClass<QXTextMarker>(*carrying)); // decodable without the closed list
    EXPECT_FALSE(QXTextMarker::markerFromPasteboardData(*carrying, 100));
}

// A marker set at a point has no characters of its own, so it takes the one before the point and
// puts its icon after it: point 3 gives {2, 1}. At the start there is none before, so it takes {0,
// 1} with the icon in front. Points outside the text are pulled to the nearest end: with length 5,
// 9 counts as 5 and gives {4, 1}, while -2 counts as 0.
TEST(TextMarker, PointMarkersCoverTheCharacterBeforeThemOrTheFirst)
{
    struct Case {
        qint64 point;
        qint64 length;
        qv::Range range;
        QXTextMarker::Location location;
    };
    const Case cases[] = {
        { 0, 5, { 0, 1 }, QXTextMarker::IconBefore },
        { 1, 5, { 0, 1 }, QXTextMarker::IconAfter },
        { 3, 5, { 2, 1 }, QXTextMarker::IconAfter },
        { 5, 5, { 4, 1 }, QXTextMarker::IconAfter },
        { 9, 5, { 4, 1 }, QXTextMarker::IconAfter },
        { -2, 5, { 0, 1 }, QXTextMarker::IconBefore },
    };
    for (const Case& c : cases) {
        const QXTextMarker::PointPlacement placement = QXTextMarker::placementForPoint(c.point, c.length);
        // The point is printed on failure, as the cases share one loop and have no names.
        EXPECT_EQ(placement.range, c.range) << c.point;
        EXPECT_EQ(placement.location, c.location) << c.point;
    }
}

} // namespace

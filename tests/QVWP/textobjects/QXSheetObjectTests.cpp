/*
 * Checks an object that stands for a range of text: which edits inside its range it lets through,
 * how it goes to the pasteboard and back, what it shows and how its selection is framed.
 * Pasteboard data is a property list made from the object's dictionary, and reading it back keeps
 * the type but drops the block flag. Data that doesn't name a known type is refused. The view
 * passed in is the TestTextView stub, whose fixed metrics make the expected frames plain
 * arithmetic.
 */
#include "QVWP/textobjects/QXSheetObject.h"
#include "../../support/LogCapture.h"

#include "platform/foundation/PropertyListSerialization.h"
#include "platform/foundation/TypeRegistry.h"
#include "platform/text/AttributeNames.h"
#include "platform/text/Font.h"
#include "QVWP/storage/TextTestSupport.h"
#include "QVWP/textobjects/TestTextView.h"

#include <gtest/gtest.h>

#include <QMimeData>

namespace {

// Ranges are a location and a length, so the object at {10, 5} covers 10 up to but not including
// 15. A change must start at 10 to 14 and end at 15 or before: {12, 3} ends at 15 and passes, {12,
// 4} ends at 16 and fails. An empty change at 15 already belongs to the text behind the object.
TEST(SheetObject, AllowsChangesThatStartInsideAndStayInside)
{
    QXSheetObject object;
    // No storage is needed, as the answer follows from the two ranges.
    TestTextView view(nullptr);
    const qv::Range objectRange { 10, 5 };
    struct Case {
        qv::Range change;
        bool allowed;
    };
    const Case cases[] = {
        { { 12, 3 }, true }, // ends exactly at the object's end
        { { 10, 0 }, true }, // an insertion at its start
        { { 10, 5 }, true }, // all of it
        { { 12, 4 }, false }, // runs past 15
        { { 15, 0 }, false }, // starts at the end
        { { 9, 2 }, false }, // starts before
    };
    for (const Case& c : cases)
        EXPECT_EQ(object.textViewShouldChangeTextInRange(view, c.change, QStringLiteral("x"), objectRange), c.allowed) << c.change.toString().toStdString();
}

TEST(SheetObject, TravelsOnThePasteboardAsTypeOnly)
{
    QXSheetObject object;
    object.setType(QXSheetObjectTypeTokenField);
    // Set so that the check on the pasted object means something: the flag is written to the
    // dictionary below, yet must come back false.
    object.setIsBlock(true);
    EXPECT_EQ(object.writableTypesForPasteboard(), QStringList { QStringLiteral("com.quorvel.quorvel.pboard.sheet-object") });
    EXPECT_EQ(QXSheetObject::readableTypesForPasteboard(), object.writableTypesForPasteboard());
    EXPECT_EQ(QXSheetObject::readingOptionsForType(QXSheetObjectPasteboardType), QXSheetObject::PasteboardReading::AsPropertyList);
    const qv::ValueDictionary expected { { QStringLiteral("type"), QXSheetObjectTypeTokenField }, { QStringLiteral("isBlock"), true } };
    EXPECT_EQ(object.dictionaryValue(), expected);

    auto data = object.pasteboardDataForType(QXSheetObjectPasteboardType);
    ASSERT_TRUE(data);
    auto pasted = QXSheetObject::createWithPasteboardData(*data, QXSheetObjectPasteboardType);
    // Creation gives either an object or an error, so the result is asserted before it is
    // dereferenced, and the error's message is printed on failure.
    ASSERT_TRUE(pasted) << pasted.error().message().toStdString();
    EXPECT_EQ((*pasted)->type(), QXSheetObjectTypeTokenField);
    EXPECT_FALSE((*pasted)->isBlock()); // never taken from the pasteboard

    // On a real pasteboard the data travels under the type's MIME form and is found again by it.
    QMimeData pasteboard;
    pasteboard.setData(qv::TypeRegistry::pasteboardMimeType(QXSheetObjectPasteboardType), *data);
    // Asserted because first() below needs a list that isn't empty; exactly one format also shows
    // that setting the data added no others.
    ASSERT_EQ(pasteboard.formats().size(), 1);
    const auto type = qv::TypeRegistry::identifierForPasteboardMimeType(pasteboard.formats().first());
    ASSERT_EQ(type, QXSheetObjectPasteboardType);
    auto fromPasteboard = QXSheetObject::createWithPasteboardData(pasteboard.data(pasteboard.formats().first()), *type);
    ASSERT_TRUE(fromPasteboard);
    EXPECT_EQ((*fromPasteboard)->type(), QXSheetObjectTypeTokenField);
}

TEST(SheetObject, RefusesPasteboardDataItCannotVouchFor)
{
    // Encodes a value as a binary property list, so that the refusals below are about what the
    // list holds and not about its encoding.
    auto plist = [](const qv::Value& value) {
        return qv::PropertyListSerialization::dataWithPropertyList(value, qv::PropertyListFormat::Binary).value();
    };
    // The accepted baseline. Each refusal after it breaks one condition: the pasteboard type, the
    // format of the bytes, a dictionary at the root, a known type name, and a string as the type's
    // value.
    const QByteArray good = plist(qv::ValueDictionary { { QStringLiteral("type"), QXSheetObjectTypeTextField } });
    EXPECT_TRUE(QXSheetObject::createWithPasteboardData(good, QXSheetObjectPasteboardType));
    EXPECT_FALSE(QXSheetObject::createWithPasteboardData(good, QStringLiteral("public.utf8-plain-text")));
    EXPECT_FALSE(QXSheetObject::createWithPasteboardData("not a property list", QXSheetObjectPasteboardType));
    EXPECT_FALSE(QXSheetObject::createWithPasteboardData(plist(qv::ValueArray { 1, 2 }), QXSheetObjectPasteboardType));
    EXPECT_FALSE(QXSheetObject::createWithPasteboardData(plist(qv::ValueDictionary { { QStringLiteral("type"), QStringLiteral("Other") } }),
        QXSheetObjectPasteboardType));
    EXPECT_FALSE(QXSheetObject::createWithPasteboardData(plist(qv::ValueDictionary { { QStringLiteral("type"), 3 } }), QXSheetObjectPasteboardType));
}

TEST(SheetObject, ShowsItsTypeAsPlaceholderAndFramesItsSelection)
{
    // The constructor that takes a dictionary ignores isBlock as well, so the flag can be set only
    // through setIsBlock.
    QXSheetObject object(qv::ValueDictionary { { QStringLiteral("type"), QXSheetObjectTypeTokenField }, { QStringLiteral("isBlock"), true } });
    EXPECT_FALSE(object.isBlock());
    auto placeholder = object.attributedString();
    EXPECT_EQ(placeholder->string(), QStringLiteral("QXSheetObjectTypeTokenField"));
    auto* font = placeholder->attribute(qv::FontAttributeName, 0).object<qv::Font>();
    ASSERT_NE(font, nullptr);
    EXPECT_TRUE(font->isEqual(*qv::Font::userFontOfSize(12)));
    EXPECT_FALSE(placeholder->attribute(qv::ParagraphStyleAttributeName, 0).isNull());

    TestTextView view(nullptr);
    // The stub gives ten points per character, so {2, 3} is (20, 0, 30, 20). Two points on each
    // side make it (18, -2, 34, 24), and the container origin (5, 7) moves it to (23, 5, 34, 24).
    EXPECT_EQ(object.selectionFrameForRange({ 2, 3 }, view), QRectF(23, 5, 34, 24)); // (20, 0, 30, 20) grown by 2, moved by (5, 7)
    view.hasLayout = false;
    // Without layout the stub returns no rectangle. An empty one at zero takes its place and goes
    // through the same steps: grown to (-2, -2, 4, 4), then moved to (3, 5, 4, 4).
    EXPECT_EQ(object.selectionFrameForRange({ 2, 3 }, view), QRectF(3, 5, 4, 4));
    EXPECT_FALSE(object.insertNewlineInRange({ 0, 1 }, view));
}

TEST(SheetObject, LogsWhenMarkedForUpdate)
{
    QStringList lines;
    QXSheetObject object;
    {
        // The capture lives only in this block, and its lines are copied out before it ends, so
        // the checks below run after logging is back to normal.
        LogCapture log;
        object.setNeedsUpdate(true);
        lines = log.lines();
    }
    EXPECT_TRUE(object.needsUpdate());
    ASSERT_EQ(lines.size(), 1);
    // The line opens with a hexadecimal value that can differ from run to run, so only its start
    // and its end are compared.
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("0x")));
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral(" needsUpdate:1")));
}

} // namespace

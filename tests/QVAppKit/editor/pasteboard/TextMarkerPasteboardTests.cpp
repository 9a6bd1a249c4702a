// The project text's marker and image records on the pasteboard: only markers wholly inside a copy travel,
// ranges count from the copy's start, image records carry the shown size and the item's URI as strings,
// and data from elsewhere is read with care.

#include "QVAppKit/editors/editor/attachments/QXResizableTextAttachmentCell.h"
#include "QVAppKit/editors/editor/pasteboard/QXTextMarkerPasteboard.h"
#include "QVAppKit/model/textruns/QVAttributeRun.h"
#include "QVAppKit/editors/editor/pasteboard/QVStyledTextPasteboard.h"

#include "QVWP/text/QVAttributeNames.h"
#include "QVWP/textobjects/QXTextMarker.h"

#include "platform/foundation/KeyedArchiver.h"
#include "platform/text/AttributeNames.h"
#include "platform/text/FileWrapper.h"
#include "platform/text/MutableAttributedString.h"
#include "platform/text/TextAttachment.h"

#include <gtest/gtest.h>

using namespace QXTextMarkerPasteboard;

namespace {

// "The pier was empty at dawn." with a comment over "pier" and a bookmark resting on "e" of "empty".
struct MarkedText : ::testing::Test {
    qv::Ref<qv::MutableAttributedString> text = qv::MutableAttributedString::create(QStringLiteral("The pier was empty at dawn."));
    qv::Ref<QXTextMarker> comment = marker(QStringLiteral("comment1"), QXTextMarker::Comment, { 4, 4 });
    qv::Ref<QXTextMarker> bookmark = marker(QStringLiteral("bookmark1"), QXTextMarker::Bookmark, { 13, 1 });

    qv::Ref<QXTextMarker> marker(const QString& identifier, quint64 type, qv::Range range)
    {
        qv::Ref<QXTextMarker> made = QXTextMarker::textMarkerWithIdentifier(identifier, range);
        made->setTextMarkerType(type);
        made->setRepresentedObject(qv::Value(identifier + QStringLiteral(" text")));
        text->addAttribute(QXTextMarkerAttributeName, qv::Value(made), range);
        return made;
    }
};

} // namespace

TEST_F(MarkedText, OnlyMarkersWhollyInsideTheCopyTravelCountedFromItsStart)
{
    struct Case {
        qv::Range copied;
        QStringList identifiers;
        QList<qv::Range> ranges;
    };
    const Case cases[] = {
        { { 0, 27 }, { "comment1", "bookmark1" }, { { 4, 4 }, { 13, 1 } } },
        { { 2, 12 }, { "comment1", "bookmark1" }, { { 2, 4 }, { 11, 1 } } },
        { { 5, 10 }, { "bookmark1" }, { { 8, 1 } } }, // only part of the comment: it stays behind
        { { 4, 3 }, {}, {} },
        { { 4, 4 }, { "comment1" }, { { 0, 4 } } },
    };
    for (const Case& c : cases) {
        const QList<MarkerRun> runs = markerRunsFromData(markerData(markerRunsInRange(c.copied, *text)));
        QStringList identifiers;
        QList<qv::Range> ranges;
        for (const MarkerRun& run : runs) {
            identifiers << run.marker->identifier();
            ranges << run.range;
        }
        EXPECT_EQ(identifiers, c.identifiers) << c.copied.toString().toStdString();
        EXPECT_EQ(ranges, c.ranges) << c.copied.toString().toStdString();
    }
    // The records hold copies made by the archive, with what the marker carried.
    const QList<MarkerRun> all = markerRunsFromData(markerData(markerRunsInRange({ 0, 27 }, *text)));
    ASSERT_EQ(all.size(), 2);
    EXPECT_NE(all[0].marker.ptr(), comment.ptr());
    EXPECT_EQ(all[0].marker->textMarkerType(), QXTextMarker::Comment);
    EXPECT_EQ(all[1].marker->representedObject(), qv::Value(QStringLiteral("bookmark1 text")));
}

TEST(TextMarkerPasteboard, ImageRecordsCarryTheShownSizeAndTheItemAsStrings)
{
    QImage picture(240, 180, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    auto text = qv::MutableAttributedString::create(QStringLiteral("ab"));
    const auto addPicture = [&](qint64 at, const QString& identifier) {
        qv::Ref<QXResizableTextAttachmentCell> cell = QXResizableTextAttachmentCell::initImageCell(picture);
        cell->setResourceIdentifier(identifier);
        auto attachment = qv::TextAttachment::create(qv::FileWrapper::createRegularFile(QByteArray("x"), QStringLiteral("x.png")));
        attachment->setAttachmentCell(cell);
        text->insertAttributedString(*qv::TextAttachment::attributedStringWithAttachment(attachment), at);
    };
    addPicture(1, QStringLiteral("file:///project/images/harbour.png"));
    addPicture(3, QString()); // a picture that is no project item has no record
    const QByteArray data = imageData(imageRunsInRange({ 1, 3 }, *text));
    const QList<ImageRun> runs = imageRunsFromData(data);
    ASSERT_EQ(runs.size(), 1);
    EXPECT_EQ(runs[0].range, qv::Range(0, 1));
    EXPECT_EQ(runs[0].size, QSizeF(240, 180));
    EXPECT_EQ(runs[0].identifier, QStringLiteral("file:///project/images/harbour.png"));

    // The record's object is a dictionary of two strings.
    const QList<qv::Ref<QVAttributeRun>> raw = QVStyledTextPasteboard::runsFromData(data);
    ASSERT_EQ(raw.size(), 1);
    const qv::ValueDictionary properties = raw[0]->object().toDictionary();
    EXPECT_EQ(properties.value(QStringLiteral("size")), qv::Value(QStringLiteral("{240, 180}")));
    EXPECT_EQ(properties.value(QStringLiteral("identifier")), qv::Value(QStringLiteral("file:///project/images/harbour.png")));
}

TEST(TextMarkerPasteboard, SizeStringsReadOnlyTheirOwnForm)
{
    const std::pair<const char*, std::optional<QSizeF>> cases[] = {
        { "{240, 180}", QSizeF(240, 180) },
        { "{1.5,2}", QSizeF(1.5, 2) },
        { " {0, 0}", std::nullopt },
        { "240x180", std::nullopt },
        { "{-1, 2}", std::nullopt },
        { "{nan, 2}", std::nullopt },
        { "{1e999, 2}", std::nullopt },
        { "{3}", std::nullopt },
    };
    for (const auto& [string, expected] : cases)
        EXPECT_EQ(sizeFromString(QString::fromLatin1(string)), expected) << string;
    EXPECT_EQ(stringFromSize(QSizeF(240.5, 180)), QStringLiteral("{240.5, 180}"));
}

TEST(TextMarkerPasteboard, DataFromElsewhereAddsNothing)
{
    EXPECT_TRUE(markerRunsFromData(QByteArray("not an archive")).isEmpty());
    EXPECT_TRUE(imageRunsFromData(QByteArray()).isEmpty());
    // Records of the wrong kind: a string where a marker belongs, a size that is no size.
    qv::ValueDictionary badSize { { QStringLiteral("size"), qv::Value(QStringLiteral("big")) }, { QStringLiteral("identifier"), qv::Value(QStringLiteral("x")) } };
    const QByteArray strings = QVStyledTextPasteboard::archiveRuns({ QVAttributeRun::create(qv::Value(QStringLiteral("comment1")), { 0, 2 }) });
    const QByteArray sizes = QVStyledTextPasteboard::archiveRuns({ QVAttributeRun::create(qv::Value(badSize), { 0, 1 }) });
    EXPECT_TRUE(markerRunsFromData(strings).isEmpty());
    EXPECT_TRUE(imageRunsFromData(sizes).isEmpty());
}

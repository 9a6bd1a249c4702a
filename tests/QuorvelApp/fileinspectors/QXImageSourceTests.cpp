// The image inspector's reading of a picture: the properties of a JPEG with camera and GPS data (in both
// byte orders), damaged camera data, and the rows the inspector makes of a property dictionary.

#include "ImageFixtures.h"

#include "QuorvelApp/editors/fileinspectors/QXImageFileInspector.h"
#include "QuorvelApp/editors/fileinspectors/QXImageSource.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using imagetest::jpegWithExif;
using imagetest::TIFFFixture;

// Both passes expect the same values, since the fixture writes the same numbers and only swaps
// their bytes. `ASSERT_TRUE` leaves the whole test, so when the little-endian pass finds no source
// the big-endian one does not run.
TEST(ImageSource, ReadsTheCameraAndGPSDataOfAJPEGInEitherByteOrder)
{
    for (const bool little : { true, false }) {
        const std::optional<QXImageSource> source = QXImageSource::sourceWithData(jpegWithExif(TIFFFixture(little).data()));
        ASSERT_TRUE(source) << little;
        EXPECT_EQ(source->typeIdentifier, "public.jpeg");
        const qv::ValueDictionary& properties = source->properties;
        // 40 by 30 is the size `jpegWithExif` gives its picture. Orientation 6 in the camera data
        // must not swap the two numbers.
        EXPECT_EQ(properties.value("PixelWidth").toInteger(), 40);
        EXPECT_EQ(properties.value("PixelHeight").toInteger(), 30);
        EXPECT_EQ(properties.value("ColorModel").toString(), "RGB");
        EXPECT_EQ(properties.value("Orientation").toInteger(), 6) << "the orientation also stands at the top";
        const qv::ValueDictionary tiff = properties.value("{TIFF}").toDictionary();
        EXPECT_EQ(tiff.value("Make").toString(), "Quorvel Cam");
        const qv::ValueDictionary exif = properties.value("{Exif}").toDictionary();
        // The rational is stored as 28 over 10.
        EXPECT_DOUBLE_EQ(exif.value("FNumber").toDouble(), 2.8);
        EXPECT_EQ(exif.value("ISOSpeedRatings").toInteger(), 200);
        // The entry counts 20 bytes, 19 characters and a closing zero; the zero must not end up in
        // the string.
        EXPECT_EQ(exif.value("DateTimeOriginal").toString(), "2024:05:01 09:30:00");
        const qv::ValueDictionary gps = properties.value("{GPS}").toDictionary();
        EXPECT_EQ(gps.value("LatitudeRef").toString(), "N");
        // The three rationals are 51/1, 30/1 and 36/1: 51 + 30/60 + 36/3600 = 51 + 0.5 + 0.01.
        EXPECT_DOUBLE_EQ(gps.value("Latitude").toDouble(), 51.51) << "degrees, minutes and seconds as degrees";
        EXPECT_EQ(source->fileSize, jpegWithExif(TIFFFixture(little).data()).size());
    }
}

// Each case spoils one spot of a sound little-endian structure and names the groups and camera
// keys that must survive. `propertiesOfTIFFData` gets the bytes directly, so no property of a
// surrounding picture mixes in.
TEST(ImageSource, DamagedCameraDataKeepsWhatCameBeforeTheDamage)
{
    struct Case {
        const char* name;
        std::function<QByteArray()> tiff;
        QStringList groups;
        QStringList exifKeys;
    };
    // The 65535 entries would need 65535 * 12 bytes where the structure has 198, and then not even
    // the entries that are there count. The overflowing count is 0xFFFFFFFF bytes from 154: added
    // in 32 bits that wraps to 153, which would look like an end inside the data, so only the date
    // may go missing. A camera directory at 8 would read the main directory again; it yields no
    // group, yet the GPS entry after it is still followed.
    const Case cases[] = {
        // Cut at 90: the f-number's value and the date's entry lie beyond; the GPS directory is gone.
        { "cut inside the camera directory", [] { return TIFFFixture(true).data().left(90); }, { "{TIFF}", "{Exif}" }, { "ISOSpeedRatings" } },
        { "a directory claiming 65535 entries", [] { TIFFFixture t(true); t.u16(8, 0xFFFF); return t.data(); }, {}, {} },
        { "a value beyond the data", [] { TIFFFixture t(true); t.entry(64, 0x829D, 5, 1, 60000); return t.data(); }, { "{TIFF}", "{Exif}", "{GPS}" }, { "DateTimeOriginal", "ISOSpeedRatings" } },
        { "a count that overflows", [] { TIFFFixture t(true); t.entry(88, 0x9003, 2, 0xFFFFFFFF, 154); return t.data(); }, { "{TIFF}", "{Exif}", "{GPS}" }, { "FNumber", "ISOSpeedRatings" } },
        { "the camera directory pointing back at the main one", [] { TIFFFixture t(true); t.entry(34, 0x8769, 4, 1, 8); return t.data(); }, { "{TIFF}", "{GPS}" }, {} },
        { "a wrong magic number", [] { TIFFFixture t(true); t.u16(2, 43); return t.data(); }, {}, {} },
    };
    for (const Case& item : cases) {
        const qv::ValueDictionary properties = QXImageSource::propertiesOfTIFFData(item.tiff());
        QStringList groups;
        // Only the groups are compared. Plain keys at the top, such as the orientation copied
        // there, are left out.
        for (const QString& key : properties.keys()) {
            if (key.startsWith(u'{'))
                groups << key;
        }
        // Both sides are sorted, so the cases may list their names in any order.
        groups.sort();
        QStringList expected = item.groups;
        expected.sort();
        EXPECT_EQ(groups, expected) << item.name;
        // Cases without an "{Exif}" group come out here as an empty key list, which is why they
        // expect `{}`.
        QStringList exifKeys = properties.value("{Exif}").toDictionary().keys();
        exifKeys.sort();
        QStringList expectedKeys = item.exifKeys;
        expectedKeys.sort();
        EXPECT_EQ(exifKeys, expectedKeys) << item.name;
    }
    // A picture whose camera data is damaged still opens with its own properties.
    const std::optional<QXImageSource> source = QXImageSource::sourceWithData(jpegWithExif(TIFFFixture(true).data().left(20)));
    // 20 bytes end inside the first directory entry, which runs from 10 to 21, so not one entry is
    // whole.
    ASSERT_TRUE(source);
    EXPECT_EQ(source->properties.value("PixelWidth").toInteger(), 40);
}

TEST(ImageSource, ATextValueIsCutAtItsBoundWithAnEllipsis)
{
    // The camera's make: an ASCII value of the given length at the end of the structure.
    const auto withMake = [](qsizetype length) {
        TIFFFixture fixture(true);
        // The fixture is 198 bytes long, so offset 198 is where the appended letters begin.
        // Nothing already in the structure moves, and the other entries keep their offsets. The
        // value has no closing zero.
        fixture.entry(10, 0x010F, 2, quint32(length), 198);
        return fixture.data() + QByteArray(length, 'M');
    };
    // The bound is 4096 characters, and the ellipsis comes on top of it. A value of 4097 is cut to
    // 4096 and is 4097 long again with the ellipsis, the same size as uncut; only `cut` tells the
    // two apart.
    const struct {
        qsizetype length;
        qsizetype shown;
        bool cut;
    } cases[] = { { 4096, 4096, false }, { 4097, 4097, true }, { 50'000'000, 4097, true } };
    for (const auto& c : cases) {
        const QString make = QXImageSource::propertiesOfTIFFData(withMake(c.length)).value("{TIFF}").toDictionary().value("Make").toString();
        EXPECT_EQ(make.size(), c.shown) << c.length;
        EXPECT_EQ(make.endsWith(QChar(0x2026)), c.cut) << c.length;
        EXPECT_TRUE(make.startsWith(QStringLiteral("MMMM"))) << c.length;
    }
    // The same in a picture's camera data.
    const std::optional<QXImageSource> source = QXImageSource::sourceWithData(jpegWithExif(withMake(60'000)));
    // 60000 letters still fit the segment's 16-bit length: 2 + 6 + 198 + 60000 = 60206, below
    // 65535. The longest case above would not.
    ASSERT_TRUE(source);
    EXPECT_EQ(source->properties.value("{TIFF}").toDictionary().value("Make").toString().size(), 4097);
}

// Unknown bytes, no bytes and a file that does not exist all end the same way, in an empty
// optional.
TEST(ImageSource, DataThatIsNoImageGivesNoSource)
{
    EXPECT_FALSE(QXImageSource::sourceWithData(QByteArray("not a picture at all")));
    EXPECT_FALSE(QXImageSource::sourceWithData(QByteArray()));
    EXPECT_FALSE(QXImageSource::sourceWithURL(QUrl::fromLocalFile("/nonexistent/picture.png")));
}

TEST(ImageFileInspector, AFileThatIsNoImageLeavesNoRowsTypeOrSize)
{
    QTemporaryDir folder;
    const QString picture = folder.filePath("lighthouse.jpg");
    const QString notes = folder.filePath("notes.jpg");
    {
        // The inner block closes both files, so their bytes are on disk before the inspector reads
        // them.
        QFile file(picture);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(jpegWithExif(TIFFFixture(true).data()));
        QFile other(notes);
        ASSERT_TRUE(other.open(QIODevice::WriteOnly));
        other.write("only words, named like a picture");
    }
    qv::Ref<QXImageFileInspector> inspector = qv::make<QXImageFileInspector>();
    inspector->updateMetadataWithURL(QUrl::fromLocalFile(picture));
    // Rows must be there first, or the empty rows expected further down would prove nothing.
    ASSERT_FALSE(inspector->rows().isEmpty());
    inspector->updateMetadataWithURL(QUrl());
    EXPECT_FALSE(inspector->rows().isEmpty()) << "no URL changes nothing";
    // The name ends in .jpg, so the content has to decide. What the earlier picture left behind
    // must go.
    inspector->updateMetadataWithURL(QUrl::fromLocalFile(notes));
    EXPECT_TRUE(inspector->rows().isEmpty());
    EXPECT_TRUE(inspector->fileType().isEmpty());
    EXPECT_FALSE(inspector->fileSize());
}

TEST(ImageFileInspector, RowsFollowTheRawKeysAndGroupsHoldTheirOwnRows)
{
    const qv::ValueDictionary properties {
        { "PixelWidth", qint64(40) },
        { "{GPS}", qv::ValueDictionary { { "Longitude", 4.5 }, { "Latitude", 51.5 } } },
        { "ColorModel", "RGB" },
        { "depth", qint64(8) }, // lower case: after every capital
        { "{Exif}", qv::ValueDictionary {} },
    };
    const qv::ValueArray rows = QXImageFileInspector::propTree(properties);
    QStringList names;
    for (const qv::Value& row : rows)
        names << row.toDictionary().value("key").toString();
    // Raw order "ColorModel" < "PixelWidth" < "depth" < "{Exif}" < "{GPS}", shown by localized names.
    EXPECT_EQ(names, QStringList({ "Color Model", "Pixel Width", "depth", "Exif", "GPS" }));
    const qv::ValueDictionary gps = rows.at(4).toDictionary();
    EXPECT_EQ(gps.value("val").toString(), QString()) << "a group has no value of its own";
    const qv::ValueArray children = gps.value("children").toArray();
    ASSERT_EQ(children.size(), 2);
    // The group's rows are ordered by key too: the dictionary above names the longitude first.
    EXPECT_EQ(children.at(0).toDictionary().value("key").toString(), "Latitude");
    EXPECT_DOUBLE_EQ(children.at(0).toDictionary().value("val").toDouble(), 51.5);
    // An empty "children" array marks a group and a missing key marks a plain value, so both the
    // array and the key are checked.
    EXPECT_TRUE(rows.at(3).toDictionary().value("children").toArray().isEmpty());
    EXPECT_TRUE(rows.at(3).toDictionary().contains("children")) << "an empty group is still a group";
    EXPECT_FALSE(rows.at(0).toDictionary().contains("children"));
    EXPECT_TRUE(QXImageFileInspector::propTree({}).isEmpty());
}

} // namespace

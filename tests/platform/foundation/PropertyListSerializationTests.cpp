/*
 * Checks that property lists survive writing and reading in XML and binary form, and that
 * malformed input comes back as an error instead of a value. Round trips start from sampleTree(),
 * while literal XML covers text the writer did not produce. For binary input with chosen faults,
 * binaryPlist() lays out raw object bytes with an offset table and trailer, and chainOfArrays()
 * uses it with ref() to make deep or heavily shared lists. The last test reads saved inputs from a
 * folder in the source tree.
 */
#include "platform/foundation/PropertyListSerialization.h"
#include "support/TestSourceDir.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <limits>

using namespace qv;

namespace {

Value sampleTree()
{
    // Whole seconds only, because the XML date text carries no fraction and the tree must come
    // back equal from both forms.
    QDateTime when(QDate(2024, 2, 29), QTime(23, 59, 7), Qt::UTC);
    // Used three times in the tree below, so repeated subtrees are written too. The data has an
    // explicit length of 10 because it starts with a NUL, which would otherwise end it.
    ValueDictionary inner {
        { QStringLiteral("date"), when },
        { QStringLiteral("data"), QByteArray("\x00\x01\xFFpayload", 10) },
        { QStringLiteral("empty"), ValueDictionary {} },
    };
    return ValueDictionary {
        { QStringLiteral("name"), QStringLiteral("Caf\u00E9 \U0001F600") },
        { QStringLiteral("count"), qint64(-42) },
        { QStringLiteral("big"), std::numeric_limits<qint64>::max() },
        { QStringLiteral("small"), std::numeric_limits<qint64>::min() },
        { QStringLiteral("ratio"), 0.1 },
        { QStringLiteral("flag"), true },
        { QStringLiteral("off"), false },
        { QStringLiteral("list"), ValueArray { qint64(1), QStringLiteral(""), ValueArray {}, inner, ValueArray { inner } } },
        { QStringLiteral("inner"), inner },
    };
}

// A binary property list whose objects are given as raw bytes (one-byte references and offsets).
QByteArray binaryPlist(const QList<QByteArray>& objects, quint64 top = 0)
{
    // The result is the eight-byte header, the objects, the offset table and a 32-byte trailer.
    // Callers put references into the object bytes themselves, as indexes into objects.
    QByteArray data("bplist00");
    QList<qint64> offsets;
    for (const QByteArray& object : objects) {
        // Taken before the append, so it is the position of the object's first byte; the first
        // object sits at 8.
        offsets.append(data.size());
        data += object;
    }
    qint64 table = data.size();
    // Each offset is smaller than table, so checking table is enough to pick the width. A chain of
    // 200000 arrays puts the table past byte 1000000 and needs 4 bytes.
    int offsetSize = table > 0xFFFF ? 4 : 2;
    for (qint64 offset : offsets)
        for (int i = offsetSize - 1; i >= 0; --i)
            data += char((offset >> (8 * i)) & 0xFF);
    // This must agree with the width chainOfArrays() picks, because the references are already
    // encoded in the objects. Up to 255 objects give one byte, up to 65535 two.
    int refSize = objects.size() > 0xFFFF ? 4 : (objects.size() > 0xFF ? 2 : 1);
    QByteArray trailer(6, '\0');
    trailer += char(offsetSize);
    trailer += char(refSize);
    auto be64 = [&](quint64 v) {
        for (int i = 7; i >= 0; --i)
            trailer += char((v >> (8 * i)) & 0xFF);
    };
    be64(objects.size());
    be64(top);
    be64(table);
    return data + trailer;
}

// Gives index as size bytes, most significant first: 300 in two bytes is 01 2C. Bits that do not
// fit in size are dropped, so size must suit the object count.
QByteArray ref(quint64 index, int size)
{
    QByteArray bytes;
    for (int i = size - 1; i >= 0; --i)
        bytes += char((index >> (8 * i)) & 0xFF);
    return bytes;
}

// Arrays 0..n-1, each holding `fanOut` references to the next; the last is empty.
QByteArray chainOfArrays(int count, int fanOut)
{
    // Same thresholds as in binaryPlist(), whose trailer tells the reader how wide these
    // references are.
    int refSize = count > 0xFFFF ? 4 : (count > 0xFF ? 2 : 1);
    QList<QByteArray> objects;
    for (int i = 0; i < count; ++i) {
        if (i == count - 1) {
            objects.append(QByteArray(1, char(0xA0)));
            continue;
        }
        // The low four bits hold the element count, and 15 there means a separate length follows,
        // so fanOut must stay below 15. With count 3 and fanOut 1 the objects are A1 01, A1 02 and
        // A0.
        QByteArray array(1, char(0xA0 | fanOut));
        for (int k = 0; k < fanOut; ++k)
            array += ref(i + 1, refSize);
        objects.append(array);
    }
    return binaryPlist(objects);
}

} // namespace

TEST(PropertyListSerialization, NestedTreesRoundTripInBothForms)
{
    const Value tree = sampleTree();
    for (PropertyListFormat format : { PropertyListFormat::Xml, PropertyListFormat::Binary }) {
        auto data = PropertyListSerialization::dataWithPropertyList(tree, format);
        ASSERT_TRUE(data.has_value());
        // The reader is not told the form; it has to detect it from the data and report it here.
        PropertyListFormat found {};
        auto back = PropertyListSerialization::propertyListWithData(*data, &found);
        ASSERT_TRUE(back.has_value()) << back.error().message().toStdString();
        EXPECT_EQ(found, format);
        EXPECT_EQ(*back, tree) << back->debugString().toStdString();
    }
}

TEST(PropertyListSerialization, DatePrecisionPerForm)
{
    QDateTime precise = QDateTime::fromMSecsSinceEpoch(1700000000123LL, Qt::UTC);
    QDateTime early(QDate(1950, 6, 1), QTime(12, 0, 0, 250), Qt::UTC); // before the 2001 reference date
    for (QDateTime date : { precise, early }) {
        auto binary = PropertyListSerialization::dataWithPropertyList(ValueArray { date }, PropertyListFormat::Binary);
        auto xml = PropertyListSerialization::dataWithPropertyList(ValueArray { date }, PropertyListFormat::Xml);
        ASSERT_TRUE(binary && xml);
        EXPECT_EQ(PropertyListSerialization::propertyListWithData(*binary)->toArray().value(0).toDate(), date);
        // The XML date text has whole seconds.
        EXPECT_EQ(PropertyListSerialization::propertyListWithData(*xml)->toArray().value(0).toDate().toSecsSinceEpoch(), date.toSecsSinceEpoch());
    }
    // A date the binary writer cannot take must fail at writing, not come back as a different
    // date.
    auto tooLate = PropertyListSerialization::dataWithPropertyList(QDateTime(QDate(2200, 1, 1), QTime(0, 0), Qt::UTC), PropertyListFormat::Binary);
    EXPECT_FALSE(tooLate.has_value());
}

TEST(PropertyListSerialization, ReadsHandWrittenXml)
{
    QByteArray xml = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0">
<dict>
  <key>displayName</key><string>Blue &amp; Green</string>
  <key>themeVersion</key><string>1.1</string>
  <key>showOutline</key><true/>
  <key>size</key><real>12.5</real>
  <key>levels</key><array><integer>1</integer><integer>-2</integer></array>
  <key>created</key><date>2020-05-17T08:30:00Z</date>
  <key>blob</key><data>AAEC</data>
</dict>
</plist>)";
    auto value = PropertyListSerialization::propertyListWithData(xml);
    ASSERT_TRUE(value.has_value());
    // The element name decides the type, so 1.1 inside a string element stays text. AAEC is base64
    // for the bytes 00 01 02, given with length 3 because of the leading NUL.
    Value expected = ValueDictionary {
        { QStringLiteral("displayName"), QStringLiteral("Blue & Green") },
        { QStringLiteral("themeVersion"), QStringLiteral("1.1") },
        { QStringLiteral("showOutline"), true },
        { QStringLiteral("size"), 12.5 },
        { QStringLiteral("levels"), ValueArray { qint64(1), qint64(-2) } },
        { QStringLiteral("created"), QDateTime(QDate(2020, 5, 17), QTime(8, 30), Qt::UTC) },
        { QStringLiteral("blob"), QByteArray("\x00\x01\x02", 3) },
    };
    EXPECT_EQ(*value, expected) << value->debugString().toStdString();
}

TEST(PropertyListSerialization, ReadsXmlOfOtherWriters)
{
    // What other programs' XML lists hold: the standard document type (never loaded), CDATA, character
    // references, integers in other bases, a repeated key, an empty string and an empty dictionary.
    QByteArray xml = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0"><!-- a comment -->
<dict>
  <key>cdata</key><string><![CDATA[<b> & </b>]]></string>
  <key>refs</key><string>&#x263A;&#65;&lt;</string>
  <key>hex</key><integer>0x1F</integer>
  <key>plus</key><integer>+7</integer>
  <key>huge</key><integer>18446744073709551615</integer>
  <key>real</key><real>-2.5e3</real>
  <key>twice</key><string>first</string>
  <key>twice</key><string>second</string>
  <key>empty</key><string/>
  <key>none</key><dict/>
</dict>
</plist>)";
    auto value = PropertyListSerialization::propertyListWithData(xml);
    ASSERT_TRUE(value.has_value()) << value.error().localizedFailureReason().toStdString();
    // Hexadecimal 1F is 31. The huge integer is 2^64 - 1, whose bits read as a signed 64-bit
    // number are -1. Of the two entries for one key, the later wins.
    Value expected = ValueDictionary {
        { QStringLiteral("cdata"), QStringLiteral("<b> & </b>") },
        { QStringLiteral("refs"), QStringLiteral("\u263AA<") },
        { QStringLiteral("hex"), qint64(31) },
        { QStringLiteral("plus"), qint64(7) },
        { QStringLiteral("huge"), qint64(-1) },
        { QStringLiteral("real"), -2500.0 },
        { QStringLiteral("twice"), QStringLiteral("second") },
        { QStringLiteral("empty"), QString() },
        { QStringLiteral("none"), ValueDictionary {} },
    };
    EXPECT_EQ(*value, expected) << value->debugString().toStdString();
    // A bare value without <plist> around it reads too.
    EXPECT_EQ(PropertyListSerialization::propertyListWithData("<string>plain</string>").value_or(Value()), Value(QStringLiteral("plain")));
}

TEST(PropertyListSerialization, XmlDepthLimitIsExactAndChecked)
{
    // nested(2) gives two arrays, one inside the other, within plist. So 200 makes 201 levels of
    // elements, under the limit, and 600 makes 601, well over it.
    auto nested = [](int depth) {
        return "<plist>" + QByteArray("<array>").repeated(depth) + QByteArray("</array>").repeated(depth) + "</plist>";
    };
    // libxml2 itself takes 256 levels of elements; <plist> is one of them.
    EXPECT_TRUE(PropertyListSerialization::propertyListWithData(nested(200)).has_value());
    auto refused = PropertyListSerialization::propertyListWithData(nested(600));
    ASSERT_FALSE(refused.has_value());
    EXPECT_EQ(refused.error().code(), PropertyListSerialization::ReadCorruptError);
}

TEST(PropertyListSerialization, MalformedAndHostileInputIsAnError)
{
    QByteArray validBinary = *PropertyListSerialization::dataWithPropertyList(sampleTree(), PropertyListFormat::Binary);
    QByteArray validXml = *PropertyListSerialization::dataWithPropertyList(sampleTree(), PropertyListFormat::Xml);
    struct Case {
        const char* name;
        QByteArray data;
    };
    // In the binary cases, A1 is an array of one, D1 a dictionary of one key and value, 09 is
    // true, 5x an ASCII and 6x a UTF-16 string of x characters. A1 00 as object 0 thus contains
    // itself, and D1 01 02 takes object 1 as key and object 2 as value. The offset case asks for
    // object 3 when there is one: its table starts at byte 9, so entry 3 would lie at byte 15,
    // inside the trailer that starts at 11.
    const Case cases[] = {
        { "empty", QByteArray() },
        { "garbage", QByteArray("this is not a property list") },
        { "binary header only", QByteArray("bplist00") },
        { "truncated binary", validBinary.left(validBinary.size() / 2) },
        { "binary without trailer", validBinary.left(validBinary.size() - 5) },
        { "truncated XML", validXml.left(validXml.size() / 2) },
        { "unclosed XML", QByteArray("<plist><dict><key>a</key><string>b</string>") },
        { "self-containing array", binaryPlist({ QByteArray("\xA1\x00", 2) }) },
        { "reference past the end", binaryPlist({ QByteArray("\xA1\x05", 2) }) },
        { "offset into the trailer", binaryPlist({ QByteArray("\x09", 1) }, 3) },
        // Deep enough to overflow a recursive reader's stack.
        { "deep nesting", chainOfArrays(200000, 1) },
        { "deep XML nesting", "<plist>" + QByteArray("<array>").repeated(100000) + QByteArray("</array>").repeated(100000) + "</plist>" },
        // Freeing a tree this deep recursed once per level: refused before it is built.
        { "deep XML dictionaries", "<plist>" + QByteArray("<dict><key>k</key>").repeated(200000) + QByteArray("</dict>").repeated(200000) + "</plist>" },
        { "unclosed deep XML", QByteArray("<array>").repeated(200000) },
        { "entity declaration",
            "<?xml version=\"1.0\"?><!DOCTYPE plist [<!ENTITY a \"aaaaaaaaaaaaaaaa\">]><plist><string>&a;</string></plist>" },
        { "external entity",
            "<?xml version=\"1.0\"?><!DOCTYPE plist [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><plist><string>&x;</string></plist>" },
        { "undeclared entity", R"(<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "x.dtd"><plist><string>&x;</string></plist>)" },
        { "two values", "<plist><true/><false/></plist>" },
        { "value without key", "<plist><dict><string>a</string></dict></plist>" },
        { "key without value", "<plist><dict><key>a</key></dict></plist>" },
        { "unknown element", "<plist><set/></plist>" },
        { "element inside a string", "<plist><string>a<b/></string></plist>" },
        { "text beside values", "<plist><array>loose<true/></array></plist>" },
        { "malformed date", "<plist><date>yesterday</date></plist>" },
        // Keys libplist would assert on (found by the fuzzer): a NUL inside a key, a key that is no string.
        { "NUL in a dictionary key", binaryPlist({ QByteArray("\xD1\x01\x02", 3), QByteArray("\x53"
                                                                                             "a\0b",
                                                                                      4),
                                         QByteArray("\x09", 1) }) },
        { "NUL in a UTF-16 key", binaryPlist({ QByteArray("\xD1\x01\x02", 3), QByteArray("\x62\x00\x61\x00\x00", 5), QByteArray("\x09", 1) }) },
        { "number as a key", binaryPlist({ QByteArray("\xD1\x01\x02", 3), QByteArray("\x10\x05", 2), QByteArray("\x09", 1) }) },
        // Sixty arrays each holding the next twice: 2^60 nodes once expanded.
        { "exponential sharing", chainOfArrays(60, 2) },
    };
    for (const Case& c : cases) {
        auto value = PropertyListSerialization::propertyListWithData(c.data);
        // ASSERT rather than EXPECT, since error() is read next and there is none if the input was
        // accepted.
        ASSERT_FALSE(value.has_value()) << c.name;
        // The kind of damage makes no difference to the caller: XML and binary faults share one
        // domain and code.
        EXPECT_EQ(value.error().domain(), ErrorDomain::Cocoa) << c.name;
        EXPECT_EQ(value.error().code(), PropertyListSerialization::ReadCorruptError) << c.name;
    }
    // A moderately deep but sane binary list still reads.
    auto moderate = PropertyListSerialization::propertyListWithData(chainOfArrays(100, 1));
    EXPECT_TRUE(moderate.has_value());
    // Sharing as such is allowed: 8 arrays, each but the last holding the next twice, expand to 1
    // + 2 + 4 and so on up to 128, which is 255 nodes.
    auto shared = PropertyListSerialization::propertyListWithData(chainOfArrays(8, 2));
    EXPECT_TRUE(shared.has_value());
    // A dictionary with a proper key still reads, in either string form.
    auto keyed = PropertyListSerialization::propertyListWithData(binaryPlist({ QByteArray("\xD1\x01\x02", 3), QByteArray("\x51"
                                                                                                                         "k",
                                                                                                                  2),
        QByteArray("\x09", 1) }));
    ASSERT_TRUE(keyed.has_value());
    EXPECT_EQ(*keyed, Value(ValueDictionary { { QStringLiteral("k"), true } }));
    // 61 is a UTF-16 string of one unit, 00 6B, so the key must equal the ASCII k above.
    auto wide = PropertyListSerialization::propertyListWithData(binaryPlist({ QByteArray("\xD1\x01\x02", 3), QByteArray("\x61\x00\x6B", 3), QByteArray("\x09", 1) }));
    ASSERT_TRUE(wide.has_value());
    EXPECT_EQ(*wide, Value(ValueDictionary { { QStringLiteral("k"), true } }));
}

TEST(PropertyListSerialization, ValuesWithoutPropertyListFormAreWriteErrors)
{
    // The last entry hides a null in an array inside an otherwise sound dictionary, so the check
    // has to walk the whole tree.
    const Value invalid[] = {
        Value(),
        Value(QUrl(QStringLiteral("https://example.org"))),
        Value(Range { 1, 2 }),
        Value(QPointF(1, 2)),
        Value(make<Object>()),
        Value(ValueDictionary { { QStringLiteral("ok"), 1 }, { QStringLiteral("bad"), ValueArray { Value() } } }),
    };
    for (const Value& value : invalid) {
        EXPECT_FALSE(PropertyListSerialization::propertyListIsValid(value)) << value.debugString().toStdString();
        for (PropertyListFormat format : { PropertyListFormat::Xml, PropertyListFormat::Binary }) {
            auto data = PropertyListSerialization::dataWithPropertyList(value, format);
            ASSERT_FALSE(data.has_value());
            EXPECT_EQ(data.error().code(), PropertyListSerialization::WriteInvalidError);
        }
    }
    // The counterpart: a check that refused everything would pass the loop above.
    EXPECT_TRUE(PropertyListSerialization::propertyListIsValid(sampleTree()));
}

// Inputs the property-list fuzzer (fuzz/PropertyListFuzzer.cpp) found, kept as they were found.
TEST(PropertyListSerialization, SavedFuzzFindingsAreErrors)
{
    const QDir folder(qvtest::sourcePath(QStringLiteral("fixtures/plist/fuzz-regressions")));
    const QStringList names = folder.entryList(QDir::Files, QDir::Name);
    // A missing or misplaced folder lists no files, and the loop would then pass without reading
    // anything.
    ASSERT_FALSE(names.isEmpty());
    for (const QString& name : names) {
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        // The inputs are picked up by listing, so a new finding is covered by adding its file to
        // the folder.
        EXPECT_FALSE(PropertyListSerialization::propertyListWithData(file.readAll()).has_value()) << name.toStdString();
    }
}

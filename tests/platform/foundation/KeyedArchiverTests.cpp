/*
 * Sends object graphs and plain values through KeyedArchiver and back through KeyedUnarchiver, and
 * checks what survives, what reads as empty and what fails. On encoding, an object writes its
 * fields under string keys in encodeWithCoder, and its class name goes into the archive. On
 * decoding, that name is looked up in a ClassRegistry, and the new object reads its keys in
 * initWithCoder. Damaged archives, built by hand, cut short or stored as files, take the same
 * decoding path and must end in an error value.
 */
#include "platform/foundation/Coding.h"
#include "platform/foundation/Exception.h"
#include "platform/foundation/KeyedArchiver.h"
#include "platform/foundation/KeyedUnarchiver.h"
#include "support/TestSourceDir.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

using namespace qv;

namespace {

// A node of an object graph: two links and a payload of any kind.
class GraphNode : public Object, public Coding {
public:
    // This name is what the archive stores, so it has to match the one the fixture registers.
    QString className() const override { return QStringLiteral("GraphNode"); }
    void encodeWithCoder(KeyedArchiver& coder) const override
    {
        // The key strings pair up with those in initWithCoder; one spelled differently would read
        // back as empty.
        coder.encodeString(name, QStringLiteral("name"));
        coder.encodeObject(left, QStringLiteral("left"));
        coder.encodeObject(right, QStringLiteral("right"));
        coder.encodeValue(payload, QStringLiteral("payload"));
    }
    void initWithCoder(KeyedUnarchiver& coder) override
    {
        name = coder.decodeStringForKey(QStringLiteral("name"));
        // In a cycle the link can lead to a node that is still being read, so it is only stored
        // here and its fields are not looked at. A link of another class reads as null.
        left = coder.decodeObjectOfClassForKey<GraphNode>(QStringLiteral("left"));
        right = coder.decodeObjectOfClassForKey<GraphNode>(QStringLiteral("right"));
        payload = coder.decodeValueForKey(QStringLiteral("payload"));
        // Lets a test make an object reject itself: the error has its own domain and code 7, which
        // tells it apart from the reader's corrupt-data error.
        if (name == QLatin1String("refuse"))
            coder.failWithError(Error(ErrorDomain::Quorvel, 7, QStringLiteral("refused")));
    }

    QString name;
    RefPtr<GraphNode> left;
    RefPtr<GraphNode> right;
    Value payload;
};

// Takes links that already exist, so a cycle has to be closed afterwards by assigning left or
// right.
Ref<GraphNode> node(const QString& name, RefPtr<GraphNode> left = nullptr, RefPtr<GraphNode> right = nullptr)
{
    auto n = make<GraphNode>();
    n->name = name;
    n->left = left;
    n->right = right;
    return n;
}

// Writes one key of every typed kind.
class Writer : public Object, public Coding {
public:
    // The same name as Reader's. The fixture maps it to Reader, so what a Writer writes is read
    // back by the other class.
    QString className() const override { return QStringLiteral("Probe"); }
    void encodeWithCoder(KeyedArchiver& coder) const override
    {
        coder.encodeBool(true, QStringLiteral("bool"));
        // Beyond the 32-bit range, so a narrowing on the way would show.
        coder.encodeInteger(-7000000000LL, QStringLiteral("integer"));
        coder.encodeInt32(static_cast<qint32>(0x80000000u), QStringLiteral("int32"));
        // This is 2147483648, one more than the largest qint32; Reader fetches it with the 32-bit
        // call to show how it wraps.
        coder.encodeInteger(qint64(1) << 31, QStringLiteral("wide count"));
        coder.encodeDouble(2.5, QStringLiteral("double"));
        coder.encodeString(QStringLiteral("caf\u00E9"), QStringLiteral("string"));
        // The length is given because the first byte is zero and would otherwise end the data at
        // once.
        coder.encodeData(QByteArray("\x00\x01", 2), QStringLiteral("data"));
        coder.encodeDate(QDateTime(QDate(2021, 1, 2), QTime(3, 4, 5, 600), Qt::UTC), QStringLiteral("date"));
        coder.encodeRange({ 12, 40 }, QStringLiteral("range"));
        coder.encodePoint({ 1.5, -2 }, QStringLiteral("point"));
        coder.encodeSize({ 3, 4.25 }, QStringLiteral("size"));
        coder.encodeRect({ 1, 2, 3, 4 }, QStringLiteral("rect"));
        // A null object still leaves its key in the archive, which Reader tells apart from a key
        // never written.
        coder.encodeObject(nullptr, QStringLiteral("nothing"));
        coder.encodeObject(node(QStringLiteral("n")), QStringLiteral("node"));
        coder.encodeValue(ValueArray { qint64(1), QStringLiteral("two") }, QStringLiteral("array"));
        coder.encodeValue(ValueDictionary { { QStringLiteral("k"), QUrl(QStringLiteral("https://example.org/a b")) } }, QStringLiteral("dictionary"));
    }
    void initWithCoder(KeyedUnarchiver&) override { }
};

// Registered under the Writer's class name: reads the keys back, some of them as other types.
class Reader : public Object, public Coding {
public:
    QString className() const override { return QStringLiteral("Probe"); }
    void encodeWithCoder(KeyedArchiver&) const override { }
    // The order of the reads matters for the keys of the wrong type: mismatchedKeys lists them in
    // the order they are met.
    void initWithCoder(KeyedUnarchiver& coder) override
    {
        boolValue = coder.decodeBoolForKey(QStringLiteral("bool"));
        integer = coder.decodeIntegerForKey(QStringLiteral("integer"));
        int32 = coder.decodeInt32ForKey(QStringLiteral("int32"));
        wideCount = coder.decodeInt32ForKey(QStringLiteral("wide count"));
        doubleValue = coder.decodeDoubleForKey(QStringLiteral("double"));
        // An integer read as a double is converted and does not count as a mismatch.
        doubleFromInteger = coder.decodeDoubleForKey(QStringLiteral("integer"));
        string = coder.decodeStringForKey(QStringLiteral("string"));
        data = coder.decodeDataForKey(QStringLiteral("data"));
        date = coder.decodeDateForKey(QStringLiteral("date"));
        range = coder.decodeRangeForKey(QStringLiteral("range"));
        point = coder.decodePointForKey(QStringLiteral("point"));
        size = coder.decodeSizeForKey(QStringLiteral("size"));
        rect = coder.decodeRectForKey(QStringLiteral("rect"));
        hasNothing = coder.containsValueForKey(QStringLiteral("nothing"));
        nothing = coder.decodeObjectForKey(QStringLiteral("nothing"));
        nodeObject = coder.decodeObjectOfClassForKey<GraphNode>(QStringLiteral("node"));
        array = coder.decodeArrayForKey(QStringLiteral("array"));
        dictionary = coder.decodeDictionaryForKey(QStringLiteral("dictionary"));
        // Missing keys read as empty values, without complaint.
        missingInteger = coder.decodeIntegerForKey(QStringLiteral("missing"));
        missingString = coder.decodeStringForKey(QStringLiteral("missing"));
        hasMissing = coder.containsValueForKey(QStringLiteral("missing"));
        // Keys of the wrong type read as empty values and are noted.
        stringAsInteger = coder.decodeIntegerForKey(QStringLiteral("string"));
        integerAsString = coder.decodeStringForKey(QStringLiteral("integer"));
        stringAsObject = coder.decodeObjectForKey(QStringLiteral("string"));
        // The record is a sound GraphNode, but not of the class asked for, so the result is null
        // and the key is noted.
        nodeAsReader = coder.decodeObjectOfClassForKey<Reader>(QStringLiteral("node"));
        arrayAsDictionary = coder.decodeDictionaryForKey(QStringLiteral("array"));
    }

    bool boolValue {};
    qint64 integer {};
    qint32 int32 {};
    qint32 wideCount {};
    double doubleValue {};
    double doubleFromInteger {};
    QString string;
    QByteArray data;
    QDateTime date;
    Range range;
    QPointF point;
    QSizeF size;
    QRectF rect;
    bool hasNothing {};
    RefPtr<Object> nothing;
    RefPtr<GraphNode> nodeObject;
    ValueArray array;
    ValueDictionary dictionary;
    // Starts at a value the test does not expect, so a pass shows that the read replaced it; the
    // same goes for the "unset" strings and hasMissing.
    qint64 missingInteger { -1 };
    QString missingString { QStringLiteral("unset") };
    bool hasMissing { true };
    qint64 stringAsInteger { -1 };
    QString integerAsString { QStringLiteral("unset") };
    RefPtr<Object> stringAsObject;
    RefPtr<Reader> nodeAsReader;
    ValueDictionary arrayAsDictionary { { QStringLiteral("unset"), true } };
};

// Has a class name but no Coding base, so the archiver has no way to encode it.
class NotArchivable : public Object {
public:
    QString className() const override { return QStringLiteral("NotArchivable"); }
};

class KeyedArchiverTest : public ::testing::Test {
protected:
    KeyedArchiverTest()
    {
        registry.registerClass<GraphNode>(QStringLiteral("GraphNode"));
        registry.registerClass<Reader>(QStringLiteral("Probe"));
    }

    Result<Value> roundTrip(const Value& root, PropertyListFormat format = PropertyListFormat::Binary)
    {
        auto data = KeyedArchiver::archivedDataWithRootObject(root, format);
        // An EXPECT, since an ASSERT returns without a value and cannot be used in a function that
        // has a result. On failure the decoder gets empty data and answers with an error.
        EXPECT_TRUE(data.has_value());
        // The empty braces are the list of allowed classes; left empty, it does not narrow the
        // registry.
        return KeyedUnarchiver::unarchivedValue(data.value_or(QByteArray()), {}, registry);
    }

    ClassRegistry registry;
};

} // namespace

TEST_F(KeyedArchiverTest, ObjectReferencedTwiceDecodesWithOneIdentity)
{
    auto shared = node(QStringLiteral("shared"));
    auto root = node(QStringLiteral("root"), shared, shared);
    // Adds two more references to shared, next to a separate node, so identity must also hold
    // between typed links and array elements.
    root->payload = ValueArray { shared, Value(shared), node(QStringLiteral("other")) };

    for (PropertyListFormat format : { PropertyListFormat::Binary, PropertyListFormat::Xml }) {
        auto decoded = roundTrip(root, format);
        ASSERT_TRUE(decoded.has_value()) << decoded.error().message().toStdString();
        // Points into the graph that decoded owns, so it is valid only within this round of the
        // loop.
        auto* copy = decoded->object<GraphNode>();
        ASSERT_NE(copy, nullptr);
        EXPECT_NE(copy, root.ptr()); // a new graph
        ASSERT_TRUE(copy->left);
        EXPECT_EQ(copy->left->name, QStringLiteral("shared"));
        EXPECT_EQ(copy->left.get(), copy->right.get());
        const ValueArray& items = copy->payload.toArray();
        ASSERT_EQ(items.size(), 3);
        EXPECT_EQ(items[0].toObject().get(), copy->left.get());
        EXPECT_EQ(items[1].toObject().get(), copy->left.get());
        EXPECT_NE(items[2].toObject().get(), copy->left.get());
    }
}

TEST_F(KeyedArchiverTest, CyclesEncodeAndDecodeWithoutHanging)
{
    auto a = node(QStringLiteral("a"));
    auto b = node(QStringLiteral("b"), a);
    a->left = b;
    a->right = a; // a self-reference too

    auto decoded = roundTrip(a);
    // Done before the first ASSERT, which could return early and leave the counted references
    // holding each other.
    a->left = nullptr; // break the original cycle
    a->right = nullptr;
    ASSERT_TRUE(decoded.has_value());
    RefPtr<GraphNode> copy(decoded->object<GraphNode>());
    ASSERT_TRUE(copy && copy->left);
    EXPECT_EQ(copy->left->name, QStringLiteral("b"));
    EXPECT_EQ(copy->left->left.get(), copy.get());
    EXPECT_EQ(copy->right.get(), copy.get());
    // The copy is a cycle too. Clearing these two links leaves only the one from a to b, so both
    // nodes can be freed.
    copy->left->left = nullptr;
    copy->right = nullptr;
}

TEST_F(KeyedArchiverTest, TypedKeysRoundTripAndWrongTypesFailSoftly)
{
    auto decoded = roundTrip(make<Writer>());
    ASSERT_TRUE(decoded.has_value()) << decoded.error().message().toStdString();
    auto* reader = decoded->object<Reader>();
    ASSERT_NE(reader, nullptr);

    EXPECT_TRUE(reader->boolValue);
    EXPECT_EQ(reader->integer, -7000000000LL);
    EXPECT_EQ(reader->int32, INT32_MIN);
    EXPECT_EQ(reader->wideCount, INT32_MIN); // low 32 bits, sign-extended
    EXPECT_EQ(reader->doubleValue, 2.5);
    EXPECT_EQ(reader->doubleFromInteger, -7000000000.0);
    EXPECT_EQ(reader->string, QStringLiteral("caf\u00E9"));
    EXPECT_EQ(reader->data, QByteArray("\x00\x01", 2));
    EXPECT_EQ(reader->date, QDateTime(QDate(2021, 1, 2), QTime(3, 4, 5, 600), Qt::UTC));
    EXPECT_EQ(reader->range, (Range { 12, 40 }));
    EXPECT_EQ(reader->point, QPointF(1.5, -2));
    EXPECT_EQ(reader->size, QSizeF(3, 4.25));
    EXPECT_EQ(reader->rect, QRectF(1, 2, 3, 4));
    EXPECT_TRUE(reader->hasNothing);
    EXPECT_FALSE(reader->nothing);
    ASSERT_TRUE(reader->nodeObject);
    EXPECT_EQ(reader->nodeObject->name, QStringLiteral("n"));
    EXPECT_EQ(reader->array, (ValueArray { qint64(1), QStringLiteral("two") }));
    EXPECT_EQ(reader->dictionary.value(QStringLiteral("k")).toUrl(), QUrl(QStringLiteral("https://example.org/a b")));

    EXPECT_EQ(reader->missingInteger, 0);
    EXPECT_EQ(reader->missingString, QString());
    EXPECT_FALSE(reader->hasMissing);
    EXPECT_EQ(reader->stringAsInteger, 0);
    EXPECT_EQ(reader->integerAsString, QString());
    EXPECT_FALSE(reader->stringAsObject);
    EXPECT_FALSE(reader->nodeAsReader);
    EXPECT_TRUE(reader->arrayAsDictionary.isEmpty());
}

TEST_F(KeyedArchiverTest, MismatchedKeysAreNoted)
{
    auto data = KeyedArchiver::archivedDataWithRootObject(make<Writer>());
    ASSERT_TRUE(data.has_value());
    // Uses the unarchiver directly because the one-call form returns the value or an error and not
    // the noted keys.
    KeyedUnarchiver unarchiver(registry);
    ASSERT_TRUE(unarchiver.setData(*data).has_value());
    Value root = unarchiver.decodeValueForKey(QStringLiteral("root"));
    EXPECT_FALSE(unarchiver.error().has_value());
    ASSERT_NE(root.object<Reader>(), nullptr);
    // One entry for each failed read, repeats included: string appears twice, read once as an
    // integer and once as an object.
    EXPECT_EQ(unarchiver.mismatchedKeys(),
        (QStringList { QStringLiteral("string"), QStringLiteral("integer"), QStringLiteral("string"), QStringLiteral("node"), QStringLiteral("array") }));
}

TEST_F(KeyedArchiverTest, PlainValueTreesRoundTrip)
{
    Value tree = ValueDictionary {
        { QStringLiteral("null"), Value() },
        { QStringLiteral("list"), ValueArray { true, 1.25, QRectF(0, 0, 5, 5), ValueArray {}, ValueDictionary {} } },
        { QStringLiteral("url"), QUrl(QStringLiteral("file:///tmp/x.quorv")) },
        { QStringLiteral("when"), QDateTime::fromMSecsSinceEpoch(1600000000500LL, Qt::UTC) },
    };
    auto decoded = roundTrip(tree);
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(*decoded, tree) << decoded->debugString().toStdString();

    auto copy = copyByArchiving(tree, registry);
    ASSERT_TRUE(copy.has_value());
    EXPECT_EQ(*copy, tree);
}

TEST_F(KeyedArchiverTest, BadArchivesAreErrors)
{
    QByteArray valid = *KeyedArchiver::archivedDataWithRootObject(node(QStringLiteral("x"), node(QStringLiteral("y"))));
    // Wraps records in a minimal XML archive. Record 0 is the null record, so the first one passed
    // in becomes number 1, which is what the default top entry refers to.
    auto xmlArchive = [](const char* objects, const char* top = "<key>root</key><dict><key>CF$UID</key><integer>1</integer></dict>") {
        return QByteArray(R"(<?xml version="1.0"?><plist version="1.0"><dict>
            <key>archiver</key><string>QVKeyedArchiver</string><key>version</key><integer>1</integer>
            <key>top</key><dict>)")
            + top + "</dict><key>objects</key><array><dict><key>kind</key><string>null</string></dict>" + objects + "</array></dict></plist>";
    };
    struct Case {
        const char* name;
        QByteArray data;
    };
    // The array containing itself is record 1 with an item that refers to 1; the reference past
    // the end asks for 9 where only record 0 exists. The replaced archiver name keeps its length
    // of 15, so nothing else in the data shifts. The entity text would grow to 300 characters: a
    // is ten letters, b is ten times a, and b is used three times. There mid(21) drops the second
    // XML declaration, so that the document type follows the first.
    const Case cases[] = {
        { "empty", QByteArray() },
        { "garbage", QByteArray("\x89PNG\r\n\x1A\n not an archive at all") },
        { "truncated", valid.left(valid.size() - 40) },
        { "cut in half", valid.left(valid.size() / 2) },
        { "a property list, not an archive", QByteArray("<plist><dict><key>a</key><integer>1</integer></dict></plist>") },
        { "no root", xmlArchive("", "") },
        { "reference past the end", xmlArchive("", "<key>root</key><dict><key>CF$UID</key><integer>9</integer></dict>") },
        { "array containing itself",
            xmlArchive("<dict><key>kind</key><string>array</string><key>items</key><array><dict><key>CF$UID</key><integer>1</integer></dict></array></dict>") },
        { "object without keys", xmlArchive("<dict><key>class</key><string>GraphNode</string></dict>") },
        { "unknown record kind", xmlArchive("<dict><key>kind</key><string>hologram</string></dict>") },
        { "malformed range", xmlArchive("<dict><key>kind</key><string>range</string><key>value</key><array><integer>1</integer></array></dict>") },
        { "unregistered class", xmlArchive("<dict><key>class</key><string>Unheard</string><key>keys</key><dict/></dict>") },
        { "later version", QByteArray(valid).replace("QVKeyedArchiver", "QVKeyedArchiveX") },
        // An 8 KB file that crashed by freeing its tree recursively.
        { "XML nested 200,000 deep", xmlArchive("", QByteArray("<key>root</key>" + QByteArray("<dict><key>a</key>").repeated(200000) + "<true/>" + QByteArray("</dict>").repeated(200000)).constData()) },
        { "entity bomb", QByteArray(R"(<?xml version="1.0"?><!DOCTYPE plist [<!ENTITY a "aaaaaaaaaa"><!ENTITY b "&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;">]>)") + xmlArchive("<dict><key>kind</key><string>url</string><key>value</key><string>&b;&b;&b;</string></dict>").mid(21) },
    };
    for (const Case& c : cases) {
        auto decoded = KeyedUnarchiver::unarchivedValue(c.data, {}, registry);
        ASSERT_FALSE(decoded.has_value()) << c.name;
        // All the cases share one domain and code, so a caller needs a single check for damaged
        // data.
        EXPECT_EQ(decoded.error().domain(), ErrorDomain::Cocoa) << c.name;
        EXPECT_EQ(decoded.error().code(), KeyedUnarchiver::ReadCorruptError) << c.name;
    }
    // The valid archive itself reads.
    EXPECT_TRUE(KeyedUnarchiver::unarchivedValue(valid, {}, registry).has_value());
}

TEST_F(KeyedArchiverTest, OnlyRegisteredAndAllowedClassesDecode)
{
    // The archive names two classes, GraphNode first, and that is the one the empty registry
    // stumbles on.
    QByteArray data = *KeyedArchiver::archivedDataWithRootObject(ValueArray { node(QStringLiteral("a")), make<Writer>() });

    ClassRegistry empty;
    auto unregistered = KeyedUnarchiver::unarchivedValue(data, {}, empty);
    ASSERT_FALSE(unregistered.has_value());
    EXPECT_TRUE(unregistered.error().localizedFailureReason().contains(QStringLiteral("GraphNode")));

    // A closed list narrows the registry: both classes are registered, only one is allowed.
    auto closed = KeyedUnarchiver::unarchivedValue(data, { QStringLiteral("GraphNode") }, registry);
    // GraphNode passes the list and Probe does not, so the whole archive is refused, though its
    // first element could be read.
    ASSERT_FALSE(closed.has_value());
    EXPECT_TRUE(closed.error().localizedFailureReason().contains(QStringLiteral("Probe")));
    EXPECT_TRUE(KeyedUnarchiver::unarchivedValue(data, { QStringLiteral("GraphNode"), QStringLiteral("Probe") }, registry).has_value());

    // The root decodes well as a Reader; the failure comes from its not being a GraphNode.
    auto typed = KeyedUnarchiver::unarchivedObjectOfClass<GraphNode>(*KeyedArchiver::archivedDataWithRootObject(make<Writer>()), {}, registry);
    EXPECT_FALSE(typed.has_value());
}

TEST_F(KeyedArchiverTest, ObjectsMayRefuseWhatTheyRead)
{
    // One refusing element fails the whole array, and its own error comes back unchanged.
    auto decoded = roundTrip(ValueArray { node(QStringLiteral("fine")), node(QStringLiteral("refuse")) });
    ASSERT_FALSE(decoded.has_value());
    EXPECT_EQ(decoded.error().domain(), ErrorDomain::Quorvel);
    EXPECT_EQ(decoded.error().code(), 7);
}

TEST_F(KeyedArchiverTest, DeepGraphsStopAtTheNestingLimit)
{
    // Each new node takes the former head as its left link, so a length of 100 gives names 0 to
    // 99, with 99 at the head, and nests 100 levels.
    auto chain = [](int length) {
        RefPtr<GraphNode> head;
        for (int i = 0; i < length; ++i)
            head = node(QString::number(i), head);
        return head;
    };
    auto shallow = roundTrip(chain(100));
    ASSERT_TRUE(shallow.has_value());
    EXPECT_EQ(shallow->object<GraphNode>()->name, QStringLiteral("99"));

    // Encoding still works at 2000, as roundTrip expects data; it is the reading that stops, with
    // the corrupt-data error rather than by exhausting the stack.
    auto deep = roundTrip(chain(2000));
    ASSERT_FALSE(deep.has_value());
    EXPECT_EQ(deep.error().code(), KeyedUnarchiver::ReadCorruptError);
}

TEST_F(KeyedArchiverTest, EncodingWhatCannotBeArchived)
{
    // An object that cannot be encoded throws; the date and the string further down are reported
    // through the result instead.
    try {
        (void)KeyedArchiver::archivedDataWithRootObject(ValueArray { make<NotArchivable>() });
        FAIL() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.name(), QString::fromLatin1(ExceptionName::InvalidArgument));
        EXPECT_TRUE(e.reason().contains(QStringLiteral("NotArchivable")));
    }
    EXPECT_FALSE(KeyedArchiver::archivedDataWithRootObject(QDateTime(QDate(2150, 1, 1), QTime(0, 0), Qt::UTC)).has_value());
    EXPECT_FALSE(KeyedArchiver::archivedDataWithRootObject(QString(QChar(0))).has_value());
}

namespace {

// Inputs the keyed-unarchiver fuzzer (fuzz/KeyedUnarchiverFuzzer.cpp) found, kept as they were found.
TEST(KeyedArchiverFuzzFindings, AreCorruptDataErrors)
{
    const QDir folder(qvtest::sourcePath(QStringLiteral("fixtures/archive/fuzz-regressions")));
    // Sorted by name, so the files are tried in a steady order from run to run.
    const QStringList names = folder.entryList(QDir::Files, QDir::Name);
    // Without this an empty or missing folder would let the test pass with nothing tried.
    ASSERT_FALSE(names.isEmpty());
    for (const QString& name : names) {
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        auto decoded = KeyedUnarchiver::unarchivedValue(file.readAll());
        ASSERT_FALSE(decoded.has_value()) << name.toStdString();
        EXPECT_EQ(decoded.error().code(), KeyedUnarchiver::ReadCorruptError) << name.toStdString();
    }
}

} // namespace

/*
 * Checks access by key, which maps names such as title or wordCount to RDF properties and converts
 * between program values and literals, in memory and through a saved file. Writing picks the
 * property and the literal's form from the vocabulary, and reading goes back by the range declared
 * for the property. Colours and styled text need converters installed through RDFValueCoding;
 * these are not tied to a model, so a test that installs one puts an empty one back before it
 * ends.
 */
#include "QVRDF/RDFConstants.h"
#include "QVRDF/RDFModel.h"
#include "QVRDF/RDFValueCoding.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(RDFValueCodingTest, KeysReadAndWriteByTheVocabulary)
{
    auto model = qv::make<RDFModel>();
    auto resource = model->createResource(QStringLiteral("urn:a"), QVNoteClass);
    resource->setValueForKey(QStringLiteral("Title"), QStringLiteral("title"));
    resource->setValueForKey(true, QStringLiteral("showOutline"));
    resource->setValueForKey(QStringLiteral("1234"), QStringLiteral("wordCount")); // written as a decimal string
    resource->setValueForKey(QUrl(QStringLiteral("file:///icons/a b.png")), QStringLiteral("icon"));

    EXPECT_EQ(resource->valueForProperty(QVTitleProperty)->stringValue(), QStringLiteral("Title"));
    EXPECT_EQ(resource->valueForKey(QStringLiteral("title")), qv::Value(QStringLiteral("Title")));
    EXPECT_EQ(resource->valueForKey(QStringLiteral("showOutline")), qv::Value(true));
    auto stored = resource->valueForProperty(QVShowOutlineProperty);
    // The stored literal carries the boolean datatype. A plain literal with the text true would
    // not be equal to it.
    EXPECT_TRUE(stored->isEqual(*model->createLiteral(QStringLiteral("true"), {}, XSBooleanType)));
    // A plain literal reads as the number its property's range names.
    EXPECT_EQ(resource->valueForKey(QStringLiteral("wordCount")), qv::Value(qint64(1234)));
    // The URL went in as a QUrl but reads back as a string, in its encoded form with the space as
    // %20.
    EXPECT_EQ(resource->valueForKey(QStringLiteral("icon")), qv::Value(QStringLiteral("file:///icons/a%20b.png")));

    // Null removes.
    resource->setValueForKey(qv::Value(), QStringLiteral("title"));
    EXPECT_TRUE(resource->valuesForProperty(QVTitleProperty).isEmpty());
    // An absent value reads as null, so writing null and reading null mean the same thing.
    EXPECT_TRUE(resource->valueForKey(QStringLiteral("title")).isNull());
}

TEST(RDFValueCodingTest, ToManyAndResourceKeys)
{
    auto model = qv::make<RDFModel>();
    auto scene = model->createResource(QStringLiteral("urn:scene"), QVSectionSheetClass);
    auto anna = model->createResource(QStringLiteral("urn:anna"), QVCharacterClass);
    auto ben = model->createResource(QStringLiteral("urn:ben"), QVCharacterClass);
    scene->setValueForKey(qv::ValueArray { anna, ben }, QStringLiteral("relatedResources"));
    EXPECT_EQ(scene->valuesForProperty(QVRelatedResourceProperty).size(), 2);
    // Writing an array replaces the whole set and does not add to it. The two relations become
    // one, and anna loses the only statement that pointed at her.
    scene->setValueForKey(qv::ValueArray { ben }, QStringLiteral("relatedResources"));
    const auto related = scene->valueForKey(QStringLiteral("relatedResources")).toArray();
    ASSERT_EQ(related.size(), 1);
    EXPECT_EQ(related[0].object<RDFResource>(), ben.ptr());
    EXPECT_FALSE(anna->hasBacklinks());

    scene->setValueForKey(anna, QStringLiteral("boundResource"));
    // The named accessor and the key read the same statement, so a value written through one is
    // visible through the other.
    EXPECT_EQ(scene->boundResource().get(), anna.ptr());
    EXPECT_EQ(scene->valueForKey(QStringLiteral("boundResource")).object<RDFResource>(), anna.ptr());
}

TEST(RDFValueCodingTest, UnknownKeysStayOnTheObjectButNotInTheFile)
{
    QTemporaryDir dir;
    const QUrl url = QUrl::fromLocalFile(dir.filePath(QStringLiteral("s.rdf")));
    auto model = qv::make<RDFModel>(url);
    auto resource = model->createResource(QStringLiteral("urn:a"), QVNoteClass);
    resource->setValueForKey(QStringLiteral("binder-7"), QStringLiteral("scrivenerID"));
    // A key without a property in the vocabulary is no error. Its value is kept beside the
    // statements, on the object, which is why the serialized data below does not hold it.
    EXPECT_EQ(resource->valueForKey(QStringLiteral("scrivenerID")), qv::Value(QStringLiteral("binder-7")));
    auto data = model->dataRepresentation();
    // Serializing can fail and then gives an empty result, so this must stop the test before data
    // is dereferenced.
    ASSERT_TRUE(data);
    EXPECT_FALSE(data->contains("binder-7"));
}

TEST(RDFValueCodingTest, TypedValuesRoundTripThroughAFile)
{
    QTemporaryDir dir;
    const QUrl url = QUrl::fromLocalFile(dir.filePath(QStringLiteral("s.rdf")));
    auto model = qv::make<RDFModel>(url);
    auto resource = model->createResource(QStringLiteral("urn:a"), QVNoteClass);
    // The 250 milliseconds matter: a format with whole seconds would read back as 13:05:07.000 and
    // fail the comparison.
    const QDateTime date(QDate(2024, 2, 29), QTime(13, 5, 7, 250), Qt::UTC);
    // One value for each kind of literal. 0.1 has no exact binary form, so its text needs enough
    // digits to parse back to the same double.
    const qv::Value values[] = { qv::Value(false), qv::Value(qint64(-42)), qv::Value(0.1), qv::Value(date) };
    const QString keys[] = { QStringLiteral("includeInProjectWordCount"), QStringLiteral("order"), QStringLiteral("detail"), QStringLiteral("modificationDate") };
    for (int i = 0; i < 4; ++i)
        resource->setValueForKey(values[i], keys[i]);
    ASSERT_TRUE(model->writeToURL(url));
    // Reading into a second model makes sure that the values come from the file and not from
    // objects still in memory.
    auto read = RDFModel::modelWithContentsOfURL(url);
    ASSERT_TRUE(read);
    auto back = (*read)->findResource(QStringLiteral("urn:a"));
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(back->valueForKey(keys[i]), values[i]) << keys[i].toStdString();
}

TEST(RDFColorStringTest, KeepsSpaceAndEveryComponent)
{
    // The number of components varies, four for the first two and two for Gray, so none may be
    // assumed. 0.30000000000000004 needs 17 digits: rounded to 16 it would read back as 0.3, a
    // different double.
    const RDFColorString cases[] = {
        { QStringLiteral("sRGB"), { 1, 0.5, 0, 1 } },
        { QStringLiteral("DisplayP3"), { 0.1, 0.2, 0.30000000000000004, 0.75 } },
        { QStringLiteral("Gray"), { 1.0 / 3.0, 1 } },
    };
    for (const auto& color : cases) {
        const QString text = color.toString();
        auto back = RDFColorString::fromString(text);
        ASSERT_TRUE(back) << text.toStdString();
        EXPECT_EQ(*back, color) << text.toStdString();
    }
    // Numbers are written in their short form, so 1 and 0 carry no decimal point.
    EXPECT_EQ(cases[0].toString(), QStringLiteral("sRGB 1 0.5 0 1"));
    // Refused in turn: empty text, a space without components, a component that is not a number,
    // and nan, which number parsers often accept.
    for (const char* bad : { "", "sRGB", "sRGB 1 x 0", "sRGB nan 0 0 1" })
        EXPECT_FALSE(RDFColorString::fromString(QString::fromUtf8(bad))) << bad;
}

// A stand-in colour class, as the text layer's colour will plug in.
struct TestColor : qv::Object {
    RDFColorString value;
    bool isEqual(const qv::Object& other) const override
    {
        // The cast gives null for an object of another class, so such a comparison is false
        // instead of undefined.
        auto* color = dynamic_cast<const TestColor*>(&other);
        return color && color->value == value;
    }
};

TEST(RDFColorStringTest, ColourObjectsRoundTripThroughTheInstalledCoder)
{
    // The coder is a pair of functions, object to text and text to object. Each has a way to
    // decline: nullopt for an object of another class, null for text that does not parse as a
    // colour.
    RDFValueCoding::setColorCoder({
        [](const qv::Object& object) -> std::optional<QString> {
            auto* color = dynamic_cast<const TestColor*>(&object);
            return color ? std::optional<QString>(color->value.toString()) : std::nullopt;
        },
        [](const QString& text) -> qv::RefPtr<qv::Object> {
            auto parsed = RDFColorString::fromString(text);
            if (!parsed)
                return nullptr;
            auto color = qv::make<TestColor>();
            color->value = *parsed;
            return color;
        },
    });
    QTemporaryDir dir;
    const QUrl url = QUrl::fromLocalFile(dir.filePath(QStringLiteral("s.rdf")));
    auto model = qv::make<RDFModel>(url);
    auto resource = model->createResource(QStringLiteral("urn:a"), QVNoteClass);
    auto color = qv::make<TestColor>();
    color->value = { QStringLiteral("sRGB"), { 0.8, 0.1, 0.2, 1 } };
    resource->setValueForKey(color, QStringLiteral("color"));
    ASSERT_TRUE(model->writeToURL(url));
    auto read = RDFModel::modelWithContentsOfURL(url);
    ASSERT_TRUE(read);
    auto back = (*read)->findResource(QStringLiteral("urn:a"))->valueForKey(QStringLiteral("color"));
    // This is only a view into the object. The value back holds it and has to outlive the pointer.
    auto* backColor = back.object<TestColor>();
    ASSERT_NE(backColor, nullptr);
    // The reloaded colour is a new object, so it is compared by its space and components, not by
    // address.
    EXPECT_TRUE(backColor->isEqual(*color));
    // With the coder gone, the same statement reads as its plain text, which shows the form it is
    // stored in. Leaving the coder installed would also change what later tests in this process
    // read.
    RDFValueCoding::setColorCoder({});
    EXPECT_EQ((*read)->findResource(QStringLiteral("urn:a"))->valueForKey(QStringLiteral("color")), qv::Value(QStringLiteral("sRGB 0.8 0.1 0.2 1")));
}

// Stands in for the text layer's styled text: it holds its markup upper-cased.
class TestStyledText final : public qv::Object {
public:
    QString text;
};

TEST(RDFValueCodingTest, XMLLiteralsAnswerStyledTextOnlyThroughAnInstalledCoder)
{
    auto literal = qv::make<RDFXMLLiteral>(QStringLiteral("<p>dark</p>"));
    auto styled = qv::make<TestStyledText>();
    styled->text = QStringLiteral("light");
    // With no coder installed, neither direction is an error: reading gives null, writing gives
    // false, and the markup stays as it was.
    EXPECT_FALSE(literal->attributedStringValue());
    EXPECT_FALSE(literal->setAttributedStringValue(*styled));
    EXPECT_EQ(literal->xmlString(), QStringLiteral("<p>dark</p>"));

    RDFValueCoding::setXMLLiteralCoder({
        [](const qv::Object& object) -> std::optional<QString> {
            const auto* text = dynamic_cast<const TestStyledText*>(&object);
            return text ? std::optional<QString>(QStringLiteral("<p>%1</p>").arg(text->text)) : std::nullopt;
        },
        [](const QString& markup) -> qv::RefPtr<qv::Object> {
            auto text = qv::make<TestStyledText>();
            // Upper-casing leaves a mark on text that came through this function, so dark has to
            // arrive as DARK and unconverted markup could not pass.
            text->text = markup.toUpper();
            return text;
        },
    });
    auto* read = dynamic_cast<TestStyledText*>(literal->attributedStringValue().get());
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->text, QStringLiteral("<P>DARK</P>"));
    // Writing uses the other function, which only wraps the text in a paragraph, so light stays in
    // lower case.
    EXPECT_TRUE(literal->setAttributedStringValue(*styled));
    EXPECT_EQ(literal->xmlString(), QStringLiteral("<p>light</p>"));
    // The literal is itself a qv::Object but not a TestStyledText, so the coder answers nullopt
    // and the markup from the previous write must survive.
    EXPECT_FALSE(literal->setAttributedStringValue(*literal)) << "no styled text: nothing changes";
    EXPECT_EQ(literal->xmlString(), QStringLiteral("<p>light</p>"));
    RDFValueCoding::setXMLLiteralCoder({});
}

} // namespace

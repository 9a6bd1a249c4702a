/*
 * Checks how an RDF vocabulary describes classes and properties, and how resources are passed
 * around by identifier. A vocabulary maps property names to keys and keys back to properties, and
 * a model codes its values with the vocabulary it was made with. Project properties go into a
 * vocabulary and a model together, are written to disk, and are read back beside the built-in
 * descriptions. The pasteboard and proxy checks reduce resources to identifiers and look them up
 * again in a given model.
 */
#include "QVRDF/RDFConstants.h"
#include "QVRDF/RDFModel.h"
#include "QVRDF/RDFResourceProxy.h"
#include "QVRDF/RDFVocabulary.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(RDFVocabularyTest, ClassLabelsAndKeys)
{
    auto model = qv::make<RDFModel>();
    const struct {
        QString type;
        const char* label;
    } cases[] = { { QVPlotPointClass, "plot point" }, { QVNoteClass, "text file" }, { RDFSeqClass, "folder" }, { QVAnnotationClass, "comment" } };
    for (const auto& c : cases) {
        auto resource = model->createResource(QString(), c.type);
        ASSERT_TRUE(resource->rdfClassDescription()) << c.label;
        EXPECT_EQ(resource->rdfClassDescription()->label(), QString::fromUtf8(c.label));
    }
    const auto& vocabulary = model->vocabulary();
    EXPECT_EQ(vocabulary.keyPathForProperty(QVRelatedResourceProperty), QStringLiteral("relatedResources"));
    EXPECT_EQ(vocabulary.propertyForKey(QStringLiteral("title"))->name(), QVTitleProperty);
    // The two class checks belong together: an isKindOfRDFClass with one fixed answer would pass
    // either alone, but not both.
    EXPECT_TRUE(vocabulary.classForName(QVCharacterClass)->isKindOfRDFClass(QVQuorvelObjectClass, vocabulary));
    EXPECT_FALSE(vocabulary.classForName(RDFSeqClass)->isKindOfRDFClass(QVQuorvelObjectClass, vocabulary));
    EXPECT_EQ(QVQuorvelObjectClass, QuorvelNamespace + QStringLiteral("QuorvelObject"));
}

TEST(RDFVocabularyTest, ProjectPropertiesTravelThroughAVocabularyFile)
{
    QTemporaryDir dir;
    const QUrl url = QUrl::fromLocalFile(dir.filePath(QStringLiteral("vocabulary.owl")));
    // No key is given here, yet the property is found below under eyeColour, the part of its name
    // after the namespace. The mentor property covers the other case: its key exMentor differs
    // from its local name mentor1.
    auto eyes = qv::make<RDFDatatypeProperty>(QVQuorvelExtensionsNamespace + QStringLiteral("eyeColour"), QString(), QStringLiteral("eye colour"), XSStringType);
    eyes->setRdfsDomain(QVCharacterClass);
    eyes->setComment(QStringLiteral("The colour of the eyes."));
    auto mentor = qv::make<RDFObjectProperty>(QVQuorvelExtensionsNamespace + QStringLiteral("mentor1"), QStringLiteral("exMentor"), QStringLiteral("Mentor"), QVCharacterClass);

    auto file = qv::make<RDFModel>(url);
    auto vocabulary = RDFVocabulary::defaultVocabulary();
    // Passing the model as well records the description in it. Nothing else fills file, so without
    // this the written vocabulary would hold neither property.
    vocabulary->addProperty(*eyes, *file);
    vocabulary->addProperty(*mentor, *file);
    ASSERT_TRUE(file->writeToURL(url));

    auto read = RDFVocabulary::vocabularyWithContentsOfURL(url);
    ASSERT_TRUE(read) << read.error().message().toStdString();
    auto readEyes = (*read)->propertyForKey(QStringLiteral("eyeColour"));
    ASSERT_TRUE(readEyes);
    EXPECT_FALSE(readEyes->isObjectProperty());
    EXPECT_EQ(readEyes->label(), QStringLiteral("eye colour"));
    EXPECT_EQ(readEyes->comment(), QStringLiteral("The colour of the eyes."));
    EXPECT_EQ(readEyes->rdfsDomain(), QVCharacterClass);
    EXPECT_EQ(readEyes->rdfsRange(), XSStringType);
    EXPECT_TRUE((*read)->classForName(QVCharacterClass)->propertyForName(readEyes->name()));
    auto readMentor = (*read)->propertyForKey(QStringLiteral("exMentor"));
    ASSERT_TRUE(readMentor);
    EXPECT_TRUE(readMentor->isObjectProperty());
    EXPECT_EQ(readMentor->definingVocabulary(), url.toString(QUrl::FullyEncoded));
    // The built-in descriptions are still there.
    EXPECT_TRUE((*read)->propertyForKey(QStringLiteral("title")));

    // A model using that vocabulary codes the new key.
    auto model = qv::make<RDFModel>(QUrl(), *read);
    auto anna = model->createResource(QStringLiteral("urn:anna"), QVCharacterClass);
    // The value comes first and the key second. Reading back by full property name shows that the
    // key was translated through the model's vocabulary.
    anna->setValueForKey(QStringLiteral("green"), QStringLiteral("eyeColour"));
    EXPECT_EQ(anna->valueForProperty(QVQuorvelExtensionsNamespace + QStringLiteral("eyeColour"))->stringValue(), QStringLiteral("green"));
}

TEST(RDFVocabularyTest, ProjectPropertyCannotTakeOverAProgramKey)
{
    auto vocabulary = RDFVocabulary::defaultVocabulary();
    // The local name title clashes with the key of the built-in title property, and the lookup
    // must still return the built-in one.
    vocabulary->addProperty(qv::make<RDFDatatypeProperty>(QVQuorvelExtensionsNamespace + QStringLiteral("title"), QString(), QStringLiteral("Title"), XSStringType));
    EXPECT_EQ(vocabulary->propertyForKey(QStringLiteral("title"))->name(), QVTitleProperty);
}

TEST(RDFPasteboardTest, IdentifiersRoundTripAndUnknownOnesAreSkipped)
{
    auto model = qv::make<RDFModel>();
    auto a = model->createResource(QStringLiteral("urn:a"), QVNoteClass);
    auto b = model->createResource(QStringLiteral("urn:b"), QVNoteClass);
    // The order b, a is the reverse of creation, so a result in model order would fail the list
    // comparison below.
    auto data = RDFPasteboard::resourceIdentifiersData({ b, a });
    ASSERT_TRUE(data);
    EXPECT_TRUE(data->contains("<string>urn:b</string>"));
    auto back = RDFPasteboard::resourcesFromIdentifiersData(*data, *model);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, (RDFResourceList { b, a }));

    auto other = qv::make<RDFModel>();
    other->createResource(QStringLiteral("urn:a"));
    // The data names urn:b and urn:a but this model holds just urn:a, so one resource comes back
    // and the call still succeeds. Unparsable data is a failure instead.
    auto partial = RDFPasteboard::resourcesFromIdentifiersData(*data, *other);
    ASSERT_TRUE(partial);
    EXPECT_EQ(partial->size(), 1);
    EXPECT_FALSE(RDFPasteboard::resourcesFromIdentifiersData("not a plist", *model));
    EXPECT_EQ(QVRDF::mimeTypeForPasteboardType(QXResourceIdentifiersPboardType), QStringLiteral("application/x-com.quorvel.quorvel.resource-identifiers"));

    auto proxy = RDFResourceProxy::proxyWithResource(*a);
    EXPECT_EQ(proxy->identifier(), QStringLiteral("urn:a"));
    EXPECT_EQ(proxy->resourceInModel(*model).get(), a.ptr());
    EXPECT_TRUE(proxy->isEqual(*RDFResourceProxy::proxyWithResource(*a)));
}

} // namespace

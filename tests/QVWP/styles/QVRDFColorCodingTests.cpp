/*
 * Checks how colours are stored as text in an RDF model: a space name followed by its components.
 * Whole files are written and read back to show that colour and space survive, and the encoder and
 * decoder are called directly to pin the stored text and the rejected forms. A stored text that is
 * no colour must still be readable through the model as plain text.
 */
#include "QVWP/styles/QVRDFColorCoding.h"

#include "QVRDF/RDFConstants.h"
#include "QVRDF/RDFModel.h"

#include "platform/text/Color.h"

#include <gtest/gtest.h>

namespace {

using qv::Color;

// Writes the colour as an item's "color", reads the file back into a new model and answers the key.
qv::Value throughAFile(const qv::RefPtr<qv::Object>& color)
{
    // The same base URL is used for writing and reading, so relative references would resolve
    // alike on both sides.
    const QUrl base(QStringLiteral("file:///project/story.rdf"));
    auto model = qv::make<RDFModel>(base);
    auto note = model->createResource(QStringLiteral("urn:note"), QVNoteClass);
    note->setValueForKey(qv::Value(color), QStringLiteral("color"));
    auto data = model->dataRepresentation();
    EXPECT_TRUE(data);
    // EXPECT only records the failure and ASSERT cannot be used in a function that returns a
    // value, so each step returns an empty value before a missing result is dereferenced.
    if (!data)
        return {};
    auto read = RDFModel::modelWithData(*data, base);
    EXPECT_TRUE(read);
    if (!read)
        return {};
    auto readNote = (*read)->findResource(QStringLiteral("urn:note"));
    EXPECT_TRUE(readNote);
    return readNote ? readNote->valueForKey(QStringLiteral("color")) : qv::Value();
}

TEST(QVRDFColorCoding, ColoursReadBackEqualWithTheirSpace)
{
    // One colour per stored space. The thirds have no finite decimal form, so they show whether
    // the text keeps enough digits for the colours to compare equal.
    const qv::Ref<Color> colors[] = {
        Color::colorWithCalibratedRed(1, 0.5, 0, 1),
        Color::colorWithDeviceRed(0.1, 0.2, 0.3, 0.4),
        Color::colorWithSRGBRed(1.0 / 3.0, 2.0 / 3.0, 0.7, 1),
        Color::colorWithCalibratedWhite(0.25),
        Color::textColor(),
    };
    for (const auto& color : colors) {
        SCOPED_TRACE(color->description().toStdString());
        const qv::Value back = throughAFile(color);
        auto* read = back.object<Color>();
        // Null when the key came back as something other than a colour, such as its undecoded
        // text.
        ASSERT_NE(read, nullptr);
        EXPECT_TRUE(read->isEqual(*color));
        // Equality is not relied on to cover the space, so it is compared separately.
        EXPECT_EQ(read->colorSpace(), color->colorSpace());
    }
}

TEST(QVRDFColorCoding, StoredForms)
{
    EXPECT_EQ(QVRDFColorCoding::encode(*Color::colorWithDeviceRed(1, 0.5, 0, 1)), QStringLiteral("deviceRGB 1 0.5 0 1"));
    // A system colour is stored under its own space name and not as RGB.
    EXPECT_EQ(QVRDFColorCoding::encode(*Color::textColor()), QStringLiteral("system 0 0 0 1"));
    // A catalog colour is kept as the RGB it stands for.
    EXPECT_EQ(QVRDFColorCoding::encode(*Color::colorWithCatalogName(QStringLiteral("System"), QStringLiteral("red"), QColor(255, 0, 0))),
        QStringLiteral("sRGB 1 0 0 1"));
    // An object that is not a colour has no stored form, and the encoder answers none.
    EXPECT_FALSE(QVRDFColorCoding::encode(*qv::make<qv::Object>()));

    // Three components mean an opaque colour; anything else is not a colour.
    auto opaque = QVRDFColorCoding::decode(QStringLiteral("calibratedRGB 0 1 0"));
    ASSERT_TRUE(opaque);
    // Three numbers decode with alpha 1. The failing texts below include too few and too many
    // numbers, words, nan and unknown space names.
    EXPECT_TRUE(opaque->isEqual(*Color::colorWithCalibratedRed(0, 1, 0, 1)));
    for (const char* text : { "", "sRGB", "sRGB 1 0", "sRGB 1 0 0 1 1", "sRGB a b c", "sRGB nan 0 0", "lab 1 0 0 1", "catalog 1 0 0 1" })
        EXPECT_FALSE(QVRDFColorCoding::decode(QString::fromLatin1(text))) << text;
}

TEST(QVRDFColorCoding, AMalformedStoredColourReadsAsItsText)
{
    // Built by hand because the text has to get into the file without passing through the colour
    // encoder.
    const QByteArray file = R"(<?xml version="1.0"?>
<rdf:RDF xmlns:rdf="http://www.w3.org/1999/02/22-rdf-syntax-ns#" xmlns:qv=")"
        + QuorvelNamespace.toUtf8() + R"(">
  <rdf:Description rdf:about="urn:note"><qv:color>not a colour</qv:color></rdf:Description>
</rdf:RDF>)";
    auto model = RDFModel::modelWithData(file, QUrl(QStringLiteral("file:///p/s.rdf")));
    ASSERT_TRUE(model);
    auto note = (*model)->findResource(QStringLiteral("urn:note"));
    ASSERT_TRUE(note);
    // The value falls back to the stored string instead of being dropped, so the content is still
    // there for the reader of the key.
    EXPECT_EQ(note->valueForKey(QStringLiteral("color")), qv::Value(QStringLiteral("not a colour")));
}

} // namespace

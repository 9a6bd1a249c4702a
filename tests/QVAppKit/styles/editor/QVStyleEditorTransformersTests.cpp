/*
 * Checks the transformers that stand between a style's stored values and the style editor's
 * controls: index mappings for pop-ups, and a text form for lengths in points. Tests fetch a
 * transformer by name through one helper and run tables of value pairs through transformedValue
 * and reverseTransformedValue. Some mappings fold several model values into one index, so those
 * have separate tables for the way back. The length test that depends on the unit setting swaps in
 * private user defaults first.
 */
#include "QVAppKit/editors/styles/editor/QVStyleEditorTransformers.h"

#include "StyleEditorTestSupport.h"

#include <gtest/gtest.h>

namespace {

struct TransformerIndexCase {
    qint64 model;
    qint64 index;
};

// Registers on each call, so a test can run alone or in any order. A name that isn't found throws,
// which fails the test before a null pointer could become a reference.
QVValueTransformer& registeredStyleEditorTransformer(const QString& name)
{
    registerStyleEditorTransformers();
    QVValueTransformer* transformer = QVValueTransformer::valueTransformerForName(name);
    if (!transformer)
        throw std::runtime_error("transformer not registered");
    return *transformer;
}

TEST(StyleEditorTransformers, AlignmentCodesMapToThePopupOrderAndBack)
{
    QVValueTransformer& transformer = registeredStyleEditorTransformer(TextAlignmentTransformerName);
    // Model codes 0 left, 1 right, 2 centre, 3 justified, 4 natural; pop-up Left, Center, Right, Justified.
    const TransformerIndexCase forward[] = { { 0, 0 }, { 1, 2 }, { 2, 1 }, { 3, 3 }, { 4, 0 }, { 17, 0 } };
    for (const TransformerIndexCase& c : forward)
        EXPECT_EQ(transformer.transformedValue(c.model).toInteger(), c.index) << "alignment " << c.model;
    // Going back needs its own table: model 4 shares index 0 with model 0 on the way in, but index
    // 0 gives 0, while 4 comes back from index 4 and from -1.
    const TransformerIndexCase reverse[] = { { 0, 0 }, { 2, 1 }, { 1, 2 }, { 3, 3 }, { 4, 4 }, { 4, -1 } };
    for (const TransformerIndexCase& c : reverse)
        EXPECT_EQ(transformer.reverseTransformedValue(c.index).toInteger(), c.model) << "index " << c.index;
}

TEST(StyleEditorTransformers, TextTransformSwapsLowerAndUpperCaseBothWays)
{
    QVValueTransformer& transformer = registeredStyleEditorTransformer(TextTransformTransformerName);
    const TransformerIndexCase cases[] = { { 0, 0 }, { 1, 2 }, { 2, 1 }, { 3, 3 }, { 9, 0 } };
    for (const TransformerIndexCase& c : cases) {
        EXPECT_EQ(transformer.transformedValue(c.model).toInteger(), c.index) << "transform " << c.model;
        // Model 9 falls back to index 0, which returns as 0 and not 9, so the round trip is asked
        // for only up to 3.
        if (c.model <= 3) {
            EXPECT_EQ(transformer.reverseTransformedValue(c.index).toInteger(), c.model) << "index " << c.index;
        }
    }
}

TEST(StyleEditorTransformers, UnderlineDoubleIsIndexTwoAndSingleOrThickIsIndexOne)
{
    QVValueTransformer& transformer = registeredStyleEditorTransformer(UnderlineStyleTransformerName);
    const TransformerIndexCase forward[] = { { 0, 0 }, { 1, 1 }, { 2, 1 }, { 9, 2 }, { 3, 0 } };
    for (const TransformerIndexCase& c : forward)
        EXPECT_EQ(transformer.transformedValue(c.model).toInteger(), c.index) << "underline " << c.model;
    // Models 1 and 2 both show as index 1, and index 1 gives 1. Index 3 lies past the choices and
    // gives 0.
    const TransformerIndexCase reverse[] = { { 0, 0 }, { 1, 1 }, { 9, 2 }, { 0, 3 } };
    for (const TransformerIndexCase& c : reverse)
        EXPECT_EQ(transformer.reverseTransformedValue(c.index).toInteger(), c.model) << "index " << c.index;
}

TEST(StyleEditorTransformers, MeasurementUnitsFollowTheUserDefault)
{
    // Must come before the loop writes the unit setting, so that the writes land in the temporary
    // defaults.
    StyleEditorDefaults defaults;
    QVValueTransformer& transformer = registeredStyleEditorTransformer(QVMeasurementUnitsTransformerName);
    struct Case {
        const char* units;
        double points;
        const char* shown;
    };
    // Shown values follow from 72 points an inch and 28.35 a centimetre: 36 / 72 = 0.5 and 56.7 /
    // 28.35 = 2, with six decimals. Points carry no unit word.
    const Case cases[] = {
        { "Inches", 36.0, "0.500000 in" },
        { "Centimetres", 56.7, "2.000000 cm" },
        { "Millimetres", 28.35, "10.000000 mm" },
        { "Points", 12.5, "12.500000" },
    };
    for (const Case& c : cases) {
        // The transformer was fetched before this loop, so it has to look up the unit at
        // conversion time for the later cases to pass.
        qv::UserDefaults::standardUserDefaults().setObject(QString::fromUtf8(c.units), QStringLiteral("AppleMeasurementUnits"));
        EXPECT_EQ(transformer.transformedValue(c.points).toString(), QString::fromUtf8(c.shown)) << c.units;
    }
}

TEST(StyleEditorTransformers, MeasurementUnitsReadANumberAndAnOptionalUnitWord)
{
    QVValueTransformer& transformer = registeredStyleEditorTransformer(QVMeasurementUnitsTransformerName);
    struct Case {
        const char* text;
        double points;
    };
    // The unit comes from the text itself: -0.5 in is -0.5 * 72 = -36. Leading blanks and a
    // missing space before the unit are accepted, and text without a number reads as 0.
    const Case cases[] = {
        { "1 in", 72.0 },
        { "2inches", 144.0 },
        { "  2 cm", 56.7 },
        { "10 mm", 28.35 },
        { "14", 14.0 },
        { "14 pt", 14.0 },
        { "-0.5 in", -36.0 },
        { "wide", 0.0 },
        { "", 0.0 },
    };
    for (const Case& c : cases)
        EXPECT_NEAR(transformer.reverseTransformedValue(QString::fromUtf8(c.text)).toDouble(), c.points, 1e-9) << c.text;
}

} // namespace

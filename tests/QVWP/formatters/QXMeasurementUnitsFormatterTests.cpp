/*
 * Checks lengths held in points as they are shown with a unit word and read back from typed text,
 * and how the unit itself is chosen from a setting or a locale. Showing divides by the unit's size
 * in points; reading cuts the text before a unit word, reads the rest as a number and multiplies,
 * with the formatter's own unit used when there is no word. The default locale and the translation
 * tables are shared by the whole process, so tests that change them put them back, and the other
 * tests set a locale on the formatter itself.
 */
#include "QVWP/formatters/QXMeasurementUnits.h"
#include "QVWP/formatters/QXMeasurementUnitsFormatter.h"

#include "QVWP/formatters/QStringPrinter.h"

#include <gtest/gtest.h>

#include <QLocale>

namespace {

// Formatters read the default locale; each test pins it and puts the previous one back.
class LocaleScope {
public:
    explicit LocaleScope(const QLocale& locale) { QLocale::setDefault(locale); }
    ~LocaleScope() { QLocale::setDefault(m_saved); }

private:
    // A default-constructed QLocale is the current default. Members are initialised before the
    // constructor body runs, so this holds the old locale before setDefault replaces it.
    QLocale m_saved;
};

class MeasurementUnitsFormatterTest : public ::testing::Test {
protected:
    // Lives as long as the fixture, so the locale is in place before a test body makes its
    // formatter and is restored after the body ends.
    LocaleScope locale { QLocale(QLocale::English, QLocale::UnitedStates) };
};

TEST_F(MeasurementUnitsFormatterTest, ShowsPointsInEachUnit)
{
    // An inch is 72 points, a centimetre 28.35 and a pica 12, so 54 points show as 0.75 in. Units
    // outside the known ones, here 0 and 9, leave the number as it is and add no word; grouping
    // still applies, as in 1,234.
    struct Case {
        quint64 units;
        double points;
        const char* expected;
    };
    const Case cases[] = {
        { QXMeasurementUnits::Inches, 72.0, "1 in" },
        { QXMeasurementUnits::Inches, 54.0, "0.75 in" },
        { QXMeasurementUnits::Centimeters, 28.35, "1 cm" },
        { QXMeasurementUnits::Points, 12.5, "12.5 pt" },
        { QXMeasurementUnits::Picas, 24.0, "2 pc" },
        { 0, 36.0, "36" },
        { 9, 1234.0, "1,234" },
    };
    QXMeasurementUnitsFormatter formatter;
    for (const Case& c : cases) {
        formatter.setMeasurementUnits(c.units);
        EXPECT_EQ(formatter.stringForObjectValue(c.points), QString::fromUtf8(c.expected)) << c.units << " " << c.points;
    }
}

TEST_F(MeasurementUnitsFormatterTest, UsesTheCallersNumberSettings)
{
    QXMeasurementUnitsFormatter formatter;
    formatter.setMeasurementUnits(QXMeasurementUnits::Centimeters);
    formatter.setMinimumFractionDigits(2);
    formatter.setMaximumFractionDigits(2);
    // 72 / 28.35 is about 2.5397, which two digits round to 2.54. 56.7 / 28.35 is 2, which the
    // minimum pads to 2.00.
    EXPECT_EQ(formatter.stringForObjectValue(72.0), QStringLiteral("2.54 cm"));
    EXPECT_EQ(formatter.stringForObjectValue(56.7), QStringLiteral("2.00 cm"));
}

TEST_F(MeasurementUnitsFormatterTest, MultipleValuesStringReplacesEveryValue)
{
    QXMeasurementUnitsFormatter formatter;
    formatter.setMultipleValuesString(QStringLiteral("Multiple"));
    EXPECT_EQ(formatter.stringForObjectValue(72.0), QStringLiteral("Multiple"));
    // Even an empty value shows the string, so it is used without looking at the value.
    EXPECT_EQ(formatter.stringForObjectValue(qv::Value()), QStringLiteral("Multiple"));
}

TEST_F(MeasurementUnitsFormatterTest, ReadsLengthsWithAndWithoutUnitWords)
{
    // A unit word in the text wins over the formatter's unit: "7 pt" stays 7 under picas, while a
    // bare "2" there gives 2 * 12 = 24. In "3 in cm" the cut is at "in", so 3 * 72 = 216, and the
    // plural "4 pts" is cut at "pt".
    struct Case {
        quint64 units;
        const char* text;
        double points;
    };
    const Case cases[] = {
        { QXMeasurementUnits::Inches, "2 cm", 56.7 },
        { QXMeasurementUnits::Inches, "2", 144.0 },
        { QXMeasurementUnits::Inches, " 1.5in ", 108.0 },
        { QXMeasurementUnits::Centimeters, "2", 56.7 },
        { QXMeasurementUnits::Centimeters, "1 in", 72.0 },
        { QXMeasurementUnits::Points, "3 pc", 36.0 },
        { QXMeasurementUnits::Picas, "2", 24.0 },
        { QXMeasurementUnits::Picas, "7 pt", 7.0 },
        { 0, "5", 5.0 },
        // Unit words count anywhere; the text is cut before the first one, "in" searched first.
        { QXMeasurementUnits::Points, "3 in cm", 216.0 },
        { QXMeasurementUnits::Points, "4 pts", 4.0 },
    };
    QXMeasurementUnitsFormatter formatter;
    for (const Case& c : cases) {
        formatter.setMeasurementUnits(c.units);
        qv::Value value;
        QString error;
        ASSERT_TRUE(formatter.getObjectValue(&value, QString::fromUtf8(c.text), &error)) << c.text << ": " << error.toStdString();
        EXPECT_NEAR(value.toDouble(), c.points, 1e-9) << c.text;
    }
}

TEST_F(MeasurementUnitsFormatterTest, UnitWordInsideAnotherWordCutsTheText)
{
    QXMeasurementUnitsFormatter formatter;
    formatter.setMeasurementUnits(QXMeasurementUnits::Points);
    // Starts at a value no case here produces, so the check after the failed read shows that a
    // failure leaves the caller's value alone.
    qv::Value value = 99.0;
    QString error;
    // "2 pinch" is cut at "in" to "2 p", which is no number.
    EXPECT_FALSE(formatter.getObjectValue(&value, QStringLiteral("2 pinch"), &error));
    EXPECT_EQ(error, QStringLiteral("Invalid number"));
    EXPECT_EQ(value.toDouble(), 99.0);
    // "12 inside" is cut at "in" to "12" and read as inches.
    ASSERT_TRUE(formatter.getObjectValue(&value, QStringLiteral("12 inside"), &error));
    // 12 * 72 = 864, although the formatter is set to points.
    EXPECT_DOUBLE_EQ(value.toDouble(), 864.0);
}

TEST_F(MeasurementUnitsFormatterTest, RejectsTextThatIsNoNumber)
{
    QXMeasurementUnitsFormatter formatter;
    // "3 cm in" is cut at "in", which is searched first, leaving "3 cm".
    for (const char* text : { "", "cm", "abc", "1.2.3 pt", "3 cm in" }) {
        QString error;
        // The value pointer may be null when only the verdict and the error text are wanted. "cm"
        // fails because nothing is left before the unit word, and "1.2.3 pt" because the rest is
        // no single number.
        EXPECT_FALSE(formatter.getObjectValue(nullptr, QString::fromUtf8(text), &error)) << text;
        EXPECT_FALSE(error.isEmpty()) << text;
    }
}

TEST(MeasurementUnitsSetting, MapsSettingValuesExactly)
{
    // The expected units are written as plain numbers, so a change to the constants' values fails
    // here. Both spellings of centimetres give 2. The match is exact with case, and whatever does
    // not match, including "picas" and a missing setting, falls back to 1, inches.
    struct Case {
        std::optional<QString> setting;
        quint64 units;
    };
    const Case cases[] = {
        { QStringLiteral("Inches"), 1 },
        { QStringLiteral("Centimetres"), 2 },
        { QStringLiteral("Centimeters"), 2 },
        { QStringLiteral("Points"), 3 },
        { QStringLiteral("Picas"), 4 },
        { QStringLiteral("picas"), 1 },
        { QStringLiteral("Millimeters"), 1 },
        { std::nullopt, 1 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(QXMeasurementUnits::unitsForSetting(c.setting), c.units) << c.setting.value_or(QStringLiteral("(none)")).toStdString();
}

TEST(MeasurementUnitsSetting, FollowsTheLocalesMeasurementSystem)
{
    {
        // The scope has to come before the formatter, which takes its unit from the default locale
        // when it is made. Each block ends its own scope, so the German locale is gone before the
        // next one begins.
        LocaleScope scope(QLocale(QLocale::German, QLocale::Germany));
        EXPECT_EQ(QXMeasurementUnits::currentSetting(), QStringLiteral("Centimeters"));
        QXMeasurementUnitsFormatter formatter;
        EXPECT_EQ(formatter.measurementUnits(), QXMeasurementUnits::Centimeters);
    }
    {
        LocaleScope scope(QLocale(QLocale::English, QLocale::UnitedStates));
        QXMeasurementUnitsFormatter formatter;
        // Picas differ from what the locale gives, so the reset has something to undo; it goes
        // back to the locale's unit.
        formatter.setMeasurementUnits(QXMeasurementUnits::Picas);
        formatter.resetMeasurmentUnits();
        EXPECT_EQ(formatter.measurementUnits(), QXMeasurementUnits::Inches);
    }
}

} // namespace

#include "QVWP/styles/QVLengthValue.h"

namespace {

// Typed lengths use the interface's 28.35 pt per centimetre; lengths read from files the exact 72 / 2.54.
TEST(MeasurementUnitsSetting, TypedAndStoredCentimetresDifferOnPurpose)
{
    QXMeasurementUnitsFormatter formatter;
    formatter.setLocale(QLocale::c());
    qv::Value typed;
    ASSERT_TRUE(formatter.getObjectValue(&typed, QStringLiteral("2 cm"), nullptr));
    EXPECT_DOUBLE_EQ(typed.toDouble(), 56.7);

    const qv::RefPtr<QVLengthValue> stored = QVLengthValue::lengthValueWithString(QStringLiteral("2cm"));
    ASSERT_TRUE(stored);
    EXPECT_DOUBLE_EQ(stored->points(), 2 * 72 / 2.54);
    // 2 * 28.35 is 56.7 and 2 * 72 / 2.54 is about 56.6929, so the two differ by about 0.0071
    // points. Using one factor for both would fail here.
    EXPECT_NEAR(typed.toDouble() - stored->points(), 0.0071, 1e-4);
}

} // namespace

#include "platform/foundation/LocalizedString.h"

namespace {

TEST(MeasurementUnitsSetting, UnitWordsAreTranslatedBothWays)
{
    // Only "cm" gets a translation; the formatter must both write the translated word and find it
    // when reading.
    qv::LocalizationTables::setTable(qv::DefaultLocalizationTable, { { QStringLiteral("cm"), QStringLiteral("см") } });
    QXMeasurementUnitsFormatter formatter;
    formatter.setLocale(QLocale::c());
    formatter.setMeasurementUnits(QXMeasurementUnits::Centimeters);
    EXPECT_EQ(formatter.stringForObjectValue(28.35), QStringLiteral("1 см"));
    qv::Value value;
    ASSERT_TRUE(formatter.getObjectValue(&value, QStringLiteral("2 см"), nullptr));
    EXPECT_DOUBLE_EQ(value.toDouble(), 56.7);
    // "in" is never translated.
    ASSERT_TRUE(formatter.getObjectValue(&value, QStringLiteral("1 in"), nullptr));
    EXPECT_DOUBLE_EQ(value.toDouble(), 72.0);
    // The tables outlive this test, so a translation left in place would change the unit words in
    // tests that run later.
    qv::LocalizationTables::removeAllTables();
}

} // namespace

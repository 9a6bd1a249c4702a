/*
 * Checks the translation between QVStyle and the ODF paragraph and text attribute sets, in both
 * directions. Writing tests build a style through a small setup function, flatten the resulting
 * set to "prefix:name=value" lines and compare them in order; reading tests apply such lines to a
 * style and look at its fields. The two directions are not mirror images: several inputs are
 * normalised, ignored or refused, and the case tables pin down which. Reading depends on things
 * outside the set, as font names are looked up in a font table and percentage font sizes need a
 * parent style linked beforehand.
 */
#include "QVAppKit/model/nativeformat/QVStyleOpenDocAdditions.h"

#include "ODFTestSupport.h"
#include "QVWP/fonts/QVFontTable.h"
#include "QVWP/styles/QVLineSpacing.h"
#include "QVWP/styles/QVStyle.h"
#include "platform/foundation/Exception.h"

#include <gtest/gtest.h>

#include <functional>

using namespace OpenDocAdditions;

namespace {

// Starts from a new style that defines nothing, so whatever a test finds in the written set comes
// from its own setUp.
qv::Ref<QVStyle> styleWith(const std::function<void(QVStyle&)>& setUp)
{
    auto style = qv::make<QVStyle>();
    setUp(*style);
    return style;
}

QStringList paragraphSet(const std::function<void(QVStyle&)>& setUp)
{
    return describe(paragraphProperties(styleWith(setUp)));
}

QStringList textSet(const std::function<void(QVStyle&)>& setUp)
{
    return describe(textProperties(styleWith(setUp)));
}

// Gives the reason of a qv::Exception, or a null string when the call returns normally, so
// comparing with a non-empty reason also proves that something was raised. Other exception types
// pass through and fail the test.
QString raisedReason(const std::function<void()>& call)
{
    try {
        call();
    } catch (const qv::Exception& exception) {
        return exception.reason();
    }
    return {};
}

} // namespace

TEST(QVStyleOpenDocAdditions, FamiliesByStyleType)
{
    // The position in the array is the style type number, 0 for paragraph up to 5 for graphic, so
    // the order here matters.
    const char* families[] = { "paragraph", "section", "text", "table", "table-row", "graphic" };
    for (qint64 type = 0; type < 6; ++type)
        EXPECT_EQ(styleFamily(styleWith([&](QVStyle& s) { s.setStyleType(type); })), QString::fromLatin1(families[type]));
    // A type outside that range gives a null string, not a default family.
    EXPECT_TRUE(styleFamily(styleWith([](QVStyle& s) { s.setStyleType(9); })).isNull());
}

TEST(QVStyleOpenDocAdditions, AStyleThatDefinesNothingWritesEmptySets)
{
    // Only defined properties are written. The other tests lean on this when they compare a whole
    // list after setting one or two properties.
    EXPECT_TRUE(paragraphSet([](QVStyle&) {}).isEmpty());
    EXPECT_TRUE(textSet([](QVStyle&) {}).isEmpty());
}

TEST(QVStyleOpenDocAdditions, ParagraphSetInItsOrder)
{
    // The setters run in exactly the reverse of the expected order, so the order of the list must
    // come from the writer and not from the order of setting. The single widows and orphans flag
    // yields two attributes, each with the value 2.
    EXPECT_EQ(paragraphSet([](QVStyle& s) {
        s.setPaginationStyle(3);
        s.setAvoidsWidowsAndOrphans(true);
        s.setKeepWithNext(true);
        s.setPageBreakBefore(true);
        s.setAlignment(4);
        s.setFirstLineHeadIndent(36);
        s.setTailIndent(-18);
        s.setHeadIndent(0.5);
        s.setParagraphSpacing(12);
        s.setParagraphSpacingBefore(6);
    }),
        (QStringList { "fo:margin-top=6pt", "fo:margin-bottom=12pt", "fo:margin-left=0.5pt", "fo:margin-right=-18pt", "fo:text-indent=36pt",
            "fo:text-align=start", "fo:break-before=page", "fo:keep-with-next=always", "fo:orphans=2", "fo:widows=2", "qv:pagination=character" }));
}

TEST(QVStyleOpenDocAdditions, ParagraphValuesByCase)
{
    struct Case {
        std::function<void(QVStyle&)> setUp;
        QStringList expected;
    };
    // Alignment and pagination numbers outside the known ones fall back to left and normal. A
    // multiple is written as a percentage, 1.5 becoming 150%, and Single needs no value to give
    // 100%. Exactly 12 gives a fixed line height, but Exactly 0 is written as an at-least height
    // of 0pt. For the page breaks, the break after takes its value from the break before: false
    // with a break before still writes page, and true without one writes auto.
    const Case cases[] = {
        { [](QVStyle& s) { s.setAlignment(0); }, { "fo:text-align=left" } },
        { [](QVStyle& s) { s.setAlignment(1); }, { "fo:text-align=right" } },
        { [](QVStyle& s) { s.setAlignment(2); }, { "fo:text-align=center" } },
        { [](QVStyle& s) { s.setAlignment(3); }, { "fo:text-align=justify" } },
        { [](QVStyle& s) { s.setAlignment(17); }, { "fo:text-align=left" } },
        { [](QVStyle& s) { s.setLineSpacingMode(QVLineSpacing::Multiple, 1.5); }, { "fo:line-height=150%" } },
        { [](QVStyle& s) { s.setLineSpacingMode(QVLineSpacing::Single, qv::Value()); }, { "fo:line-height=100%" } },
        { [](QVStyle& s) { s.setLineSpacingMode(QVLineSpacing::Exactly, 12.0); }, { "fo:line-height=12pt" } },
        { [](QVStyle& s) { s.setLineSpacingMode(QVLineSpacing::AtLeast, 14.0); }, { "fo:line-height-at-least=14pt" } },
        { [](QVStyle& s) { s.setLineSpacingMode(QVLineSpacing::Exactly, 0.0); }, { "fo:line-height-at-least=0pt" } },
        // The break after follows the break before.
        { [](QVStyle& s) { s.setPageBreakBefore(true); s.setPageBreakAfter(false); }, { "fo:break-before=page", "fo:break-after=page" } },
        { [](QVStyle& s) { s.setPageBreakAfter(true); }, { "fo:break-after=auto" } },
        { [](QVStyle& s) { s.setKeepWithNext(false); s.setAvoidsWidowsAndOrphans(false); }, { "fo:keep-with-next=auto", "fo:orphans=1", "fo:widows=1" } },
        { [](QVStyle& s) { s.setPaginationStyle(42); }, { "qv:pagination=normal" } },
    };
    for (const Case& c : cases) {
        const QStringList written = paragraphSet(c.setUp);
        EXPECT_EQ(written, c.expected) << written.join(u' ').toStdString();
    }
}

TEST(QVStyleOpenDocAdditions, KeptParagraphAttributesFollowTheUnderstoodOnes)
{
    auto style = styleWith([](QVStyle& s) {
        s.setParagraphSpacing(3);
        // Stores raw attributes under the key from which the writer takes those it does not
        // understand itself. Known local names are dropped from them: margin-bottom=99pt must not
        // compete with the 3pt of the style, and line-height-at-least goes even though its prefix
        // is style: and the style defines no line height. The remaining two follow in their own
        // order.
        s.setObject(QVAttributes::toValue(attributes({ "fo:background-color=#ff0000", "fo:margin-bottom=99pt", "style:line-height-at-least=1pt",
                        "style:writing-mode=lr-tb" })),
            ParagraphPropertiesKey);
    });
    EXPECT_EQ(describe(paragraphProperties(style)), (QStringList { "fo:margin-bottom=3pt", "fo:background-color=#ff0000", "style:writing-mode=lr-tb" }));
}

TEST(QVStyleOpenDocAdditions, ReadingParagraphAttributes)
{
    auto style = qv::make<QVStyle>();
    // Units become points: 1in is 72, 2cm is 2 * 28.3465 = 56.6929, and 10px counts as 10. The
    // second margin-top cannot be read and leaves the 72 in place. The background colour matches
    // no field checked here.
    setParagraphProperties(*style,
        attributes({ "fo:margin-top=1in", "fo:margin-bottom=6pt", "fo:margin-left=2cm", "fo:margin-right=-3pt", "fo:text-indent=10px",
            "fo:text-align=end", "fo:keep-with-next=always", "fo:orphans=2", "fo:widows=1", "qv:pagination=dialogue", "fo:break-after=page",
            "fo:margin-top=nonsense", "fo:background-color=#ffffff" }));
    EXPECT_EQ(style->paragraphSpacingBefore(), 72);
    EXPECT_EQ(style->paragraphSpacing(), 6);
    EXPECT_NEAR(style->headIndent(), 56.6929, 1e-4);
    EXPECT_EQ(style->tailIndent(), -3);
    EXPECT_EQ(style->firstLineHeadIndent(), 10);
    // "end" is stored as 1, the same number that is written as "right", so this keyword does not
    // come back as it was read.
    EXPECT_EQ(style->alignment(), 1);
    EXPECT_TRUE(style->keepWithNext());
    EXPECT_FALSE(style->avoidsWidowsAndOrphans()); // the later widows "1" wins
    EXPECT_EQ(style->paginationStyle(), 5);
    // Set by break-after=page, the only break in the list; the style's own break-after property
    // stays undefined.
    EXPECT_TRUE(style->pageBreakBefore());
    EXPECT_FALSE(style->definesPageBreakAfter());

    // Keywords that are not understood set the flag off or pagination to 0; an unknown alignment is ignored.
    setParagraphProperties(*style, attributes({ "fo:break-before=column", "fo:keep-with-next=auto", "qv:pagination=montage", "fo:text-align=middle" }));
    EXPECT_FALSE(style->pageBreakBefore());
    EXPECT_FALSE(style->keepWithNext());
    EXPECT_EQ(style->paginationStyle(), 0);
    EXPECT_EQ(style->alignment(), 1);
    // A known local name in another namespace is neither applied nor written back.
    auto other = qv::make<QVStyle>();
    // Both local names are understood under the fo: prefix, so only the namespace can be the
    // reason they are not applied.
    setParagraphProperties(*other, attributes({ "style:line-height-at-least=20pt", "style:margin-top=5pt" }));
    EXPECT_FALSE(other->definesMinimumLineHeight());
    EXPECT_FALSE(other->definesParagraphSpacingBefore());
}

TEST(QVStyleOpenDocAdditions, LineHeightRoundTrips)
{
    struct Case {
        const char* read;
        double multiple, minimum, maximum;
        const char* written;
    };
    // A fixed height sets minimum and maximum alike, an at-least height only the minimum, and a
    // percentage only the multiple: 150% gives 1.5. The last two cases do not come back as they
    // were read. 0% is taken as a multiple of 1 and written as 100%, and 0pt leaves all three at
    // 0, which is written as an at-least height.
    const Case cases[] = {
        { "fo:line-height=12pt", 0, 12, 12, "fo:line-height=12pt" },
        { "fo:line-height-at-least=14pt", 0, 14, 0, "fo:line-height-at-least=14pt" },
        { "fo:line-height=150%", 1.5, 0, 0, "fo:line-height=150%" },
        { "fo:line-height=0%", 1, 0, 0, "fo:line-height=100%" },
        { "fo:line-height=0pt", 0, 0, 0, "fo:line-height-at-least=0pt" },
    };
    for (const Case& c : cases) {
        auto style = qv::make<QVStyle>();
        setParagraphProperties(*style, attributes({ QString::fromLatin1(c.read) }));
        // Exact comparison of doubles works because every number in the table, 1.5 included, has
        // an exact binary form.
        EXPECT_EQ(style->lineHeightMultiple(), c.multiple) << c.read;
        EXPECT_EQ(style->minimumLineHeight(), c.minimum) << c.read;
        EXPECT_EQ(style->maximumLineHeight(), c.maximum) << c.read;
        EXPECT_EQ(describe(paragraphProperties(style)), QStringList { QString::fromLatin1(c.written) }) << c.read;
    }
}

TEST(QVStyleOpenDocAdditions, PercentagesWhereLengthsAreNeededAreRefused)
{
    // A percentage here raises an exception, unlike an unreadable length such as "nonsense", which
    // is passed over. Plain fo:line-height is missing from the list because it accepts
    // percentages. Each line gets a fresh style, so one refusal cannot affect the next.
    for (const char* line : { "fo:margin-top=10%", "fo:margin-left=1%", "fo:text-indent=5%", "fo:line-height-at-least=120%" }) {
        auto style = qv::make<QVStyle>();
        EXPECT_EQ(raisedReason([&] { setParagraphProperties(*style, attributes({ QString::fromLatin1(line) })); }),
            QStringLiteral("Percent values not supported"))
            << line;
    }
}

TEST(QVStyleOpenDocAdditions, TextSetInItsOrder)
{
    // The expected name is taken from this font, so the test does not depend on which user font
    // the system supplies.
    auto font = qv::Font::userFontOfSize(12);
    // Set in reverse order again, so the sequence is the writer's own. The size of 14.5 is
    // written, not the 12 of the font. Underline style 2 gives two attributes, type single and
    // width thick, and the pattern 0x200 becomes the dash keyword between them.
    EXPECT_EQ(textSet([&](QVStyle& s) {
        s.setTextTransform(2);
        s.setUnderlineColor(qv::Color::colorWithDeviceRed(0, 0, 1));
        s.setUnderlinePattern(0x200);
        s.setUnderlineStyle(2);
        s.setForegroundColor(qv::Color::colorWithDeviceRed(1, 0, 0));
        s.setHasBoldFontWeight(true);
        s.setHasItalicFontStyle(false);
        s.setFontSize(14.5);
        s.setFont(font);
    }),
        (QStringList { "style:font-name=" + font->fontName(), "fo:font-size=14.5pt", "fo:font-style=normal", "fo:font-weight=bold", "fo:color=#ff0000",
            "style:text-underline-type=single", "style:text-underline-style=dash", "style:text-underline-width=thick",
            "style:text-underline-color=#0000ff", "fo:text-transform=uppercase" }));
}

TEST(QVStyleOpenDocAdditions, UnderlineAndTransformByCase)
{
    struct Case {
        std::function<void(QVStyle&)> setUp;
        QStringList expected;
    };
    // Underline style 0 writes only the type none, and the pattern set with it disappears. Style 8
    // writes no type at all, and the pattern 0x600 writes no line style. An underline colour never
    // set gives font-color, while one set to null counts as defined and gives #ffffff. The
    // foreground differs: set to null it writes nothing. The system text colour is written as
    // black.
    const Case cases[] = {
        { [](QVStyle& s) { s.setUnderlineStyle(0); s.setUnderlinePattern(0x100); }, { "style:text-underline-type=none" } },
        { [](QVStyle& s) { s.setUnderlineStyle(9); },
            { "style:text-underline-type=double", "style:text-underline-width=auto", "style:text-underline-color=font-color" } },
        { [](QVStyle& s) { s.setUnderlineStyle(1); s.setUnderlinePattern(0x600); s.setUnderlineColor(nullptr); },
            { "style:text-underline-type=single", "style:text-underline-width=auto", "style:text-underline-color=#ffffff" } },
        { [](QVStyle& s) { s.setUnderlineStyle(8); }, { "style:text-underline-width=auto", "style:text-underline-color=font-color" } },
        { [](QVStyle& s) { s.setTextTransform(1); }, { "fo:text-transform=lowercase" } },
        { [](QVStyle& s) { s.setTextTransform(3); }, { "fo:text-transform=capitalize" } },
        { [](QVStyle& s) { s.setTextTransform(7); }, { "fo:text-transform=none" } },
        { [](QVStyle& s) { s.setForegroundColor(qv::Color::textColor()); }, { "fo:color=#000000" } },
        { [](QVStyle& s) { s.setForegroundColor(nullptr); }, {} },
    };
    for (const Case& c : cases) {
        const QStringList written = textSet(c.setUp);
        EXPECT_EQ(written, c.expected) << written.join(u' ').toStdString();
    }
}

TEST(QVStyleOpenDocAdditions, ReadingTextAttributes)
{
    auto font = qv::Font::userFontOfSize(12);
    auto table = qv::make<QVFontTable>();
    // style:font-name is resolved through this table, so the font has to be in it before the
    // attributes are read.
    table->addFont(QVFont::fontWithNSFont(font));
    auto parent = styleWith([](QVStyle& s) { s.setFontSize(12); });
    auto style = qv::make<QVStyle>();
    // The parent must be linked before reading, because the percentage is worked out during the
    // call: 120% of the parent's 12 is 14.4.
    style->setParentStyle(parent);
    setTextProperties(*style,
        attributes({ "style:font-name=" + font->fontName(), "fo:font-size=120%", "fo:font-style=italic", "fo:font-weight=bold", "fo:color=#0af",
            "style:text-underline-type=double", "style:text-underline-style=long-dash", "style:text-underline-width=auto",
            "style:text-underline-color=font-color", "fo:text-transform=capitalize", "fo:letter-spacing=2pt" }),
        table.ptr());
    ASSERT_TRUE(style->definesFont());
    EXPECT_EQ(style->font()->familyName(), font->familyName());
    EXPECT_DOUBLE_EQ(style->fontSize(), 14.4);
    EXPECT_TRUE(style->hasItalicFontStyle());
    EXPECT_TRUE(style->hasBoldFontWeight());
    // The three-digit form doubles each digit, so #0af becomes #00aaff.
    EXPECT_EQ(hexStringValueForColor(style->foregroundColor().get()), QStringLiteral("#00aaff"));
    // The type is not read: "auto" width makes a single underline, long dashes read as dotted.
    EXPECT_EQ(style->underlineStyle(), 1u);
    EXPECT_EQ(style->underlinePattern(), 0x100u);
    // font-color means the underline follows the text, so no colour is defined, and writing the
    // style gives font-color again.
    EXPECT_FALSE(style->definesUnderlineColor());
    EXPECT_EQ(style->textTransform(), 3);

    // Black is the text colour; an unreadable underline colour still defines it, as none.
    auto second = qv::make<QVStyle>();
    // A font name missing from the table, a weight of 600 and an oblique style each leave their
    // property undefined, so the style can still inherit it. They are not rounded to the nearest
    // known value.
    setTextProperties(*second,
        attributes({ "style:font-name=No Such Font", "fo:color=#000000", "fo:font-weight=600", "style:text-underline-color=blue",
            "style:text-underline-width=thick", "fo:font-style=oblique" }),
        table.ptr());
    EXPECT_FALSE(second->definesFont());
    EXPECT_TRUE(second->foregroundColor()->isSystemTextColor());
    EXPECT_FALSE(second->definesHasBoldFontWeight());
    EXPECT_FALSE(second->definesHasItalicFontStyle());
    EXPECT_TRUE(second->definesUnderlineColor());
    EXPECT_FALSE(second->underlineColor());
    EXPECT_EQ(second->underlineStyle(), 2u);
    // The null colour left by "blue" is written as white, so an unreadable underline colour does
    // not survive a round trip.
    EXPECT_EQ(describe(textProperties(second)).last(), QStringLiteral("style:text-underline-color=#ffffff"));

    // "none" clears the underline.
    setTextProperties(*second, attributes({ "style:text-underline-style=none" }), nullptr);
    EXPECT_EQ(second->underlineStyle(), 0u);
}

TEST(QVStyleOpenDocAdditions, PercentFontSizeNeedsAParent)
{
    auto style = qv::make<QVStyle>();
    // Same 120% as in the reading test, but with no parent there is no size to take it from, so
    // the reader raises instead of guessing. Code that loads styles therefore has to link parents
    // before it applies text sets.
    EXPECT_EQ(raisedReason([&] { setTextProperties(*style, attributes({ "fo:font-size=120%" }), nullptr); }),
        QStringLiteral("Must have a parent style for percentage font-size values."));
}

TEST(QVStyleOpenDocAdditions, WrittenStylesReadBackToTheSameSets)
{
    auto font = qv::Font::userFontOfSize(12);
    auto table = qv::make<QVFontTable>();
    table->addFont(QVFont::fontWithNSFont(font));
    // Only values with an exact written form are used. The colour parts 0.2, 0.4 and 0.6 are 51,
    // 102 and 153 of 255, so nothing is lost in the two-digit hex values, and the multiple 2.0
    // becomes 200%.
    auto style = styleWith([&](QVStyle& s) {
        s.setFont(font);
        s.setFontSize(11);
        s.setHasItalicFontStyle(true);
        s.setForegroundColor(qv::Color::colorWithDeviceRed(0.2, 0.4, 0.6));
        s.setUnderlineStyle(1);
        s.setUnderlinePattern(0x300);
        s.setAlignment(3);
        s.setHeadIndent(18);
        s.setLineSpacingMode(QVLineSpacing::Multiple, 2.0);
        s.setAvoidsWidowsAndOrphans(true);
        s.setPaginationStyle(1);
    });
    auto read = qv::make<QVStyle>();
    // The new style needs no parent because the size is written as a length, 11pt, but it does
    // need the table to find the font by its name.
    setTextProperties(*read, textProperties(style), table.ptr());
    setParagraphProperties(*read, paragraphProperties(style));
    // The written sets are compared, not the fields, so the test asks that a second writing gives
    // the same attributes in the same order.
    EXPECT_EQ(describe(textProperties(read)), describe(textProperties(style)));
    EXPECT_EQ(describe(paragraphProperties(read)), describe(paragraphProperties(style)));
}

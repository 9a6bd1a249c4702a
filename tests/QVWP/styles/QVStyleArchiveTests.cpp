#include "QVWP/styles/QVGraphicStyle.h"
#include "QVWP/styles/QVStyle.h"
#include "QVWP/styles/QVStyleArchiveForms.h"

#include "platform/foundation/ClassRegistry.h"
#include "platform/foundation/KeyedArchiver.h"
#include "platform/foundation/KeyedUnarchiver.h"

#include <gtest/gtest.h>

namespace {

using qv::make;

// Archives the style as root object and decodes it again. Answers null after recording a failure,
// so callers must assert the result before using it.
qv::RefPtr<QVStyle> roundTrip(const qv::Ref<QVStyle>& style)
{
    auto data = qv::KeyedArchiver::archivedDataWithRootObject(qv::Value(style));
    EXPECT_TRUE(data.has_value());
    if (!data)
        return nullptr;
    auto decoded = qv::KeyedUnarchiver::unarchivedObjectOfClass<QVStyle>(*data);
    // The message is built only when decoding failed, because a successful result has no error to
    // ask.
    EXPECT_TRUE(decoded.has_value()) << (decoded ? "" : decoded.error().message().toStdString());
    return decoded ? *decoded : nullptr;
}

// Writes the given keys under the class name "QVStyle", as a damaged or foreign archive would.
class ForeignStyle : public qv::Object, public qv::Coding {
public:
    // The keys are held by value, so the object does not depend on the caller's dictionary while
    // it is being archived.
    explicit ForeignStyle(qv::ValueDictionary keys = {})
        : m_keys(std::move(keys)) { }
    // Each dictionary entry becomes one archive key as it stands, with no check of names or types;
    // that is what makes malformed archives possible.
    void encodeWithCoder(qv::KeyedArchiver& coder) const override
    {
        for (auto it = m_keys.begin(); it != m_keys.end(); ++it)
            coder.encodeValue(it.value(), it.key());
    }
    // Nothing to read: the archived class name is QVStyle, so decoding creates a QVStyle and not
    // this class.
    void initWithCoder(qv::KeyedUnarchiver&) override { }
    // The archiver records this name, which directs the decoder to the real style class.
    QString className() const override { return QStringLiteral("QVStyle"); }

private:
    qv::ValueDictionary m_keys;
};

// Archives the given keys as if a style had written them and returns the raw decoding result, so
// each test can judge success or failure itself.
qv::Result<qv::RefPtr<QVStyle>> decodeForeign(const qv::ValueDictionary& keys)
{
    auto data = qv::KeyedArchiver::archivedDataWithRootObject(qv::Value(make<ForeignStyle>(keys)));
    EXPECT_TRUE(data.has_value());
    return qv::KeyedUnarchiver::unarchivedObjectOfClass<QVStyle>(*data);
}

TEST(QVStyleArchive, RoundTripKeepsEveryFieldBitAndFlag)
{
    auto parent = QVStyle::defaultParagraphStyle();
    auto next = make<QVStyle>();
    next->setStyleName(QStringLiteral("Action"));
    next->setNextStyle(next); // a style may follow itself

    auto style = make<QVStyle>();
    style->setStyleName(QStringLiteral("Scene_20_Heading"));
    style->setDisplayName(QStringLiteral("Scene Heading"));
    // Puts an entry in the free property dictionary, which is archived apart from the typed fields
    // and compared as a whole below.
    style->setObject(QStringLiteral("Action"), QStringLiteral("next-style-name"));
    style->setParentStyle(parent);
    style->setNextStyle(next);
    // The same object serves as next style and tab style, to show later that shared links decode
    // to one object and not two.
    style->setTabStyle(next);
    style->setStyleType(QVStyle::TextType);
    style->setIsAutomaticStyle(true);
    // Every property, with the six flags mixed.
    style->setAlignment(3);
    style->setLineSpacing(1);
    style->setParagraphSpacingBefore(12);
    style->setParagraphSpacing(6);
    style->setHeadIndent(36);
    style->setTailIndent(-10.8);
    style->setFirstLineHeadIndent(18);
    style->setMinimumLineHeight(14);
    style->setMaximumLineHeight(20);
    style->setDefaultTabInterval(48);
    style->setLineHeightMultiple(1.2);
    style->setHyphenationFactor(0.25);
    style->setHeaderLevel(2);
    style->setTighteningFactor(0.125);
    style->setPageBreakBefore(true);
    style->setPageBreakAfter(true);
    // Set to false on purpose: the property still counts as defined, so both the definition bit
    // and the value have to survive.
    style->setKeepWithNext(false);
    style->setAvoidsWidowsAndOrphans(true);
    style->addTabStop(qv::TextTab::create(qv::TextTab::Decimal, 100, { { QStringLiteral("columnTerminators"), QStringLiteral(".") } }));
    style->addTabStop(qv::TextTab::create(qv::TextTab::Right, 400));
    style->setBaseWritingDirection(1);
    style->setPaginationStyle(QVStyle::PaginateSceneHeading);
    style->setFont(qv::Font::userFixedPitchFontOfSize(11));
    style->setFontSize(13);
    style->setHasBoldFontWeight(true);
    style->setHasItalicFontStyle(false);
    style->setUnderlineStyle(0x09);
    style->setUnderlinePattern(0x300);
    style->setUnderlineMask(0x8000);
    // A catalog colour here and a device colour with alpha below, so that two different colour
    // forms pass through the archive.
    style->setUnderlineColor(qv::Color::colorWithCatalogName(QStringLiteral("System"), QStringLiteral("linkColor"), QColor(0, 0, 255)));
    style->setForegroundColor(qv::Color::colorWithDeviceRed(0.25, 0.5, 0.75, 0.5));
    style->setTextTransform(QVStyle::TransformCapitalized);
    // The low 31 bits, one for each property. If a property is added, this assertion fails until
    // the setup above defines it as well, which keeps the test complete.
    ASSERT_EQ(style->defines(), 0x7fffffffu);

    auto decoded = roundTrip(style);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->defines(), style->defines());
    EXPECT_EQ(decoded->styleName(), style->styleName());
    // The stored name is compared because displayName() may answer something derived when nothing
    // is stored.
    EXPECT_EQ(decoded->storedDisplayName(), style->storedDisplayName());
    EXPECT_EQ(decoded->properties(), style->properties());
    EXPECT_EQ(decoded->styleType(), QVStyle::TextType);
    EXPECT_TRUE(decoded->isAutomaticStyle());
    EXPECT_FALSE(decoded->isDefaultStyle());
    // Compares the whole paragraph record at once, which covers the numeric fields not checked one
    // by one.
    EXPECT_TRUE(decoded->paragraphStyle()->isEqual(*style->paragraphStyle()));
    EXPECT_TRUE(decoded->pageBreakBefore());
    EXPECT_TRUE(decoded->pageBreakAfter());
    EXPECT_FALSE(decoded->keepWithNext());
    EXPECT_TRUE(decoded->avoidsWidowsAndOrphans());
    EXPECT_TRUE(decoded->hasBoldFontWeight());
    EXPECT_FALSE(decoded->hasItalicFontStyle());
    EXPECT_EQ(decoded->paginationStyle(), QVStyle::PaginateSceneHeading);
    // Font and size are separate properties: the font was made at 11 points, while the style's own
    // size is 13.
    EXPECT_TRUE(decoded->font()->isEqual(*style->font()));
    EXPECT_EQ(decoded->fontSize(), 13.0);
    EXPECT_EQ(decoded->underlineStyle(), 0x09u);
    EXPECT_EQ(decoded->underlinePattern(), 0x300u);
    EXPECT_EQ(decoded->underlineMask(), 0x8000u);
    EXPECT_TRUE(decoded->underlineColor()->isEqual(*style->underlineColor()));
    EXPECT_TRUE(decoded->foregroundColor()->isEqual(*style->foregroundColor()));
    EXPECT_EQ(decoded->textTransform(), QVStyle::TransformCapitalized);
    EXPECT_EQ(decoded->tabStops().size(), 2);
    EXPECT_TRUE(qv::tabStopsEqual(decoded->tabStops(), style->tabStops()));

    // Links come back as full styles, one object per archived object.
    ASSERT_TRUE(decoded->parentStyle());
    EXPECT_TRUE(decoded->parentStyle()->isEqualToStyle(parent.ptr()));
    EXPECT_TRUE(decoded->parentStyle()->isDefaultStyle());
    ASSERT_TRUE(decoded->nextStyle());
    // Equal pointers show that one archived object became one decoded object.
    EXPECT_EQ(decoded->nextStyle(), decoded->tabStyle());
    // The style that follows itself must come back pointing at itself, so a next-style loop is
    // legal, unlike a loop of parents.
    EXPECT_EQ(decoded->nextStyle()->nextStyle(), decoded->nextStyle());
    EXPECT_EQ(decoded->nextStyle()->styleName(), QStringLiteral("Action"));
    // A style that holds itself would keep its reference count above zero; both the original and
    // the decoded loop are cut so that they can be freed.
    next->setNextStyle(nullptr);
    decoded->nextStyle()->setNextStyle(nullptr);
}

TEST(QVStyleArchive, StoredFlagsAreKeptEvenWhereInheritanceHidesThem)
{
    // Defines just two flags and then resets the character side, so the archive holds one defined
    // flag and one that was cleared again.
    auto style = make<QVStyle>();
    style->setPageBreakAfter(true);
    style->setHasItalicFontStyle(true);
    style->resetCharacterStyle(); // clears the italic bit and value
    auto decoded = roundTrip(style);
    ASSERT_TRUE(decoded);
    EXPECT_TRUE(decoded->pageBreakAfter());
    // The cleared definition must stay cleared; decoding may not set the bit again from a stored
    // value.
    EXPECT_FALSE(decoded->definesHasItalicFontStyle());
    EXPECT_TRUE(decoded->storedDisplayName().isNull());
    EXPECT_TRUE(decoded->styleName().isNull());
    // Absent links and names come back as null, not as empty objects or empty strings.
    EXPECT_FALSE(decoded->parentStyle());
    EXPECT_FALSE(decoded->font());
}

TEST(QVStyleArchive, ClassesSurviveTheArchive)
{
    auto graphic = QVGraphicStyle::defaultGraphicStyle();
    auto decoded = roundTrip(graphic);
    ASSERT_TRUE(decoded);
    // Decoding asks for QVStyle, yet the object must be of the archived subclass; otherwise a
    // graphic style would lose its class on each save.
    EXPECT_TRUE(dynamic_cast<QVGraphicStyle*>(decoded.get()));
    EXPECT_TRUE(decoded->isEqualToStyle(graphic.ptr()));
    // Decoding by name depends on both classes being in the shared registry.
    EXPECT_TRUE(qv::ClassRegistry::shared().isRegistered(QStringLiteral("QVStyle")));
    EXPECT_TRUE(qv::ClassRegistry::shared().isRegistered(QStringLiteral("QVGraphicStyle")));
}

TEST(QVStyleArchive, AnArchiveWithoutKeysGivesABareStyle)
{
    // No keys at all is still a valid archive: the result is a style without names, definitions or
    // paragraph record.
    auto decoded = decodeForeign({});
    ASSERT_TRUE(decoded.has_value());
    QVStyle& style = **decoded;
    EXPECT_EQ(style.defines(), 0u);
    EXPECT_TRUE(style.styleName().isNull());
    EXPECT_TRUE(style.displayName().isNull());
    EXPECT_TRUE(style.properties().isEmpty());
    EXPECT_FALSE(style.paragraphStyle());
    // Fields read zero or none; setters only set bits.
    EXPECT_EQ(style.alignment(), 0);
    EXPECT_EQ(style.defaultTabInterval(), 0.0);
    EXPECT_TRUE(style.tabStops().isEmpty());
    // Size 12 and outline level 10 are what the getters answer when nothing is defined.
    EXPECT_EQ(style.fontSize(), 12.0);
    EXPECT_EQ(style.outlineLevel(), 10);
    style.setAlignment(2);
    style.addTabStop(qv::TextTab::create(qv::TextTab::Left, 10));
    // Without a paragraph record the setter has nowhere to put the 2, so the getter stays at 0
    // although the definition bit is now set.
    EXPECT_EQ(style.alignment(), 0);
    EXPECT_TRUE(style.definesAlignment());
    EXPECT_TRUE(style.definesTabStops());
    // Applying writes the inherited-nothing defaults and never touches a missing record.
    qv::ValueDictionary attributes { { QStringLiteral("NSFont"), qv::Font::userFontOfSize(12) } };
    // The attributes must contain a font, since applying a style with no font anywhere raises an
    // exception.
    style.applyToAttributes(attributes);
    EXPECT_TRUE(attributes.contains(QStringLiteral("NSParagraphStyle")));
    EXPECT_FALSE(style.textDefinition().isNull());
}

TEST(QVStyleArchive, WronglyTypedKeysReadAsDefaults)
{
    // Each key exists but has the wrong type or incomplete content. No conversion is attempted, so
    // the text "2" does not become style type 2, and the one usable entry is defines.fontSize.
    auto decoded = decodeForeign({
        { QStringLiteral("styleName"), 12 },
        { QStringLiteral("displayName"), qv::ValueArray { 1, 2 } },
        { QStringLiteral("properties"), QStringLiteral("not a dictionary") },
        { QStringLiteral("styleType"), QStringLiteral("2") },
        { QStringLiteral("parentStyle"), QStringLiteral("Body_20_Text") },
        { QStringLiteral("nextStyle"), qv::ValueDictionary { { QStringLiteral("x"), 1 } } },
        { QStringLiteral("paragraphStyle"), QStringLiteral("record") },
        { QStringLiteral("font"), 7 },
        { QStringLiteral("fontSize"), QStringLiteral("big") },
        { QStringLiteral("foregroundColor"), qv::ValueDictionary { { QStringLiteral("components"), qv::ValueArray { 1, 0, 0 } } } },
        { QStringLiteral("underlineColor"), qv::ValueDictionary { { QStringLiteral("space"), 99 }, { QStringLiteral("components"), qv::ValueArray { 1, 0, 0, 1 } } } },
        { QStringLiteral("defines.alignment"), QStringLiteral("yes") },
        { QStringLiteral("defines.fontSize"), true },
        { QStringLiteral("pageBreakAfter"), qv::ValueArray {} },
    });
    ASSERT_TRUE(decoded.has_value());
    QVStyle& style = **decoded;
    EXPECT_TRUE(style.styleName().isNull());
    EXPECT_TRUE(style.storedDisplayName().isNull());
    EXPECT_TRUE(style.properties().isEmpty());
    // The type reads 0, as it would for an absent key.
    EXPECT_EQ(style.styleType(), 0);
    EXPECT_FALSE(style.parentStyle());
    EXPECT_FALSE(style.nextStyle());
    EXPECT_FALSE(style.paragraphStyle());
    EXPECT_FALSE(style.font());
    EXPECT_FALSE(style.foregroundColor());
    EXPECT_FALSE(style.underlineColor());
    // Exactly one bit: the true flag is accepted, while the text "yes" does not count as true.
    EXPECT_EQ(style.defines(), 1u << QVStyle::FontSize);
    // The bit says that the size is defined, so the unreadable value shows as 0 and not as the
    // fallback of 12.
    EXPECT_EQ(style.fontSize(), 0.0);
    EXPECT_FALSE(style.pageBreakAfter());
}

TEST(QVStyleArchive, AParentCycleFailsTheDecoding)
{
    // Two styles that are each other's parent. Looking up an inherited value would never reach a
    // root, so the decoder has to refuse the archive.
    auto a = make<QVStyle>();
    auto b = make<QVStyle>();
    a->setParentStyle(b);
    b->setParentStyle(a);
    // Encoding succeeds in spite of the loop, because it is cut only afterwards; the error must
    // come from decoding.
    auto data = qv::KeyedArchiver::archivedDataWithRootObject(qv::Value(a));
    a->setParentStyle(nullptr); // break the loop so both can go
    ASSERT_TRUE(data.has_value());
    auto decoded = qv::KeyedUnarchiver::unarchivedObjectOfClass<QVStyle>(*data);
    ASSERT_FALSE(decoded.has_value());
    // The loop is reported as corrupt data, so callers can treat it like other unreadable
    // archives.
    EXPECT_EQ(decoded.error().code(), qv::KeyedUnarchiver::ReadCorruptError);

    auto self = make<QVStyle>();
    // The shortest loop, a style that is its own parent, must be refused as well.
    self->setParentStyle(self);
    auto selfData = qv::KeyedArchiver::archivedDataWithRootObject(qv::Value(self));
    self->setParentStyle(nullptr);
    ASSERT_TRUE(selfData.has_value());
    EXPECT_FALSE(qv::KeyedUnarchiver::unarchivedObjectOfClass<QVStyle>(*selfData).has_value());
}

TEST(QVStyleArchive, DamagedDataNeverCrashes)
{
    auto style = QVStyle::defaultParagraphStyle();
    // A second style as parent gives the archive a link, so damage can also hit references between
    // objects.
    style->setParentStyle(QVStyle::defaultParagraphStyle());
    // XML is chosen so that the damage falls on readable markup and text.
    auto data = qv::KeyedArchiver::archivedDataWithRootObject(qv::Value(style), qv::PropertyListFormat::Xml);
    ASSERT_TRUE(data.has_value());
    // The intact data must decode, otherwise the failures counted below would prove nothing.
    ASSERT_TRUE(qv::KeyedUnarchiver::unarchivedObjectOfClass<QVStyle>(*data).has_value());
    // Truncations and byte flips either decode to some style that still works or report an error.
    int failures = 0;
    // Starts with empty data and lengthens the prefix by 97 bytes each time, a sample of cuts that
    // keeps the test short.
    for (int cut = 0; cut < data->size(); cut += 97)
        failures += !qv::KeyedUnarchiver::unarchivedObjectOfClass<QVStyle>(data->left(cut)).has_value();
    // At least one cut must fail; a cut that loses nothing essential may still decode.
    EXPECT_GT(failures, 0);
    for (int i = 0; i < data->size(); i += 13) {
        QByteArray damaged = *data;
        // XOR with a mask other than zero always changes the byte: '<' (0x3c) becomes 'f' (0x66),
        // which breaks a tag.
        damaged[i] = char(damaged[i] ^ 0x5a);
        auto decoded = qv::KeyedUnarchiver::unarchivedObjectOfClass<QVStyle>(damaged);
        // The result can be an error or hold a null object, so both are tested. The calls that
        // follow walk the decoded style to show that it can be used.
        if (decoded && *decoded) {
            (void)(*decoded)->textDefinition();
            (void)(*decoded)->isEqualToStyle(style.ptr());
        }
    }
}

TEST(QVStyleArchiveForms, ParagraphRecordAndColoursRoundTrip)
{
    // Works on a mutable copy, so the default record that other code may share stays unchanged.
    auto record = qv::ParagraphStyle::defaultParagraphStyle()->mutableCopy();
    record->setAlignment(1);
    // The factor is a float; its value has to come back through the archive form without a change
    // that isEqual would notice.
    record->setHyphenationFactor(0.3f);
    record->setLineBreakMode(4);
    record->addTabStop(qv::TextTab::create(qv::TextTab::Center, 72));
    auto back = QVStyleArchiveForms::paragraphStyleFromValue(QVStyleArchiveForms::paragraphStyleValue(*record));
    ASSERT_TRUE(back);
    EXPECT_TRUE(back->isEqual(*record));

    // Missing fields keep the record's defaults; tab stops of an unknown type are dropped.
    auto partial = QVStyleArchiveForms::paragraphStyleFromValue(qv::ValueDictionary {
        { QStringLiteral("alignment"), 2 },
        { QStringLiteral("tabStops"), qv::ValueArray { qv::ValueDictionary { { QStringLiteral("type"), 9 } }, 3 } },
    });
    // A dictionary with few usable fields still gives a record, while a value that is not a
    // dictionary gives none, as checked at the end.
    ASSERT_TRUE(partial);
    EXPECT_EQ(partial->alignment(), 2);
    // Both entries are dropped, the dictionary with type 9 and the plain number 3, without failing
    // the record.
    EXPECT_TRUE(partial->tabStops().isEmpty());
    EXPECT_EQ(partial->headIndent(), 0.0);
    EXPECT_FALSE(QVStyleArchiveForms::paragraphStyleFromValue(QStringLiteral("x")));

    // Unlike the RDF text form, which stores a catalog colour as RGB, this form must give back a
    // colour equal to the original catalog colour.
    for (const auto& color : { qv::Color::colorWithCalibratedRed(0.1, 0.2, 0.3, 0.4), qv::Color::colorWithDeviceRed(1, 0, 0),
             qv::Color::colorWithSRGBRed(0, 1, 0), qv::Color::textColor(),
             qv::Color::colorWithCatalogName(QStringLiteral("System"), QStringLiteral("textColor"), QColor(0, 0, 0)) }) {
        auto decoded = QVStyleArchiveForms::colorFromValue(QVStyleArchiveForms::colorValue(*color));
        ASSERT_TRUE(decoded) << color->description().toStdString();
        EXPECT_TRUE(decoded->isEqual(*color)) << color->description().toStdString();
    }
}

} // namespace

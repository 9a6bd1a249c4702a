/*
 * Checks how styles and text attributes turn into each other. Applying writes a style and its
 * ancestors into an attribute dictionary, matching compares a dictionary with a style, and
 * deriving records the differences as a new style that defines just those properties. The helpers
 * build a minimal dictionary and read the record, font or style reference back out of it. Many
 * tests change one thing in a style's own attributes and look at the exact set of definition bits.
 * The last tests cover mixed chains and very deep ones.
 */
#include "QVWP/styles/QVStyle.h"

#include "LongStyleChain.h"

#include "QVWP/text/QVAttributeNames.h"

#include "platform/foundation/Exception.h"
#include "platform/text/AttributeNames.h"
#include "platform/text/FontManager.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using qv::make;

// Turns a property number into its mask in defines(), so expected sets can be written as bits
// joined with |.
constexpr quint32 bit(QVStyle::Property property) { return 1u << property; }

// The smallest dictionary that a style without a font of its own can be applied to: applying needs
// a font, and the default record gives known starting values.
qv::ValueDictionary plainAttributes()
{
    return {
        { qv::FontAttributeName, qv::Font::userFontOfSize(12) },
        { qv::ParagraphStyleAttributeName, qv::ParagraphStyle::defaultParagraphStyle() },
    };
}

// Expects a record to be present. The reference points into the object held by the dictionary, so
// it is valid only while something still holds that record.
const qv::ParagraphStyle& recordIn(const qv::ValueDictionary& attributes)
{
    auto* record = attributes.value(qv::ParagraphStyleAttributeName).object<qv::ParagraphStyle>();
    EXPECT_TRUE(record);
    return *record;
}

// Same conditions as for the record: a font must be present, and the reference does not keep it
// alive.
qv::Font& fontIn(const qv::ValueDictionary& attributes)
{
    auto* font = attributes.value(qv::FontAttributeName).object<qv::Font>();
    EXPECT_TRUE(font);
    return *font;
}

// Answers null when the name is absent or holds something other than a style.
QVStyle* styleIn(const qv::ValueDictionary& attributes, const QString& name)
{
    return attributes.value(name).object<QVStyle>();
}

// Replaces the record of the attributes by one changed by `change`.
template<typename F>
void changeRecord(qv::ValueDictionary& attributes, F change)
{
    // Changes a copy, because the record may be shared with a style or with the defaults; editing
    // it in place would alter them as well.
    auto record = recordIn(attributes).mutableCopy();
    change(*record);
    attributes.insert(qv::ParagraphStyleAttributeName, record->copy());
}

// Runs the operation and requires the named inconsistency exception with exactly this reason. A
// run without an exception is recorded as a failure, and exceptions of another type pass through
// to the test framework.
void expectRaises(const std::function<void()>& operation, const char* reason)
{
    try {
        operation();
        ADD_FAILURE() << "no exception; expected " << reason;
    } catch (const qv::Exception& exception) {
        EXPECT_EQ(exception.name(), QStringLiteral("NSInternalInconsistencyException"));
        EXPECT_EQ(exception.reason(), QString::fromLatin1(reason));
    }
}

// MARK: Applying

TEST(QVStyleApply, ParagraphStyleWritesTheChainAndRefersToItself)
{
    auto parent = QVStyle::defaultParagraphStyle();
    parent->setAlignment(2);
    parent->setHeadIndent(20);
    auto child = make<QVStyle>();
    child->setParentStyle(parent);
    child->setHeadIndent(30);

    auto attributes = plainAttributes();
    child->applyToAttributes(attributes);
    // Alignment 2 comes from the parent, and the child's indent of 30 wins over the parent's 20,
    // so the level nearest to the style decides.
    EXPECT_EQ(recordIn(attributes).alignment(), 2);
    EXPECT_EQ(recordIn(attributes).headIndent(), 30.0);
    EXPECT_EQ(styleIn(attributes, QVParagraphStyleAttributeName), child.ptr());
    // A paragraph style leaves the text style reference alone, even though its chain also sets the
    // font.
    EXPECT_FALSE(attributes.contains(QVTextStyleAttributeName));
}

TEST(QVStyleApply, HyphenationAndTighteningAreNeverApplied)
{
    auto style = make<QVStyle>();
    style->setHyphenationFactor(0.9);
    style->setTighteningFactor(0.7);
    // An ordinary property next to the two skipped ones, which shows that the style was applied at
    // all.
    style->setFirstLineHeadIndent(4);
    auto attributes = plainAttributes();
    style->applyToAttributes(attributes);
    const auto defaults = qv::ParagraphStyle::defaultParagraphStyle();
    // Both factors must equal the default record's, not the 0.9 and 0.7 the style defines.
    EXPECT_EQ(recordIn(attributes).hyphenationFactor(), defaults->hyphenationFactor());
    EXPECT_EQ(recordIn(attributes).tighteningFactorForTruncation(), defaults->tighteningFactorForTruncation());
    EXPECT_EQ(recordIn(attributes).firstLineHeadIndent(), 4.0);
}

TEST(QVStyleApply, CharacterStyleLeavesTheParagraphAlone)
{
    auto paragraph = QVStyle::defaultParagraphStyle();
    auto attributes = plainAttributes();
    changeRecord(attributes, [](qv::MutableParagraphStyle& r) { r.setAlignment(1); });
    attributes.insert(QVParagraphStyleAttributeName, paragraph);
    // Keeps the record object itself for the identity check after applying.
    const qv::Value recordBefore = attributes.value(qv::ParagraphStyleAttributeName);

    auto character = make<QVStyle>();
    character->setStyleType(QVStyle::TextType);
    character->setHasItalicFontStyle(true);
    character->setAlignment(2); // a character style never writes paragraph properties
    character->applyToAttributes(attributes);

    // Compares pointers, not contents: the record may not even be replaced by an equal copy.
    EXPECT_EQ(attributes.value(qv::ParagraphStyleAttributeName).toObject().get(), recordBefore.toObject().get());
    EXPECT_EQ(styleIn(attributes, QVTextStyleAttributeName), character.ptr());
    // The paragraph reference put in beforehand survives, so both references can stand side by
    // side.
    EXPECT_EQ(styleIn(attributes, QVParagraphStyleAttributeName), paragraph.ptr());
    EXPECT_TRUE(fontIn(attributes).traits() & qv::FontTrait::Italic);
}

TEST(QVStyleApply, EmptyChildOfCentredParentWritesCentreAndRefersToTheChild)
{
    auto parent = QVStyle::defaultParagraphStyle();
    parent->setAlignment(2);
    auto child = make<QVStyle>();
    child->setParentStyle(parent);
    auto attributes = plainAttributes();
    child->applyToAttributes(attributes);
    // The child defines nothing, but the parent's alignment is written and the reference still
    // names the child. A later lookup therefore finds the style that was chosen, not its ancestor.
    EXPECT_EQ(recordIn(attributes).alignment(), 2);
    EXPECT_EQ(styleIn(attributes, QVParagraphStyleAttributeName), child.ptr());
}

TEST(QVStyleApply, AutomaticStyleRefersToItsNamedParent)
{
    auto named = QVStyle::defaultParagraphStyle();
    auto automatic = make<QVStyle>();
    automatic->setParentStyle(named);
    automatic->setIsAutomaticStyle(true);
    automatic->setFirstLineHeadIndent(18);
    auto attributes = plainAttributes();
    automatic->applyToAttributes(attributes);
    // The automatic style's indent of 18 is written, but the reference goes to its parent, so the
    // attributes name the lasting style and carry the difference as plain values.
    EXPECT_EQ(styleIn(attributes, QVParagraphStyleAttributeName), named.ptr());
    EXPECT_EQ(recordIn(attributes).firstLineHeadIndent(), 18.0);

    auto textParent = make<QVStyle>();
    textParent->setStyleType(QVStyle::TextType);
    auto automaticText = make<QVStyle>();
    automaticText->setStyleType(QVStyle::TextType);
    automaticText->setIsAutomaticStyle(true);
    automaticText->setParentStyle(textParent);
    // Reuses the dictionary that already has a paragraph reference; the text family follows the
    // same rule under its own key.
    automaticText->applyToAttributes(attributes);
    EXPECT_EQ(styleIn(attributes, QVTextStyleAttributeName), textParent.ptr());

    // Without a parent an automatic style writes no reference.
    auto orphan = make<QVStyle>();
    orphan->setIsAutomaticStyle(true);
    auto fresh = plainAttributes();
    // There is no named style to refer to, yet applying must succeed.
    orphan->applyToAttributes(fresh);
    EXPECT_FALSE(fresh.contains(QVParagraphStyleAttributeName));

    // Other families write no reference either.
    auto graphic = make<QVStyle>();
    graphic->setStyleType(QVStyle::GraphicType);
    // The dictionary has no references so far, so any found below would come from this call.
    graphic->applyToAttributes(fresh);
    EXPECT_FALSE(fresh.contains(QVParagraphStyleAttributeName));
    EXPECT_FALSE(fresh.contains(QVTextStyleAttributeName));
}

TEST(QVStyleApply, AutomaticUnderAutomaticIsAnInconsistency)
{
    auto first = make<QVStyle>();
    first->setIsAutomaticStyle(true);
    auto second = make<QVStyle>();
    second->setIsAutomaticStyle(true);
    // An automatic style refers to its parent, and here that parent is automatic too, so there is
    // no named style to write.
    second->setParentStyle(first);
    auto attributes = plainAttributes();
    expectRaises([&] { second->applyToAttributes(attributes); }, "Parent style is automatic style");
}

TEST(QVStyleApply, NoFontAnywhereIsAnInconsistency)
{
    auto style = make<QVStyle>();
    // Empty on purpose: neither the style nor the attributes offer a font to start from.
    qv::ValueDictionary attributes;
    expectRaises([&] { style->applyToAttributes(attributes); }, "Font not specified");
    // The entry point for text properties alone makes the same demand as the full one.
    expectRaises([&] { style->applyTextPropertiesToAttributes(attributes); }, "Font not specified");
    // An ancestor with a font is enough: the level below then finds it in the attributes.
    auto parent = QVStyle::defaultParagraphStyle();
    style->setParentStyle(parent);
    // The dictionary is still empty, so this works only if the parent's font is written before the
    // child's level looks for one.
    style->applyToAttributes(attributes);
    EXPECT_EQ(fontIn(attributes).familyName(), parent->font()->familyName());
}

TEST(QVStyleApply, FontConversionsFollowTheDefinedParts)
{
    auto& fonts = qv::FontManager::sharedFontManager();
    // Builds the starting font in two conversions, bold first and then italic on top of it.
    auto boldItalic = fonts.convertFontToHaveTrait(*fonts.convertFontToHaveTrait(*qv::Font::userFontOfSize(12), qv::FontTrait::Bold), qv::FontTrait::Italic);
    // Stops here if the installed font has no bold italic face, since the checks below would then
    // have no meaning.
    ASSERT_EQ(boldItalic->traits() & (qv::FontTrait::Bold | qv::FontTrait::Italic), qv::FontTrait::Bold | qv::FontTrait::Italic);

    auto style = make<QVStyle>();
    // Defining "not bold" is different from leaving bold undefined: it actively removes the trait.
    style->setHasBoldFontWeight(false);
    style->setFontSize(17);
    qv::ValueDictionary attributes { { qv::FontAttributeName, boldItalic } };
    style->applyTextPropertiesToAttributes(attributes);
    EXPECT_FALSE(fontIn(attributes).traits() & qv::FontTrait::Bold);
    EXPECT_TRUE(fontIn(attributes).traits() & qv::FontTrait::Italic) << "italic is not defined, so it stays";
    // The defined size replaces 12, while the family is kept, because the style names no font.
    EXPECT_EQ(fontIn(attributes).pointSize(), 17.0);
    EXPECT_EQ(fontIn(attributes).familyName(), boldItalic->familyName());

    // The style's own font replaces the one in the attributes.
    auto mono = qv::Font::userFixedPitchFontOfSize(10);
    auto withFont = make<QVStyle>();
    withFont->setFont(mono);
    // Applied to the attributes as the first style left them, so the font has a family to replace.
    withFont->applyTextPropertiesToAttributes(attributes);
    EXPECT_EQ(fontIn(attributes).familyName(), mono->familyName());
}

TEST(QVStyleApply, ColoursAreWrittenOrRemovedWhenDefined)
{
    auto red = qv::Color::colorWithDeviceRed(1, 0, 0);
    auto attributes = plainAttributes();
    attributes.insert(qv::ForegroundColorAttributeName, red);
    attributes.insert(qv::UnderlineColorAttributeName, red);

    // Defines nothing, so colours already in the attributes stay.
    auto untouched = make<QVStyle>();
    untouched->applyTextPropertiesToAttributes(attributes);
    EXPECT_TRUE(attributes.contains(qv::ForegroundColorAttributeName));

    auto none = make<QVStyle>();
    // Setting null still defines the property. It means "no colour" and removes the attribute, in
    // contrast to the style above that has no opinion.
    none->setForegroundColor(nullptr);
    none->setUnderlineColor(nullptr);
    none->applyTextPropertiesToAttributes(attributes);
    EXPECT_FALSE(attributes.contains(qv::ForegroundColorAttributeName));
    EXPECT_FALSE(attributes.contains(qv::UnderlineColorAttributeName));

    auto blue = qv::Color::colorWithDeviceRed(0, 0, 1);
    auto colored = make<QVStyle>();
    // Written into attributes whose colours have just been removed, so this covers adding and not
    // only replacing.
    colored->setForegroundColor(blue);
    colored->setUnderlineColor(red);
    colored->applyTextPropertiesToAttributes(attributes);
    EXPECT_EQ(attributes.value(qv::ForegroundColorAttributeName), qv::Value(blue));
    EXPECT_EQ(attributes.value(qv::UnderlineColorAttributeName), qv::Value(red));
}

TEST(QVStyleApply, UnderlineParts)
{
    // One underline case: the attribute before, the parts the style defines and the attribute
    // after. An empty optional stands for an absent attribute.
    struct Case {
        const char* name;
        std::optional<qint64> before;
        std::function<void(QVStyle&)> define;
        std::optional<qint64> after;
    };
    // Style, pattern and by-word bits share one number, and each defined part replaces only its
    // own bits: 0x8201 with style 0x09 gives 0x8209. An absent attribute counts as 0. Style 0
    // removes the attribute even if a pattern is defined with it.
    const Case cases[] = {
        { "pattern only keeps the style bits", 0x01, [](QVStyle& s) { s.setUnderlinePattern(0x200); }, 0x201 },
        { "style 0 removes the attribute", 0x201, [](QVStyle& s) { s.setUnderlineStyle(0); s.setUnderlinePattern(0x200); }, std::nullopt },
        { "style replaces only the style bits", 0x8201, [](QVStyle& s) { s.setUnderlineStyle(0x09); }, 0x8209 },
        { "by-word on an absent attribute", std::nullopt, [](QVStyle& s) { s.setUnderlineMask(0x8000); }, 0x8000 },
        { "all three", 0x0, [](QVStyle& s) { s.setUnderlineStyle(2); s.setUnderlinePattern(0x100); s.setUnderlineMask(0x8000); }, 0x8102 },
        { "nothing defined leaves it", 0x201, [](QVStyle&) {}, 0x201 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto attributes = plainAttributes();
        // Without a starting value the key is left out, which is not the same as storing 0.
        if (c.before)
            attributes.insert(qv::UnderlineStyleAttributeName, *c.before);
        auto style = make<QVStyle>();
        // The lambda sets only the parts under test, so the others stay undefined.
        c.define(*style);
        style->applyTextPropertiesToAttributes(attributes);
        if (c.after) {
            EXPECT_EQ(attributes.value(qv::UnderlineStyleAttributeName).toInteger(), *c.after);
        } else {
            EXPECT_FALSE(attributes.contains(qv::UnderlineStyleAttributeName));
        }
    }
}

// MARK: Matching

TEST(QVStyleMatch, AttributesOfAStyleMatchIt)
{
    auto style = QVStyle::defaultParagraphStyle();
    // Attributes made by a style must match it; the derivation tests rely on this when they expect
    // an empty difference.
    EXPECT_TRUE(style->matchesAttributes(style->attributes()));

    auto child = make<QVStyle>();
    child->setParentStyle(style);
    // The child changes several kinds of property at once: record, font trait, underline, colour
    // and tab stops.
    child->setAlignment(3);
    child->setHasBoldFontWeight(true);
    child->setUnderlineStyle(1);
    child->setForegroundColor(qv::Color::colorWithDeviceRed(0.5, 0, 0));
    child->addTabStop(qv::TextTab::create(qv::TextTab::Right, 100));
    EXPECT_TRUE(child->matchesAttributes(child->attributes()));
    // The parent must reject the same attributes, which shows that the match above does not simply
    // accept everything.
    EXPECT_FALSE(style->matchesAttributes(child->attributes()));
}

TEST(QVStyleMatch, EachComparedPropertyBreaksTheMatch)
{
    auto style = QVStyle::defaultParagraphStyle();
    using Change = std::function<void(qv::ValueDictionary&)>;
    // Makes a change from a record setter and a value. The inner lambda captures both by copy,
    // because it runs long after this call has returned.
    auto record = [](auto setter, auto value) -> Change {
        return [=](qv::ValueDictionary& a) { changeRecord(a, [&](qv::MutableParagraphStyle& r) { (r.*setter)(value); }); };
    };
    // Each entry alters one thing, with a value that differs from the default style's own. Missing
    // record and missing font are included, as absence must break the match too. A property newly
    // added to the comparison should get an entry here.
    const std::pair<const char*, Change> changes[] = {
        { "alignment", record(&qv::MutableParagraphStyle::setAlignment, qint64(1)) },
        { "first line", record(&qv::MutableParagraphStyle::setFirstLineHeadIndent, 1.0) },
        { "header level", record(&qv::MutableParagraphStyle::setHeaderLevel, qint64(1)) },
        { "head indent", record(&qv::MutableParagraphStyle::setHeadIndent, 1.0) },
        { "tail indent", record(&qv::MutableParagraphStyle::setTailIndent, 1.0) },
        { "hyphenation", record(&qv::MutableParagraphStyle::setHyphenationFactor, 0.5f) },
        { "multiple", record(&qv::MutableParagraphStyle::setLineHeightMultiple, 1.5) },
        { "line spacing", record(&qv::MutableParagraphStyle::setLineSpacing, 1.0) },
        { "maximum", record(&qv::MutableParagraphStyle::setMaximumLineHeight, 1.0) },
        { "minimum", record(&qv::MutableParagraphStyle::setMinimumLineHeight, 1.0) },
        { "after", record(&qv::MutableParagraphStyle::setParagraphSpacing, 1.0) },
        { "before", record(&qv::MutableParagraphStyle::setParagraphSpacingBefore, 1.0) },
        { "direction", record(&qv::MutableParagraphStyle::setBaseWritingDirection, qint64(1)) },
        { "tab interval", record(&qv::MutableParagraphStyle::setDefaultTabInterval, 1.0) },
        { "tab stops", [](qv::ValueDictionary& a) { changeRecord(a, [](qv::MutableParagraphStyle& r) { r.addTabStop(qv::TextTab::create(qv::TextTab::Left, 9)); }); } },
        { "no record", [](qv::ValueDictionary& a) { a.remove(qv::ParagraphStyleAttributeName); } },
        { "family", [](qv::ValueDictionary& a) { a.insert(qv::FontAttributeName, qv::Font::userFixedPitchFontOfSize(12)); } },
        { "size", [](qv::ValueDictionary& a) { a.insert(qv::FontAttributeName, qv::Font::userFontOfSize(13)); } },
        { "no font", [](qv::ValueDictionary& a) { a.remove(qv::FontAttributeName); } },
        { "bold", [](qv::ValueDictionary& a) { a.insert(qv::FontAttributeName, qv::FontManager::sharedFontManager().convertFontToHaveTrait(fontIn(a), qv::FontTrait::Bold)); } },
        { "colour", [](qv::ValueDictionary& a) { a.insert(qv::ForegroundColorAttributeName, qv::Color::blackColor()); } },
        { "underline", [](qv::ValueDictionary& a) { a.insert(qv::UnderlineStyleAttributeName, 1); } },
        { "pattern", [](qv::ValueDictionary& a) { a.insert(qv::UnderlineStyleAttributeName, 0x100); } },
        { "by word", [](qv::ValueDictionary& a) { a.insert(qv::UnderlineStyleAttributeName, 0x8000); } },
        { "underline colour", [](qv::ValueDictionary& a) { a.insert(qv::UnderlineColorAttributeName, qv::Color::blackColor()); } },
    };
    for (const auto& [name, change] : changes) {
        SCOPED_TRACE(name);
        // Fresh attributes for each entry, so changes do not add up.
        auto attributes = style->attributes();
        // Confirms the match before the change, so the mismatch after it can only come from that
        // change.
        ASSERT_TRUE(style->matchesAttributes(attributes));
        change(attributes);
        EXPECT_FALSE(style->matchesAttributes(attributes));
    }
    // Not compared: the tightening factor and anything the style does not carry.
    auto attributes = style->attributes();
    // These two differences must be ignored, so the match still holds with both present.
    changeRecord(attributes, [](qv::MutableParagraphStyle& r) { r.setTighteningFactorForTruncation(0.9f); });
    attributes.insert(qv::KernAttributeName, 2.0);
    EXPECT_TRUE(style->matchesAttributes(attributes));
}

TEST(QVStyleMatch, TextAttributeDefinitions)
{
    auto a = make<QVStyle>();
    auto b = make<QVStyle>();
    EXPECT_TRUE(a->matchesTextAttributeDefinitionsInStyle(b));
    a->setHasBoldFontWeight(true);
    // Bold is defined on one side only, which is already a mismatch, whatever the values.
    EXPECT_FALSE(a->matchesTextAttributeDefinitionsInStyle(b));
    b->setHasBoldFontWeight(true);
    EXPECT_TRUE(a->matchesTextAttributeDefinitionsInStyle(b));
    // Both sides define bold now, but with different values.
    b->setHasBoldFontWeight(false);
    EXPECT_FALSE(a->matchesTextAttributeDefinitionsInStyle(b));
    b->setHasBoldFontWeight(true);

    // Fonts compare by family: a different size of the same family still matches.
    a->setFont(qv::Font::userFontOfSize(10));
    // Fails because only one side defines a font; after the next line the sizes 10 and 30 differ
    // but the family agrees.
    EXPECT_FALSE(a->matchesTextAttributeDefinitionsInStyle(b));
    b->setFont(qv::Font::userFontOfSize(30));
    EXPECT_TRUE(a->matchesTextAttributeDefinitionsInStyle(b));

    // A size that is not a number never matches, not even itself.
    a->setFontSize(std::numeric_limits<double>::quiet_NaN());
    b->setFontSize(std::numeric_limits<double>::quiet_NaN());
    EXPECT_FALSE(a->matchesTextAttributeDefinitionsInStyle(b));
    // Replaces the NaN on both sides, so the checks that follow start from matching styles again.
    a->setFontSize(12);
    b->setFontSize(12);
    EXPECT_TRUE(a->matchesTextAttributeDefinitionsInStyle(b));

    // Whether the underline colour is defined is not compared; its value is when this style defines it.
    a->setUnderlineColor(qv::Color::blackColor());
    // The result depends on which style is asked: the one with the black underline colour finds it
    // missing in the other, while the reverse call does not look at it. Swapping receiver and
    // argument would change the answer.
    EXPECT_FALSE(a->matchesTextAttributeDefinitionsInStyle(b));
    EXPECT_TRUE(b->matchesTextAttributeDefinitionsInStyle(a));
    // The transform's definition is compared, its value is not.
    auto c = make<QVStyle>();
    auto d = make<QVStyle>();
    c->setTextTransform(1);
    EXPECT_FALSE(c->matchesTextAttributeDefinitionsInStyle(d));
    d->setTextTransform(2);
    EXPECT_TRUE(c->matchesTextAttributeDefinitionsInStyle(d));
}

// MARK: Differences and derived styles

TEST(QVStyleDerive, UnchangedAttributesGiveAnEmptyStyle)
{
    auto style = QVStyle::defaultParagraphStyle();
    auto attributes = style->attributes();
    // Three ways of deriving must all find nothing to record, since a needless definition would
    // hide later changes to the parent.
    EXPECT_TRUE(style->derivedParagraphStyleWithAttributes(attributes)->isEmpty());
    EXPECT_TRUE(style->diffWithAttributes(attributes)->isEmpty());
    EXPECT_TRUE(style->derivedTextStyleWithAttributes(attributes)->isEmpty());
}

TEST(QVStyleDerive, AnAlignmentChangeDefinesOnlyAlignment)
{
    auto style = QVStyle::defaultParagraphStyle();
    auto attributes = style->attributes();
    changeRecord(attributes, [](qv::MutableParagraphStyle& r) { r.setAlignment(2); });
    auto derived = style->derivedParagraphStyleWithAttributes(attributes);
    // The whole set is compared, so any extra property recorded by mistake fails here.
    EXPECT_EQ(derived->defines(), bit(QVStyle::Alignment));
    EXPECT_EQ(derived->parentStyle().get(), style.ptr());
    EXPECT_EQ(derived->styleType(), QVStyle::ParagraphType);
    // Derivation leaves the automatic flag off and the name null; the caller sets them, as is done
    // below.
    EXPECT_FALSE(derived->isAutomaticStyle());
    EXPECT_TRUE(derived->styleName().isNull());
    EXPECT_EQ(derived->alignment(), 2);
    // Applied over its parent, the derived style gives back the run's attributes.
    derived->setIsAutomaticStyle(true);
    // Starts from plain attributes and not from the parent's, so the parent's values have to be
    // written through the chain.
    auto reapplied = qv::ValueDictionary {
        { qv::FontAttributeName, qv::Font::userFontOfSize(12) },
        { qv::ParagraphStyleAttributeName, qv::ParagraphStyle::defaultParagraphStyle() },
    };
    derived->applyToAttributes(reapplied);
    EXPECT_TRUE(derived->matchesAttributes(attributes));
    // The derived style was made automatic, so the reference names its parent.
    EXPECT_EQ(styleIn(reapplied, QVParagraphStyleAttributeName), style.ptr());
}

TEST(QVStyleDerive, KindsOfDerivation)
{
    auto style = QVStyle::defaultParagraphStyle();
    auto attributes = style->attributes();
    changeRecord(attributes, [](qv::MutableParagraphStyle& r) { r.setHeadIndent(5); });
    // Splits into style 0x01 and pattern 0x200. The by-word bit 0x8000 is clear, as in the style,
    // so no mask is recorded.
    attributes.insert(qv::UnderlineStyleAttributeName, 0x0201);

    // One way of deriving with its expected definitions, type and parent. The parent is a plain
    // pointer that owns nothing, null for the diffs.
    struct Kind {
        const char* name;
        qv::Ref<QVStyle> derived;
        quint32 defines;
        qint64 type;
        const QVStyle* parent;
    };
    const quint32 paragraph = bit(QVStyle::HeadIndent);
    const quint32 text = bit(QVStyle::UnderlineStyle) | bit(QVStyle::UnderlinePattern);
    // All five start from the same attributes with one paragraph change and one underline change.
    // The variants differ in which of these they record, in the type they give, and in the parent:
    // the diffs stay unlinked, the derived styles link to the style.
    const Kind kinds[] = {
        { "diff", style->diffWithAttributes(attributes), paragraph | text, QVStyle::ParagraphType, nullptr },
        { "diff text", style->diffWithTextAttributes(attributes), text, QVStyle::TextType, nullptr },
        { "paragraph only", style->derivedParagraphOnlyStyleWithAttributes(attributes), paragraph, QVStyle::ParagraphType, style.ptr() },
        { "paragraph", style->derivedParagraphStyleWithAttributes(attributes), paragraph | text, QVStyle::ParagraphType, style.ptr() },
        { "text", style->derivedTextStyleWithAttributes(attributes), text, QVStyle::TextType, style.ptr() },
    };
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.name);
        EXPECT_EQ(kind.derived->defines(), kind.defines);
        EXPECT_EQ(kind.derived->styleType(), kind.type);
        EXPECT_EQ(kind.derived->parentStyle().get(), kind.parent);
        EXPECT_FALSE(kind.derived->isAutomaticStyle());
    }
    EXPECT_EQ(kinds[0].derived->underlineStyle(), 0x01u);
    // The pattern keeps its bit position: it is stored as 0x200 and not shifted down to 2.
    EXPECT_EQ(kinds[0].derived->underlinePattern(), 0x200u);
    EXPECT_EQ(kinds[0].derived->headIndent(), 5.0);
}

TEST(QVStyleDerive, CharacterDifferences)
{
    auto style = QVStyle::defaultParagraphStyle();
    auto& fonts = qv::FontManager::sharedFontManager();
    auto attributes = style->attributes();
    auto mono = qv::Font::userFixedPitchFontOfSize(12);
    // Family and slant differ from the style, but the size is still 12, so no size definition is
    // expected.
    attributes.insert(qv::FontAttributeName, fonts.convertFontToHaveTrait(*mono, qv::FontTrait::Italic));
    attributes.insert(qv::ForegroundColorAttributeName, qv::Color::colorWithDeviceRed(0, 1, 0));
    auto derived = style->derivedTextStyleWithAttributes(attributes);
    // Font, italic and colour are recorded as three separate properties; bold is missing because
    // it did not change.
    EXPECT_EQ(derived->defines(), bit(QVStyle::FontProperty) | bit(QVStyle::HasItalicFontStyle) | bit(QVStyle::ForegroundColor));
    EXPECT_EQ(derived->font()->familyName(), mono->familyName());
    EXPECT_TRUE(derived->hasItalicFontStyle());

    // A coloured style against attributes without a colour records the absence.
    auto colored = QVStyle::defaultParagraphStyle();
    colored->setForegroundColor(qv::Color::blackColor());
    auto plain = plainAttributes();
    auto diff = colored->diffWithTextAttributes(plain);
    // The property is defined with a null colour. Applying such a style removes the colour, so the
    // absence is reproduced and not inherited over.
    EXPECT_EQ(diff->defines(), bit(QVStyle::ForegroundColor));
    EXPECT_FALSE(diff->foregroundColor());

    // A size change alone.
    auto sized = style->attributes();
    sized.insert(qv::FontAttributeName, qv::Font::userFontOfSize(15));
    // The family is unchanged, so only the size is recorded and not the font.
    EXPECT_EQ(style->diffWithTextAttributes(sized)->defines(), bit(QVStyle::FontSize));
}

TEST(QVStyleDerive, RunInTheStylesVeryFontKeepsItsOwnTraits)
{
    // A style whose weight or slant differs from the font it names: a run holding that very font object
    // in its plain face differs from the style and must say so, as a run holding an equal copy does.
    auto& fonts = qv::FontManager::sharedFontManager();
    auto parent = QVStyle::defaultParagraphStyle();
    // The result is dereferenced at once, so LiberationSerif must be available where the tests
    // run.
    const qv::Ref<qv::Font> serif = *qv::Font::fontWithName(QStringLiteral("LiberationSerif"), 12);
    parent->setFont(serif);
    // Setter, expected definition bit and getter of one trait, so bold and italic go through the
    // same steps.
    struct Case {
        const char* name;
        void (QVStyle::*set)(bool);
        quint32 recorded;
        bool (QVStyle::*get)() const;
    } cases[] = {
        { "bold child", &QVStyle::setHasBoldFontWeight, bit(QVStyle::HasBoldFontWeight), &QVStyle::hasBoldFontWeight },
        { "italic child", &QVStyle::setHasItalicFontStyle, bit(QVStyle::HasItalicFontStyle), &QVStyle::hasItalicFontStyle },
    };
    for (const Case& c : cases) {
        auto child = make<QVStyle>();
        child->setParentStyle(parent);
        ((*child).*c.set)(true);
        // Setting the trait does not replace the inherited font object. This identity is the
        // condition under test: the style says bold or italic while the font it names is plain.
        ASSERT_EQ(child->font().get(), serif.ptr()) << c.name;
        auto attributes = child->attributes();
        // Replaces the converted face by the plain font object that the style names.
        attributes.insert(qv::FontAttributeName, serif);
        auto diff = child->diffWithTextAttributes(attributes);
        // Equal font objects may not be taken as "no difference": the trait is recorded, with the
        // value false.
        EXPECT_EQ(diff->defines(), c.recorded) << c.name;
        EXPECT_FALSE(((*diff).*c.get)()) << c.name;
        // The style's own face still records nothing.
        EXPECT_EQ(child->diffWithTextAttributes(child->attributes())->defines(), 0u) << c.name;
        // A bold face named by a style that says "not bold": the bold run records its weight.
        auto unbolded = make<QVStyle>();
        unbolded->setParentStyle(parent);
        const qv::Ref<qv::Font> bold = fonts.convertFontToHaveTrait(*serif, qv::FontTrait::Bold);
        unbolded->setFont(bold);
        // The reverse case: the named font is bold, but the style turns bold off, so its own
        // attributes hold a face without bold.
        unbolded->setHasBoldFontWeight(false);
        auto boldRun = unbolded->attributes();
        // The run gets the bold font object itself, so it differs from the style in weight alone.
        boldRun.insert(qv::FontAttributeName, bold);
        auto boldDiff = unbolded->diffWithTextAttributes(boldRun);
        EXPECT_TRUE(boldDiff->definesHasBoldFontWeight()) << c.name;
        EXPECT_TRUE(boldDiff->hasBoldFontWeight()) << c.name;
    }
}

TEST(QVStyleDerive, AttributesWithoutRecordReadZeros)
{
    auto style = QVStyle::defaultParagraphStyle();
    auto attributes = style->attributes();
    // Without a record the paragraph values of the attributes read as zero or empty, and the
    // derived style records where that differs.
    attributes.remove(qv::ParagraphStyleAttributeName);
    auto derived = style->derivedParagraphOnlyStyleWithAttributes(attributes);
    // The record default differs from zero in alignment, tightening and direction; the style's tab
    // interval (36) differs too; the tab stops always differ.
    const auto defaults = qv::ParagraphStyle::defaultParagraphStyle();
    EXPECT_TRUE(derived->definesTabStops());
    EXPECT_TRUE(derived->tabStops().isEmpty());
    EXPECT_TRUE(derived->definesDefaultTabInterval());
    EXPECT_EQ(derived->defaultTabInterval(), 0.0);
    // The expectation is computed from the default record, since an alignment of 0 there would
    // leave nothing to record.
    EXPECT_EQ(derived->definesAlignment(), defaults->alignment() != 0);
    // The head indent is 0 on both sides, so it is not recorded.
    EXPECT_FALSE(derived->definesHeadIndent());
    // Matching is stricter than deriving: without a record there is no match at all.
    EXPECT_FALSE(style->matchesParagraphStyle(attributes));
}

TEST(QVStyleApply, ParagraphPropertiesComeFromTheChainUpToItsNearestParagraphLevel)
{
    // The chain built here is root (paragraph), character (text), paragraph, from the oldest
    // ancestor to the deepest level.
    auto root = QVStyle::defaultParagraphStyle();
    root->setAlignment(2);
    root->setParagraphSpacingBefore(6);
    // A character style inside a chain of paragraph styles: its paragraph properties count only below
    // a paragraph level.
    auto character = make<QVStyle>();
    character->setStyleType(QVStyle::TextType);
    character->setParentStyle(root);
    character->setAlignment(1);
    character->setFontSize(20);
    auto paragraph = make<QVStyle>();
    paragraph->setParentStyle(character);
    paragraph->setHeadIndent(9);

    qv::ValueDictionary underParagraph = plainAttributes();
    paragraph->applyToAttributes(underParagraph);
    // Started from the paragraph level, the character level in between counts: its alignment of 1
    // replaces the root's 2, while the spacing of 6 passes through from the root.
    EXPECT_EQ(recordIn(underParagraph).alignment(), 1);
    EXPECT_EQ(recordIn(underParagraph).paragraphSpacingBefore(), 6);
    EXPECT_EQ(recordIn(underParagraph).headIndent(), 9);
    EXPECT_EQ(fontIn(underParagraph).pointSize(), 20);
    EXPECT_EQ(styleIn(underParagraph, QVParagraphStyleAttributeName), paragraph.ptr());
    // Each family gets its own reference: the paragraph key names the starting style, the text key
    // the character style above it.
    EXPECT_EQ(styleIn(underParagraph, QVTextStyleAttributeName), character.ptr());

    qv::ValueDictionary underCharacter = plainAttributes();
    character->applyToAttributes(underCharacter);
    // Started from the character style, its own alignment is skipped, because no paragraph level
    // lies below it; the root's 2 stays.
    EXPECT_EQ(recordIn(underCharacter).alignment(), 2);
    EXPECT_EQ(recordIn(underCharacter).paragraphSpacingBefore(), 6);
    // The paragraph reference goes to the nearest paragraph level, here the root.
    EXPECT_EQ(styleIn(underCharacter, QVParagraphStyleAttributeName), root.ptr());
    EXPECT_EQ(styleIn(underCharacter, QVTextStyleAttributeName), character.ptr());

    // Asked for alone, the paragraph properties of every level count.
    qv::ValueDictionary paragraphOnly = plainAttributes();
    // Takes no account of the style's type, so the character level's alignment of 1 is written
    // here.
    character->applyParagraphPropertiesToAttributes(paragraphOnly);
    EXPECT_EQ(recordIn(paragraphOnly).alignment(), 1);
}

TEST(QVStyleApply, AChainDeeperThanTheStackIsAppliedInALoop)
{
    auto root = QVStyle::defaultParagraphStyle();
    // The values sit at the far end of the chain, so they arrive only if every level in between is
    // walked.
    root->setAlignment(2);
    root->setFontSize(17);
    root->setFirstLineHeadIndent(24);
    // Recursion by level would overflow the stack at 200000 levels. Releasing the deepest style at
    // the end of the test also lets go of the whole chain, so destruction must cope with the same
    // depth.
    auto deepest = styletest::longStyleChain(root, styletest::StackBreakingChain);
    // Set at the other end, to show that the deepest level is applied as well as the root.
    deepest->setHeadIndent(5);

    const qv::ValueDictionary attributes = deepest->attributes();
    EXPECT_EQ(recordIn(attributes).alignment(), 2);
    EXPECT_EQ(recordIn(attributes).firstLineHeadIndent(), 24);
    EXPECT_EQ(recordIn(attributes).headIndent(), 5);
    EXPECT_EQ(fontIn(attributes).pointSize(), 17);
    // The empty levels in between are paragraph styles too, yet the reference must name the
    // deepest one.
    EXPECT_EQ(styleIn(attributes, QVParagraphStyleAttributeName), deepest.ptr());

    qv::ValueDictionary paragraphOnly = plainAttributes();
    // The paragraph-only call is tested separately, because it must handle the same depth.
    deepest->applyParagraphPropertiesToAttributes(paragraphOnly);
    EXPECT_EQ(recordIn(paragraphOnly).alignment(), 2);
    EXPECT_EQ(recordIn(paragraphOnly).headIndent(), 5);
}

} // namespace

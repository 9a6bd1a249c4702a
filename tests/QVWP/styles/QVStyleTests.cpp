/*
 * Checks how a style stores its properties, inherits them, copies them and compares them. A style
 * records which properties it defines itself as bits in the word returned by defines(), and a
 * getter generally looks for the nearest definition up the parent chain before falling back to a
 * fixed default. The tests therefore read the effective value and the defined bits separately,
 * since one can change without the other. Styles are built empty, from the default paragraph style
 * or with a name, then linked through setParentStyle() before anything is read.
 */
#include "QVWP/styles/QVStyle.h"

#include "LongStyleChain.h"
#include "QVWP/styles/QVLineSpacing.h"

#include "platform/foundation/Exception.h"
#include "platform/text/FontManager.h"

#include <gtest/gtest.h>

namespace {

using qv::make;

// The properties are numbered from 0 to 30, so the shift stays inside 32 bits; the highest one
// gives 1u << 30, which is 0x40000000.
constexpr quint32 propertyBit(QVStyle::Property property) { return 1u << property; }

// Stores no display name, so displayName() on the result answers with the style name instead.
qv::Ref<QVStyle> named(const char* name)
{
    auto style = make<QVStyle>();
    style->setStyleName(QString::fromLatin1(name));
    return style;
}

// A named root style with the default properties, as style sheets hold them.
qv::Ref<QVStyle> namedRoot(const char* name)
{
    // The name is set before the reset, so callers rely on resetToDefaultProperties() leaving the
    // name alone.
    auto style = named(name);
    style->resetToDefaultProperties();
    return style;
}

TEST(QVStyle, NewStyleDefinesNothingAndReadsFixedDefaults)
{
    auto style = make<QVStyle>();
    EXPECT_TRUE(style->isEmpty());
    EXPECT_EQ(style->defines(), 0u);
    // Expected values come from the platform's default record rather than from literals, so the
    // check follows that record if its values differ between platforms.
    const auto record = qv::ParagraphStyle::defaultParagraphStyle();
    EXPECT_EQ(style->alignment(), record->alignment());
    EXPECT_EQ(style->lineHeightMultiple(), record->lineHeightMultiple());
    // The getter answers in double while the record holds a float, so the value is narrowed again
    // before the two are compared.
    EXPECT_FLOAT_EQ(float(style->tighteningFactor()), record->tighteningFactorForTruncation());
    EXPECT_TRUE(style->tabStops().isEmpty());
    EXPECT_EQ(style->defaultTabInterval(), 36.0);
    // The size is a fixed 12 even though font() is null: reading a size doesn't need a font.
    EXPECT_EQ(style->fontSize(), 12.0);
    EXPECT_FALSE(style->font());
    EXPECT_FALSE(style->hasBoldFontWeight());
    EXPECT_FALSE(style->foregroundColor());
    EXPECT_EQ(style->styleType(), QVStyle::ParagraphType);
    // Level 10 stands for a paragraph outside the outline; a header level of 0 reads back as 10.
    EXPECT_EQ(style->outlineLevel(), 10);
    EXPECT_TRUE(style->isParagraphStyle());
    EXPECT_FALSE(style->isTextStyle());
}

TEST(QVStyle, DefinesWordAfterResets)
{
    auto style = make<QVStyle>();
    // The expected word is all 31 bits, 0x7FFFFFFF, less 0x00080000, 0x04000000 and 0x08000000 for
    // the three properties left out, which gives 0x73F7FFFF.
    style->resetToDefaultProperties();
    // Everything except base writing direction (19), underline pattern (26) and by-word (27).
    EXPECT_EQ(style->defines(), 0x73F7FFFFu);
    EXPECT_FALSE(style->definesBaseWritingDirection());
    EXPECT_FALSE(style->definesUnderlinePattern());
    EXPECT_FALSE(style->definesUnderlineMask());
    EXPECT_EQ(style->font()->familyName(), qv::Font::userFontOfSize(12)->familyName());

    // The bold bit is already set by the reset above, so this changes the value only. It makes the
    // later false answer meaningful: the explicit true has to be gone.
    style->setHasBoldFontWeight(true);
    // Clears bits 22 to 25, 28 and 29 but keeps the font, so size and traits are read from that
    // font afterwards. 0x40000000 for bit 30, 0x00300000 for bits 20 and 21 and 0x0007FFFF for
    // bits 0 to 18 add up to 0x4037FFFF.
    style->resetCharacterStyle();
    // Bits 0 to 18, 20, 21 and 30 stay.
    EXPECT_EQ(style->defines(), 0x4037FFFFu);
    EXPECT_FALSE(style->hasBoldFontWeight()) << "bold now comes from the regular user font";
    EXPECT_TRUE(style->definesFont());
    EXPECT_TRUE(style->definesTextTransform());
}

TEST(QVStyle, EnsureDefaultPropertiesKeepsWhatIsDefined)
{
    auto style = make<QVStyle>();
    // Three values that differ from the defaults, so that an overwrite by
    // ensureDefaultProperties() would show.
    style->setFontSize(14);
    style->setPageBreakBefore(true);
    style->setAlignment(2);
    style->ensureDefaultProperties();
    EXPECT_EQ(style->fontSize(), 14.0);
    EXPECT_TRUE(style->pageBreakBefore());
    EXPECT_EQ(style->alignment(), 2);
    EXPECT_TRUE(style->font());
    // Filling the gaps ends with the same word as a full reset, so the two differ only in the
    // values they keep.
    EXPECT_EQ(style->defines(), 0x73F7FFFFu);
}

TEST(QVStyle, DefaultParagraphStyle)
{
    auto style = QVStyle::defaultParagraphStyle();
    EXPECT_EQ(style->displayName(), QStringLiteral("Default Style"));
    // The internal name writes the space as _20_, the hexadecimal code of a space between
    // underscores, while the display name keeps the space.
    EXPECT_EQ(style->styleName(), QStringLiteral("Default_20_Style"));
    EXPECT_TRUE(style->isDefaultStyle());
    EXPECT_EQ(style->styleType(), QVStyle::ParagraphType);
    // For a default style the description ends with a word chosen by its type and not with its
    // name, so this doesn't end in Default_20_Style.
    EXPECT_TRUE(style->description().endsWith(QStringLiteral(" default-paragraph-style")));
    style->setStyleType(QVStyle::TextType);
    EXPECT_TRUE(style->description().endsWith(QStringLiteral(" default-text-style")));
    // Only the paragraph and text types have their own wording for a default style; the table type
    // falls through to unknown.
    style->setStyleType(QVStyle::TableType);
    EXPECT_TRUE(style->description().endsWith(QStringLiteral(" unknown")));
    EXPECT_TRUE(named("Body_20_Text")->description().endsWith(QStringLiteral(" Body_20_Text")));
}

TEST(QVStyle, GettersInheritFromTheParentChain)
{
    auto root = QVStyle::defaultParagraphStyle();
    root->setAlignment(2);
    root->setFontSize(14);
    root->setKeepWithNext(true);
    root->setTextTransform(QVStyle::TransformUpperCase);
    auto middle = make<QVStyle>();
    // The middle style defines nothing, so each inherited read below has to pass through it to
    // reach the root.
    middle->setParentStyle(root);
    auto child = make<QVStyle>();
    child->setParentStyle(middle);
    child->setHasBoldFontWeight(true);

    // Inheriting doesn't copy anything: after all the links are made, the child's word still holds
    // only the bit it set itself.
    EXPECT_EQ(child->defines(), propertyBit(QVStyle::HasBoldFontWeight));
    EXPECT_EQ(child->font()->familyName(), root->font()->familyName());
    EXPECT_EQ(child->fontSize(), 14.0);
    EXPECT_EQ(child->alignment(), 2);
    EXPECT_TRUE(child->keepWithNext());
    EXPECT_EQ(child->textTransform(), QVStyle::TransformUpperCase);
    EXPECT_TRUE(child->hasBoldFontWeight());
    // Definitions reach descendants only, so the child's bold weight must not show in its parent.
    EXPECT_FALSE(middle->hasBoldFontWeight());

    // Without a parent the child falls back to the fixed defaults and its own record.
    child->setParentStyle(nullptr);
    EXPECT_EQ(child->fontSize(), 12.0);
    EXPECT_EQ(child->alignment(), qv::ParagraphStyle::defaultParagraphStyle()->alignment());
    EXPECT_FALSE(child->font());
    EXPECT_FALSE(child->keepWithNext());
    // A null ancestor is a valid argument and answers false, even for a style without a parent.
    EXPECT_TRUE(child->isDescendantOfStyle(nullptr) == false);
    EXPECT_TRUE(middle->isDescendantOfStyle(root.ptr()));
    // The relation is strict: a style doesn't count as its own descendant.
    EXPECT_FALSE(root->isDescendantOfStyle(root.ptr()));
}

TEST(QVStyle, OwnFontGivesSizeAndTraitsUntilTheyAreDefined)
{
    // Font size and traits are looked up in three places in order: the explicit property of the
    // style, then the font of that same style, then the parent. Each stage below adds one of these
    // to the child.
    auto parent = make<QVStyle>();
    parent->setFontSize(20);
    parent->setHasItalicFontStyle(true);
    auto child = make<QVStyle>();
    child->setParentStyle(parent);
    EXPECT_EQ(child->fontSize(), 20.0);
    EXPECT_TRUE(child->hasItalicFontStyle());

    auto boldFont = qv::FontManager::sharedFontManager().convertFontToHaveTrait(*qv::Font::userFontOfSize(9), qv::FontTrait::Bold);
    // Stops the test here if no bold variant of the font can be had, since the expectations below
    // would then say nothing about the style.
    ASSERT_TRUE(boldFont->traits() & qv::FontTrait::Bold);
    // Once the child has a font of its own, the parent's size of 20 and its italic flag no longer
    // reach it. All three answers come from the 9 point bold font, including the false for italic.
    child->setFont(boldFont);
    EXPECT_EQ(child->fontSize(), 9.0);
    EXPECT_TRUE(child->hasBoldFontWeight());
    EXPECT_FALSE(child->hasItalicFontStyle());
    // Explicit properties outrank the font of the same style: 11 replaces the font's 9, and false
    // replaces its bold trait.
    child->setFontSize(11);
    child->setHasBoldFontWeight(false);
    EXPECT_EQ(child->fontSize(), 11.0);
    EXPECT_FALSE(child->hasBoldFontWeight());
}

TEST(QVStyle, UnderlinePartsShareOneInteger)
{
    auto style = make<QVStyle>();
    // Style and pattern occupy different bits, here 0x01 and 0x200, so together they make 0x201
    // and each getter has to mask out the other part.
    style->setUnderlineStyle(0x01);
    style->setUnderlinePattern(0x200);
    EXPECT_EQ(style->underlineStyle(), 0x01u);
    EXPECT_EQ(style->underlinePattern(), 0x200u);
    EXPECT_EQ(style->underlineMask(), 0u);
    // Setting one part may replace only the bits of that part: 0x201 becomes 0x209, and the
    // pattern reads 0x200 as before.
    style->setUnderlineStyle(0x09);
    EXPECT_EQ(style->underlineStyle(), 0x09u);
    EXPECT_EQ(style->underlinePattern(), 0x200u);
    // The mask adds 0x8000, which makes 0x8209. All three parts have a bit of their own in
    // defines(), although their values can be combined in one number.
    style->setUnderlineMask(0x8000);
    EXPECT_EQ(style->underlineMask(), 0x8000u);
    EXPECT_EQ(style->defines(), propertyBit(QVStyle::UnderlineStyle) | propertyBit(QVStyle::UnderlinePattern) | propertyBit(QVStyle::UnderlineMask));
    // An undefined part comes from the parent even when the child defines another part.
    auto parent = make<QVStyle>();
    parent->setUnderlinePattern(0x100);
    auto child = make<QVStyle>();
    child->setParentStyle(parent);
    // Only the style bit is defined here, so the child's pattern bits, which are zero, must not be
    // taken as an answer. Each part needs its own check of the defined bit before the parent is
    // asked.
    child->setUnderlineStyle(0x02);
    EXPECT_EQ(child->underlinePattern(), 0x100u);
    EXPECT_EQ(child->underlineStyle(), 0x02u);
}

TEST(QVStyle, SettersSetTheirBitAndNeverClearOne)
{
    // Pairs a property with a call that defines it and nothing else. A new property needs an entry
    // here.
    struct Setter {
        QVStyle::Property property;
        std::function<void(QVStyle&)> set;
    };
    // The values matter little, as only the defined bits are checked. The null foreground colour
    // is deliberate in its effect: a style that sets no colour still defines the property and so
    // stops inheriting it.
    const Setter setters[] = {
        { QVStyle::Alignment, [](QVStyle& s) { s.setAlignment(1); } },
        { QVStyle::LineSpacing, [](QVStyle& s) { s.setLineSpacing(2); } },
        { QVStyle::ParagraphSpacingBefore, [](QVStyle& s) { s.setParagraphSpacingBefore(3); } },
        { QVStyle::ParagraphSpacing, [](QVStyle& s) { s.setParagraphSpacing(4); } },
        { QVStyle::HeadIndent, [](QVStyle& s) { s.setHeadIndent(5); } },
        { QVStyle::TailIndent, [](QVStyle& s) { s.setTailIndent(-6); } },
        { QVStyle::FirstLineHeadIndent, [](QVStyle& s) { s.setFirstLineHeadIndent(7); } },
        { QVStyle::MinimumLineHeight, [](QVStyle& s) { s.setMinimumLineHeight(8); } },
        { QVStyle::MaximumLineHeight, [](QVStyle& s) { s.setMaximumLineHeight(9); } },
        { QVStyle::DefaultTabInterval, [](QVStyle& s) { s.setDefaultTabInterval(10); } },
        { QVStyle::LineHeightMultiple, [](QVStyle& s) { s.setLineHeightMultiple(1.1); } },
        { QVStyle::HyphenationFactor, [](QVStyle& s) { s.setHyphenationFactor(0.5); } },
        { QVStyle::HeaderLevel, [](QVStyle& s) { s.setHeaderLevel(2); } },
        { QVStyle::TighteningFactor, [](QVStyle& s) { s.setTighteningFactor(0.25); } },
        { QVStyle::PageBreakBefore, [](QVStyle& s) { s.setPageBreakBefore(true); } },
        { QVStyle::PageBreakAfter, [](QVStyle& s) { s.setPageBreakAfter(true); } },
        { QVStyle::KeepWithNext, [](QVStyle& s) { s.setKeepWithNext(true); } },
        { QVStyle::AvoidsWidowsAndOrphans, [](QVStyle& s) { s.setAvoidsWidowsAndOrphans(true); } },
        { QVStyle::TabStops, [](QVStyle& s) { s.addTabStop(qv::TextTab::create(qv::TextTab::Left, 20)); } },
        { QVStyle::BaseWritingDirection, [](QVStyle& s) { s.setBaseWritingDirection(1); } },
        { QVStyle::PaginationStyle, [](QVStyle& s) { s.setPaginationStyle(3); } },
        { QVStyle::FontProperty, [](QVStyle& s) { s.setFont(qv::Font::userFontOfSize(10)); } },
        { QVStyle::FontSize, [](QVStyle& s) { s.setFontSize(13); } },
        { QVStyle::HasBoldFontWeight, [](QVStyle& s) { s.setHasBoldFontWeight(true); } },
        { QVStyle::HasItalicFontStyle, [](QVStyle& s) { s.setHasItalicFontStyle(true); } },
        { QVStyle::UnderlineStyle, [](QVStyle& s) { s.setUnderlineStyle(1); } },
        { QVStyle::UnderlinePattern, [](QVStyle& s) { s.setUnderlinePattern(0x300); } },
        { QVStyle::UnderlineMask, [](QVStyle& s) { s.setUnderlineMask(0x8000); } },
        { QVStyle::UnderlineColor, [](QVStyle& s) { s.setUnderlineColor(qv::Color::blackColor()); } },
        { QVStyle::ForegroundColor, [](QVStyle& s) { s.setForegroundColor(nullptr); } },
        { QVStyle::TextTransform, [](QVStyle& s) { s.setTextTransform(3); } },
    };
    // Catches a property that was added to the enumeration without an entry in the table; without
    // this the loop would simply skip it.
    ASSERT_EQ(std::size(setters), size_t(QVStyle::PropertyCount));
    auto accumulated = make<QVStyle>();
    quint32 expected = 0;
    // Each setter runs twice. On a fresh style it must set exactly its own bit, and on the
    // accumulated style it must leave the bits of all the earlier setters in place.
    for (const auto& setter : setters) {
        auto single = make<QVStyle>();
        setter.set(*single);
        EXPECT_EQ(single->defines(), propertyBit(setter.property)) << QVStyle::propertyName(setter.property).toStdString();
        EXPECT_TRUE(single->definesProperty(setter.property));
        setter.set(*accumulated);
        expected |= propertyBit(setter.property);
        EXPECT_EQ(accumulated->defines(), expected);
    }
    // Bits 0 to 30 are set and bit 31 stays free, which also shows that no two entries of the
    // table share a property.
    EXPECT_EQ(accumulated->defines(), 0x7fffffffu);
    // Removing a tab stop still marks the tab stops as defined.
    auto style = make<QVStyle>();
    // There is no tab stop to remove, so the call changes no value; the style still stops
    // inheriting its parent's tab stops.
    style->removeTabStop(*qv::TextTab::create(qv::TextTab::Left, 20));
    EXPECT_TRUE(style->definesTabStops());
}

TEST(QVStyle, FloatsOfTheRecordAreReadAsDoubles)
{
    auto style = make<QVStyle>();
    style->setHyphenationFactor(0.1);
    // Storing 0.1 as a float and widening it gives about 0.1000000015, which is not equal to the
    // double 0.1. The expected value has to take the same way through float.
    EXPECT_EQ(style->hyphenationFactor(), double(0.1f));
    style->setTighteningFactor(0.3);
    // Read directly from the record the value is still a float, so it is compared with 0.3f and
    // not with 0.3.
    EXPECT_EQ(style->paragraphStyle()->tighteningFactorForTruncation(), 0.3f);
}

TEST(QVStyle, OutlineLevelReadsTheOwnRecord)
{
    auto style = make<QVStyle>();
    // Outline level 10 is stored as header level 0 and turned back into 10 when it is read; levels
    // such as 3 are stored as they are. The property counts as defined even though the stored
    // value is 0.
    style->setOutlineLevel(10);
    EXPECT_EQ(style->headerLevel(), 0);
    EXPECT_TRUE(style->definesOutlineLevel());
    EXPECT_EQ(style->outlineLevel(), 10);
    style->setOutlineLevel(3);
    EXPECT_EQ(style->headerLevel(), 3);
    EXPECT_EQ(style->outlineLevel(), 3);

    // The outline level does not inherit.
    auto parent = make<QVStyle>();
    parent->setHeaderLevel(2);
    auto child = make<QVStyle>();
    child->setParentStyle(parent);
    // The two getters disagree here on purpose of the rule above: headerLevel() finds 2 in the
    // parent, while outlineLevel() sees only the child's own 0 and answers 10.
    EXPECT_EQ(child->headerLevel(), 2);
    EXPECT_EQ(child->outlineLevel(), 10);
    // The comparison uses outline levels, so 2 against 10 gives -1, the reverse gives 1, and two
    // styles without a level are equal.
    EXPECT_EQ(parent->compareOutlineLevel(child), -1);
    EXPECT_EQ(child->compareOutlineLevel(parent), 1);
    EXPECT_EQ(child->compareOutlineLevel(make<QVStyle>()), 0);
}

TEST(QVStyle, PaginationQueries)
{
    // The whole display name is matched without regard to case, and some kinds accept two
    // spellings. A name that merely begins with a known one, such as the last entry, gives 0,
    // which stands for no screenplay pagination.
    const std::pair<const char*, qint64> names[] = {
        { "scene heading", 1 },
        { "SCENE HEADING", 1 },
        { "Action", 2 },
        { "Character", 3 },
        { "character name", 3 },
        { "Parenthetical", 4 },
        { "Dialogue", 5 },
        { "Dialog", 5 },
        { "Shot", 6 },
        { "Transition", 7 },
        { "General", 0 },
        { "Notes", 0 },
        { "Scene Heading 2", 0 },
    };
    for (const auto& [name, pagination] : names) {
        auto style = make<QVStyle>();
        style->setDisplayName(QString::fromLatin1(name));
        EXPECT_EQ(style->proposedScreenplayPaginationStyle(), pagination) << name;
    }

    // Runs all eight pagination values against both settings of the style's own flag, because the
    // flag may count only for value 0.
    for (qint64 pagination = 0; pagination <= 7; ++pagination) {
        for (bool keep : { false, true }) {
            auto style = make<QVStyle>();
            style->setPaginationStyle(pagination);
            style->setKeepWithNext(keep);
            style->setAvoidsWidowsAndOrphans(false);
            // Values 1, 3 and 4 keep with the next paragraph whatever the flag says, and 2, 5, 6
            // and 7 never do. For example, pagination 2 with the flag set still gives false, while
            // pagination 0 with the flag set gives true.
            const bool expectedKeep = pagination == 1 || pagination == 3 || pagination == 4 || (pagination == 0 && keep);
            EXPECT_EQ(style->keepWithNextGivenPagiationStyle(), expectedKeep) << pagination << keep;
            // The style's own flag was set to false above, so a true answer for a value other than
            // 0 can come only from the pagination style.
            EXPECT_EQ(style->avoidsWidowsAndOrphansGivenPagiationStyle(), pagination != 0) << pagination;
        }
    }
    // With no pagination style set, the style's own flag decides again.
    auto style = make<QVStyle>();
    style->setAvoidsWidowsAndOrphans(true);
    EXPECT_TRUE(style->avoidsWidowsAndOrphansGivenPagiationStyle());
}

TEST(QVStyle, LineSpacingModesThroughTheStyle)
{
    auto style = make<QVStyle>();
    // No mode is stored as such. It is expressed through the line height multiple, the minimum and
    // the maximum, so all three become defined together, and the mode is worked out from them when
    // it is read.
    style->setLineSpacingMode(QVLineSpacing::Exactly, 14.0);
    EXPECT_TRUE(style->definesLineHeightMultiple() && style->definesMinimumLineHeight() && style->definesMaximumLineHeight());
    qv::Value info;
    EXPECT_EQ(style->lineSpacingModeWithInfo(&info), 4u);
    EXPECT_EQ(info, qv::Value(14.0));

    // The mode reads the effective values, inherited ones included.
    auto parent = make<QVStyle>();
    parent->setLineHeightMultiple(1.2);
    auto child = make<QVStyle>();
    child->setParentStyle(parent);
    // The child defines nothing, yet the parent's multiple of 1.2 makes it report mode 5 with 1.2
    // as its value.
    EXPECT_EQ(child->lineSpacingModeWithInfo(&info), 5u);
    EXPECT_EQ(info, qv::Value(1.2));
    // A mode of 7 puts the neutral values in place and drops the 3.0. The multiple of 1.0 has to
    // be defined in the child itself, or the parent's 1.2 would show through and the mode would
    // read 5 again.
    child->setLineSpacingMode(7, 3.0);
    EXPECT_EQ(child->lineHeightMultiple(), 1.0);
    EXPECT_EQ(child->minimumLineHeight(), 0.0);
    EXPECT_EQ(child->lineSpacingModeWithInfo(&info), 0u);
    // The variable still held 1.2 from the earlier call, so a mode without a value has to clear
    // it.
    EXPECT_TRUE(info.isNull());
}

TEST(QVStyle, CopyHasItsOwnRecordAndDictionaryButSharesLinks)
{
    auto parent = namedRoot("Parent");
    auto next = named("Next");
    auto source = QVStyle::defaultParagraphStyle();
    // The links, flags and values set here differ from those of a new style, so a field forgotten
    // by copy() shows up below.
    source->setParentStyle(parent);
    source->setNextStyle(next);
    source->setTabStyle(next);
    source->setIsAutomaticStyle(true);
    source->setKeepWithNext(true);
    source->setUnderlineStyle(0x01);
    source->setUnderlinePattern(0x200);
    source->setObject(QStringLiteral("kept"), QStringLiteral("key"));

    auto copy = source->copy();
    EXPECT_EQ(copy->defines(), source->defines());
    EXPECT_EQ(copy->styleName(), source->styleName());
    EXPECT_EQ(copy->storedDisplayName(), source->storedDisplayName());
    // Related styles are shared and not copied along, so the copy points at the very same parent,
    // next style and tab style.
    EXPECT_EQ(copy->parentStyle(), source->parentStyle());
    EXPECT_EQ(copy->nextStyle().get(), next.ptr());
    EXPECT_EQ(copy->tabStyle().get(), next.ptr());
    EXPECT_TRUE(copy->isDefaultStyle());
    EXPECT_TRUE(copy->isAutomaticStyle());
    EXPECT_TRUE(copy->keepWithNext());
    EXPECT_EQ(copy->underlinePattern(), 0x200u);
    EXPECT_EQ(copy->objectForKey(QStringLiteral("key")), qv::Value(QStringLiteral("kept")));
    EXPECT_TRUE(copy->isEqualToStyle(source.ptr()));

    // Changes the copy only. If the record or the dictionary were shared, the source would read 1
    // for its alignment or for its key.
    copy->setAlignment(1);
    copy->setObject(1, QStringLiteral("key"));
    EXPECT_NE(source->alignment(), 1);
    EXPECT_NE(copy->paragraphStyle(), source->paragraphStyle());
    EXPECT_EQ(source->objectForKey(QStringLiteral("key")), qv::Value(QStringLiteral("kept")));

    // An absent display name stays absent in the copy.
    auto bare = named("Bare");
    EXPECT_TRUE(bare->copy()->storedDisplayName().isNull());
    // The copy shows Bare through the fallback to the style name. Copying the result of
    // displayName() instead of the stored value would turn that fallback into a fixed name that no
    // longer follows a rename.
    EXPECT_EQ(bare->copy()->displayName(), QStringLiteral("Bare"));
}

TEST(QVStyle, EqualityIgnoresTheValueOfPageBreakAfter)
{
    // This local make hides the qv::make named at the top of the file, which is why the empty
    // styles further down are made with qv::make written out.
    auto make = [](const char* name) {
        auto style = QVStyle::defaultParagraphStyle();
        style->setStyleName(QString::fromLatin1(name));
        return style;
    };
    auto a = make("A");
    auto b = make("A");
    EXPECT_TRUE(a->isEqualToStyle(b.ptr()));
    EXPECT_FALSE(a->isEqualToStyle(nullptr));

    // Only the value changes here, and the two styles still compare equal, so equality can't be
    // used to find out whether a page break after was edited.
    b->setPageBreakAfter(true);
    EXPECT_TRUE(a->isEqualToStyle(b.ptr()));

    // Whether it is defined does count.
    auto c = qv::make<QVStyle>();
    auto d = qv::make<QVStyle>();
    c->setStyleName(QStringLiteral("C"));
    d->setStyleName(QStringLiteral("C"));
    c->resetCharacterStyle();
    d->setPageBreakAfter(false);
    EXPECT_FALSE(c->isEqualToStyle(d.ptr()));

    // Effective values that attributes carry are compared for paragraph styles.
    auto e = make("A");
    e->setHeadIndent(10);
    EXPECT_FALSE(a->isEqualToStyle(e.ptr()));
    auto f = make("A");
    f->setPageBreakBefore(true);
    EXPECT_FALSE(a->isEqualToStyle(f.ptr()));
    // Names must be present and equal.
    EXPECT_FALSE(a->isEqualToStyle(make("B").ptr()));
    // Two styles without a name are never equal, even with the same contents: a missing name
    // doesn't match another missing name.
    auto unnamed1 = qv::make<QVStyle>();
    auto unnamed2 = qv::make<QVStyle>();
    EXPECT_FALSE(unnamed1->isEqualToStyle(unnamed2.ptr()));
}

TEST(QVStyle, EqualityComparesParentsRecursively)
{
    // The parents are separate objects with equal contents, so the equality below can't come from
    // comparing pointers.
    auto parentA = namedRoot("P");
    auto parentB = namedRoot("P");
    auto a = named("S");
    auto b = named("S");
    a->setStyleType(QVStyle::TextType);
    b->setStyleType(QVStyle::TextType);
    a->setParentStyle(parentA);
    b->setParentStyle(parentB);
    EXPECT_TRUE(a->isEqualToStyle(b.ptr()));
    // Renaming a parent changes no effective value in the children, so only the comparison of the
    // parents themselves can tell them apart.
    parentB->setStyleName(QStringLiteral("Q"));
    EXPECT_FALSE(a->isEqualToStyle(b.ptr()));
    // Tested in both directions, because the style without a parent is once the receiver and once
    // the argument.
    b->setParentStyle(nullptr);
    EXPECT_FALSE(a->isEqualToStyle(b.ptr()));
    EXPECT_FALSE(b->isEqualToStyle(a.ptr()));
}

TEST(QVStyle, AChainDeeperThanTheStackIsReadAndReleasedInLoops)
{
    auto root = QVStyle::defaultParagraphStyle();
    // The values are set on the root alone, so each read from the far end has to travel the whole
    // chain. A getter that called itself once per level would run out of stack.
    root->setFontSize(15);
    root->setHasItalicFontStyle(true);
    root->setTextTransform(QVStyle::TransformCapitalized);
    root->setAlignment(3);
    // Held in a pointer that can be null, so that the test can release the chain itself at a
    // chosen moment.
    qv::RefPtr<QVStyle> deepest = styletest::longStyleChain(root, styletest::StackBreakingChain);

    EXPECT_EQ(deepest->fontSize(), 15.0);
    EXPECT_TRUE(deepest->hasItalicFontStyle());
    EXPECT_FALSE(deepest->hasBoldFontWeight());
    EXPECT_EQ(deepest->textTransform(), QVStyle::TransformCapitalized);
    EXPECT_EQ(deepest->alignment(), 3);
    EXPECT_TRUE(deepest->isDescendantOfStyle(root.ptr()));

    // Letting go of the deepest lets go of every level held by no one else; the root, held here, stays.
    const int rootHolders = root->refCount();
    // Releases the last outside reference to the chain. If each style released its parent from
    // within its own destructor, the nested calls would be as deep as the chain.
    deepest = nullptr;
    // Only the level directly below the root holds it, so the count falls by exactly one, and only
    // when the release has run all the way up.
    EXPECT_EQ(root->refCount(), rootHolders - 1);
}

} // namespace

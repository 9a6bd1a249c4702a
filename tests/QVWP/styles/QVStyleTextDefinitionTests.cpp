/*
 * Checks the one-line summary that textDefinition() makes of the properties a style defines
 * itself. Pieces appear in a fixed order, separated by commas, and the parent's name comes first
 * with a plus sign before the rest. A table covers the wording of single pieces, and two further
 * tests cover the parent and the shorter wording of default styles.
 */
#include "QVWP/styles/QVStyle.h"

#include <gtest/gtest.h>

namespace {

using qv::make;

// The two names differ, so a test can tell which one the summary used.
qv::Ref<QVStyle> bodyText()
{
    auto style = make<QVStyle>();
    style->setStyleName(QStringLiteral("Body_20_Text"));
    style->setDisplayName(QStringLiteral("Body Text"));
    return style;
}

// The name labels a failure, define sets up an empty style, and text is the exact summary expected
// from it.
struct Case {
    const char* name;
    std::function<void(QVStyle&)> define;
    const char* text;
};

TEST(QVStyleTextDefinition, PiecesInOrder)
{
    // Values without a known wording are treated differently by property: transform 9 keeps its
    // label with nothing after it, alignment 9 drops the piece and its comma, and pagination 12
    // reads as Normal. A colour component of 0.5 gives 127.5 of 255, which is cut to 7f. A header
    // level has two spaces before its number, and level 0 reads as body text.
    const Case cases[] = {
        { "nothing", [](QVStyle&) {}, "" },
        { "font and size", [](QVStyle& s) { s.setFont(qv::Font::userFixedPitchFontOfSize(12)); s.setFontSize(12); },
            "Font: Liberation Mono, 12.0 pt" },
        { "not bold", [](QVStyle& s) { s.setHasBoldFontWeight(false); }, "Not Bold" },
        { "italic and underline", [](QVStyle& s) { s.setHasItalicFontStyle(true); s.setUnderlineStyle(1); }, "Italic, Underlined" },
        { "not italic, not underlined", [](QVStyle& s) { s.setHasItalicFontStyle(false); s.setUnderlineStyle(0); s.setUnderlinePattern(0x200); },
            "Not Italic, Not Underlined" },
        { "colour none", [](QVStyle& s) { s.setForegroundColor(nullptr); }, "Color:Black" },
        { "colour", [](QVStyle& s) { s.setForegroundColor(qv::Color::colorWithDeviceRed(1, 0.5, 0)); }, "Color:#ff7f00" },
        { "transform", [](QVStyle& s) { s.setTextTransform(2); }, "Text Transform:Upper Case" },
        { "transform none", [](QVStyle& s) { s.setTextTransform(0); }, "Text Transform:None" },
        { "transform unknown", [](QVStyle& s) { s.setTextTransform(9); }, "Text Transform:" },
        { "level", [](QVStyle& s) { s.setHeaderLevel(2); }, "Level:  2" },
        { "body level", [](QVStyle& s) { s.setHeaderLevel(0); }, "Level: Body Text" },
        { "alignments", [](QVStyle& s) { s.setAlignment(3); }, "Justified" },
        { "unknown alignment", [](QVStyle& s) { s.setAlignment(9); s.setKeepWithNext(true); }, "Keep with next" },
        { "spacing", [](QVStyle& s) { s.setParagraphSpacingBefore(12); s.setParagraphSpacing(6); }, "Spacing Before: 12.0 pt After: 6.0 pt" },
        { "spacing after", [](QVStyle& s) { s.setParagraphSpacing(6); }, "Spacing After: 6.0 pt" },
        { "indents", [](QVStyle& s) { s.setFirstLineHeadIndent(18); s.setHeadIndent(3); s.setTailIndent(-10.8); s.setDefaultTabInterval(36); },
            "First Line: 18.0 pt, Left: 3.0 pt, Right: -10.8 pt, Default Tab Interval: 36.0 pt" },
        { "narrow number", [](QVStyle& s) { s.setHeadIndent(0); }, "Left: 0.0 pt" },
        { "pagination", [](QVStyle& s) { s.setPaginationStyle(5); }, "Paginate as Dialog" },
        { "pagination unknown", [](QVStyle& s) { s.setPaginationStyle(12); }, "Paginate as Normal" },
        { "pagination none", [](QVStyle& s) { s.setPaginationStyle(0); }, "" },
        { "breaks", [](QVStyle& s) { s.setPageBreakBefore(true); s.setPageBreakAfter(false); s.setKeepWithNext(false); s.setAvoidsWidowsAndOrphans(true); },
            "Page Break Before, No Page Break After, No keep with next, Widow/Orphan control" },
        { "breaks reversed", [](QVStyle& s) { s.setPageBreakBefore(false); s.setPageBreakAfter(true); s.setAvoidsWidowsAndOrphans(false); },
            "No Page Break Before, Page Break After, No Widow/Orphan control" },
        { "not shown", [](QVStyle& s) {
             // All of these properties become defined but have no piece in the summary, so an
             // empty text doesn't prove that a style is empty.
             s.setLineSpacing(2); s.setMinimumLineHeight(3); s.setMaximumLineHeight(4); s.setLineHeightMultiple(2);
             s.addTabStop(qv::TextTab::create(qv::TextTab::Left, 5)); s.setHyphenationFactor(0.5); s.setTighteningFactor(0.1);
             s.setBaseWritingDirection(1); s.setUnderlineMask(0x8000); s.setUnderlineColor(qv::Color::blackColor()); },
            "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new style for each case, since anything defined by an earlier case would add its
        // pieces to this one.
        auto style = make<QVStyle>();
        c.define(*style);
        EXPECT_EQ(style->textDefinition(), QString::fromUtf8(c.text));
    }
}

TEST(QVStyleTextDefinition, ParentComesFirst)
{
    auto child = make<QVStyle>();
    child->setParentStyle(bodyText());
    // With nothing defined in the child, the parent's name stands alone without a trailing plus
    // sign.
    EXPECT_EQ(child->textDefinition(), QStringLiteral("Body Text"));
    // Size, weight and alignment are the child's own definitions and follow the plus sign.
    // Inherited values are not listed, as the parent's name stands for them.
    child->setFontSize(14);
    child->setHasBoldFontWeight(true);
    child->setAlignment(2);
    EXPECT_EQ(child->textDefinition(), QStringLiteral("Body Text + 14.0 pt, Bold, Centered"));

    // A parent known only by its internal name shows that; one without any name adds nothing.
    auto internal = make<QVStyle>();
    internal->setStyleName(QStringLiteral("Body_20_Text"));
    child->setParentStyle(internal);
    EXPECT_TRUE(child->textDefinition().startsWith(QStringLiteral("Body_20_Text + ")));
    // The nameless parent must take the plus sign away with it, leaving the same text as for a
    // style without a parent.
    child->setParentStyle(make<QVStyle>());
    EXPECT_EQ(child->textDefinition(), QStringLiteral("14.0 pt, Bold, Centered"));
}

TEST(QVStyleTextDefinition, DefaultStyleLeavesOutTheOffSwitches)
{
    auto style = make<QVStyle>();
    // The flag changes the wording only. The three switches set to off below stay defined, but the
    // pieces Not Bold, Not Italic and Not Underlined are left out.
    style->setIsDefaultStyle(true);
    style->setFontSize(12);
    style->setHasBoldFontWeight(false);
    style->setHasItalicFontStyle(false);
    style->setUnderlineStyle(0);
    EXPECT_EQ(style->textDefinition(), QStringLiteral("12.0 pt"));
    // In a default style level 0 is written as a number, where other styles say Body Text.
    style->setHeaderLevel(0);
    EXPECT_EQ(style->textDefinition(), QStringLiteral("12.0 pt, Level:  0"));
}

} // namespace

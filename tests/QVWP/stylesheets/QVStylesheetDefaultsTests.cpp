/*
 * Pins down the built-in stylesheets that QVStylesheet's static factories build: general,
 * screenplay and novel. Each test builds a fresh sheet, checks the order of its display names,
 * then looks styles up by their encoded names and checks values and links. Links between styles
 * are compared by address, so an equal copy in place of the sheet's own style fails the test. The
 * novel tests also vary the font, because the first-line indent of the section text follows from
 * it. The last test builds every sheet twice to show that the results have no style object in
 * common.
 */
#include "QVWP/stylesheets/QVStylesheet.h"

#include "QVWP/formatters/QStringPrinter.h"

#include <gtest/gtest.h>

#include <QSet>

// The novel and screenplay sheets ask for Courier; the project's setup installs Courier Prime, which the
// font catalog finds under that name.

namespace {

// Keeps the order of the sheet's own list, so comparing the result checks the position of each
// style as well as its presence.
QStringList displayNames(const QVStylesheet& sheet)
{
    QStringList names;
    for (const auto& style : sheet.styles())
        names.append(style->displayName());
    return names;
}

// Takes the encoded style name, in which "_20_" stands for a space: "Heading_20_1" finds "Heading
// 1". A missing style throws, which GoogleTest reports as a failure of the running test, so
// callers can dereference the result without a null check.
qv::Ref<QVStyle> style(const QVStylesheet& sheet, const char* name)
{
    qv::RefPtr<QVStyle> found = sheet.styleForName(QString::fromUtf8(name));
    if (!found)
        throw std::runtime_error(std::string("no style ") + name);
    return found.releaseNonNull();
}

TEST(DefaultStylesheets, GeneralSheet)
{
    qv::Ref<QVStylesheet> sheet = QVStylesheet::defaultStylesheet();
    // The parentheses around the list are needed: the preprocessor would otherwise split the
    // macro's arguments at the commas inside the braces.
    EXPECT_EQ(displayNames(*sheet), (QStringList { "Default Style", "Body Text", "Heading 1", "Heading 2", "Heading 3" }));
    EXPECT_TRUE(sheet->styles()[0]->isDefaultStyle());
    const auto body = style(*sheet, "Body_20_Text");
    const auto h1 = style(*sheet, "Heading_20_1");
    const auto h2 = style(*sheet, "Heading_20_2");
    const auto h3 = style(*sheet, "Heading_20_3");
    EXPECT_EQ(body->paragraphSpacing(), 10);
    EXPECT_EQ(h1->fontSize(), 16);
    EXPECT_EQ(h2->fontSize(), 13);
    // Unlike the two levels above it, Heading 3 sets no size of its own.
    EXPECT_FALSE(h3->definesFontSize());
    EXPECT_TRUE(h3->hasBoldFontWeight());
    EXPECT_TRUE(h3->keepWithNext());
    EXPECT_EQ(h3->outlineLevel(), 3);
    for (const auto& heading : { h1, h2, h3 })
        EXPECT_EQ(heading->nextStyle().get(), body.ptr());
    // The tab links form a ring: Body Text, Heading 1, Heading 2, Heading 3 and back to Body Text.
    EXPECT_EQ(body->tabStyle().get(), h1.ptr());
    EXPECT_EQ(h1->tabStyle().get(), h2.ptr());
    EXPECT_EQ(h2->tabStyle().get(), h3.ptr());
    EXPECT_EQ(h3->tabStyle().get(), body.ptr());
    EXPECT_EQ(sheet->styleForOutlineLevel(1).get(), h1.ptr());
    EXPECT_TRUE(sheet->requiresSpecialPagination());
    EXPECT_EQ(sheet->graphicStyles().size(), 1);
    EXPECT_FALSE(sheet->fontTable());
    EXPECT_TRUE(sheet->listStyles().isEmpty());
    EXPECT_TRUE(sheet->pageLayoutStyles().isEmpty());
}

TEST(DefaultStylesheets, ScreenplaySheet)
{
    qv::Ref<QVStylesheet> sheet = QVStylesheet::defaultScreenplayStylesheet();
    EXPECT_EQ(displayNames(*sheet), (QStringList { "Action", "Scene Heading", "Character", "Dialogue", "Parenthetical", "Transition", "Default Style" }));
    // The default style comes last here and in the novel sheet, but first in the general one, so
    // this lookup depends on the order checked just above.
    const auto base = sheet->styles().last();
    EXPECT_TRUE(base->isDefaultStyle());
    // An assertion, not an expectation, because the next line dereferences the font.
    ASSERT_TRUE(base->font());
    EXPECT_TRUE(base->font()->familyName().contains(QLatin1String("Courier")));
    EXPECT_EQ(base->fontSize(), 12);
    // Equal minimum and maximum pin the line height to the font size of 12.
    EXPECT_EQ(base->minimumLineHeight(), 12);
    EXPECT_EQ(base->maximumLineHeight(), 12);

    const auto heading = style(*sheet, "Scene_20_Heading");
    const auto action = style(*sheet, "Action");
    const auto character = style(*sheet, "Character");
    const auto parenthetical = style(*sheet, "Parenthetical");
    const auto dialogue = style(*sheet, "Dialogue");
    const auto transition = style(*sheet, "Transition");
    // Next links lead from Character to Dialogue to Action, which is its own next style. Tab links
    // lead from Scene Heading through Action and Character to Transition, where they end, while
    // Dialogue and Parenthetical point at each other.
    EXPECT_EQ(heading->nextStyle().get(), action.ptr());
    EXPECT_EQ(heading->tabStyle().get(), action.ptr());
    EXPECT_EQ(action->nextStyle().get(), action.ptr());
    EXPECT_EQ(action->tabStyle().get(), character.ptr());
    EXPECT_EQ(character->nextStyle().get(), dialogue.ptr());
    EXPECT_EQ(character->tabStyle().get(), transition.ptr());
    EXPECT_EQ(parenthetical->nextStyle().get(), dialogue.ptr());
    EXPECT_EQ(parenthetical->tabStyle().get(), dialogue.ptr());
    EXPECT_EQ(dialogue->nextStyle().get(), action.ptr());
    EXPECT_EQ(dialogue->tabStyle().get(), parenthetical.ptr());
    EXPECT_FALSE(transition->nextStyle());
    EXPECT_FALSE(transition->tabStyle());

    struct Indents {
        const char* name;
        double head, firstLine, tail;
        qint64 pagination;
    };
    // The first line may differ from the rest: a Parenthetical starts at 108 and its later lines
    // at 101, 7 further out. The pagination values skip 6.
    const Indents indents[] = {
        { "Scene_20_Heading", 0, 0, 0, 1 },
        { "Action", 0, 0, 0, 2 },
        { "Character", 144, 144, -18, 3 },
        { "Parenthetical", 101, 108, -144, 4 },
        { "Dialogue", 72, 72, -108, 5 },
        { "Transition", 288, 288, -10.8, 7 },
    };
    for (const Indents& each : indents) {
        const auto s = style(*sheet, each.name);
        EXPECT_DOUBLE_EQ(s->headIndent(), each.head) << each.name;
        EXPECT_DOUBLE_EQ(s->firstLineHeadIndent(), each.firstLine) << each.name;
        EXPECT_DOUBLE_EQ(s->tailIndent(), each.tail) << each.name;
        EXPECT_EQ(s->paginationStyle(), each.pagination) << each.name;
        // Both halves matter: the style must set its tab stops itself, and set them to an empty
        // list. An empty list alone would not tell this from a style that sets none.
        EXPECT_TRUE(s->definesTabStops() && s->tabStops().isEmpty()) << each.name;
        EXPECT_EQ(s->parentStyle().get(), base.ptr()) << each.name;
    }
    EXPECT_EQ(transition->alignment(), 1);
    EXPECT_EQ(heading->textTransform(), QVStyle::TransformUpperCase);
    EXPECT_FALSE(sheet->styleForOutlineLevel(1));
    EXPECT_TRUE(sheet->requiresSpecialPagination());
}

TEST(DefaultStylesheets, NovelSheetIndentDependsOnTheFont)
{
    qv::Ref<QVStylesheet> sheet = QVStylesheet::defaultNovelStylesheet();
    EXPECT_EQ(displayNames(*sheet), (QStringList { "Chapter Title", "Section Text", "Section Separator", "Header", "Default Style" }));
    EXPECT_EQ(style(*sheet, "Section_20_Text")->firstLineHeadIndent(), 36);
    EXPECT_FALSE(sheet->requiresSpecialPagination());

    const auto chapter = style(*sheet, "Chapter_20_Title");
    EXPECT_EQ(sheet->styleForOutlineLevel(1).get(), chapter.ptr());
    EXPECT_TRUE(chapter->pageBreakBefore());
    EXPECT_EQ(chapter->paragraphSpacingBefore(), 204);
    EXPECT_EQ(chapter->minimumLineHeight(), 24);
    EXPECT_TRUE(chapter->definesTabStops() && chapter->tabStops().isEmpty());
    const auto section = style(*sheet, "Section_20_Text");
    const auto separator = style(*sheet, "Section_20_Separator");
    EXPECT_EQ(chapter->nextStyle().get(), section.ptr());
    EXPECT_EQ(chapter->tabStyle().get(), section.ptr());
    EXPECT_FALSE(section->nextStyle());
    EXPECT_EQ(section->tabStyle().get(), separator.ptr());
    EXPECT_EQ(separator->nextStyle().get(), section.ptr());
    // Stops the test before the index below could run past an empty list.
    ASSERT_EQ(section->tabStops().size(), 1);
    EXPECT_EQ(section->tabStops()[0]->location(), 36);
    EXPECT_FALSE(style(*sheet, "Header")->nextStyle());

    struct Case {
        const char* fontName;
        double indent;
    };
    // LiberationMono is fixed-pitch and still gets 18, so the wide indent depends on the Courier
    // name, not on equal character widths.
    const Case cases[] = {
        { "LiberationSerif", 18 },
        { "LiberationMono", 18 },
        { "Courier Prime", 36 },
    };
    for (const Case& c : cases) {
        qv::RefPtr<qv::Font> font = qv::Font::fontWithName(QString::fromUtf8(c.fontName), 12);
        // The lookup by name can come back null, so a machine without one of these fonts fails
        // here with the font's name.
        ASSERT_TRUE(font) << c.fontName;
        qv::Ref<QVStylesheet> novel = QVStylesheet::defaultNovelStylesheetWithFont(font);
        EXPECT_EQ(style(*novel, "Section_20_Text")->firstLineHeadIndent(), c.indent) << c.fontName;
        // The font passed in must end up on the sheet's default paragraph style.
        EXPECT_EQ(novel->defaultParagraphStyle()->font()->fontName(), font->fontName()) << c.fontName;
    }
}

TEST(DefaultStylesheets, AnyCourierFamilyGetsTheTypewriterIndent)
{
    // The family test is a case-insensitive containment test; the face need not be installed.
    qv::FontFace face;
    // Filling in the face by hand avoids the lookup by name that the cases above go through.
    face.family = QStringLiteral("Courier New");
    face.style = QStringLiteral("Regular");
    face.postScriptName = QStringLiteral("CourierNewPSMT");
    face.fullName = QStringLiteral("Courier New");
    qv::Ref<QVStylesheet> novel = QVStylesheet::defaultNovelStylesheetWithFont(qv::Font::fontWithFace(face, 12));
    EXPECT_EQ(style(*novel, "Section_20_Text")->firstLineHeadIndent(), 36);
}

TEST(DefaultStylesheets, TwoCallsShareNoStyle)
{
    // Deducing the list's type requires all three factories to have the same signature, so the
    // novel factory that takes a font cannot join it.
    for (auto make : { &QVStylesheet::defaultStylesheet, &QVStylesheet::defaultNovelStylesheet, &QVStylesheet::defaultScreenplayStylesheet }) {
        qv::Ref<QVStylesheet> first = make();
        qv::Ref<QVStylesheet> second = make();
        // Untyped addresses let paragraph and graphic styles share one set. Both sheets stay alive
        // until the end of the pass, so no address can be freed and reused between filling the set
        // and checking it.
        QSet<const void*> seen;
        for (const auto& s : first->styles())
            seen.insert(s.ptr());
        for (const auto& g : first->graphicStyles())
            seen.insert(g.ptr());
        for (const auto& s : second->styles())
            EXPECT_FALSE(seen.contains(s.ptr()));
        for (const auto& g : second->graphicStyles())
            EXPECT_FALSE(seen.contains(g.ptr()));
    }
}

} // namespace

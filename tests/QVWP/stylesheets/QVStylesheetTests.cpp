/*
 * Checks how a stylesheet names, finds, links and stores its paragraph, list, graphic and page
 * layout styles. Most tests build a small sheet with the helpers below, change it, and look at the
 * order of its styles and at the parent, next and tab links between them. Two rules run through
 * them: the order of a list decides which of several matches is found, and links have to follow
 * when a style is removed, replaced or copied. The last test sends a whole sheet through an
 * archive and back. The tests share helpers but no state.
 */
#include "QVWP/stylesheets/QVListNumberLevelStyle.h"
#include "QVWP/stylesheets/QVStylesheet.h"

#include "QVWP/formatters/QStringPrinter.h"

#include <gtest/gtest.h>

namespace {

// Sets both names, the internal one derived from the display name. The type matters to the
// automatic names, whose prefix depends on it.
qv::Ref<QVStyle> namedStyle(const char* displayName, qint64 type = QVStyle::ParagraphType)
{
    qv::Ref<QVStyle> style = qv::make<QVStyle>();
    style->setStyleType(type);
    style->setDisplayName(QString::fromUtf8(displayName));
    style->setStyleName(QVStylesheet::styleNameForDisplayName(style->displayName()));
    return style;
}

// Leaves the display name unset, so the sheet has the internal name alone to go by.
qv::Ref<QVStyle> styleWithInternalName(const char* name)
{
    qv::Ref<QVStyle> style = qv::make<QVStyle>();
    style->setStyleName(QString::fromUtf8(name));
    return style;
}

// Keeps the order of the list, so comparing the result checks the positions of the styles as well
// as which ones are there.
QStringList styleNames(const QVStyleList& styles)
{
    QStringList names;
    for (const auto& style : styles)
        names.append(style->styleName());
    return names;
}

TEST(Stylesheet, InternalNamesOfDisplayNames)
{
    // A character that cannot stand in an internal name is written as its hexadecimal code between
    // underscores; the blank is U+0020 and gives _20_.
    EXPECT_EQ(QVStylesheet::styleNameForDisplayName(QStringLiteral("Scene Heading")), QStringLiteral("Scene_20_Heading"));
    // A digit may stand inside a name but not at its start: the leading 1, U+0031, becomes _31_.
    EXPECT_EQ(QVStylesheet::styleNameForDisplayName(QStringLiteral("1st Act")), QStringLiteral("_31_st_20_Act"));
    // Dots, hyphens and underscores pass unchanged, so an underscore in an internal name need not
    // be part of an escape.
    EXPECT_EQ(QVStylesheet::styleNameForDisplayName(QStringLiteral("a.b-c_d")), QStringLiteral("a.b-c_d"));
    // A null name stays null and does not turn into an empty one.
    EXPECT_TRUE(QVStylesheet::styleNameForDisplayName(QString()).isNull());
    EXPECT_EQ(QVStylesheet::defaultSortDescriptors(), (QStringList { "outlineLevel", "isDefaultStyle", "displayName" }));
}

TEST(Stylesheet, UniqueNamesTakeTheFirstFreeNumber)
{
    qv::Ref<QVStylesheet> sheet = qv::make<QVStylesheet>();
    sheet->addStyle(styleWithInternalName("Body_20_Text"));
    sheet->addStyle(styleWithInternalName("Body_20_Text_1"));
    // The plain name and number 1 are taken, so 2 is the first free number. Heading is free and
    // comes back without a number.
    EXPECT_EQ(sheet->uniqueNameForDisplayName(QStringLiteral("Body Text")), QStringLiteral("Body_20_Text_2"));
    EXPECT_EQ(sheet->uniqueNameForDisplayName(QStringLiteral("Heading")), QStringLiteral("Heading"));

    // Display names: the internal names above show as display names too.
    sheet->addStyle(namedStyle("Body Text"));
    // Display names get their number after a blank, internal names after an underscore.
    EXPECT_EQ(sheet->uniqueDisplayNameForName(QStringLiteral("Body Text")), QStringLiteral("Body Text 2"));
    EXPECT_EQ(sheet->uniqueDisplayNameForName(QStringLiteral("Notes")), QStringLiteral("Notes"));

    // Automatic names are a prefix for the type and the lowest free number. With P1, P3 and T1
    // taken, a paragraph style fills the gap at P2, a text style gets T2, and a table style starts
    // at U1. The names of the style passed in play no part.
    qv::Ref<QVStylesheet> automatic = qv::make<QVStylesheet>();
    automatic->addStyle(styleWithInternalName("P1"));
    automatic->addStyle(styleWithInternalName("P3"));
    automatic->addStyle(styleWithInternalName("T1"));
    EXPECT_EQ(automatic->uniqueNameForStyle(*namedStyle("x")), QStringLiteral("P2"));
    EXPECT_EQ(automatic->uniqueNameForStyle(*namedStyle("x", QVStyle::TextType)), QStringLiteral("T2"));
    EXPECT_EQ(automatic->uniqueNameForStyle(*namedStyle("x", QVStyle::TableType)), QStringLiteral("U1"));
    // A format given by the caller takes the place of the prefix, and its %d receives the first
    // free number, counted from 1.
    EXPECT_EQ(automatic->uniqueNameForStyle(*namedStyle("x"), QStringLiteral("Imported Default Style %d")), QStringLiteral("Imported Default Style 1"));

    // List styles, graphic styles and page layouts have prefixes and numbers of their own; the
    // paragraph and text styles above do not use them up.
    EXPECT_EQ(automatic->uniqueNameForListStyle(), QStringLiteral("L1"));
    EXPECT_EQ(automatic->uniqueNameForGraphicStyle(), QStringLiteral("fr1"));
    EXPECT_EQ(automatic->uniqueNameForPageLayout(), QStringLiteral("pm1"));
    qv::Ref<QVListStyle> list = qv::make<QVListStyle>();
    list->setStyleName(QStringLiteral("L1"));
    automatic->addListStyle(list);
    qv::Ref<QVPageLayout> layout = qv::make<QVPageLayout>();
    // Takes number 2 and leaves 1 free: the name asked for below is still pm1, so numbering looks
    // for a gap and does not go on from the highest number.
    layout->setName(QStringLiteral("pm2"));
    automatic->addPageLayoutStyle(layout);
    EXPECT_EQ(automatic->uniqueNameForListStyle(), QStringLiteral("L2"));
    EXPECT_EQ(automatic->uniqueNameForPageLayout(), QStringLiteral("pm1"));
}

TEST(Stylesheet, LookupsTakeTheFirstExactMatch)
{
    qv::Ref<QVStylesheet> sheet = qv::make<QVStylesheet>();
    qv::Ref<QVStyle> first = namedStyle("Notes");
    // Has the same names as the first but is another object, so it is added; a duplicate is judged
    // by identity and not by name.
    qv::Ref<QVStyle> second = namedStyle("Notes");
    sheet->addStyle(first);
    sheet->addStyle(second);
    // The same object again: ignored, which leaves two styles.
    sheet->addStyle(first);
    EXPECT_EQ(sheet->styles().size(), 2);
    EXPECT_EQ(sheet->styleForName(QStringLiteral("Notes")).get(), first.ptr());
    EXPECT_EQ(sheet->styleForDisplayName(QStringLiteral("Notes")).get(), first.ptr());
    // Names are compared with their case.
    EXPECT_FALSE(sheet->styleForName(QStringLiteral("notes")));
    EXPECT_FALSE(sheet->styleForName(QString()));
    EXPECT_FALSE(sheet->pageLayoutStyleForName(QString()));
}

TEST(Stylesheet, HeaderLevelZeroPrefersStylesThatAreNotTheDefault)
{
    qv::Ref<QVStylesheet> sheet = qv::make<QVStylesheet>();
    qv::Ref<QVStyle> firstDefault = namedStyle("A");
    firstDefault->setIsDefaultStyle(true);
    qv::Ref<QVStyle> secondDefault = namedStyle("B");
    secondDefault->setIsDefaultStyle(true);
    sheet->addStyle(firstDefault);
    sheet->addStyle(secondDefault);
    // When the sheet has nothing but default styles, the last of them is taken, not the first.
    EXPECT_EQ(sheet->styleForHeaderLevel(0).get(), secondDefault.ptr());

    qv::Ref<QVStyle> plain = namedStyle("C");
    sheet->addStyle(plain);
    // One style that is not a default is enough to win over both defaults, though it comes after
    // them.
    EXPECT_EQ(sheet->styleForHeaderLevel(0).get(), plain.ptr());

    qv::Ref<QVStyle> heading = namedStyle("D");
    heading->setHeaderLevel(2);
    sheet->addStyle(heading);
    EXPECT_EQ(sheet->styleForHeaderLevel(2).get(), heading.ptr());
    // For a level other than zero there is no fallback: without a match nothing is returned.
    EXPECT_FALSE(sheet->styleForHeaderLevel(3));
    EXPECT_EQ(sheet->styleForOutlineLevel(2).get(), heading.ptr());
    // The lookup by outline level does fall back. No style has level 10, so the first default
    // style is returned, whereas header level zero gave the second.
    EXPECT_EQ(sheet->styleForOutlineLevel(10).get(), firstDefault.ptr());
}

TEST(Stylesheet, RemovingAStyleClearsExactlyTheLinksToIt)
{
    qv::Ref<QVStylesheet> sheet = qv::make<QVStylesheet>();
    qv::Ref<QVStyle> removed = namedStyle("Gone");
    qv::Ref<QVStyle> a = namedStyle("A");
    qv::Ref<QVStyle> b = namedStyle("B");
    qv::Ref<QVStyle> other = namedStyle("Other");
    a->setParentStyle(removed);
    a->setTabStyle(removed);
    // Links to a style that stays, here and on b below, show that the removal compares the target
    // and does not just clear every link.
    a->setNextStyle(other);
    b->setNextStyle(removed);
    b->setParentStyle(other);
    // The style to be removed stands at both ends of the list; one call has to take out both
    // entries.
    sheet->setStyles({ removed, a, b, other, removed });

    sheet->removeStyle(*removed);
    EXPECT_EQ(styleNames(sheet->styles()), (QStringList { "A", "B", "Other" }));
    EXPECT_FALSE(a->parentStyle());
    EXPECT_FALSE(a->tabStyle());
    EXPECT_EQ(a->nextStyle().get(), other.ptr());
    EXPECT_FALSE(b->nextStyle());
    EXPECT_EQ(b->parentStyle().get(), other.ptr());
}

TEST(Stylesheet, ReplacingAStyleRedirectsLinksAndMovesItToTheEnd)
{
    qv::Ref<QVStylesheet> sheet = qv::make<QVStylesheet>();
    qv::Ref<QVStyle> old = namedStyle("Old");
    qv::Ref<QVStyle> a = namedStyle("A");
    qv::Ref<QVStyle> b = namedStyle("B");
    a->setParentStyle(old);
    a->setNextStyle(old);
    b->setTabStyle(old);
    sheet->setStyles({ old, a, b });
    qv::Ref<QVStyle> replacement = namedStyle("New");
    sheet->replaceStyle(old, replacement);
    // The replacement does not take over row 0 of the old style but goes behind B. Code that holds
    // rows across a replacement has to look them up again.
    EXPECT_EQ(styleNames(sheet->styles()), (QStringList { "A", "B", "New" }));
    EXPECT_EQ(a->parentStyle().get(), replacement.ptr());
    EXPECT_EQ(a->nextStyle().get(), replacement.ptr());
    EXPECT_EQ(b->tabStyle().get(), replacement.ptr());
}

TEST(Stylesheet, DescendantsAreTheDirectChildren)
{
    qv::Ref<QVStylesheet> sheet = qv::make<QVStylesheet>();
    qv::Ref<QVStyle> root = namedStyle("Root");
    qv::Ref<QVStyle> child = namedStyle("Child");
    qv::Ref<QVStyle> grandchild = namedStyle("Grandchild");
    qv::Ref<QVStyle> second = namedStyle("Second");
    child->setParentStyle(root);
    grandchild->setParentStyle(child);
    second->setParentStyle(root);
    // Second stands before Child in the sheet, yet the result below is Child, Second: the children
    // come back sorted and not in the order of the sheet.
    sheet->setStyles({ root, grandchild, second, child });

    const auto descendants = sheet->descendantsOfStyle(*root);
    ASSERT_TRUE(descendants);
    EXPECT_EQ(styleNames(*descendants), (QStringList { "Child", "Second" }));
    // A style without children gives no value, which callers must tell from a list that is empty.
    EXPECT_FALSE(sheet->descendantsOfStyle(*grandchild));
}

TEST(Stylesheet, DescendantsAreFoundThroughLongChainsParentsOutsideTheSheetAndCycles)
{
    // A chain of 2,000 styles, each based on the one before; "Outside" is no style of the sheet but
    // stands between "Lone" and "Root"; "Loop A" and "Loop B" are each other's parent.
    qv::Ref<QVStylesheet> sheet = qv::make<QVStylesheet>();
    QVStyleList chain;
    for (int i = 0; i < 2000; ++i) {
        // The number in the name is the position in the chain, so the only child of chain[1000] is
        // expected to be "Link 1001".
        chain.append(namedStyle(("Link " + QByteArray::number(i)).constData()));
        if (i > 0)
            chain[i]->setParentStyle(chain[i - 1]);
    }
    qv::Ref<QVStyle> root = namedStyle("Root");
    qv::Ref<QVStyle> outside = namedStyle("Outside");
    qv::Ref<QVStyle> lone = namedStyle("Lone");
    qv::Ref<QVStyle> loopA = namedStyle("Loop A");
    qv::Ref<QVStyle> loopB = namedStyle("Loop B");
    // Outside is reached only by climbing from Lone. It must still be reported as a child of Root,
    // and Lone as a child of Outside and not of Root.
    outside->setParentStyle(root);
    lone->setParentStyle(outside);
    // Following these two parents leads round without end, so the search has to notice styles it
    // has already visited.
    loopA->setParentStyle(loopB);
    loopB->setParentStyle(loopA);
    QVStyleList styles(chain.rbegin(), chain.rend()); // the deepest first: every climb is long
    styles << root << lone << loopA << loopB;
    sheet->setStyles(styles);

    // An empty list of children stands for a style that must give no value at all.
    const struct {
        QVStyle* style;
        QStringList children;
    } cases[] = {
        { chain[0].ptr(), { "Link 1" } },
        { chain[1000].ptr(), { "Link 1001" } },
        { chain[1999].ptr(), {} },
        { root.ptr(), { "Outside" } },
        { outside.ptr(), { "Lone" } },
        { lone.ptr(), {} },
        { loopA.ptr(), { "Loop B" } },
        { loopB.ptr(), { "Loop A" } },
    };
    for (const auto& each : cases) {
        // value_or below turns a missing result into an empty list for the comparison of names.
        // The two cases would then look alike, so has_value is checked separately.
        const std::optional<QVStyleList> descendants = sheet->descendantsOfStyle(*each.style);
        QStringList children;
        for (const qv::Ref<QVStyle>& child : descendants.value_or(QVStyleList()))
            children.append(child->displayName());
        EXPECT_EQ(children, each.children) << each.style->displayName().toStdString();
        EXPECT_EQ(descendants.has_value(), !each.children.isEmpty()) << "nothing, not an empty list";
    }
}

TEST(Stylesheet, DefaultStylesAreFoundOrMade)
{
    qv::Ref<QVStylesheet> sheet = qv::make<QVStylesheet>();
    // A default text style is looked for but not made. Making the default paragraph style below
    // does not supply one either.
    EXPECT_FALSE(sheet->defaultTextStyle());
    qv::Ref<QVStyle> made = sheet->defaultParagraphStyle();
    EXPECT_EQ(made->displayName(), QStringLiteral("Default Style"));
    EXPECT_EQ(made->styleName(), QStringLiteral("Default_20_Style"));
    EXPECT_EQ(sheet->styles().size(), 1);
    // The second call finds the style made by the first, so asking repeatedly does not fill the
    // sheet with defaults.
    EXPECT_EQ(sheet->defaultParagraphStyle().ptr(), made.ptr());
    EXPECT_FALSE(sheet->defaultTextStyle());

    qv::Ref<QVGraphicStyle> graphic = sheet->defaultGraphicStyle();
    EXPECT_EQ(sheet->graphicStyles().size(), 1);
    EXPECT_EQ(sheet->defaultGraphicStyle().ptr(), graphic.ptr());

    // The default list style is a new one each time and not one of the sheet's list styles.
    EXPECT_NE(sheet->defaultListStyle().ptr(), sheet->defaultListStyle().ptr());
    EXPECT_TRUE(sheet->listStyles().isEmpty());
}

TEST(Stylesheet, OutlineSettingsNameTheBodyStyle)
{
    // This sheet has a body style. Its entry carries the shown name under displayName and the
    // internal name, the one styleForName looks up, under defaultStyle.
    qv::Ref<QVStylesheet> sheet = QVStylesheet::defaultStylesheet();
    const qv::ValueDictionary settings = sheet->defaultOutlineSettings();
    const qv::ValueArray levels = settings.value(QStringLiteral("outlineLevelSettings")).toArray();
    ASSERT_EQ(levels.size(), 1);
    EXPECT_EQ(levels[0].toDictionary().value(QStringLiteral("displayName")).toString(), QStringLiteral("Body Text"));
    EXPECT_EQ(levels[0].toDictionary().value(QStringLiteral("defaultStyle")).toString(), QStringLiteral("Body_20_Text"));

    // Without a body style the default paragraph style is named; a style without a display name
    // gives an empty entry, one without an internal name only its display name.
    qv::Ref<QVStylesheet> novel = QVStylesheet::defaultNovelStylesheet();
    const auto novelLevel = novel->defaultOutlineSettings().value(QStringLiteral("outlineLevelSettings")).toArray()[0].toDictionary();
    EXPECT_EQ(novelLevel.value(QStringLiteral("defaultStyle")).toString(), QStringLiteral("Default_20_Style"));
    qv::Ref<QVStyle> unnamed = qv::make<QVStyle>();
    // Even a style without names leaves one entry in the array of levels, so taking element 0 is
    // valid; the entry itself is empty.
    EXPECT_TRUE(sheet->outlineSettingsForStyle(unnamed.ptr()).value(QStringLiteral("outlineLevelSettings")).toArray()[0].toDictionary().isEmpty());
    qv::Ref<QVStyle> displayOnly = qv::make<QVStyle>();
    displayOnly->setDisplayName(QStringLiteral("Shown"));
    const auto shown = sheet->outlineSettingsForStyle(displayOnly.ptr()).value(QStringLiteral("outlineLevelSettings")).toArray()[0].toDictionary();
    EXPECT_EQ(shown.keys(), QStringList { "displayName" });
}

TEST(Stylesheet, OutlineLevelNamesComeFromTheOutlineListStyleFirst)
{
    qv::Ref<QVStylesheet> sheet = QVStylesheet::defaultStylesheet();
    EXPECT_EQ(sheet->displayNameForOutlineLevel(1), QStringLiteral("Heading 1"));
    // With no list style and no heading for level 7 the name is null.
    EXPECT_TRUE(sheet->displayNameForOutlineLevel(7).isNull());

    // This list style names level 1 alone. Level 1 therefore changes from "Heading 1" to "Part",
    // while level 2 goes on to the heading style's own name.
    qv::Ref<QVListStyle> outline = qv::make<QVListStyle>();
    outline->setIsOutlineStyle(true);
    qv::Ref<QVListNumberLevelStyle> level = qv::make<QVListNumberLevelStyle>();
    level->setLevel(1);
    level->setDisplayName(QStringLiteral("Part"));
    outline->addListLevelStyle(level);
    sheet->addListStyle(outline);
    EXPECT_EQ(sheet->displayNameForOutlineLevel(1), QStringLiteral("Part"));
    EXPECT_EQ(sheet->displayNameForOutlineLevel(2), QStringLiteral("Heading 2"));
}

TEST(Stylesheet, ListAndGraphicStyleListsDoNotCheckDuplicates)
{
    qv::Ref<QVStylesheet> sheet = qv::make<QVStylesheet>();
    qv::Ref<QVListStyle> list = qv::make<QVListStyle>();
    list->setStyleName(QStringLiteral("L1"));
    list->setDisplayName(QStringLiteral("Numbers"));
    sheet->addListStyle(list);
    // Kept a second time, unlike in the lists of styles and page layouts, which ignore an object
    // they already hold.
    sheet->addListStyle(list);
    EXPECT_EQ(sheet->listStyles().size(), 2);
    EXPECT_EQ(sheet->listStyleForName(QStringLiteral("L1")).get(), list.ptr());
    EXPECT_EQ(sheet->listStyleForDisplayName(QStringLiteral("Numbers")).get(), list.ptr());
    // One call removes both entries.
    sheet->removeListStyle(*list);
    EXPECT_TRUE(sheet->listStyles().isEmpty());

    qv::Ref<QVGraphicStyle> graphic = QVGraphicStyle::defaultGraphicStyle();
    sheet->addGraphicStyle(graphic);
    sheet->addGraphicStyle(graphic);
    // The caller gets a list of its own: clearing it leaves the two entries in the sheet.
    QList<qv::Ref<QVGraphicStyle>> handedOut = sheet->graphicStyles();
    handedOut.clear();
    EXPECT_EQ(sheet->graphicStyles().size(), 2);
    sheet->removeGraphicStyle(*graphic);
    EXPECT_TRUE(sheet->graphicStyles().isEmpty());
}

TEST(Stylesheet, PageLayoutListKeepsEachLayoutOnce)
{
    qv::Ref<QVStylesheet> sheet = qv::make<QVStylesheet>();
    qv::Ref<QVPageLayout> layout = qv::make<QVPageLayout>();
    layout->setName(QStringLiteral("pm1"));
    sheet->addPageLayoutStyle(layout);
    sheet->addPageLayoutStyle(layout);
    EXPECT_EQ(sheet->pageLayoutStyles().size(), 1);
    EXPECT_EQ(sheet->pageLayoutStyleForName(QStringLiteral("pm1")).get(), layout.ptr());
    sheet->removePageLayoutStyle(*layout);
    // The layout is already gone, and removing it again changes nothing.
    sheet->removePageLayoutStyle(*layout);
    EXPECT_TRUE(sheet->pageLayoutStyles().isEmpty());
}

TEST(Stylesheet, CopySharesNothingAndFindsTheSame)
{
    qv::Ref<QVFontTable> fonts = qv::make<QVFontTable>();
    // One font in the table lets the count below show that the copy has the contents and not just
    // a new, empty table.
    fonts->addFont(QVFont::font());
    qv::Ref<QVStylesheet> sheet = QVStylesheet::defaultScreenplayStylesheet();
    sheet->setFontTable(fonts);
    sheet->setDisplayName(QStringLiteral("Screenplay"));
    qv::Ref<QVPageLayout> layout = QVPageLayout::pageLayoutWithPrintInfo(qv::PrintInfo::defaultPrintInfo());
    layout->setName(QStringLiteral("pm1"));
    sheet->addPageLayoutStyle(layout);
    sheet->addListStyle(QVListStyle::defaultListStyle());

    qv::Ref<QVStylesheet> copy = sheet->copy();
    EXPECT_EQ(copy->displayName(), QStringLiteral("Screenplay"));
    // Has to hold before the loop below, which indexes both lists with the same number.
    ASSERT_EQ(copy->styles().size(), sheet->styles().size());
    EXPECT_EQ(styleNames(copy->styles()), styleNames(sheet->styles()));
    for (qsizetype i = 0; i < copy->styles().size(); ++i)
        EXPECT_NE(copy->styles()[i].ptr(), sheet->styles()[i].ptr());

    // The links of the copy must lead to styles of the copy. If the next style still pointed at
    // the original's Action, editing one sheet would show up in the other.
    const qv::RefPtr<QVStyle> heading = copy->styleForName(QStringLiteral("Scene_20_Heading"));
    ASSERT_TRUE(heading);
    EXPECT_EQ(heading->nextStyle().get(), copy->styleForName(QStringLiteral("Action")).get());
    EXPECT_EQ(heading->parentStyle().get(), copy->defaultParagraphStyle().ptr());
    EXPECT_EQ(copy->defaultGraphicStyle()->parentStyle(), nullptr);
    EXPECT_NE(copy->defaultGraphicStyle().ptr(), sheet->defaultGraphicStyle().ptr());
    EXPECT_NE(copy->fontTable().get(), fonts.ptr());
    EXPECT_EQ(copy->fontTable()->fonts().size(), 1);
    EXPECT_NE(copy->pageLayoutStyleForName(QStringLiteral("pm1")).get(), layout.ptr());
    EXPECT_NE(copy->listStyles()[0].ptr(), sheet->listStyles()[0].ptr());

    // Changes the copy and then reads the original, whose spacing must still be 12.
    heading->setParagraphSpacingBefore(99);
    EXPECT_EQ(sheet->styleForName(QStringLiteral("Scene_20_Heading"))->paragraphSpacingBefore(), 12);
}

TEST(Stylesheet, PaginationNeedsAreReadThroughInheritance)
{
    qv::Ref<QVStylesheet> sheet = qv::make<QVStylesheet>();
    EXPECT_FALSE(sheet->requiresSpecialPagination());
    qv::Ref<QVStyle> parent = namedStyle("Parent");
    parent->setAvoidsWidowsAndOrphans(true);
    qv::Ref<QVStyle> child = namedStyle("Child");
    child->setParentStyle(parent);
    // The child alone is added. Its parent is no style of the sheet, so the need can be found only
    // through the parent link.
    sheet->addStyle(child);
    EXPECT_TRUE(sheet->requiresSpecialPagination());
}

} // namespace

#include "platform/foundation/KeyedArchiver.h"
#include "platform/foundation/KeyedUnarchiver.h"

namespace {

// Unnamed namespaces in one source file are the same namespace, so styleNames from above can be
// used here.
TEST(Stylesheet, ArchivedSheetComesBackWhole)
{
    qv::Ref<QVStylesheet> sheet = QVStylesheet::defaultScreenplayStylesheet();
    sheet->setDisplayName(QStringLiteral("Screenplay"));
    sheet->setFontTable(qv::make<QVFontTable>());
    qv::Ref<QVPageLayout> layout = QVPageLayout::pageLayoutWithPrintInfo(qv::PrintInfo::defaultPrintInfo());
    layout->setName(QStringLiteral("pm1"));
    sheet->addPageLayoutStyle(layout);
    sheet->addListStyle(QVListStyle::defaultListStyle());
    sheet->properties().insert(QStringLiteral("converter"), QStringLiteral("state"));

    const auto data = qv::KeyedArchiver::archivedDataWithRootObject(qv::Value(sheet));
    // The assertions here and below stop the test before a failed result is dereferenced, and
    // print the error's own message.
    ASSERT_TRUE(data) << data.error().message().toStdString();
    const auto decoded = qv::KeyedUnarchiver::unarchivedObjectOfClass<QVStylesheet>(*data);
    // Two checks are needed: that decoding succeeded, and that the object it gave is not null. The
    // double dereference below relies on both.
    ASSERT_TRUE(decoded && *decoded) << (decoded ? "" : decoded.error().message().toStdString());
    const QVStylesheet& copy = **decoded;
    EXPECT_EQ(copy.displayName(), QStringLiteral("Screenplay"));
    EXPECT_EQ(styleNames(copy.styles()), styleNames(sheet->styles()));
    const qv::RefPtr<QVStyle> heading = copy.styleForName(QStringLiteral("Scene_20_Heading"));
    ASSERT_TRUE(heading);
    // Compared by identity: the link has to come back as the very object in the list of styles,
    // not as a second decoded copy.
    EXPECT_EQ(heading->nextStyle().get(), copy.styleForName(QStringLiteral("Action")).get());
    EXPECT_EQ(heading->paginationStyle(), 1);
    EXPECT_TRUE(copy.fontTable());
    EXPECT_EQ(copy.graphicStyles().size(), 1);
    ASSERT_EQ(copy.listStyles().size(), 1);
    // The levels inside the default list style are archived with it, and ten come back.
    EXPECT_EQ(copy.listStyles()[0]->listLevels().size(), 10);
    ASSERT_TRUE(copy.pageLayoutStyleForName(QStringLiteral("pm1")));
    EXPECT_EQ(copy.pageLayoutStyleForName(QStringLiteral("pm1"))->contentTopMargin(), 72);
    EXPECT_EQ(copy.properties().value(QStringLiteral("converter")).toString(), QStringLiteral("state"));
}

} // namespace

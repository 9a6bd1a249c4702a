// Preparing an item's text for the book, its page geometry, and the table of contents.

#include "PDFEditionTestSupport.h"

#include "QuorvelApp/model/pdfbook/QXPDFEditionController.h"
#include "QuorvelApp/model/textfile/QXStyledTextObject.h"

#include "QVWP/storage/QVStyledTextStorage.h"
#include "QVWP/styles/QVStyle.h"
#include "QVWP/stylesheets/QVStylesheet.h"

#include "platform/layout/LayoutManager.h"
#include "platform/text/AttributeNames.h"
#include "platform/text/Font.h"
#include "platform/text/ParagraphStyle.h"
#include "platform/text/TextTab.h"

using namespace QXPDFEditionController;

// Checks the steps that get a text ready for the book by calling the controller's functions
// directly, without building a book. Texts, items and outlines are made by hand; the page layout
// test also opens an edition in a temporary project, because the book's margins and bleed come
// from its JSON. The two contents tests follow one path: headings go into a tree of outline
// entries, the tree becomes tabbed lines, and those lines take the place of the markers in a text.
// The text functions edit the storage they are given, so the results are read back from the same
// objects.
TEST(PDFEditionTextPreparationTest, Variables)
{
    // Placeholder names match in any letter case, so {{Title}} and {{TITLE}} both become Dawn.
    // What has no value stays as typed: the unknown {{year}}, an {{author}} whose author is empty,
    // and an opening without closing braces. The contents marker must also survive this step,
    // since the generated lines are put in its place later.
    const struct {
        const char* text;
        const char* author;
        const char* expected;
    } cases[] = {
        { "{{Title}} by {{author}}", "Ann Lee", "Dawn by Ann Lee" },
        { "{{TITLE}} {{year}} {{generated-toc-start}}", "Ann", "Dawn {{year}} {{generated-toc-start}}" },
        { "by {{author}}", "", "by {{author}}" },
        { "{{title}} then {{author", "Ann", "Dawn then {{author" },
        { "{{author}}{{title}}", "{{title}}", "{{title}}Dawn" }, // an inserted value is not expanded again
    };
    for (const auto& c : cases) {
        qv::Ref<qv::TextStorage> storage = qv::TextStorage::create(QString::fromUtf8(c.text));
        replaceVariablesInTextStorage(*storage, QStringLiteral("Dawn"), QString::fromUtf8(c.author));
        EXPECT_EQ(storage->string(), QString::fromUtf8(c.expected)) << c.text;
    }
}

TEST(PDFEditionTextPreparationTest, DashesAndSeparatorsFollowTheItemsSwitches)
{
    // With dashes on, the first two of three hyphens become an em dash and the third stays; the
    // "#" lines stay too, although a replacement is set. With separators on, a replacement that
    // brings its own newline does not leave an empty line behind it, and "Blank Line" is not
    // inserted as words but gives a line holding one space. Two separators in a row are both
    // replaced.
    const struct {
        bool dashes, separators;
        const char* separator;
        const char* expected;
    } cases[] = {
        { true, false, "* * *\n", "One—-two\n#\nThree\n#\n#\n" },
        { false, true, "* * *\n", "One---two\n* * *\nThree\n* * *\n* * *\n" },
        { false, true, "Blank Line", "One---two\n \nThree\n \n \n" },
    };
    for (const auto& c : cases) {
        qv::Ref<QXPDFEdition> edition = qv::make<QXPDFEdition>();
        qv::Ref<QXPDFEditionItem> item = qv::make<QXPDFEditionItem>();
        // Quotes are held off in all three cases, so the two switches in the table are what makes
        // the results differ.
        item->setUseSmartQuotes(false);
        item->setUseSmartDashes(c.dashes);
        item->setReplaceSectionSeparator(c.separators);
        item->setReplacementSeparator(QString::fromUtf8(c.separator));
        qv::Ref<QXStyledTextObject> text = qv::make<QXStyledTextObject>();
        text->setTextStorage(QVStyledTextStorage::create());
        text->textStorage()->replaceCharactersInRange(qv::Range(0, 0), QStringLiteral("One---two\n#\nThree\n#\n#\n"));
        item->setStyledTextObject(text);
        // The item must already hold its text here. The change is made in that text object itself,
        // which is why the check below can read it through the test's own reference.
        performTextReplacementForItem(*item, *edition);
        EXPECT_EQ(text->textStorage()->string(), QString::fromUtf8(c.expected)) << c.expected;
    }
}

TEST(PDFEditionTextPreparationTest, BleedGrowsThePageAndEveryMarginOnce)
{
    // With global margins on, the margins and spacings come from the book's layout; with them off,
    // from the text's own. The page size is the book's in both runs: 432 + 9 + 9 = 450 wide and
    // 648 + 9 + 9 = 666 high, whatever the 612 by 792 of the text's layout says.
    for (const bool global : { true, false }) {
        PDFEditionTestProject project;
        qv::Ref<QXPDFEdition> edition = project.openEdition(project.folderURL(QStringLiteral("books/B")),
            R"({"pageLayout": {"pageSize": "{432, 648}", "margins": "{72,54,72,54}", "headerSpacing": 36, "footerSpacing": 30,
                "bleed": "{9,9,9,9}"}})");
        edition->setShouldUseGlobalMargins(global);
        qv::Ref<QVPageLayout> own = QXPDFEdition::pageLayoutForDictionary(qv::JSONSerialization::JSONObjectWithData(
            R"({"pageSize": "{612, 792}", "margins": "{100,80,90,70}", "headerSpacing": 50, "footerSpacing": 40, "mirrorPages": "true"})")
                                                                              ->toDictionary());
        qv::Ref<QXPDFEditionItem> item = qv::make<QXPDFEditionItem>();
        // Index 3 counts from zero, so the item starts on the fourth page, a left-hand one, as
        // index 0 is a right-hand page. The printed number is set to 2, apart from the index, to
        // show which of the two the layout takes as its first page number.
        item->setStartingPDFPageIndex(3);
        item->setStartingPDFPageNumber(2);
        // Expected margins are read from the layout that should win, with the bleed added: the
        // left one is 54 + 9 = 63 for the book's and 80 + 9 = 89 for the text's.
        const QVPageLayout& margins = global ? *edition->pageLayout() : *own;
        // The second pass uses the same edition and item. Had the first one added the bleed to the
        // book's stored page size, this one would give 468 by 684.
        for (int pass = 0; pass < 2; ++pass) {
            qv::Ref<QVPageLayout> layout = pageLayoutForItem(*edition, *item, *own);
            EXPECT_EQ(layout->pageSize(), QSizeF(450, 666)) << global;
            EXPECT_EQ(layout->leftMargin(), margins.leftMargin() + 9) << global;
            EXPECT_EQ(layout->rightMargin(), margins.rightMargin() + 9) << global;
            EXPECT_EQ(layout->contentTopMargin(), margins.contentTopMargin() + 9) << global;
            EXPECT_EQ(layout->contentBottomMargin(), margins.contentBottomMargin() + 9) << global;
            EXPECT_EQ(layout->headerSpacing(), margins.headerSpacing() + 9) << global;
            EXPECT_EQ(layout->footerSpacing(), margins.footerSpacing() + 9) << global;
            // Only the text's own JSON asks for mirrored pages, so mirroring goes with the layout
            // that supplies the margins.
            EXPECT_EQ(layout->shouldMirrorPages(), !global);
            EXPECT_TRUE(layout->firstPageIsOnLeft());
            EXPECT_EQ(layout->firstPageNumber(), 2u);
        }
        EXPECT_EQ(own->leftMargin(), 80); // the text's own layout is never changed
    }
}

// The item's switch sets the layout managers' factor between 0 and 1 and lays the text out again; a
// factor set elsewhere stays.
TEST(PDFEditionTextPreparationTest, HyphenationFollowsTheItemsSwitch)
{
    const struct {
        float factor;
        bool hyphenate;
        float expected;
    } cases[] = {
        { 0, true, 1 },
        { 1, false, 0 },
        { 0, false, 0 },
        { 1, true, 1 },
        { 0.5f, true, 0.5f },
        { 0.5f, false, 0.5f },
    };
    // Liberation Mono, 7.2 points a character: "alpha extraor-" fills 100.8 points of the 104.
    qv::RefPtr<qv::Font> mono = qv::Font::fontWithName(QStringLiteral("Liberation Mono"), 12);
    // The line breaks checked below rest on this font's character width, so the test stops here if
    // the font is not found.
    ASSERT_TRUE(mono);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.factor << (c.hyphenate ? " hyphenated" : " not hyphenated"));
        qv::Ref<qv::TextStorage> storage = qv::TextStorage::create(QStringLiteral("alpha extraordinarily gamma"), { { qv::FontAttributeName, qv::Value(qv::Ref<qv::Font>(*mono)) } });
        qv::Ref<qv::LayoutManager> layoutManager = qv::LayoutManager::create();
        storage->addLayoutManager(layoutManager);
        qv::Ref<qv::TextContainer> column = qv::TextContainer::create(QSizeF(104, 1000));
        // Padding would take width from both ends of the line. Without it the full 104 points are
        // there for text, and the hyphenated line fits with 3.2 to spare.
        column->setLineFragmentPadding(0);
        layoutManager->addTextContainer(column);
        layoutManager->setHyphenationFactor(c.factor);
        // Lays the text out with the starting factor first, so the lines read later show whether a
        // changed factor led to a new layout.
        layoutManager->ensureLayoutForGlyphRange({ 0, storage->length() });

        qv::Ref<QXPDFEditionItem> item = qv::make<QXPDFEditionItem>();
        item->setHyphenateText(c.hyphenate);
        applyHyphenationForItem(*item, *storage);
        EXPECT_EQ(layoutManager->hyphenationFactor(), c.expected);
        qv::Range firstLine;
        layoutManager->lineFragmentRectForGlyphAtIndex(0, &firstLine);
        // The range counts characters of the text, not the drawn hyphen: "alpha extraor" is 13.
        // Without hyphenation the long word moves down whole and leaves "alpha " with its space,
        // 6.
        EXPECT_EQ(firstLine, qv::Range(0, c.expected > 0 ? 13 : 6));
    }
}

TEST(PDFEditionTableOfContentsTest, HeadingsNestByLevelAcrossItems)
{
    OutlineEntry root;
    // A heading holds its level, its label and its page within the item; the last argument is the
    // item's first page in the book. "A Scene" therefore lands on 4 + 1 = 5, and level 0, body
    // text, adds no entry.
    appendHeadingsToOutline(root, { { 1, QStringLiteral("Chapter One"), 0 }, { 2, QStringLiteral("A Scene"), 1 }, { 0, QStringLiteral("Body"), 1 } }, 4);
    // The same root is passed again, so the nesting goes on from the item before: "Deep" finds "A
    // Scene" still open above it. "Chapter Two" lands on 8 + 2 = 10.
    appendHeadingsToOutline(root, { { 3, QStringLiteral("Deep"), 0 }, { 1, QStringLiteral("Chapter Two"), 2 } }, 8);
    ASSERT_EQ(root.children.size(), 2u);
    const OutlineEntry& one = root.children[0];
    EXPECT_EQ(one.pageIndex, 4u);
    ASSERT_EQ(one.children.size(), 1u);
    EXPECT_EQ(one.children[0].label, QStringLiteral("A Scene"));
    EXPECT_EQ(one.children[0].pageIndex, 5u);
    // A level-3 heading after a level-2 one attaches below it; a later level-1 heading goes back to the top.
    ASSERT_EQ(one.children[0].children.size(), 1u);
    EXPECT_EQ(one.children[0].children[0].pageIndex, 8u);
    EXPECT_EQ(root.children[1].pageIndex, 10u);
}

TEST(PDFEditionTableOfContentsTest, LinesWithOneRightTabReplaceTheMarkers)
{
    qv::Ref<QVStylesheet> sheet = QVStylesheet::defaultNovelStylesheet();
    // Only levels 1 and 2 get a style, found by its display name; the level 3 heading below shows
    // what a line without one looks like.
    for (const char* name : { "TOC1", "TOC2" }) {
        qv::Ref<QVStyle> style = qv::make<QVStyle>();
        style->setDisplayName(QString::fromLatin1(name));
        sheet->addStyle(style);
    }
    OutlineEntry root;
    // "One" falls on book page 6, the other two on 7, which the numbering function turns into 1, 2
    // and 2.
    appendHeadingsToOutline(root, { { 1, QStringLiteral("One"), 0 }, { 2, QStringLiteral("Scene"), 1 }, { 3, QStringLiteral("Beat"), 1 } }, 6);
    qv::Ref<qv::TextStorage> lines = qv::TextStorage::create();
    // Numbering restarts at 1 on book page 6.
    addTOCEntries(root, *lines, 1, sheet.ptr(), 324, [](quint64 index) { return index - 6 + 1; });
    EXPECT_EQ(lines->string(), QStringLiteral("One\t1\nScene\t2\nBeat\t2\n"));
    // The starts of the three lines: "One", a tab, "1" and a newline take 6 characters, and the
    // "Scene" line takes 8 more.
    for (const qint64 at : { 0, 6, 14 }) {
        const qv::ParagraphStyle* paragraph = lines->attributesAtIndex(at).value(qv::ParagraphStyleAttributeName).object<qv::ParagraphStyle>();
        ASSERT_NE(paragraph, nullptr) << at;
        ASSERT_EQ(paragraph->tabStops().size(), 1) << at;
        EXPECT_EQ(paragraph->tabStops()[0]->tabStopType(), qv::TextTab::Right) << at;
        EXPECT_EQ(paragraph->tabStops()[0]->location(), 324) << at;
    }
    // No TOC3 style: the line has the tab and nothing else.
    EXPECT_EQ(lines->attributesAtIndex(14).size(), 1);

    // The lines holding the markers go as a whole, with the "x" and "y" beside them and the old
    // entries between. Markers in the wrong order, or a start without an end, give no result and
    // leave the text as it was.
    const struct {
        const char* text;
        bool replaced;
        const char* expected;
    } cases[] = {
        { "Contents\nx {{generated-toc-start}}\nold\n{{generated-toc-end}} y\nEnd\n", true, "Contents\nOne\t1\nScene\t2\nBeat\t2\nEnd\n" },
        { "{{generated-toc-end}}\n{{generated-toc-start}}\n", false, "{{generated-toc-end}}\n{{generated-toc-start}}\n" },
        { "{{generated-toc-start}}\nonly\n", false, "{{generated-toc-start}}\nonly\n" },
    };
    for (const auto& c : cases) {
        qv::Ref<qv::TextStorage> table = qv::TextStorage::create(QString::fromUtf8(c.text));
        EXPECT_EQ(replaceGeneratedTOC(*table, *lines).has_value(), c.replaced) << c.text;
        EXPECT_EQ(table->string(), QString::fromUtf8(c.expected)) << c.text;
    }
}

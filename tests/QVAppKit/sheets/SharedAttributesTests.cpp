/*
 * Builds sheets from short XHTML strings and checks how their elements' text attributes are
 * shared. One test compares elements within a single sheet: pointer equality shows that two
 * paragraphs use one style object, while values read back show that a differing style stays with
 * its own element. The other compares the size of the attributes cache between two separate
 * sheets.
 */
#include "SheetTestSupport.h"

#include "QVWP/storage/QVXMLStorage.h"

#include "platform/text/AttributeNames.h"
#include "platform/text/Color.h"
#include "platform/text/ParagraphStyle.h"

using namespace sheettest;

// Elements alike in style share their text attributes; every value the attributes are made of keeps
// elements that differ in it apart, wherever in the sheet they stand.
TEST(SheetSharedAttributes, ElementsShareOnlyWhatTheyHaveAlike)
{
    // The descendant rule "li p" reaches inlist but not out, which follows the closed list, and no
    // element has the class never. The span pair mirrors the link pair, so only the link itself
    // can explain a difference between inner and linked.
    qv::Ref<QVXMLStorageDocument> sheet = showBody(
        QStringLiteral("<p id='a'>one</p><p id='b'>two</p>"
                       "<p id='top' style='margin-top: 7pt'>x</p><p id='red' style='color: red'>r</p><p id='blue' style='color: blue'>b</p>"
                       "<p id='mono' style='font-family: Courier'>m</p><p id='under' style='text-decoration: underline'>u</p>"
                       "<ul><li><p id='inlist'>in</p></li></ul><p id='out'>out</p>"
                       "<p><span id='plainspan'><span id='inner'>s</span></span></p>"
                       "<p><a id='link' href='#x'><span id='linked'>t</span></a></p>"),
        QStringLiteral("<style>li p { margin-top: 9pt } .never { color: green }</style>"));
    auto attributes = [&](const char* identifier) { return element(*sheet, QString::fromLatin1(identifier)).styleAttributes(); };
    // Gives the address, so comparing two results tests for one shared object; equal but separate
    // styles would fail.
    auto paragraph = [&](const char* identifier) { return &paragraphOf(element(*sheet, QString::fromLatin1(identifier))); };

    EXPECT_EQ(paragraph("a"), paragraph("b"));
    EXPECT_EQ(paragraph("a"), paragraph("out"));

    EXPECT_EQ(paragraph("top")->paragraphSpacingBefore(), 7);
    EXPECT_NE(paragraph("a")->paragraphSpacingBefore(), 7);
    EXPECT_EQ(paragraph("inlist")->paragraphSpacingBefore(), 9);
    EXPECT_NE(paragraph("out")->paragraphSpacingBefore(), 9);

    const qv::Color* red = attributes("red").value(qv::ForegroundColorAttributeName).object<qv::Color>();
    const qv::Color* blue = attributes("blue").value(qv::ForegroundColorAttributeName).object<qv::Color>();
    // Stops the test here if either colour is absent, since the checks below dereference both
    // pointers.
    ASSERT_TRUE(red && blue);
    EXPECT_GT(red->redComponent(), 0.9);
    EXPECT_LT(red->blueComponent(), 0.1);
    EXPECT_GT(blue->blueComponent(), 0.9);
    EXPECT_LT(blue->redComponent(), 0.1);

    EXPECT_TRUE(attributes("mono").contains(qv::KernAttributeName));
    EXPECT_FALSE(attributes("a").contains(qv::KernAttributeName));
    EXPECT_TRUE(attributes("under").contains(qv::UnderlineStyleAttributeName));
    EXPECT_FALSE(attributes("a").contains(qv::UnderlineStyleAttributeName));

    // Below a link its attribute carries down; the same nesting without a link carries none.
    EXPECT_TRUE(attributes("link").contains(qv::LinkAttributeName));
    EXPECT_TRUE(attributes("linked").contains(qv::LinkAttributeName));
    EXPECT_FALSE(attributes("inner").contains(qv::LinkAttributeName));
    QVXMLStorage& storage = *sheet->textStorage();
    // Looks up the first character of each span, "t" and then "s", to check that the stored text
    // agrees with the elements' own attributes.
    EXPECT_TRUE(storage.attributesAtIndex(element(*sheet, QStringLiteral("linked")).range().location).contains(qv::LinkAttributeName));
    EXPECT_FALSE(storage.attributesAtIndex(element(*sheet, QStringLiteral("inner")).range().location).contains(qv::LinkAttributeName));
}

// Repeating the same groups of elements makes no more kinds of attributes than one group does.
TEST(SheetSharedAttributes, RepeatedGroupsMakeNoNewAttributes)
{
    const QString group = QStringLiteral(
        "<h1>Chapter</h1><p>Mara met <a href='#t'>Tobin</a>.</p><ul><li>late</li><li>gulls</li></ul>"
        "<table><tr><td>Weather</td><td>Fog</td></tr></table>");
    qv::Ref<QVXMLStorageDocument> once = showBody(group);
    qv::Ref<QVXMLStorageDocument> many = showBody(group.repeated(12));
    // Without this, two empty caches would satisfy the comparison below.
    EXPECT_GT(once->styleAttributesCache().size(), 0);
    EXPECT_EQ(many->styleAttributesCache().size(), once->styleAttributesCache().size());
    // Shows that all twelve groups reached the text, so the equal cache sizes don't come from
    // dropped content.
    EXPECT_EQ(text(*many), text(*once).repeated(12));
}

/*
 * Checks what an element of a styled sheet passes on to its text and how it handles editing. Each
 * test builds a small body from markup, finds elements by their id and reads either the attributes
 * the computed style produced or the ranges an element allows for selecting and changing text.
 * Ranges count characters of the whole storage, and an element's closing newline belongs to its
 * range, so the expected numbers follow from adding up the paragraphs before it. Commands go to a
 * recorder that keeps selections and beeps.
 */
#include "SheetFieldTestSupport.h"

#include "QVWP/storage/QVXMLStorage.h"

#include "platform/text/AttributeNames.h"
#include "platform/text/Font.h"
#include "platform/text/ParagraphStyle.h"

#include <QFont>

using namespace sheettest;

// margin-left 0 keeps the parent's head indent while the first line takes the text indent alone; a
// percentage changes nothing; lengths in points are taken as they are.
TEST(SheetElementAttributes, ParagraphSettingsFromTheComputedStyle)
{
    qv::Ref<QVXMLStorageDocument> sheet = showBody(QStringLiteral(
        "<div id='d' style='margin-left: 30pt; margin-top: 4pt; margin-bottom: 6pt'>"
        "<p id='zero' style='text-indent: 5pt'>x</p>"
        "<p id='pct' style='margin-left: 50%; margin-top: 10%; margin-bottom: 20%; text-indent: 10%'>y</p>"
        "<p id='own' style='margin-left: 12pt; text-indent: 3pt; text-align: center; line-height: 2; font-size: 10pt'>z</p></div>"));
    const qv::ParagraphStyle& div = paragraphOf(element(*sheet, QStringLiteral("d")));
    EXPECT_EQ(div.headIndent(), 30);
    // With no text indent the first line starts at the margin, 30 like the rest.
    EXPECT_EQ(div.firstLineHeadIndent(), 30);
    EXPECT_TRUE(div.tabStops().empty());
    const qv::ParagraphStyle& zero = paragraphOf(element(*sheet, QStringLiteral("zero")));
    EXPECT_EQ(zero.headIndent(), 30);
    // The element's own left margin is 0, so its first line is 0 + 5 and does not build on the
    // parent's 30.
    EXPECT_EQ(zero.firstLineHeadIndent(), 5);
    const qv::ParagraphStyle& percent = paragraphOf(element(*sheet, QStringLiteral("pct")));
    EXPECT_EQ(percent.headIndent(), 30);
    EXPECT_EQ(percent.paragraphSpacingBefore(), 4);
    EXPECT_EQ(percent.paragraphSpacing(), 6);
    // A percentage text indent counts as none, and the parent's 30 is not used for the first line
    // either.
    EXPECT_EQ(percent.firstLineHeadIndent(), 0);
    const qv::ParagraphStyle& own = paragraphOf(element(*sheet, QStringLiteral("own")));
    EXPECT_EQ(own.headIndent(), 12);
    // Left margin plus text indent: 12 + 3.
    EXPECT_EQ(own.firstLineHeadIndent(), 15);
    EXPECT_EQ(own.alignment(), 2);
    // The line-height factor is applied to the font size: 2 × 10pt.
    EXPECT_EQ(own.minimumLineHeight(), 20);
}

// Character attributes: Courier families are kerned, underline comes from the decoration, default text is
// marked, and the text in the storage carries them.
TEST(SheetElementAttributes, CharacterAttributesReachTheText)
{
    qv::Ref<QVXMLStorageDocument> sheet = showBody(QStringLiteral(
        "<p id='c' style='font-family: Courier'>mono</p><p id='u' style='text-decoration: underline'>under</p>"
        "<p id='d' class='quorvel-default-text'>empty</p><p id='plain'>plain</p>"));
    EXPECT_EQ(element(*sheet, QStringLiteral("c")).styleAttributes().value(qv::KernAttributeName).toDouble(), 0.2);
    // The key is absent for other fonts, not present with a value of 0.
    EXPECT_FALSE(element(*sheet, QStringLiteral("plain")).styleAttributes().contains(qv::KernAttributeName));
    QVXMLStorage& storage = *sheet->textStorage();
    EXPECT_EQ(storage.attributesAtIndex(element(*sheet, QStringLiteral("u")).range().location).value(qv::UnderlineStyleAttributeName).toInteger(), 1);
    EXPECT_TRUE(storage.attributesAtIndex(element(*sheet, QStringLiteral("d")).range().location).value(QVXMLStorageElement::DefaultTextAttributeName).toBool());
    EXPECT_FALSE(storage.attributesAtIndex(element(*sheet, QStringLiteral("plain")).range().location).contains(QVXMLStorageElement::DefaultTextAttributeName));
    qv::RefPtr<qv::AttributedString> inner = element(*sheet, QStringLiteral("d")).innerAttributedString();
    ASSERT_TRUE(inner);
    // The inner text includes the newline that ends the paragraph.
    EXPECT_EQ(inner->string(), QStringLiteral("empty\n"));
    EXPECT_TRUE(inner->attributesAtIndex(0).value(QVXMLStorageElement::DefaultTextAttributeName).toBool());
}

// Each element's font is its own style's: size, weight and slant each make another font, while elements
// of the same style share one.
TEST(SheetElementAttributes, FontsFollowEachElementsStyle)
{
    qv::Ref<QVXMLStorageDocument> sheet = showBody(QStringLiteral(
        "<p id='big' style='font-size: 20pt'>big</p><p id='plain'>plain</p><p id='bold' style='font-weight: bold'>bold</p>"
        "<p id='italic' style='font-style: italic'>italic</p><p id='big2' style='font-size: 20pt'>big too</p><p id='plain2'>plain too</p>"));
    // Returns a plain pointer to the font, so comparing two results tells whether the elements
    // share one font object, not merely equal fonts.
    auto fontOf = [&](const char* identifier) {
        return element(*sheet, QString::fromLatin1(identifier)).styleAttributes().value(qv::FontAttributeName).object<qv::Font>();
    };
    // The tests below dereference these pointers, so a missing font has to end the test here.
    ASSERT_TRUE(fontOf("big") && fontOf("plain") && fontOf("bold") && fontOf("italic"));
    EXPECT_EQ(fontOf("big")->pointSize(), 20);
    EXPECT_NE(fontOf("plain")->pointSize(), 20);
    EXPECT_EQ(fontOf("big"), fontOf("big2"));
    EXPECT_EQ(fontOf("plain"), fontOf("plain2"));
    EXPECT_TRUE(fontOf("bold")->toQFont().bold());
    EXPECT_FALSE(fontOf("plain")->toQFont().bold());
    EXPECT_TRUE(fontOf("italic")->toQFont().italic());
    EXPECT_FALSE(fontOf("bold")->toQFont().italic());
}

// Tab moves to the next editable element's range, Shift-Tab to the previous; at either end it beeps and
// leaves the selection; other commands are not handled.
TEST(SheetElementAttributes, TabNavigationBetweenEditableElements)
{
    // The text is "first\nlabel\nsecond\n": the paragraphs start at 0, 6 and 12.
    qv::Ref<EditableFieldSheet> sheet = showFields(QStringLiteral("<address id='f1'>first</address><p id='label'>label</p><address id='f2'>second</address>"));
    QVXMLStorageElement& first = element(*sheet, QStringLiteral("f1"));
    QVXMLStorageElement& second = element(*sheet, QStringLiteral("f2"));
    SheetCommandRecorder target;
    EXPECT_TRUE(first.doCommand(QVXMLStorageElement::InsertTabCommand, target));
    ASSERT_EQ(target.selections.size(), 1u);
    // Tab skips the label at 6 and selects the 6 letters of "second" without the newline after
    // them.
    EXPECT_EQ(target.selections[0], (qv::Range { 12, 6 }));
    EXPECT_TRUE(second.doCommand(QVXMLStorageElement::InsertBacktabCommand, target));
    ASSERT_EQ(target.selections.size(), 2u);
    EXPECT_EQ(target.selections[1], (qv::Range { 0, 5 }));
    EXPECT_EQ(target.beeps, 0);
    // With no further field to go to, the command still counts as handled: it returns true, beeps
    // and adds no selection.
    EXPECT_TRUE(second.doCommand(QVXMLStorageElement::InsertTabCommand, target));
    EXPECT_TRUE(first.doCommand(QVXMLStorageElement::InsertBacktabCommand, target));
    EXPECT_EQ(target.beeps, 2);
    EXPECT_EQ(target.selections.size(), 2u);
    EXPECT_FALSE(first.doCommand(QStringLiteral("insertNewline:"), target));
}

// Selection and change filters: a caret in a label keeps the previous selection; an editable element
// accepts a caret up to its last character and clips changes to everything but it.
TEST(SheetElementAttributes, SelectionAndChangeFilters)
{
    // "label\n" takes 0 to 5 and "field\n" 6 to 11, so the field's closing newline is at 11.
    qv::Ref<EditableFieldSheet> sheet = showFields(QStringLiteral("<p id='label'>label</p><address id='f'>field</address>"));
    QVXMLStorageElement& label = element(*sheet, QStringLiteral("label"));
    QVXMLStorageElement& field = element(*sheet, QStringLiteral("f"));
    SheetCommandRecorder commands;
    // No value means that the previous selection stays; a selection that covers characters, as in
    // the next check, is let through unchanged.
    EXPECT_FALSE(label.filteredRangesForSelection({ 2, 0 }).has_value());
    EXPECT_EQ(label.filteredRangesForSelection({ 1, 3 }), (std::vector<qv::Range> { { 1, 3 } }));
    EXPECT_TRUE(label.filteredRangesForUserTextChange({ 1, 0 }).empty());
    EXPECT_FALSE(label.shouldChangeTextInRange({ 1, 0 }, QStringLiteral("x"), commands));
    ASSERT_EQ(field.range(), (qv::Range { 6, 6 }));
    // A caret at 11 stands just before the closing newline and is still inside the field; at 12 it
    // is past the end.
    EXPECT_EQ(field.filteredRangesForUserTextChange({ 11, 0 }), (std::vector<qv::Range> { { 11, 0 } }));
    EXPECT_TRUE(field.filteredRangesForUserTextChange({ 12, 0 }).empty());
    // Characters 4 to 9 are asked for, and the part before the field is cut off, which leaves 6 to
    // 9.
    EXPECT_EQ(field.filteredRangesForUserTextChange({ 4, 6 }), (std::vector<qv::Range> { { 6, 4 } }));
    // Characters 8 to 17 are asked for, but the change has to stop before the newline at 11, which
    // leaves 8 to 10.
    EXPECT_EQ(field.filteredRangesForUserTextChange({ 8, 10 }), (std::vector<qv::Range> { { 8, 3 } }));
    EXPECT_TRUE(field.shouldChangeTextInRange({ 7, 2 }, QStringLiteral("x"), commands));
    // This range takes in the newline at 11, so the whole change is refused and not clipped.
    EXPECT_FALSE(field.shouldChangeTextInRange({ 10, 2 }, QStringLiteral("x"), commands));
    // An editable element of the base class has no editable range of its own.
    label.setEditable(true);
    EXPECT_EQ(assertionReason([&] { (void)label.editableRange(); }), QStringLiteral("editableRange should be overridden."));
}

// Client data and identifiers of copies.
TEST(SheetElementAttributes, UserDataAndCopiedIdentifiers)
{
    qv::Ref<QVXMLStorageDocument> sheet = showBody(QStringLiteral("<p id='a'>one</p><p>two</p>"));
    QVXMLStorageElement& a = element(*sheet, QStringLiteral("a"));
    // Setting a null value for a key that was never set is allowed and leaves it unset; further
    // down the same call removes a stored value.
    a.setUserData(qv::Value(), QStringLiteral("template"));
    EXPECT_TRUE(a.userDataForKey(QStringLiteral("template")).isNull());
    a.setUserData(QStringLiteral("t"), QStringLiteral("template"));
    EXPECT_EQ(a.userDataForKey(QStringLiteral("template")).toString(), QStringLiteral("t"));
    a.setUserData(qv::Value(), QStringLiteral("template"));
    EXPECT_TRUE(a.userDataForKey(QStringLiteral("template")).isNull());

    auto copied = a.copy();
    const QString copiedID = dynamic_cast<QVXMLElement&>(*copied).getAttribute(QStringLiteral("id"));
    // A copy does not keep "a" but gets a new identifier: "id" followed by 32 characters, 34 in
    // total.
    EXPECT_TRUE(copiedID.startsWith(QStringLiteral("id")) && copiedID.size() == 34) << copiedID.toStdString();
    auto* second = dynamic_cast<QVXMLStorageElement*>(a.nextSibling().get());
    ASSERT_NE(second, nullptr);
    // An element without an identifier is copied without one; no new one is made up for it.
    EXPECT_FALSE(dynamic_cast<QVXMLElement&>(*second->copy()).hasAttribute(QStringLiteral("id")));
    a.setNodeID(std::nullopt);
    EXPECT_FALSE(a.hasAttribute(QStringLiteral("id")));
}

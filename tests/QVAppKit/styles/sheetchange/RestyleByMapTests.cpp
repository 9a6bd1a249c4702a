// Restyling a text by a style map: directly on a storage, and through a text view with undo and the
// typing attributes.

#include "../../editor/styled/OutlineTestSupport.h"
#include "StylesheetChangeTestSupport.h"

#include "platform/foundation/UndoManager.h"
#include "platform/text/AttributeNames.h"
#include "platform/text/Font.h"
#include "platform/text/FontManager.h"

using namespace stylesheetchange;

namespace {

// Member initializers run in declaration order, so the three paragraphs are appended as title,
// body, section while the ranges are being set, and bold can be worked out from body. The
// constructor then ties change to the sheet this text uses, gives the controller a complete map
// and makes one word bold. Each test gets its own fixture, so a test may edit the map, the styles
// or the text freely.
struct MovedText : ::testing::Test {
    TemporaryDefaults defaults;
    outline::OutlinedText text;
    qv::Range title = text.add(QStringLiteral("Chapter One"), "Heading_20_1");
    qv::Range body = text.add(QStringLiteral("It was a dark night."), "Body_20_Text");
    qv::Range section = text.add(QStringLiteral("The storm"), "Heading_20_2");
    // Offset 9 skips "It was a " and length 4 covers "dark". A different body string needs new
    // numbers here, because the tests compare this range with the plain text around it.
    qv::Range bold { body.location + 9, 4 }; // "dark", made bold by hand
    SheetChange change { { { "Text", 0 }, { "Chapter", 1 }, { "Scene", 2 } } };

    MovedText()
    {
        // This has to come before use(), which looks names up in change.currentSheet. Telling only
        // the controller would leave use() passing styles of the sheet SheetChange made for
        // itself.
        change.currentSheet = text.sheet;
        change.controller->setCurrentStylesheet(text.sheet);
        change.use({ "Heading_20_1", "Body_20_Text", "Heading_20_2" });
        // The tests look for 17 points in the text, which shows that the attributes of the
        // replacement style arrived and not just the reference to it.
        change.replacementStyle("Text").setFontSize(17);
        // Each level has a single replacement, so the rows, in the order given to use(), are
        // Heading 1 to Chapter, Body Text to Text and Heading 2 to Scene.
        change.controller->setStyleMap(change.controller->defaultStyleMap());
        auto* font = text.storage->attribute(qv::FontAttributeName, bold.location).object<qv::Font>();
        // The new font is derived from the one already there and differs only in its bold trait.
        // The paragraph style attribute is left alone, so the word still belongs to the body
        // style.
        text.storage->addAttribute(qv::FontAttributeName, qv::FontManager::sharedFontManager().convertFontToHaveTrait(*font, qv::FontTrait::Bold), bold);
    }
    static bool isBold(const qv::ValueDictionary& attributes)
    {
        // Attributes without a font count as not bold.
        auto* font = attributes.value(qv::FontAttributeName).object<qv::Font>();
        return font && (qv::FontManager::sharedFontManager().traitsOfFont(*font) & qv::FontTrait::Bold);
    }
    bool isBoldAt(qint64 index) const { return isBold(text.storage->attributesAtIndex(index)); }
    // The index has to be at a character that carries a font, since the result is dereferenced
    // unchecked.
    double pointSizeAt(qint64 index) const { return text.storage->attribute(qv::FontAttributeName, index).object<qv::Font>()->pointSize(); }
    QVStyle* styleAt(qint64 index) const { return text.storage->attribute(QVParagraphStyleAttributeName, index).object<QVStyle>(); }
};

} // namespace

TEST_F(MovedText, AStorageTakesTheReplacementStylesKeepingLocalFormatting)
{
    // This form takes just the storage: no view, typing attributes or undo manager is passed.
    change.controller->replaceStylesInTextStorage(*text.storage);

    EXPECT_EQ(styleAt(title.location), &change.replacementStyle("Chapter"));
    EXPECT_EQ(styleAt(body.location), &change.replacementStyle("Text"));
    EXPECT_EQ(styleAt(bold.location), &change.replacementStyle("Text"));
    EXPECT_EQ(styleAt(section.location), &change.replacementStyle("Scene"));
    EXPECT_EQ(pointSizeAt(body.location), 17);
    EXPECT_EQ(pointSizeAt(bold.location), 17);
    EXPECT_TRUE(isBoldAt(bold.location));
    EXPECT_FALSE(isBoldAt(body.location));
}

TEST_F(MovedText, RowsThatNoLongerResolveAreSkipped)
{
    // Edits a copy and hands it back with setStyleMap(). The indices follow the order of use(): 0
    // is Heading 1, 1 is Body Text, 2 is Heading 2.
    QList<qv::ValueDictionary> map = change.controller->styleMap();
    map[0].insert(QXStyleMapReplacementStyleKey, QStringLiteral("Gone")); // the heading 1 row
    map[2].insert(QXStyleMapCurrentStyleKey, QStringLiteral("Gone too")); // the heading 2 row
    change.controller->setStyleMap(map);
    // The style pointers are read before the change, so the checks below prove that the very same
    // objects are still attached. The intact body row must still be applied between the two broken
    // ones.
    QVStyle* oldTitle = styleAt(title.location);
    QVStyle* oldSection = styleAt(section.location);

    change.controller->replaceStylesInTextStorage(*text.storage);

    EXPECT_EQ(styleAt(title.location), oldTitle);
    EXPECT_EQ(styleAt(section.location), oldSection);
    EXPECT_EQ(styleAt(body.location), &change.replacementStyle("Text"));
}

TEST_F(MovedText, ThroughAViewEachRowIsUndoableAndTheTypingStyleFollowsKeepingBold)
{
    auto controller = outline::openText(text);
    qv::TextView& view = *controller->firstTextView();
    qv::UndoManager& undo = controller->undoManager();
    const qv::Ref<qv::AttributedString> before = text.storage->copy();
    // The dictionary is passed by reference and updated in place. Taking it from the bold word
    // gives it both a mapped style and local formatting to keep.
    qv::ValueDictionary typing = text.storage->attributesAtIndex(bold.location);
    ASSERT_TRUE(isBold(typing));

    change.controller->replaceStylesInTextStorage(*text.storage, typing, view);
    QApplication::processEvents(); // the undo group of this turn closes

    EXPECT_EQ(styleAt(title.location), &change.replacementStyle("Chapter"));
    EXPECT_EQ(styleAt(bold.location), &change.replacementStyle("Text"));
    EXPECT_TRUE(isBoldAt(bold.location));
    EXPECT_EQ(typing.value(QVParagraphStyleAttributeName).object<QVStyle>(), &change.replacementStyle("Text"));
    EXPECT_TRUE(isBold(typing));
    EXPECT_EQ(typing.value(qv::FontAttributeName).object<qv::Font>()->pointSize(), 17);

    ASSERT_TRUE(undo.canUndo());
    // One undo must bring back the changes of all three rows, and the comparison with the copy
    // covers attributes as well as characters.
    undo.undo();
    EXPECT_TRUE(text.storage->isEqualToAttributedString(*before));
}

TEST_F(MovedText, ATypingStyleThatNoRowMapsStaysAsItIs)
{
    auto controller = outline::openText(text);
    // Heading 3 is in the sheet but was not given to use(), so the map has no row for it. The text
    // itself is still restyled, as the last check shows.
    qv::ValueDictionary typing = text.sheet->styleForName(QStringLiteral("Heading_20_3"))->attributes();
    const qv::ValueDictionary unchanged = typing;

    change.controller->replaceStylesInTextStorage(*text.storage, typing, *controller->firstTextView());

    EXPECT_EQ(typing, unchanged);
    EXPECT_EQ(styleAt(body.location), &change.replacementStyle("Text"));
}

TEST_F(MovedText, AViewThatRefusesTheChangeKeepsTheText)
{
    auto controller = outline::openText(text);
    qv::TextView& view = *controller->firstTextView();
    // A view that is not editable turns the change down, and the storage must then stay untouched
    // even though the map is complete.
    view.setEditable(false);
    const qv::Ref<qv::AttributedString> before = text.storage->copy();
    qv::ValueDictionary typing = text.storage->attributesAtIndex(body.location);

    change.controller->replaceStylesInTextStorage(*text.storage, typing, view);

    EXPECT_TRUE(text.storage->isEqualToAttributedString(*before));
}

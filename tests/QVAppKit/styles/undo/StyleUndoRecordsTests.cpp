// Redefining and deleting a style of a text as one undo step that restores the text exactly, local
// formatting and typing style included.

#include "../../editor/styled/OutlineTestSupport.h"

#include "QVAppKit/model/styles/undo/QVUndoDeleteStyle.h"
#include "QVAppKit/model/styles/undo/QVUndoReplaceStyle.h"
#include "QVAppKit/model/textruns/QVAttributeRun.h"

#include "platform/foundation/UndoManager.h"
#include "platform/text/AttributeNames.h"
#include "platform/text/Font.h"
#include "platform/text/FontManager.h"

using namespace outline;

namespace {

// The paragraphs are appended by the member initializers, in the order title, body, section.
// Nothing is bold until a test calls makeBold(), and the records are made by the tests themselves,
// since each needs its own pair of styles.
struct RedefinedStyles : ::testing::Test {
    TemporaryDefaults defaults;
    OutlinedText text;
    qv::Range title = text.add(QStringLiteral("Chapter One"), "Heading_20_1");
    qv::Range body = text.add(QStringLiteral("It was a dark night."), "Body_20_Text");
    qv::Range section = text.add(QStringLiteral("The storm"), "Heading_20_2");
    qv::Range bold { body.location + 9, 4 }; // "dark", made bold by hand

    // Tests call this before they open the text and copy it, so the bold word is part of the state
    // to be restored and not an undoable step.
    void makeBold()
    {
        auto* font = text.storage->attribute(qv::FontAttributeName, bold.location).object<qv::Font>();
        text.storage->addAttribute(qv::FontAttributeName, qv::FontManager::sharedFontManager().convertFontToHaveTrait(*font, qv::FontTrait::Bold), bold);
    }
    bool isBold(qint64 index) const
    {
        auto* font = text.storage->attribute(qv::FontAttributeName, index).object<qv::Font>();
        return font && (qv::FontManager::sharedFontManager().traitsOfFont(*font) & qv::FontTrait::Bold);
    }
    // Needs an index at a character that has a font.
    double pointSizeAt(qint64 index) const { return text.storage->attribute(qv::FontAttributeName, index).object<qv::Font>()->pointSize(); }
    QVStyle* styleAt(qint64 index) const { return text.storage->attribute(QVParagraphStyleAttributeName, index).object<QVStyle>(); }
};

} // namespace

TEST_F(RedefinedStyles, ARedefinedStyleUndoesToTheExactTextAndTheOldStyleObject)
{
    makeBold();
    auto controller = openText(text);
    qv::TextView& view = *controller->firstTextView();
    qv::UndoManager& undo = controller->undoManager();
    const qv::Ref<qv::AttributedString> before = text.storage->copy();
    qv::Ref<QVStyle> original(text.style("Body_20_Text"));
    // The copy keeps the internal name, so the sheet finds the redefined style under the name of
    // the old one.
    qv::Ref<QVStyle> redefined = original->copy();
    // Relative to the old size, so the two styles differ whatever the sheet's default is.
    redefined->setFontSize(original->fontSize() + 6);

    // Making the record only takes down the range and the attribute runs; the text changes with
    // redo(), which serves for the first application as well as for later ones.
    auto record = qv::make<QVUndoReplaceStyle>(original, redefined, view, text.sheet, undo);
    EXPECT_EQ(record->range(), qv::Range(0, text.storage->length()));
    // The bold word splits the body into three runs, and the two headings add one each.
    EXPECT_EQ(record->attributeRuns().size(), 5); // heading, body, bold word, body, heading 2
    record->redo();
    QApplication::processEvents(); // the action's undo group closes

    EXPECT_EQ(styleAt(body.location), redefined.ptr());
    EXPECT_EQ(pointSizeAt(body.location), original->fontSize() + 6);
    EXPECT_TRUE(isBold(bold.location + 1));
    EXPECT_FALSE(isBold(body.location));
    EXPECT_EQ(text.sheet->styleForName(QStringLiteral("Body_20_Text")), redefined.ptr());
    // References to the old style follow the new one.
    EXPECT_EQ(text.style("Heading_20_1").nextStyle(), redefined.ptr());
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Style Change"));

    undo.undo();
    EXPECT_TRUE(text.storage->isEqualToAttributedString(*before)) << text.storage->description().toStdString();
    // Pointer comparison: the old style object itself has to come back, not an equal copy, or
    // references held elsewhere would point at a style outside the sheet.
    EXPECT_EQ(styleAt(body.location), original.ptr());
    EXPECT_EQ(text.sheet->styleForName(QStringLiteral("Body_20_Text")), original.ptr());
    EXPECT_EQ(text.style("Heading_20_1").nextStyle(), original.ptr());
    EXPECT_EQ(undo.redoActionName(), QStringLiteral("Style Change"));

    undo.redo();
    // The last position of the body lies behind the bold word, so this covers the third body run,
    // which the check at the start of the body does not reach.
    EXPECT_EQ(styleAt(body.end() - 1), redefined.ptr());
    EXPECT_TRUE(isBold(bold.location));
    EXPECT_EQ(pointSizeAt(bold.location), original->fontSize() + 6);
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Style Change"));
    // A second undo shows that redoing has registered its own way back.
    undo.undo();
    EXPECT_TRUE(text.storage->isEqualToAttributedString(*before));
}

TEST_F(RedefinedStyles, ADeletedStyleClearsTheReferencesToItAndUndoBringsThemBack)
{
    makeBold();
    auto controller = openText(text);
    qv::TextView& view = *controller->firstTextView();
    qv::UndoManager& undo = controller->undoManager();
    const qv::Ref<qv::AttributedString> before = text.storage->copy();
    qv::Ref<QVStyle> deleted(text.style("Body_20_Text"));
    // The replacement itself refers to the deleted style through tabStyle(), so its own references
    // must be cleared too.
    qv::Ref<QVStyle> replacement(text.style("Heading_20_3"));
    QVStyle& heading1 = text.style("Heading_20_1");
    QVStyle& heading2 = text.style("Heading_20_2");
    QVStyle& heading3 = text.style("Heading_20_3");
    // These references have to exist beforehand, or the null checks after the deletion would prove
    // nothing.
    ASSERT_EQ(heading1.nextStyle(), deleted.ptr());
    ASSERT_EQ(heading3.tabStyle(), deleted.ptr());

    // The test keeps no reference to this record, so the undo and redo below depend on what the
    // undo manager holds.
    qv::make<QVUndoDeleteStyle>(deleted, replacement, view, text.sheet, undo)->redo();
    QApplication::processEvents();

    EXPECT_EQ(text.sheet->styleForName(QStringLiteral("Body_20_Text")), nullptr);
    // The text moves to the replacement, while references between styles are treated differently
    // below.
    EXPECT_EQ(styleAt(body.location), replacement.ptr());
    EXPECT_TRUE(isBold(bold.location));
    // Cleared, not pointed at the replacement.
    EXPECT_EQ(heading1.nextStyle(), nullptr);
    EXPECT_EQ(heading2.nextStyle(), nullptr);
    EXPECT_EQ(heading3.nextStyle(), nullptr);
    EXPECT_EQ(heading3.tabStyle(), nullptr);
    EXPECT_EQ(heading1.tabStyle(), &heading2); // other references stay
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Delete Style"));

    undo.undo();
    // The sheet must hold the same object again, since the headings' references are compared with
    // it by address.
    EXPECT_EQ(text.sheet->styleForName(QStringLiteral("Body_20_Text")), deleted.ptr());
    EXPECT_TRUE(text.storage->isEqualToAttributedString(*before));
    EXPECT_EQ(heading1.nextStyle(), deleted.ptr());
    EXPECT_EQ(heading2.nextStyle(), deleted.ptr());
    EXPECT_EQ(heading3.tabStyle(), deleted.ptr());
    EXPECT_EQ(undo.redoActionName(), QStringLiteral("Delete Style"));

    // Redone and undone again, the same way.
    undo.redo();
    EXPECT_EQ(heading3.tabStyle(), nullptr);
    EXPECT_EQ(text.sheet->styleForName(QStringLiteral("Body_20_Text")), nullptr);
    undo.undo();
    EXPECT_EQ(heading3.tabStyle(), deleted.ptr());
    EXPECT_TRUE(text.storage->isEqualToAttributedString(*before));
}

TEST_F(RedefinedStyles, TypingInTheChangedStyleFollowsItAndUndoGivesBackTheTypingAttributes)
{
    auto controller = openText(text);
    qv::TextView& view = *controller->firstTextView();
    qv::UndoManager& undo = controller->undoManager();
    // An empty selection inside the body, so typing there takes the body style, as the ASSERT
    // below confirms.
    view.setSelectedRange({ body.location + 3, 0 });
    qv::ValueDictionary typing = view.typingAttributes();
    typing.insert(QStringLiteral("QVSnapshotMark"), qv::Value(QStringLiteral("mark"))); // a value only the snapshot has
    // Set before the record is made, so that the mark belongs to the state the undo has to give
    // back.
    view.setTypingAttributes(typing);
    qv::Ref<QVStyle> original(text.style("Body_20_Text"));
    ASSERT_EQ(view.typingAttributes().value(QVParagraphStyleAttributeName).object<QVStyle>(), original.ptr());
    qv::Ref<QVStyle> redefined = original->copy();
    redefined->setFontSize(30);

    qv::make<QVUndoReplaceStyle>(original, redefined, view, text.sheet, undo)->redo();
    QApplication::processEvents();
    EXPECT_EQ(view.typingAttributes().value(QVParagraphStyleAttributeName).object<QVStyle>(), redefined.ptr());
    EXPECT_EQ(view.typingAttributes().value(qv::FontAttributeName).object<qv::Font>()->pointSize(), 30.0);
    undo.undo();
    // The mark is nowhere in the text, so this fails if undo works the typing attributes out from
    // the storage instead of restoring the saved ones.
    EXPECT_EQ(view.typingAttributes(), typing);

    // Typing in another style keeps its attributes through the change.
    view.setSelectedRange({ title.location + 1, 0 });
    // The insertion point is now in the title, whose style is not the one being redefined. The
    // undo above put the original back into the sheet, so the same pair of styles can be used
    // again.
    const qv::ValueDictionary headingTyping = view.typingAttributes();
    qv::make<QVUndoReplaceStyle>(original, redefined, view, text.sheet, undo)->redo();
    EXPECT_EQ(view.typingAttributes(), headingTyping);
}

// Uses no fixture, because RedefinedStyles would fill the text with paragraphs.
TEST(StyleUndoRecords, AnEmptyTextRestoresNothingAndStillSwapsTheStyles)
{
    TemporaryDefaults defaults;
    OutlinedText text;
    auto controller = openText(text);
    qv::UndoManager& undo = controller->undoManager();
    qv::Ref<QVStyle> original(text.style("Heading_20_2"));
    qv::Ref<QVStyle> redefined = original->copy();
    auto record = qv::make<QVUndoReplaceStyle>(original, redefined, *controller->firstTextView(), text.sheet, undo);
    // Without characters there are no runs to save, yet the exchange in the sheet must still
    // happen and be undoable.
    EXPECT_TRUE(record->attributeRuns().isEmpty());
    record->redo();
    QApplication::processEvents();
    EXPECT_EQ(text.sheet->styleForName(QStringLiteral("Heading_20_2")), redefined.ptr());
    undo.undo();
    EXPECT_EQ(text.sheet->styleForName(QStringLiteral("Heading_20_2")), original.ptr());
    EXPECT_EQ(text.storage->length(), 0);
}

TEST_F(RedefinedStyles, WithoutItsUndoManagerARecordChangesTheTextOnce)
{
    auto controller = openText(text);
    // A manager of its own, not the controller's, so that the test can let it go while the view
    // lives on.
    qv::RefPtr<qv::UndoManager> undo = qv::make<qv::UndoManager>();
    qv::Ref<QVStyle> deleted(text.style("Heading_20_2"));
    auto record = qv::make<QVUndoDeleteStyle>(deleted, qv::Ref<QVStyle>(text.style("Body_20_Text")), *controller->firstTextView(), text.sheet, *undo);
    undo = nullptr; // the record's manager has gone
    record->redo();
    // The record must not keep its manager alive; a null here shows that it noticed the manager's
    // end.
    EXPECT_EQ(record->undoManager(), nullptr);
    // The change to text, sheet and references goes ahead although there is nowhere to register an
    // undo.
    EXPECT_EQ(styleAt(section.location), &text.style("Body_20_Text"));
    EXPECT_EQ(text.sheet->styleForName(QStringLiteral("Heading_20_2")), nullptr);
    // Heading 1 had the deleted Heading 2 as its tab style, so this reference is cleared and not
    // moved to the body style.
    EXPECT_EQ(text.style("Heading_20_1").tabStyle(), nullptr);
}

// The style-sheet commands of the text editor: the heading levels and the section split enabled where the
// editor's own text has the keyboard, styles imported from another sheet (replacing the text's styles of
// their names only when asked, as one undo step), and the outline elements edited in their sheet.

#include "TextEditorTestSupport.h"

#include "QuorvelApp/model/textfile/QXStyledTextObject.h"

#include "QVAppKit/editors/styles/outline/QVOutlineEditor.h"

#include "QVWP/styles/QVStyle.h"
#include "QVWP/stylesheets/QVStylesheet.h"
#include "QVWP/text/QVAttributeNames.h"

#include "platform/foundation/UndoManager.h"
#include "platform/text/AttributeNames.h"
#include "platform/text/ParagraphStyle.h"
#include "platform/ui/menu/MenuItem.h"
#include "platform/ui/panels/Sheet.h"

#include <QLineEdit>
#include <QPushButton>

using texteditortest::TextEditorFixture;

namespace {

// Each test starts from a heading at 0 to 7 and a body paragraph from 8 on, so index 2 stands for
// the heading and 12 for the body throughout. The chapter and its text object are held by counted
// references, while the editor is a plain pointer to the controller that open returns.
class TextStylesTest : public TextEditorFixture {
public:
    void SetUp() override
    {
        TextEditorFixture::SetUp();
        chapter = textFile("chapter.xml", { { "Heading 1", "Arrival\n" }, { "Body Text", "The rain had not stopped.\n" } });
        text = qv::RefPtr<QXStyledTextObject>(textOf(*chapter).ptr());
        editor = &open(*chapter);
    }
    // Asks the editor about a throwaway menu item, as a menu would before it opens. The tag
    // carries the heading level, and the check mark is read back from the item only when the
    // caller passes a place for it.
    bool validate(const QString& action, qint64 tag, qv::ControlState* state = nullptr)
    {
        qv::MenuItem item(action, action);
        item.setTag(tag);
        const bool enabled = editor->validateMenuItem(item);
        if (state)
            *state = item.state();
        return enabled;
    }
    QVStyle* styleAt(qint64 index) const { return editor->textStorage().attribute(QVParagraphStyleAttributeName, index).object<QVStyle>(); }

    qv::RefPtr<RDFResource> chapter;
    qv::RefPtr<QXStyledTextObject> text;
    QXTextController* editor { nullptr };
};

TEST_F(TextStylesTest, HeadingLevelsAndTheSectionSplitWorkWhereTheTextHasTheKeyboard)
{
    qv::TextView& view = viewOf(*editor);
    view.setFocus();
    view.setSelectedRange({ 12, 0 }); // in the body paragraph
    // Lets the pending focus events through before validating, as these commands depend on the
    // text having the keyboard.
    QApplication::processEvents();
    qv::ControlState state {};
    // Level 0 is plain body text. The caret's paragraph has it, so that item is checked and level
    // 1 is not.
    EXPECT_TRUE(validate("applyHeadingLevel", 0, &state));
    EXPECT_EQ(state, qv::ControlState::On);
    EXPECT_TRUE(validate("applyHeadingLevel", 1, &state));
    EXPECT_EQ(state, qv::ControlState::Off);
    EXPECT_TRUE(validate("splitSection", 0));
    EXPECT_FALSE(validate("mergeSection", 0)) << "no section merge is offered";

    // Heading 2 from the menu item's tag, then undone.
    qv::MenuItem heading2("Heading 2", "applyHeadingLevel");
    heading2.setTag(2);
    // The command takes the level from its sender's tag, so the item itself must be passed along.
    // splitSection below needs no sender and gets null.
    ASSERT_TRUE(editor->tryToPerform("applyHeadingLevel", &heading2));
    // The undo group closes as the event loop turns, so this has to come before the action name is
    // read and the command undone.
    QApplication::processEvents();
    EXPECT_EQ(editor->textStorage().attribute(qv::ParagraphStyleAttributeName, 12).object<qv::ParagraphStyle>()->headerLevel(), 2);
    EXPECT_EQ(editor->textStorage().attribute(qv::ParagraphStyleAttributeName, 2).object<qv::ParagraphStyle>()->headerLevel(), 1) << "the heading stays";
    EXPECT_EQ(undo.undoActionName(), "Heading Level");
    undo.undo();
    EXPECT_EQ(editor->textStorage().attribute(qv::ParagraphStyleAttributeName, 12).object<qv::ParagraphStyle>()->headerLevel(), 0);

    // Split Section in the middle of the body paragraph first breaks the paragraph there.
    view.setSelectedRange({ 15, 0 });
    // The body starts at 8 and "The rai" is 7 characters long, so the caret at 15 stands before
    // the "n". The check skips the heading's 8 characters and finds the new line end there.
    ASSERT_TRUE(editor->tryToPerform("splitSection", nullptr));
    QApplication::processEvents();
    EXPECT_EQ(editor->textStorage().string().mid(8), "The rai\nn had not stopped.\n");

    // A project that cannot be written: nothing of these works.
    editor->setReadOnly(true);
    EXPECT_FALSE(validate("splitSection", 0));
    EXPECT_FALSE(validate("importStyles", 0));
    // Turning the flag back makes importStyles available again with nothing else changed, so
    // read-only alone had disabled it.
    editor->setReadOnly(false);
    EXPECT_TRUE(validate("importStyles", 0));
    EXPECT_TRUE(validate("editOutlineElements", 0));
}

TEST_F(TextStylesTest, ImportedStylesReplaceTheTextsOwnOnlyWhenAskedAndThatUndoes)
{
    QVStylesheet& sheet = *editor->stylesheet();
    QVStyle* body = styleAt(12);
    ASSERT_TRUE(body);
    ASSERT_EQ(body->displayName(), "Body Text");
    // Styles of another sheet: none of them leads back into this one.
    auto foreignBody = body->copy();
    foreignBody->setFontSize(body->fontSize() + 9);
    foreignBody->setNextStyle(nullptr);
    foreignBody->setTabStyle(nullptr);
    // Both the display name and the style name are changed, so this one clashes with nothing and
    // is added even when replacing is off.
    auto epigraph = body->copy();
    epigraph->setDisplayName("Epigraph");
    epigraph->setStyleName("Epigraph");
    epigraph->setNextStyle(nullptr);
    epigraph->setTabStyle(nullptr);

    // With false, a style whose name is taken is passed over while the others still come in, so
    // one call shows both outcomes.
    editor->importStyles({ foreignBody, epigraph }, false);
    EXPECT_TRUE(sheet.styleForDisplayName("Epigraph"));
    EXPECT_EQ(styleAt(12), body) << "the text keeps its own Body Text";
    EXPECT_EQ(sheet.styleForName(body->styleName()).get(), body);

    editor->importStyles({ foreignBody }, true);
    QApplication::processEvents();
    // The style is read again from the text, since body still points to the replaced one and
    // serves for comparison.
    QVStyle* now = styleAt(12);
    ASSERT_TRUE(now);
    EXPECT_NE(now, body) << "the paragraphs of the replaced style take the newcomer";
    EXPECT_EQ(now->fontSize(), body->fontSize() + 9);
    EXPECT_EQ(now->displayName(), "Body Text");
    EXPECT_EQ(undo.undoActionName(), "Import Styles");
    // A single undo must bring back the very same style object on the paragraph, not an equal
    // copy, as the pointers are compared.
    undo.undo();
    EXPECT_EQ(styleAt(12), body);
}

TEST_F(TextStylesTest, TheOutlineElementsSheetGivesTheTextItsNewTemplate)
{
    // The text and the editor each hold a template. Both are emptied so that the two rows found at
    // the end can only come from the two clicks.
    text->setOutlineTemplate({});
    editor->setOutlineTemplate({});
    editor->editOutlineElements();
    QWidget* window = viewOf(*editor).window();
    // The cast gives null both when no sheet is attached and when it is of another kind, so the
    // assertion covers either.
    auto* sheet = dynamic_cast<QVOutlineEditor*>(qv::attachedSheet(window));
    ASSERT_TRUE(sheet) << "the sheet is up on the editor's window";
    QTest::mouseClick(sheet->addButton(), Qt::LeftButton);
    QTest::mouseClick(sheet->addButton(), Qt::LeftButton);
    // The template is read only after the sheet is closed and the events have run.
    QTest::mouseClick(sheet->closeButton(), Qt::LeftButton);
    QApplication::processEvents();
    const qv::ValueArray stored = text->outlineTemplate();
    ASSERT_EQ(stored.size(), 2);
    // What a new row becomes depends on its place: the first is the body text, and the second is
    // the first outline level with a heading as its default style.
    EXPECT_EQ(stored[0].toDictionary().value("displayName").toString(), "Body Text");
    EXPECT_EQ(stored[1].toDictionary().value("displayName").toString(), "Outline Level 1");
    EXPECT_EQ(stored[1].toDictionary().value("defaultStyle").toString(), "Heading_20_1");
    EXPECT_FALSE(stored[1].toDictionary().contains("availableStyles"));
    EXPECT_EQ(editor->outlineTemplate(), stored) << "the editor's menus follow";
}

} // namespace

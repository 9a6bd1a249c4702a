// The text editor's style picker: its title follows the typing attributes (with "*" for local changes),
// its list checks the style in force, and a choice applies a style to the selection.

#include "../texteditor/TextEditorTestSupport.h"

#include "QuorvelApp/window/inspectors/QXTextStyleToolbar.h"
#include "QuorvelApp/model/textfile/QXStyledTextObject.h"

#include "QVWP/styles/QVStyle.h"
#include "QVWP/text/QVAttributeNames.h"

#include "platform/foundation/UndoManager.h"
#include "platform/text/AttributeNames.h"
#include "platform/text/Font.h"

#include <QMenu>

namespace {

// Opens one chapter of two paragraphs in a text editor and ties a style toolbar to that editor.
// The tests place the caret, change the view's typing attributes or trigger a menu entry, let
// pending events run, and only then compare the toolbar's title and checked entry with the style
// in force. Reading the storage directly shows whether a choice reached the text itself, apart
// from what the toolbar displays.
class TextStyleToolbarTest : public texteditortest::TextEditorFixture {
protected:
    void SetUp() override
    {
        TextEditorFixture::SetUp();
        // "Arrival\n" fills offsets 0 to 7, so offset 10, which both tests use, falls inside the
        // "Body Text" paragraph.
        chapter = qv::RefPtr<RDFResource>(textFile("chapter.xml", { { "Heading 1", "Arrival\n" }, { "Body Text", "The rain had not stopped.\n" } }).ptr());
        text = qv::RefPtr<QXStyledTextObject>(textOf(*chapter).ptr());
        editor = &open(*chapter);
        view = &viewOf(*editor);
        toolbar.setTextController(editor);
    }
    QString styleNameAt(qint64 index) const { return text->textStorage()->attribute(QVParagraphStyleAttributeName, index).object<QVStyle>()->styleName(); }

    qv::RefPtr<RDFResource> chapter;
    qv::RefPtr<QXStyledTextObject> text;
    QXTextController* editor {};
    qv::TextView* view {};
    QXTextStyleToolbar toolbar;
};

TEST_F(TextStyleToolbarTest, TheTitleFollowsTheTypingAttributesAndMarksLocalChanges)
{
    view->setFocus();
    view->setSelectedRange({ 10, 0 });
    QApplication::processEvents();
    auto* body = view->typingAttributes().value(QVParagraphStyleAttributeName).object<QVStyle>();
    ASSERT_TRUE(body);
    EXPECT_EQ(toolbar.styleButton()->text(), body->displayName());
    EXPECT_EQ(toolbar.checkedTitle(), body->displayName());
    EXPECT_TRUE(toolbar.styleTitles().contains(body->displayName()));

    // A local change of size: the title says so and no style is checked.
    qv::ValueDictionary typing = view->typingAttributes();
    // Only the font entry changes, to a size 7 points larger. The paragraph style stays in the
    // dictionary, so the title can still name it and add the "*".
    auto* font = typing.value(qv::FontAttributeName).object<qv::Font>();
    typing.insert(qv::FontAttributeName, qv::Value(font->fontWithSize(font->pointSize() + 7)));
    view->setTypingAttributes(typing);
    QApplication::processEvents();
    EXPECT_EQ(toolbar.styleButton()->text(), body->displayName() + "*");
    EXPECT_TRUE(toolbar.checkedTitle().isEmpty());

    // With no paragraph style among the typing attributes there is no style to name, even though
    // the toolbar still has its editor.
    typing.remove(QVParagraphStyleAttributeName);
    view->setTypingAttributes(typing);
    QApplication::processEvents();
    EXPECT_EQ(toolbar.styleButton()->text(), QStringLiteral("No Selection"));
}

TEST_F(TextStyleToolbarTest, AChoiceAppliesTheStyleToTheSelectionAndUndoes)
{
    view->setFocus();
    view->setSelectedRange({ 10, 0 });
    QApplication::processEvents();
    const QString before = styleNameAt(10);
    QString heading;
    for (const QString& title : toolbar.styleTitles()) {
        if (title.startsWith(QStringLiteral("Heading 2")))
            heading = title;
    }
    ASSERT_FALSE(heading.isEmpty());
    // The list offers every style, checked where the text stands.
    toolbar.styleButton()->menu()->aboutToShow();
    // The signal is emitted by hand, so the menu gets its cue to prepare without popping up; the
    // actions are read only afterwards.
    const QList<QAction*> actions = toolbar.styleButton()->menu()->actions();
    ASSERT_EQ(actions.size(), toolbar.styleTitles().size());
    // The comparison works both ways: the entry in force must be checked and every other one
    // unchecked.
    for (QAction* action : actions)
        EXPECT_EQ(action->isChecked(), action->text() == toolbar.checkedTitle()) << action->text().toStdString();
    for (QAction* action : actions) {
        if (action->text() == heading)
            action->trigger();
    }
    QApplication::processEvents();
    EXPECT_NE(styleNameAt(10), before);
    EXPECT_EQ(toolbar.styleButton()->text(), heading);
    // The selection was a bare caret, yet the style at 10 changed; a single undo has to bring the
    // old one back.
    undo.undo();
    EXPECT_EQ(styleNameAt(10), before);

    // An unknown name must leave the text's style as it was.
    toolbar.chooseStyle(QStringLiteral("No such style"));
    QApplication::processEvents();
    EXPECT_EQ(styleNameAt(10), before);
}

} // namespace

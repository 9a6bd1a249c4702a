// Paragraph styles made and changed through the real project window, as a writer does: a paragraph typed,
// Format ▸ Style ▸ New Style from Selection… names a style in its sheet, Ctrl+Meta+digit (its key in the
// Paragraph Styles menu) applies it, Redefine Style from Selection takes a new font size into it, Delete
// Style asks for the replacement its paragraph gets, and Edit ▸ Undo takes every step back.

#include "TextEditorWindowSupport.h"

#include "QVAppKit/editor/styled/QVStyledPageController.h"
#include "QVAppKit/styles/dialogs/QVCreateStyleController.h"
#include "QVAppKit/styles/dialogs/QVDeleteStyleController.h"

#include "QVWP/stylesheets/QVStylesheet.h"
#include "QVWP/textobjects/QVOutline.h"

#include <QCheckBox>
#include <QListWidget>

namespace {

using StyleActionsWindow = windowtest::TextEditorWindowFixture;

TEST_F(StyleActionsWindow, StyleMadeFromSelectionAppliedByKeyRedefinedDeletedAndEachUndone)
{
    MainWindowController& window = newProject();
    qv::TextView* view = newText(window);
    ASSERT_TRUE(view);
    auto* editor = dynamic_cast<QVStyledPageController*>(window.currentEditor()->selectedViewController());
    ASSERT_TRUE(editor);
    const QString paragraph = "Gulls circled the old pier.";
    QTest::keyClicks(view, paragraph);
    QCoreApplication::processEvents();
    qv::TextStorage& text = *view->textStorage();
    QVStylesheet& sheet = *editor->stylesheet();
    QVStyle* typed = styleAt(text, 0);
    ASSERT_TRUE(typed);

    // Format ▸ Style ▸ New Style from Selection…: the sheet asks the name; it is not applied at once.
    view->setSelectedRange({ 0, 5 });
    newStyleFromSelection(window, "Aside");
    qv::RefPtr<QVStyle> aside = sheet.styleForDisplayName("Aside");
    ASSERT_TRUE(aside);
    EXPECT_EQ(aside->parentStyle().get(), typed);
    EXPECT_EQ(styleAt(text, 0), typed);

    // Its key in Format ▸ Style ▸ Paragraph Styles applies it.
    qv::MenuItem* apply = styleItem(window, "applyStyle", "Aside");
    ASSERT_TRUE(apply);
    ASSERT_FALSE(apply->shortcut().isEmpty()) << "among the first nine styles";
    const QKeyCombination key = apply->shortcut()[0];
    EXPECT_EQ(key.keyboardModifiers(), Qt::ControlModifier | Qt::MetaModifier);
    view->setFocus();
    view->setSelectedRange({ 3, 0 });
    QTest::keyClick(view, key.key(), key.keyboardModifiers());
    QCoreApplication::processEvents();
    EXPECT_EQ(styleAt(text, 10), aside.get());

    // A bigger font on the paragraph, then Redefine Style from Selection.
    const double size = pointSizeAt(text, 0) + 6;
    text.addAttribute(qv::FontAttributeName, qv::Value(qv::Font::userFontOfSize(size)), { 0, text.length() });
    view->setTypingAttributes(text.attributesAtIndex(0));
    view->setSelectedRange({ 3, 0 });
    chooseMenuItem(window, "redefineStyleFromSelection");
    qv::RefPtr<QVStyle> redefined = sheet.styleForDisplayName("Aside");
    ASSERT_TRUE(redefined);
    EXPECT_NE(redefined.get(), aside.get());
    EXPECT_EQ(redefined->fontSize(), size);
    EXPECT_EQ(styleAt(text, 10), redefined.get());
    chooseMenuItem(window, "undo");
    EXPECT_EQ(sheet.styleForDisplayName("Aside").get(), aside.get());
    EXPECT_EQ(styleAt(text, 10), aside.get());

    // Format ▸ Style ▸ Delete Style ▸ Aside: the paragraph uses it, so the sheet asks for its replacement.
    qv::MenuItem* remove = styleItem(window, "deleteStyle", "Aside");
    ASSERT_TRUE(remove);
    ASSERT_TRUE(remove->isEnabled());
    remove->trigger();
    QCoreApplication::processEvents();
    auto* replace = dynamic_cast<QVDeleteStyleController*>(waitForSheet(window.window()));
    ASSERT_TRUE(replace);
    EXPECT_EQ(replace->replacementStyle(), typed) << "the parent is proposed";
    QTest::mouseClick(replace->okButton(), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_FALSE(sheet.styleForDisplayName("Aside"));
    EXPECT_EQ(styleAt(text, 10), typed);

    // Edit ▸ Undo: the deletion, the key's style change, then the new style itself.
    chooseMenuItem(window, "undo");
    EXPECT_EQ(sheet.styleForDisplayName("Aside").get(), aside.get());
    EXPECT_EQ(styleAt(text, 10), aside.get());
    chooseMenuItem(window, "undo");
    EXPECT_EQ(styleAt(text, 10), typed);
    chooseMenuItem(window, "undo");
    EXPECT_FALSE(sheet.styleForDisplayName("Aside"));
    EXPECT_EQ(text.string(), paragraph);
}

// The body sections of the shown text, in text order.
QList<qv::Ref<QVOutline>> bodySections(QVStyledPageController& editor)
{
    QList<qv::Ref<QVOutline>> sections;
    for (const qv::Ref<QVOutline>& entry : editor.outlineItems()) {
        if (entry->level() == 0)
            sections.append(entry);
    }
    return sections;
}

TEST_F(StyleActionsWindow, SplitSectionKeepsTheNewSectionThroughTypingAndSaving)
{
    MainWindowController& window = newProject();
    qv::TextView* view = newText(window);
    ASSERT_TRUE(view);
    auto* editor = dynamic_cast<QVStyledPageController*>(window.currentEditor()->selectedViewController());
    ASSERT_TRUE(editor);
    const QString first = "The tide went out.";
    QTest::keyClicks(view, first);
    QTest::keyClick(view, Qt::Key_Return);
    QTest::keyClicks(view, "Boats lay on the mud.");
    QCoreApplication::processEvents();
    ASSERT_EQ(bodySections(*editor).size(), 1);

    // Format ▸ Style ▸ Split Section with the caret at the start of the second paragraph.
    const qint64 second = first.size() + 1;
    view->setSelectedRange({ second, 0 });
    chooseMenuItem(window, "splitSection");
    QList<qv::Ref<QVOutline>> sections = bodySections(*editor);
    ASSERT_EQ(sections.size(), 2);
    EXPECT_EQ(sections[1]->range().location, second);

    // Typing in either section keeps them apart.
    view->setSelectedRange({ view->textStorage()->length(), 0 });
    QTest::keyClicks(view, " Gulls.");
    view->setSelectedRange({ 3, 0 });
    QTest::keyClicks(view, "x");
    QCoreApplication::processEvents();
    sections = bodySections(*editor);
    ASSERT_EQ(sections.size(), 2);
    EXPECT_EQ(sections[1]->range().location, second + 1);

    MainWindowController* reopened = saveCloseAndReopen(window, "Tides");
    ASSERT_TRUE(reopened);
    QXTextController* shown = editorOf(*reopened);
    ASSERT_TRUE(shown);
    sections = bodySections(*shown);
    ASSERT_EQ(sections.size(), 2) << "the split is saved";
    EXPECT_EQ(sections[1]->range().location, second + 1);
}

} // namespace

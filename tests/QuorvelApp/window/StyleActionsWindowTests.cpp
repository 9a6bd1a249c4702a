// Paragraph styles made and changed through the real project window, as a writer does: a paragraph typed,
// Format ▸ Style ▸ New Style from Selection… names a style in its sheet, Ctrl+Meta+digit (its key in the
// Paragraph Styles menu) applies it, Redefine Style from Selection takes a new font size into it, Delete
// Style asks for the replacement its paragraph gets, and Edit ▸ Undo takes every step back; Import Styles…
// replacing a style undoes in the sheet and the text at once.

#include "TextEditorWindowSupport.h"

#include "QVAppKit/editors/editor/styled/QVStyledPageController.h"
#include "QVAppKit/editors/styles/dialogs/QVCreateStyleController.h"
#include "QVAppKit/editors/styles/dialogs/QVDeleteStyleController.h"
#include "QVAppKit/model/styles/import/QVImportStylesController.h"

#include "QVWP/stylesheets/QVStylesheet.h"
#include "QVWP/textobjects/QVOutline.h"
#include "platform/ui/itemviews/ArrayController.h"

#include "platform/ui/itemviews/ArrayController.h"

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

// The styles the editor's style list (the Styles pane's rows) offers under that display name.
QList<QVStyle*> listedStyles(QVStyledPageController& editor, const QString& displayName)
{
    QList<QVStyle*> found;
    for (qv::Object* object : editor.styleController().arrangedObjects()) {
        if (auto* style = dynamic_cast<QVStyle*>(object); style && style->displayName() == displayName)
            found.append(style);
    }
    return found;
}

TEST_F(StyleActionsWindow, ImportStylesReplacingBodyTextUndoesTheSheetAndTheParagraphsInOneStep)
{
    MainWindowController& window = newProject();
    qv::TextView* view = newText(window);
    ASSERT_TRUE(view);
    auto* editor = dynamic_cast<QVStyledPageController*>(window.currentEditor()->selectedViewController());
    ASSERT_TRUE(editor);
    QTest::keyClicks(view, "Gulls circled the old pier.");
    QCoreApplication::processEvents();
    qv::TextStorage& text = *view->textStorage();
    QVStylesheet& sheet = *editor->stylesheet();
    qv::RefPtr<QVStyle> body(styleAt(text, 0));
    ASSERT_TRUE(body);
    ASSERT_EQ(body->displayName(), "Body Text");
    const double bodySize = body->fontSize();

    // An RTF file whose "Body Text" is 30 points.
    const QString rtf = scratch.filePath("Harbour.rtf");
    {
        QFile file(rtf);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // (\s0 is the file's default style, which comes in as an "Imported Default Style".)
        file.write("{\\rtf1\\ansi{\\fonttbl\\f0\\froman Times;}{\\stylesheet{\\s0\\f0\\fs24 Normal;}{\\s1\\f0\\fs60 Body Text;}}"
                   "\\pard\\s1 Gulls.\\par}");
    }
    // Format ▸ Style ▸ Import Styles…: the file in the open panel, then the sheet with Replace on.
    ASSERT_NO_FATAL_FAILURE(importStyles(window, rtf, true));

    qv::RefPtr<QVStyle> imported = sheet.styleForDisplayName("Body Text");
    ASSERT_TRUE(imported);
    ASSERT_NE(imported.get(), body.get()) << "replaced";
    EXPECT_EQ(imported->fontSize(), 30);
    EXPECT_EQ(styleAt(text, 0), imported.get());
    EXPECT_EQ(listedStyles(*editor, "Body Text"), QList<QVStyle*> { imported.get() });

    // One Edit ▸ Undo: the sheet and the paragraphs as they were.
    chooseMenuItem(window, "undo");
    EXPECT_EQ(styleAt(text, 0), body.get());
    EXPECT_EQ(sheet.styleForDisplayName("Body Text").get(), body.get()) << "the sheet holds the old Body Text again";
    EXPECT_EQ(listedStyles(*editor, "Body Text"), QList<QVStyle*> { body.get() }) << "and the Styles pane lists it";
    EXPECT_EQ(body->fontSize(), bodySize);
    EXPECT_FALSE(sheet.styles().contains(qv::Ref<QVStyle>(*imported)));
    // Edit ▸ Redo: the imported definition in both.
    chooseMenuItem(window, "redo");
    EXPECT_EQ(styleAt(text, 0), imported.get());
    EXPECT_EQ(sheet.styleForDisplayName("Body Text").get(), imported.get());
}

} // namespace

// A character kept as a text file, as projects of version 2 kept characters, in the real project window:
// the project is saved and opened again, a click on the character's row shows its text in the text
// editor written from the character's values, a value typed into its line reaches the character (and the
// field list shows it at once), and when the project opens again the text is written anew: the value is
// back, text typed outside the values is not. Showing the sheet leaves nothing to undo.

#include "StorySheetWindowSupport.h"

#include "QuorvelApp/model/items/TextFileSheets.h"
#include "QuorvelApp/editors/texteditor/QXTextController.h"
#include "plugins/CharacterController.h"

#include "QVRDF/RDFConstants.h"
#include "platform/text/TextStorage.h"
#include "platform/ui/menu/MenuItem.h"

namespace {

using windowtest::StorySheetWindowFixture;

class TextFileSheetWindowTest : public StorySheetWindowFixture {
protected:
    // The text the pane's text editor shows, once it shows one.
    static QString shownText(MainWindowController& window)
    {
        qv::TextView* view = nullptr;
        EXPECT_TRUE(QTest::qWaitFor([&] { return sheetOf<QXTextController>(window) && (view = textViewOfPane(window.currentEditor())); }, 3000));
        return view && view->textStorage() ? view->textStorage()->string() : QString();
    }
    static bool canUndo(MainWindowController& window)
    {
        qv::MenuItem* undo = menuItemOf(window, "undo");
        if (!undo)
            return false;
        undo->parentMenu()->update();
        return undo->isEnabled();
    }
};

TEST_F(TextFileSheetWindowTest, ACharacterKeptAsATextFileShowsItsValuesAndTakesWhatIsTypedIntoThem)
{
    MainWindowController& window = newProject();
    window.window()->activateWindow();
    QString madeTitle;
    CharacterController* sheet = newStorySheet<CharacterController>(window, "Character", madeTitle);
    ASSERT_TRUE(sheet && sheet->item());
    sheet->item()->setValueForKey(QStringLiteral("41"), QStringLiteral("age"));
    // As a project of version 2 kept it.
    ASSERT_TRUE(TextFileSheets::of(projectOf(window)).updateResource(*sheet->item()));

    MainWindowController* reopened = saveCloseAndReopen(window, "Cast.quorv");
    ASSERT_TRUE(reopened);
    QTreeView& sidebar = outlineViewOf(*reopened);
    ASSERT_TRUE(QTest::qWaitFor([&] { return indexOfTitle(sidebar, madeTitle).isValid(); }, 3000));
    clickRow(sidebar, indexOfTitle(sidebar, madeTitle));
    const QString shown = shownText(*reopened);
    for (const QString& part : { madeTitle + "\nSummary\n", QStringLiteral("\tAge:\t41\n\tGender:\t\n"), QStringLiteral("Character Development Points\nNotes\n\n"), QStringLiteral("\n41\n \n") })
        EXPECT_TRUE(shown.contains(part)) << part.toStdString() << " in " << shown.toStdString();
    EXPECT_FALSE(canUndo(*reopened)) << "showing the sheet is no edit";

    // The blank line under the age is the gender: the writer types after its blank and takes the blank
    // away; the character has the gender, and the field list shows it.
    qv::TextView* view = textViewOfPane(reopened->currentEditor());
    ASSERT_TRUE(view);
    const qsizetype blank = shown.lastIndexOf(QStringLiteral("\n \n")) + 1;
    view->setSelectedRange({ blank + 1, 0 });
    QTest::keyClicks(view, "woman");
    QTest::keyClick(view, Qt::Key_Home);
    QTest::keyClick(view, Qt::Key_Delete);
    QCoreApplication::processEvents();
    const RDFResourceList found = projectOf(*reopened).model()->resourcesOfType(QVCharacterClass, madeTitle);
    ASSERT_EQ(found.size(), 1) << "the character of the project opened again, at its text in the new working copy";
    EXPECT_TRUE(TextFileSheets::isTextFileSheet(found.first()));
    EXPECT_EQ(found.first()->valueForKey("gender").toString(), "woman");
    EXPECT_TRUE(QTest::qWaitFor([&] { return view->textStorage()->string().contains("\tGender:\twoman\n"); }, 3000)) << view->textStorage()->string().toStdString();
    // Notes typed under the heading are the text's own.
    view->setSelectedRange({ view->textStorage()->string().indexOf("Notes\n") + 6, 0 });
    QTest::keyClicks(view, "scribbled");
    QCoreApplication::processEvents();
    EXPECT_TRUE(view->textStorage()->string().contains("Notes\nscribbled\n"));

    // Saved in place and opened once more, its text is written anew from the character.
    EXPECT_TRUE(reopened->tryToPerform("saveDocument", nullptr));
    waitForSave(*reopened->document());
    ASSERT_FALSE(reopened->document()->isDocumentEdited()) << "else closing would ask, and the window stay";
    reopened->window()->close();
    QCoreApplication::processEvents();
    commands->openURL(QUrl::fromLocalFile(scratch.filePath("Cast.quorv")));
    ASSERT_EQ(ProjectWindows::windows().size(), 1) << errors.join("\n").toStdString();
    MainWindowController* again = ProjectWindows::windows().first();
    QTreeView& againSidebar = outlineViewOf(*again);
    ASSERT_TRUE(QTest::qWaitFor([&] { return indexOfTitle(againSidebar, madeTitle).isValid(); }, 3000));
    clickRow(againSidebar, indexOfTitle(againSidebar, madeTitle));
    const QString rewritten = shownText(*again);
    EXPECT_TRUE(rewritten.contains("\tGender:\twoman\n") && rewritten.contains("\n41\nwoman\n")) << rewritten.toStdString();
    EXPECT_FALSE(rewritten.contains("scribbled")) << rewritten.toStdString();
    saveShot(*again, "text-file-character-sheet");
}

} // namespace

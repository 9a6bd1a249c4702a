// The project item chooser over a small project: which items its tree holds, that folders cannot be
// chosen, choosing by typing, several items in row order, and Cancel.

#include "../document/ProjectTestSupport.h"

#include "QuorvelApp/editors/itemchooser/QXProjectItemChooser.h"

#include "QVRDF/RDFConstants.h"
#include "QVRDF/RDFModel.h"

#include "platform/ui/panels/Sheet.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <gtest/gtest.h>

namespace {

// Builds a small project of folders, notes and one character sheet, and puts a chooser that allows
// only notes over it. Tests that need real clicks and keys first show the chooser as a sheet
// through begin(), then look rows up by title and drive the tree, the filter field and the
// buttons. The outcome is read in two places: the code handed to the sheet's callback and the
// resources the chooser reports as selected.
class ProjectItemChooserTest : public ::testing::Test {
protected:
    ProjectItemChooserTest()
    {
        // Root: "Chapter One" (folder: "Harbour", "Storm", a character sheet), "Empty Folder", "Notes".
        RDFModel& model = *project->model();
        root = model.createResource(QStringLiteral("urn:quorvel:projectItems"), RDFSeqClass);
        chapter = add(*root, "urn:test:chapter", RDFSeqClass, "Chapter One");
        harbour = add(*chapter, "urn:test:harbour", QVNoteClass, "Harbour");
        storm = add(*chapter, "urn:test:storm", QVNoteClass, "Storm");
        add(*chapter, "urn:test:cast", QVCharacterClass, "Captain Ahab");
        add(*root, "urn:test:empty", RDFSeqClass, "Empty Folder");
        notes = add(*root, "urn:test:notes", QVNoteClass, "Notes");
        chooser.setDocument(project.ptr());
        // Built once all the items are in place. Notes are the only class allowed, so "Captain
        // Ahab" gets no row.
        chooser.buildTreeWithRootResource(*root, { QVNoteClass });
    }
    // Each item goes to the end of its parent, so the order of the calls in the constructor is the
    // row order the tests expect.
    qv::Ref<RDFResource> add(RDFResource& parent, const char* uri, const QString& type, const char* title)
    {
        qv::Ref<RDFResource> item = project->model()->createResource(QString::fromLatin1(uri), type);
        item->setTitle(QString::fromUtf8(title));
        parent.addItem(*item);
        return item;
    }
    // Searches hidden rows too and returns the first match in tree order, or null without one;
    // titles in the fixture therefore have to stay unique.
    QTreeWidgetItem* row(const QString& title) const
    {
        for (QTreeWidgetItemIterator it(chooser.outlineView()); *it; ++it) {
            if ((*it)->text(0) == title)
                return *it;
        }
        return nullptr;
    }
    // isHidden() speaks of the row itself, not of its ancestors: rows inside a closed folder are
    // listed too, and an empty result means that each row was hidden on its own.
    QStringList visibleTitles() const
    {
        QStringList titles;
        for (QTreeWidgetItemIterator it(chooser.outlineView()); *it; ++it) {
            if (!(*it)->isHidden())
                titles << (*it)->text(0);
        }
        return titles;
    }
    // Shows the chooser as a sheet on a window; the code it ends with lands in `returnCode`.
    void begin()
    {
        host.show();
        chooser.beginSheetForWindow(&host, [this](int code) { returnCode = code; });
        // A failed ASSERT here leaves only begin(); the calling test runs on.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&chooser));
    }

    // Members are built in this order and destroyed in reverse: the data home is there before the
    // project is made, and the chooser goes before its host window and the project.
    projecttest::DataHome home;
    qv::Ref<projecttest::RecordingDocument> project = projecttest::makeEmptyProject();
    qv::RefPtr<RDFResource> root;
    qv::RefPtr<RDFResource> chapter;
    qv::RefPtr<RDFResource> harbour;
    qv::RefPtr<RDFResource> storm;
    qv::RefPtr<RDFResource> notes;
    QWidget host;
    QXProjectItemChooser chooser;
    // -1 means that the sheet has not ended; the tests expect 1 after OK and 0 after Cancel.
    int returnCode { -1 };
};

TEST_F(ProjectItemChooserTest, TheTreeKeepsFoldersAndTheAllowedItemsOnly)
{
    EXPECT_EQ(QXProjectItemChooser::defaultMessage(), "Choose the text file that contains the stylesheet you want to use:");
    EXPECT_EQ(chooser.messageLabel()->text(), QXProjectItemChooser::defaultMessage());
    EXPECT_EQ(visibleTitles(), QStringList({ "Chapter One", "Harbour", "Storm", "Empty Folder", "Notes" })) << "the sheet of another kind is left out";
    QTreeWidgetItem* empty = row("Empty Folder");
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->childCount(), 0);
    EXPECT_EQ(empty->childIndicatorPolicy(), QTreeWidgetItem::ShowIndicator) << "an empty folder still opens";
    ASSERT_TRUE(chooser.rootItem());
    // Only the top level counts: two folders and "Notes".
    EXPECT_EQ(chooser.rootItem()->children().size(), 3);
}

TEST_F(ProjectItemChooserTest, FoldersCannotBeChosenAndOKWaitsForALeaf)
{
    begin();
    QTreeWidget* outline = chooser.outlineView();
    QTest::mouseClick(outline->viewport(), Qt::LeftButton, Qt::NoModifier, outline->visualItemRect(row("Chapter One")).center());
    EXPECT_TRUE(outline->selectedItems().isEmpty());
    EXPECT_FALSE(chooser.hasSelectedResources());
    EXPECT_FALSE(chooser.okButton()->isEnabled());
    // "Storm" has a rectangle to click only while "Chapter One" is open, and nothing here expands
    // it: the test relies on the folder being open already.
    QTest::mouseClick(outline->viewport(), Qt::LeftButton, Qt::NoModifier, outline->visualItemRect(row("Storm")).center());
    EXPECT_TRUE(chooser.hasSelectedResources());
    EXPECT_TRUE(chooser.okButton()->isEnabled());
    // A disabled button ignores clicks, so the code of 1 also confirms that choosing the leaf
    // enabled OK.
    QTest::mouseClick(chooser.okButton(), Qt::LeftButton);
    EXPECT_EQ(returnCode, 1);
    ASSERT_EQ(chooser.selectedResources().size(), 1);
    EXPECT_EQ(chooser.selectedResource(), storm.get());
}

TEST_F(ProjectItemChooserTest, TypingNarrowsTheTreeChoosesTheFirstMatchAndReturnConfirms)
{
    begin();
    QLineEdit* filter = chooser.filterField();
    ASSERT_TRUE(filter->hasFocus());
    // Of the rows only "Harbour" contains "ar"; "Chapter One" does not and remains merely as its
    // folder.
    QTest::keyClicks(filter, "ar");
    EXPECT_EQ(visibleTitles(), QStringList({ "Chapter One", "Harbour" })) << "the folder above a match stays";
    EXPECT_TRUE(chooser.hasSelectedResources());
    QTest::keyClicks(filter, "x");
    EXPECT_EQ(visibleTitles(), QStringList());
    EXPECT_FALSE(chooser.okButton()->isEnabled()) << "nothing matches: nothing chosen";
    QTest::keyClick(filter, Qt::Key_Return);
    EXPECT_EQ(returnCode, -1) << "Return without a choice does nothing";
    // Three key presses take away "arx", one letter each.
    QTest::keyClick(filter, Qt::Key_Backspace);
    QTest::keyClick(filter, Qt::Key_Backspace);
    QTest::keyClick(filter, Qt::Key_Backspace);
    EXPECT_EQ(visibleTitles().size(), 5) << "an empty filter shows everything";
    QTest::keyClicks(filter, "NOT");
    EXPECT_EQ(visibleTitles(), QStringList({ "Notes" })) << "letters match whatever their case";
    QTest::keyClick(filter, Qt::Key_Return);
    EXPECT_EQ(returnCode, 1);
    EXPECT_EQ(chooser.selectedResource(), notes.get());
}

TEST_F(ProjectItemChooserTest, SeveralItemsComeInRowOrderAndCancelChoosesNothing)
{
    // Set before the sheet is shown, so that the Ctrl-click below can add a row instead of
    // replacing the first.
    chooser.setAllowsMultipleSelection(true);
    begin();
    QTreeWidget* outline = chooser.outlineView();
    // The lower row is clicked first on purpose: "Notes" and then "Harbour" must come back as
    // "Harbour", "Notes".
    QTest::mouseClick(outline->viewport(), Qt::LeftButton, Qt::NoModifier, outline->visualItemRect(row("Notes")).center());
    QTest::mouseClick(outline->viewport(), Qt::LeftButton, Qt::ControlModifier, outline->visualItemRect(row("Harbour")).center());
    ASSERT_EQ(outline->selectedItems().size(), 2);
    chooser.OKButtonAction();
    EXPECT_EQ(returnCode, 1);
    ASSERT_EQ(chooser.selectedResources().size(), 2);
    EXPECT_EQ(chooser.selectedResources().at(0).ptr(), harbour.get()) << "row order, not the order of the clicks";
    EXPECT_EQ(chooser.selectedResource(), notes.get()) << "the bottom-most";

    // Reset because the 1 of the first run would otherwise still stand; the same chooser is then
    // shown again.
    returnCode = -1;
    begin();
    EXPECT_EQ(outline->selectedItems().size(), 2) << "the rows are still chosen";
    QTest::keyClick(&chooser, Qt::Key_Escape);
    EXPECT_EQ(returnCode, 0);
    // Two rows were selected a moment ago, so the empty list comes from cancelling and not from a
    // lack of selection.
    EXPECT_TRUE(chooser.selectedResources().isEmpty());
    EXPECT_EQ(chooser.selectedResource(), nullptr);
}

} // namespace

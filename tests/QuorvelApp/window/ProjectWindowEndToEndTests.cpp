// A writer's first session, driven through the real project window as a user drives it: File > New
// Project, a text file and a folder from the Project menu, the text renamed in the sidebar, a paragraph
// typed into it, the text dragged into the folder, File > Save, the window closed, the project opened
// again from Open Recent: the tree, the text and the window's layout are back.

#include "WindowTestSupport.h"

#include "QuorvelApp/editors/outline/QXProjectOutlineController.h"
#include "QuorvelApp/model/textfile/QXStyledTextObject.h"
#include "QuorvelApp/window/main/ProjectSidebarController.h"

#include "QVAppKit/editors/pages/textpages/QVPageController.h"
#include "QVAppKit/views/workspace/QXHistoryViewController.h"
#include "QVRDF/RDFModel.h"
#include "QVWP/storage/QVStyledTextStorage.h"

#include "platform/ui/itemviews/OutlineView.h"
#include "platform/ui/menu/Menu.h"
#include "platform/ui/menu/MenuItem.h"
#include "platform/ui/responder/Application.h"
#include "platform/ui/textview/TextView.h"

#include <QDragEnterEvent>
#include <QLineEdit>
#include <QMenuBar>
#include <QMimeData>
#include <QTreeView>

namespace {

using windowtest::titlesOf;
using windowtest::WindowFixture;

class ProjectWindowEndToEnd : public WindowFixture {
protected:
    // Drags the selected rows to just above the row, through the view's own drag events.
    static bool dragSelectionAbove(QTreeView& view, const QModelIndex& target)
    {
        std::unique_ptr<QMimeData> data(view.model()->mimeData(view.selectionModel()->selectedIndexes()));
        if (!data)
            return false;
        const QPoint at = view.visualRect(target).topLeft() + QPoint(40, 1);
        const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;
        QDragEnterEvent enter(at, actions, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view.viewport(), &enter);
        QDragMoveEvent move(at, actions, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view.viewport(), &move);
        if (!move.isAccepted())
            return false;
        QDropEvent dropped(at, actions, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view.viewport(), &dropped);
        QCoreApplication::processEvents();
        return dropped.isAccepted();
    }
    static qv::TextView* textViewOf(MainWindowController& window) { return textViewOfPane(window.currentEditor()); }
};

TEST_F(ProjectWindowEndToEnd, NewProjectTextAndFolderRenamedTypedMovedSavedClosedAndOpenedAgain)
{
    MainWindowController& window = newProject();
    window.window()->activateWindow();
    QTreeView& outline = outlineViewOf(window);

    // A text file from the menu: it arrives with its title open for editing; the writer keeps it.
    chooseMenuItem(window, "addTextFile");
    QLineEdit* editor = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (editor = outline.findChild<QLineEdit*>()) && editor->isVisible(); }, 2000));
    QTest::keyClick(editor, Qt::Key_Escape);
    ASSERT_EQ(projectRoot(window)->items().size(), 1);
    qv::Ref<RDFResource> text = *projectRoot(window)->items().first();
    EXPECT_TRUE(text->hasResourceType(QVNoteClass));

    // A folder from the menu, named as it arrives.
    chooseMenuItem(window, "addFolder");
    typeTitle(outline, "Part One");
    qv::RefPtr<RDFResource> folder;
    for (const auto& item : projectRoot(window)->items()) {
        if (item->title() == "Part One")
            folder = qv::RefPtr<RDFResource>(item.ptr());
    }
    ASSERT_TRUE(folder) << "the folder is in the project";

    // A second text made inside the folder (the folder selected), named as it arrives.
    clickRow(outline, indexOfTitle(outline, "Part One"));
    chooseMenuItem(window, "addTextFile");
    typeTitle(outline, "Notes");
    ASSERT_EQ(titlesOf(folder->items()), QStringList { "Notes" });

    // The text renamed in the sidebar: select its row, Return, a new title.
    clickRow(outline, indexOfTitle(outline, text->title()));
    QTest::keyClick(outline.viewport(), Qt::Key_Return);
    typeTitle(outline, "Opening");
    EXPECT_EQ(text->title(), "Opening");

    // Selecting it shows it in the pane; a paragraph typed into it.
    clickRow(outline, indexOfTitle(outline, "Opening"));
    qv::TextView* textView = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (textView = textViewOf(window)) != nullptr; }, 3000)) << "the text is shown in the pane";
    QTest::mouseClick(textView, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    const QString paragraph = "The lights came on one by one.";
    QTest::keyClicks(textView, paragraph);
    QCoreApplication::processEvents();
    qv::RefPtr<QXStyledTextObject> textObject = window.quorvelDocument()->textObjects().styledTextObjectForURL(text->URL());
    ASSERT_TRUE(textObject);
    EXPECT_TRUE(textObject->textStorage()->string().contains(paragraph));
    QTest::keyClick(textView, Qt::Key_Left, Qt::ShiftModifier); // the last word's "." selected
    const qv::Range selection = textView->selectedRange();
    ASSERT_EQ(selection.length, 1);

    // Dragged into the folder, above the other text.
    clickRow(outline, indexOfTitle(outline, "Opening"));
    ASSERT_TRUE(dragSelectionAbove(outline, indexOfTitle(outline, "Notes")));
    EXPECT_EQ(titlesOf(folder->items()), (QStringList { "Opening", "Notes" }));
    EXPECT_FALSE(projectRoot(window)->containsItem(*text));

    // A layout of the writer's own, then File > Save into a new file.
    window.mainSplitView()->setSizes({ 280, 720, 0 });
    QCoreApplication::processEvents();
    const QString layout = window.mainSplitView()->stringWithSavedState();
    const QString path = scratch.filePath("First Novel.quorv");
    qv::Ref<QuorvelDocument> project(*window.quorvelDocument());
    chooseMenuItem(window, "saveDocument");
    answerSavePanel(window.window(), path);
    waitForSave(*project);
    QTest::qWait(100);
    if (auto* box = qobject_cast<QMessageBox*>(qv::attachedSheet(window.window())))
        ADD_FAILURE() << "save failed: " << box->text().toStdString() << " / " << box->informativeText().toStdString();
    ASSERT_TRUE(QFileInfo::exists(path)) << QDir(scratch.path()).entryList().join(",").toStdString();
    EXPECT_FALSE(project->isDocumentEdited());

    // Closed, then opened from Open Recent.
    window.window()->performClose();
    QCoreApplication::processEvents();
    ASSERT_TRUE(ProjectWindows::windows().isEmpty()) << "saved: closing asks nothing";
    qv::MenuItem recent("First Novel", "openRecentDocument");
    recent.setRepresentedObject(path);
    ASSERT_TRUE(commands->tryToPerform("openRecentDocument", &recent));
    ASSERT_EQ(ProjectWindows::windows().size(), 1) << errors.join("\n").toStdString();
    MainWindowController& reopened = *ProjectWindows::windows().first();
    QCoreApplication::processEvents();

    // The tree.
    ASSERT_EQ(projectRoot(reopened)->items().size(), 1);
    qv::Ref<RDFResource> reopenedFolder = *projectRoot(reopened)->items().first();
    EXPECT_EQ(reopenedFolder->title(), "Part One");
    ASSERT_EQ(titlesOf(reopenedFolder->items()), (QStringList { "Opening", "Notes" }));
    qv::Ref<RDFResource> reopenedText = *reopenedFolder->items().first();
    EXPECT_EQ(reopenedText->title(), "Opening");
    EXPECT_TRUE(indexOfTitle(outlineViewOf(reopened), "Opening").isValid()) << "the sidebar shows it inside its folder";
    // The text.
    qv::RefPtr<QXStyledTextObject> reopenedObject = reopened.quorvelDocument()->textObjects().styledTextObjectForURL(reopenedText->URL());
    ASSERT_TRUE(reopenedObject);
    EXPECT_TRUE(reopenedObject->textStorage()->string().contains(paragraph));
    // The window's layout, with the text in its pane.
    EXPECT_EQ(reopened.mainSplitView()->stringWithSavedState(), layout);
    ASSERT_TRUE(reopened.currentEditor());
    EXPECT_EQ(QXHistoryViewController::baseURLForURL(reopened.currentEditor()->currentURL()), QXHistoryViewController::baseURLForURL(reopenedText->URL()));
    qv::TextView* shown = textViewOf(reopened);
    ASSERT_TRUE(shown) << "the pane shows the text again";
    EXPECT_TRUE(shown->string().contains(paragraph));
    EXPECT_EQ(shown->selectedRange(), selection) << "with its selection";
}

} // namespace

// A pane that comes to show nothing, in the real project window: when the shown text moves to the trash,
// or Window ▸ Workspaces ▸ Default Workspace rebuilds the panes empty, the inspector column, the status
// bar's placards and the style picker let go of the text (nothing there edits it any more) and take up
// the next text the writer shows; another project window keeps its own.

#include "TextEditorWindowSupport.h"

#include "QuorvelApp/window/inspectors/QXTextStyleToolbar.h"

#include "QVAppKit/window/inspectors/QXInspectorController.h"
#include "QVAppKit/window/inspectors/QXTextFormatInspector.h"
#include "QVAppKit/views/statusbar/QXToolbarStatusView.h"

namespace {

class EmptiedPaneWindow : public windowtest::TextEditorWindowFixture {
protected:
    static QXInspectorController& panelOf(MainWindowController& window) { return *dynamic_cast<QXInspectorController*>(window.partController(MainWindowInspectorPart)); }
    static QXToolbarStatusView& barOf(MainWindowController& window) { return *window.window()->findChild<QXToolbarStatusView*>(QStringLiteral("editorStatusView")); }
    static QXTextStyleToolbar& stylesOf(MainWindowController& window) { return *window.window()->findChild<QXTextStyleToolbar*>(QStringLiteral("textStyleToolbar")); }
    static QStringList visibleTypeButtons(QXInspectorController& panel)
    {
        QStringList shown;
        for (quint64 type : { QXFileInspectorType, QXFormatInspectorType, QXCommentInspectorType }) {
            if (QToolButton* button = panel.buttonForType(type); button && button->isVisible())
                shown << button->objectName();
        }
        return shown;
    }

    // A new project with a text typed into and shown, the inspector column open on its format inspector.
    MainWindowController& projectWithText(const QString& words)
    {
        MainWindowController& window = newProject();
        qv::TextView* view = newText(window);
        EXPECT_TRUE(view);
        if (view)
            QTest::keyClicks(view, words);
        chooseMenuItem(window, "toggleInspectors");
        EXPECT_TRUE(window.inspectorVisible());
        QCoreApplication::processEvents();
        return window;
    }

    // Every part of the window follows the text shown in its current pane.
    static void expectFollowsShownText(MainWindowController& window, const char* when)
    {
        QXTextController* text = editorOf(window);
        ASSERT_TRUE(text) << when;
        QXInspectorController& panel = panelOf(window);
        EXPECT_EQ(dynamic_cast<QXTextController*>(panel.currentInspectorProvider()), text) << when;
        EXPECT_EQ(panel.currentInspector(), &panel.textFormatInspector()) << when;
        EXPECT_EQ(panel.textFormatInspector().textView(), text->firstTextView()) << when;
        EXPECT_FALSE(barOf(window).placards().isEmpty()) << when;
        EXPECT_EQ(stylesOf(window).textController(), text) << when;
        EXPECT_TRUE(stylesOf(window).isVisible()) << when;
    }
    // Nothing of the window holds on to a text: "No selection" in the inspector column, its buttons those
    // of no provider, no placards, no style picker.
    static void expectLetGo(MainWindowController& window, const char* when)
    {
        QXInspectorController& panel = panelOf(window);
        EXPECT_EQ(panel.currentInspectorProvider(), nullptr) << when;
        EXPECT_EQ(panel.currentInspector(), nullptr) << when;
        EXPECT_TRUE(panel.container()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).isEmpty()) << when << ": the format inspector is still shown";
        EXPECT_EQ(panel.container()->emptyViewText(), "No selection") << when;
        EXPECT_EQ(visibleTypeButtons(panel), (QStringList { "fileButton", "formatButton" })) << when;
        EXPECT_EQ(panel.textFormatInspector().textView(), nullptr) << when << ": the format inspector still edits the old text";
        EXPECT_TRUE(barOf(window).placards().isEmpty()) << when;
        EXPECT_EQ(barOf(window).currentStatusProvider(), nullptr) << when;
        EXPECT_EQ(stylesOf(window).textController(), nullptr) << when;
        EXPECT_FALSE(stylesOf(window).isVisible()) << when << ": the style picker still offers the old text's styles";
    }
};

TEST_F(EmptiedPaneWindow, TheShownTextMovedToTheTrashLeavesNoPartOnItAndTheNextTextIsTakenUp)
{
    // Another project window, whose parts follow its own text throughout.
    MainWindowController& other = projectWithText("Elsewhere the tide came in.");
    QXTextController* otherText = editorOf(other);
    ASSERT_TRUE(otherText);

    MainWindowController& window = projectWithText("Maren walks home through the rain.");
    expectFollowsShownText(window, "shown");
    ASSERT_EQ(window.currentEditor()->arrangedObjects().size(), 1) << "the pane has shown this text only";
    const QString trashed = window.currentEditor()->arrangedObjects().first()->title();

    // Project ▸ Move to Trash.
    clickRow(outlineViewOf(window), indexOfTitle(outlineViewOf(window), trashed));
    chooseMenuItem(window, "deleteOutlineItem");
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.currentEditor()->currentURL().isEmpty(); }, 2000)) << "the pane is emptied";
    expectLetGo(window, "after Move to Trash");
    // The other window was not touched.
    EXPECT_EQ(dynamic_cast<QXTextController*>(panelOf(other).currentInspectorProvider()), otherText);
    EXPECT_EQ(panelOf(other).textFormatInspector().textView(), otherText->firstTextView());
    EXPECT_EQ(stylesOf(other).textController(), otherText);
    EXPECT_FALSE(barOf(other).placards().isEmpty());

    // The next text shown is taken up.
    ASSERT_TRUE(newText(window));
    expectFollowsShownText(window, "a new text");
}

TEST_F(EmptiedPaneWindow, TheDefaultWorkspaceLeavesNoPartOnTheTextItNoLongerShows)
{
    MainWindowController& window = projectWithText("Maren walks home through the rain.");
    expectFollowsShownText(window, "shown");

    // Window ▸ Workspaces ▸ Default Workspace: the panes come back empty.
    chooseMenuItem(window, "revertToDefaultWorkspace");
    QCoreApplication::processEvents();
    ASSERT_TRUE(window.currentEditor());
    ASSERT_TRUE(window.currentEditor()->currentURL().isEmpty()) << "the default workspace shows no item";
    expectLetGo(window, "after Default Workspace");

    // The next text shown is taken up.
    ASSERT_TRUE(newText(window));
    expectFollowsShownText(window, "a new text");
}

} // namespace

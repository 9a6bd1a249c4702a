// The editor pane's own dictionary in a window's workspace: what it writes, and a pane brought back from
// it showing the same item alone, in the same modes and zoom, with its controller's state; a dictionary
// naming something outside the project shows nothing and opens nothing.

#include "PaneTestSupport.h"

using namespace panetest;

namespace {

using PaneWorkspaceTest = PaneTest;

TEST_F(PaneWorkspaceTest, APaneWritesItsItemModesAndZoomAndAnotherPaneComesBackFromThem)
{
    pane->navigate(QUrl(QStringLiteral("file:///wc/b.xml")));
    pane->navigate(QUrl(QStringLiteral("file:///wc/a.xml#h2")));
    pane->setViewMode(2);
    pane->setGridZoomFactor(0.5);
    qv::ValueDictionary workspace;
    pane->encodeWorkspace(workspace);
    EXPECT_EQ(workspace.value("currentURL").toString(), QStringLiteral("a.xml")) << "a file of the working copy by its path there";
    EXPECT_EQ(workspace.value("viewAs").toString(), QStringLiteral("text"));
    EXPECT_EQ(workspace.value("pageMode").toString(), QStringLiteral("twoUp"));
    EXPECT_EQ(workspace.value("isNavBarHidden"), qv::Value(false));
    EXPECT_DOUBLE_EQ(workspace.value("zoomFactor").toDouble(), 1.25);
    EXPECT_DOUBLE_EQ(workspace.value("gridZoomFactor").toDouble(), 0.5);
    EXPECT_EQ(workspace.value("activeController").toDictionary().value("writtenBy").toString(), QStringLiteral("file:///wc/a.xml"));
    EXPECT_FALSE(workspace.contains("history")) << "the history stays with the pane";

    qv::Ref<QuietPane> other = qv::make<QuietPane>();
    other->setDelegate(project.ptr());
    other->setWindowController(window.ptr());
    window->zoom = 1.0;
    other->decodeWorkspace(workspace);
    ASSERT_EQ(other->arrangedObjects().size(), 1) << "the item alone";
    EXPECT_EQ(other->currentURL(), QUrl(QStringLiteral("file:///wc/a.xml")));
    EXPECT_EQ(other->viewMode(), 2u);
    EXPECT_DOUBLE_EQ(other->gridZoomFactor(), 0.5);
    EXPECT_DOUBLE_EQ(window->zoom, 1.25);
    auto* client = dynamic_cast<RecordingClient*>(other->selectedViewController());
    ASSERT_TRUE(client);
    EXPECT_EQ(client->decoded.value("writtenBy").toString(), QStringLiteral("file:///wc/a.xml"));
}

// A folder item of the working copy (a book) is named with its trailing slash, and comes back by it.
TEST_F(PaneWorkspaceTest, AFolderItemOfTheWorkingCopyComesBack)
{
    project->root->addItem(project->text(QStringLiteral("file:///wc/books/Novel%20Book/"), QStringLiteral("Novel Book")));
    pane->navigate(QUrl(QStringLiteral("file:///wc/books/Novel%20Book/")));
    ASSERT_EQ(pane->arrangedObjects().size(), 1);
    qv::ValueDictionary workspace;
    pane->encodeWorkspace(workspace);
    EXPECT_EQ(workspace.value("currentURL").toString(), QStringLiteral("books/Novel%20Book/"));

    qv::Ref<QuietPane> other = qv::make<QuietPane>();
    other->setDelegate(project.ptr());
    other->setWindowController(window.ptr());
    other->decodeWorkspace(workspace);
    ASSERT_EQ(other->arrangedObjects().size(), 1);
    EXPECT_EQ(other->currentURL(), QUrl(QStringLiteral("file:///wc/books/Novel%20Book/")));
}

TEST_F(PaneWorkspaceTest, ADictionaryNamingNothingOfTheProjectEmptiesThePaneAndOpensNothing)
{
    for (const char* stored : { "../etc/passwd", "/etc/passwd", "file:///etc/passwd", "urn:test:nothing", "mailto:someone@example.com", "https://example.com/" }) {
        pane->navigate(QUrl(QStringLiteral("file:///wc/b.xml")));
        ASSERT_EQ(pane->arrangedObjects().size(), 1);
        pane->decodeWorkspace({ { "currentURL", stored }, { "viewAs", "outline" } });
        EXPECT_TRUE(pane->arrangedObjects().isEmpty()) << stored;
        EXPECT_EQ(pane->historyViewMode(), 1u) << stored;
        pane->setHistoryViewMode(0);
    }
    EXPECT_EQ(pane->beeps, 0);
}

} // namespace

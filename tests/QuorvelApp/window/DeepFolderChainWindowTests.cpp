// A project whose folders chain thousands deep, each inside the previous, opened as a writer's project:
// Open Quickly answers a letter with the best rows at bounded cost, and each row still names every
// folder above its item from the project down. A chain deeper than any file may hold, made by edits,
// still shows in the sidebar, is found and shown, and goes with its window.

#include "CraftedProjectSupport.h"
#include "CraftedStories.h"
#include "ResidentMemory.h"

#include "QuorvelApp/window/main/QXOpenQuicklyController.h"
#include "QuorvelApp/window/main/QXOpenQuicklyResultsModel.h"

#include "platform/foundation/AtomicFile.h"

#include <QDir>
#include <QListView>

namespace {

// A row's path is made when it shows and a search keeps only its best results, so a letter typed costs
// far less than this, however deep the chain; a path per match costs gigabytes here.
constexpr qint64 MostGrowthOfOneSearch = 50 * 1024 * 1024;

class DeepFolderChainWindowTest : public windowtest::CraftedProjectFixture {
protected:
    // A saved project whose story is a chain of `depth` folders, opened through File ▸ Open's way in.
    MainWindowController* openChainedProject(int depth)
    {
        unpackSavedProject();
        EXPECT_TRUE(qv::AtomicFile::write(QDir(unpacked()).filePath(QStringLiteral("story.rdf")), windowtest::folderChain(depth)));
        commands->openURL(QUrl::fromLocalFile(packedProject(QStringLiteral("Chained"))));
        QCoreApplication::processEvents();
        return ProjectWindows::windows().size() == 1 ? ProjectWindows::windows().first() : nullptr;
    }
    static QXOpenQuicklyController& openQuickly(MainWindowController& window)
    {
        chooseMenuItem(window, "openQuickly");
        QXOpenQuicklyController* controller = window.openQuicklyController();
        EXPECT_TRUE(controller && controller->isVisible());
        return *controller;
    }
    static QString shownTitle(const QXOpenQuicklyController& controller, int row)
    {
        return controller.tableView()->model()->index(row, 0).data().toString();
    }
    static QString shownPath(const QXOpenQuicklyController& controller, int row)
    {
        return controller.tableView()->model()->index(row, 0).data(QXOpenQuicklyResultsModel::PathRole).toString();
    }
};

TEST_F(DeepFolderChainWindowTest, OpenQuicklyAnswersALetterInATwentyThousandDeepChainWithItsBestRows)
{
    constexpr int Depth = 20000;
    MainWindowController* window = openChainedProject(Depth);
    ASSERT_TRUE(window) << errors.join(QStringLiteral("\n")).toStdString();
    window->window()->activateWindow();
    QXOpenQuicklyController& quickly = openQuickly(*window);

    const qint64 before = windowtest::residentBytes();
    QTest::keyClick(quickly.searchField(), Qt::Key_D);
    QCoreApplication::processEvents();
    const qint64 growth = windowtest::residentBytes() - before;
    EXPECT_LT(growth, MostGrowthOfOneSearch) << growth / (1024 * 1024) << " MiB more";

    // Every folder matches "d" alike: the list keeps the first ones met, from the top of the chain.
    const int rows = quickly.tableView()->model()->rowCount();
    EXPECT_EQ(rows, QXOpenQuicklySearch::MaximumResults);
    ASSERT_EQ(quickly.results().size(), rows);
    EXPECT_EQ(quickly.selectedRow(), 0);
    EXPECT_EQ(shownTitle(quickly, 0), "Deep 0");
    EXPECT_EQ(shownPath(quickly, 0), "Project");
    EXPECT_EQ(shownTitle(quickly, 3), "Deep 3");
    EXPECT_EQ(shownPath(quickly, 3), "Project ▸ Deep 0 ▸ Deep 1 ▸ Deep 2");
    EXPECT_EQ(quickly.window()->height(), quickly.searchField()->parentWidget()->sizeHint().height() + QXOpenQuicklyController::MaximumVisibleRows * quickly.tableView()->sizeHintForRow(0) + 1);

    // The bottom of the chain: its row names the project, then the folders nearest it.
    QTest::keyClicks(quickly.searchField(), "eep 19999");
    QCoreApplication::processEvents();
    ASSERT_EQ(quickly.tableView()->model()->rowCount(), 1);
    EXPECT_EQ(shownTitle(quickly, 0), "Deep 19999");
    const QString path = shownPath(quickly, 0);
    EXPECT_TRUE(path.startsWith("Project ▸ ")) << path.toStdString();
    EXPECT_TRUE(path.endsWith("Deep 19996 ▸ Deep 19997 ▸ Deep 19998")) << path.toStdString();
    EXPECT_LE(path.size(), 2 * QXOpenQuicklyTrail::MaximumPathLength) << "a row's path stays a line's worth";

    // Return shows that folder in the project window.
    QTest::keyClick(quickly.searchField(), Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_FALSE(quickly.isVisible());
    ASSERT_TRUE(window->currentEditor());
    const qv::RefPtr<RDFResource> bottom = window->quorvelDocument()->model()->findResource("urn:quorvel:seq:deep-19999");
    ASSERT_TRUE(bottom);
    EXPECT_EQ(QXHistoryViewController::baseURLForURL(window->currentEditor()->currentURL()), QXHistoryViewController::baseURLForURL(bottom->URL()));
}

// Edits may nest folders deeper than a read file may: each walk over them keeps its own stack.
TEST_F(DeepFolderChainWindowTest, AChainDeeperThanAFileMayHoldShowsInTheSidebarIsFoundAndClosesWithItsWindow)
{
    constexpr int Depth = 50000;
    MainWindowController& window = newProject();
    window.window()->activateWindow();
    RDFModel& model = *projectOf(window).model();
    // Made apart, then put into the project in one edit.
    const qv::Ref<RDFResource> top = model.createResource(QString(), RDFSeqClass);
    top->setTitle("Deep 0");
    qv::Ref<RDFResource> bottom = top;
    for (int level = 1; level < Depth; ++level) {
        const qv::Ref<RDFResource> folder = model.createResource(QString(), RDFSeqClass);
        folder->setTitle(QStringLiteral("Deep %1").arg(level));
        ASSERT_TRUE(bottom->addItem(*folder));
        bottom = folder;
    }
    ASSERT_TRUE(projectRoot(window)->addItem(*top));
    QCoreApplication::processEvents();
    EXPECT_TRUE(indexOfTitle(outlineViewOf(window), "Deep 0").isValid()) << "the sidebar shows the chain's top";

    QXOpenQuicklyController& quickly = openQuickly(window);
    QTest::keyClicks(quickly.searchField(), QStringLiteral("Deep %1").arg(Depth - 1));
    QCoreApplication::processEvents();
    ASSERT_EQ(quickly.tableView()->model()->rowCount(), 1);
    EXPECT_TRUE(shownPath(quickly, 0).endsWith(QStringLiteral("Deep %1").arg(Depth - 2))) << shownPath(quickly, 0).toStdString();
    QTest::keyClick(quickly.searchField(), Qt::Key_Return);
    QCoreApplication::processEvents();
    ASSERT_TRUE(window.currentEditor());
    EXPECT_EQ(QXHistoryViewController::baseURLForURL(window.currentEditor()->currentURL()), QXHistoryViewController::baseURLForURL(bottom->URL()));

    // The window goes, and with it every tree made over the chain; the program goes on.
    window.document()->updateChangeCount(qv::DocumentChangeType::Cleared);
    window.window()->close();
    QCoreApplication::processEvents();
    EXPECT_TRUE(ProjectWindows::windows().isEmpty());
    EXPECT_TRUE(newProject().window()->isVisible());
}

} // namespace

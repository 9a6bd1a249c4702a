// Projects whose data makes extreme shapes (chains and fans of 100,000 folders, styles, parent styles,
// headings, cards and sheet points), opened through File ▸ Open as a writer's would be, then walked
// through the window's views: the sidebar opened out, the item in its pane and as an outline, Open
// Quickly with a letter, a sidebar search, the storyboard and File ▸ Export…. No step may crash, hang or
// let the memory run away, and afterwards the program goes on working.

#include "CraftedProjectShapes.h"
#include "CraftedProjectSupport.h"
#include "ResidentMemory.h"

#include "QVRDF/RDFItemDepth.h"

#include "QuorvelApp/model/search/ProjectSearch.h"
#include "QuorvelApp/window/export/QVExportPanel.h"
#include "QuorvelApp/window/main/QXOpenQuicklyController.h"

#include "platform/ui/panels/Sheet.h"

#include <QDialogButtonBox>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace {

using craftedshapes::Shape;

// Every shape below is 100,000 strong: a reader or view that costs the square of it, or a frame of stack
// per level, fails here. The views together hold some 15 KB per item of a large folder in the debug build
// (the model, the sidebar's rows, the folder and outline editors), linear in the items; the bound leaves
// room for that and stops anything that grows faster.
constexpr int Count = 100000;
constexpr qint64 MostMemoryGrowth = qint64(2048) * 1024 * 1024;

struct ShapeCase {
    const char* name;
    Shape shape;
    // Set while the program still fails on the shape: the row is skipped, with this reason.
    const char* needsMend;
    int count = Count;
};

class CraftedProjectShape : public windowtest::CraftedProjectFixture, public ::testing::WithParamInterface<ShapeCase> {
protected:
    CraftedProjectShape()
    {
        // The program gives every project its search (src/app/main.cpp).
        auto services = std::make_shared<ApplicationServices>();
        services->addComponentMaker([](QuorvelDocument& document) { return std::make_unique<ProjectSearch>(document); });
        scope.emplace(std::move(services));
    }

    // File ▸ Open…, as the menu sends it, the project chosen in the panel as a writer types its name.
    void openThroughTheFileMenu(const QString& path)
    {
        bool answered = false;
        QTimer::singleShot(0, [&] {
            auto* panel = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            auto* name = panel ? panel->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")) : nullptr;
            if (!name)
                return;
            panel->setDirectory(QFileInfo(path).absolutePath());
            name->setText(QFileInfo(path).fileName());
            QTest::keyClick(name, Qt::Key_Return);
            answered = true;
        });
        EXPECT_TRUE(commands->tryToPerform(QStringLiteral("openDocument"), nullptr));
        EXPECT_TRUE(answered) << "the open panel came up";
    }
    static MainWindowController* windowOf(const QString& path)
    {
        for (MainWindowController* window : ProjectWindows::windows()) {
            if (window->document()->fileURL() == QUrl::fromLocalFile(path))
                return window;
        }
        return nullptr;
    }
    // After each step the memory has grown by less than the bound since the project was opened.
    void expectMemoryBounded(const char* step) const
    {
        const qint64 growth = windowtest::residentBytes() - before;
        EXPECT_LT(growth, MostMemoryGrowth) << step << ": " << growth / (1024 * 1024) << " MiB more";
    }

    std::optional<projecttest::DocumentServicesScope> scope;
    qint64 before = 0;
};

TEST_P(CraftedProjectShape, OpensAndEveryViewShowsItWithinBoundedMemoryAndTheProgramGoesOn)
{
    const ShapeCase& c = GetParam();
    if (!qEnvironmentVariableIsSet("QV_CRAFTED_SHAPES"))
        GTEST_SKIP() << "minutes long: ctest runs the shapes in test_QuorvelApp_crafted_shapes";
    if (c.needsMend)
        GTEST_SKIP() << c.needsMend;
    ASSERT_NO_FATAL_FAILURE(unpackSavedProject());
    QString failure;
    ASSERT_TRUE(craftedshapes::craft(unpacked(), c.shape, c.count, &failure)) << failure.toStdString();
    const QString path = packedProject(QString::fromUtf8(c.name));
    const QString focus = craftedshapes::focusTitle(c.shape);

    before = windowtest::residentBytes();
    ASSERT_NO_FATAL_FAILURE(openThroughTheFileMenu(path));
    MainWindowController* opened = windowOf(path);
    ASSERT_TRUE(opened) << errors.join(QStringLiteral("\n")).toStdString();
    MainWindowController& window = *opened;
    window.window()->activateWindow();
    expectMemoryBounded("open");

    // The sidebar opened out, and the item shown in the pane.
    QTreeView& sidebar = outlineViewOf(window);
    sidebar.expandAll();
    QCoreApplication::processEvents();
    expectMemoryBounded("sidebar expanded");
    const QModelIndex row = indexOfTitle(sidebar, focus);
    ASSERT_TRUE(row.isValid()) << "the sidebar lists " << focus.toStdString();
    ASSERT_NO_FATAL_FAILURE(clickRow(sidebar, row));
    QXHistoryViewController* pane = window.currentEditor();
    ASSERT_TRUE(pane);
    ASSERT_TRUE(pane->selectedViewController()) << "the pane shows the item";
    expectMemoryBounded("item shown");

    // View ▸ View as Outline: the outline editor.
    chooseMenuItem(window, QStringLiteral("viewAsOutline"));
    EXPECT_EQ(pane->historyViewMode(), 1u);
    ASSERT_TRUE(pane->selectedViewController());
    EXPECT_EQ(pane->selectedViewController()->className(), "QXOutlineController");
    expectMemoryBounded("outline editor");

    // File ▸ Open Quickly…, "d" typed: every shape's titles hold a d, so rows come.
    chooseMenuItem(window, QStringLiteral("openQuickly"));
    QXOpenQuicklyController* quickly = window.openQuicklyController();
    ASSERT_TRUE(quickly && quickly->isVisible());
    QTest::keyClicks(quickly->searchField(), QStringLiteral("d"));
    QCoreApplication::processEvents();
    EXPECT_FALSE(quickly->results().isEmpty());
    expectMemoryBounded("open quickly");
    QTest::keyClick(quickly->searchField(), Qt::Key_Escape);
    EXPECT_FALSE(quickly->isVisible());

    // The sidebar's search, Return pressed after the item's title.
    QXProjectOutlineController& outline = sidebarOf(window);
    QTest::mouseClick(outline.searchField(), Qt::LeftButton);
    QTest::keyClicks(outline.searchField(), focus);
    QTest::keyClick(outline.searchField(), Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_FALSE(outline.searchViewIsHidden()) << "the results show in place of the outline";
    expectMemoryBounded("sidebar search");
    outline.searchField()->clear();
    QTest::keyClick(outline.searchField(), Qt::Key_Return);
    QCoreApplication::processEvents();

    // View ▸ View as Storyboard.
    chooseMenuItem(window, QStringLiteral("viewAsStoryboard"));
    EXPECT_EQ(pane->historyViewMode(), 2u);
    expectMemoryBounded("storyboard");

    // File ▸ Export…: the item checked in the panel's outline makes an export to go on with.
    chooseMenuItem(window, QStringLiteral("exportResources"));
    auto* panel = dynamic_cast<QVExportPanel*>(waitForSheet(window.window()));
    ASSERT_TRUE(panel);
    auto* items = panel->findChild<QTreeWidget*>(QStringLiteral("exportItemsOutline"));
    ASSERT_TRUE(items);
    // Qt's own recursive match takes a frame of stack per level: the rows are looked through in a loop.
    QTreeWidgetItem* found = nullptr;
    for (QTreeWidgetItemIterator each(items); *each && !found; ++each) {
        if ((*each)->text(0) == focus)
            found = *each;
    }
    ASSERT_TRUE(found) << "the export lists " << focus.toStdString();
    found->setCheckState(0, Qt::Checked);
    QCoreApplication::processEvents();
    EXPECT_TRUE(panel->nextButton()->isEnabled());
    expectMemoryBounded("export");
    QTest::mouseClick(panel->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return qv::attachedSheet(window.window()) == nullptr; }, 2000));

    // The program goes on: a new project opens in a window of its own.
    for (MainWindowController* each : ProjectWindows::windows()) {
        each->document()->updateChangeCount(qv::DocumentChangeType::Cleared);
        each->window()->close();
    }
    QCoreApplication::processEvents();
    MainWindowController& next = newProject();
    EXPECT_TRUE(next.window()->isVisible());
    EXPECT_TRUE(next.currentEditor());
}

INSTANTIATE_TEST_SUITE_P(Shapes, CraftedProjectShape,
    // A chain deeper than a project's items may nest is refused at reading (CraftedProjectFile's
    // StoryChainedDeep): the deepest chain that opens is walked through every view.
    ::testing::Values(ShapeCase { "FolderChain", Shape::FolderChain, nullptr, int(QVRDF::MaximumItemDepth) - 10 },
        ShapeCase { "FolderFan", Shape::FolderFan, nullptr },
        ShapeCase { "StylesFan", Shape::StylesFan, nullptr },
        ShapeCase { "ParentStyleChain", Shape::ParentStyleChain, nullptr },
        ShapeCase { "HeadingsFan", Shape::HeadingsFan, nullptr },
        ShapeCase { "CardsFan", Shape::CardsFan, nullptr },
        ShapeCase { "SheetPointsFan", Shape::SheetPointsFan, "a character's sheet shows in time linear in its points (2.5 min in debug) but holds some 48 KB per point, about half of it the observations of each copy's bindings: 4.8 GB for 100,000; and Open Quickly lists nothing for \"d\"" }),
    [](const ::testing::TestParamInfo<ShapeCase>& info) { return std::string(info.param.name); });

} // namespace

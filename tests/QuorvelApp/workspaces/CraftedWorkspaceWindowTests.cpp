// Workspaces a project file brings that no window ever wrote (damaged, or crafted): the project still
// opens in a usable window, with few windows and panes, on the screen, without the memory running away.
// And the sizes of a split editing area come back as they were saved.

#include "../window/CraftedProjectSupport.h"
#include "../window/ResidentMemory.h"

#include "QuorvelApp/window/main/ProjectWindowLayout.h"
#include "QuorvelApp/window/workspaces/ProjectWorkspaces.h"

#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/PropertyListSerialization.h"
#include "platform/foundation/RegularFile.h"

#include <QDir>
#include <QScreen>

#include <functional>

namespace {

// What any workspace may open, whatever its file says: a few windows of a few panes each.
constexpr qsizetype MostWindows = 8;
constexpr qsizetype MostPanesPerWindow = 16;
// Opening one project in a handful of windows takes tens of megabytes; the crafted files below took
// hundreds (200 windows) to gigabytes (a window of 100000 × 100000 points) before they were bounded.
constexpr qint64 MostMemoryGrowth = 256 * 1024 * 1024;

// The tree with the editing area's panes replaced by `count` copies of its first one.
qv::ValueDictionary withEditingPanes(qv::ValueDictionary node, qsizetype count)
{
    qv::ValueArray children = node.value(QStringLiteral("subviews")).toArray();
    if (node.value(QStringLiteral("identifier")).toString() == QLatin1String("editorContainer") && !children.isEmpty()) {
        node[QStringLiteral("subviews")] = qv::ValueArray(count, children.first());
        return node;
    }
    for (qv::Value& child : children) {
        if (child.kind() == qv::Value::Kind::Dictionary)
            child = withEditingPanes(child.toDictionary(), count);
    }
    if (node.contains(QStringLiteral("subviews")))
        node[QStringLiteral("subviews")] = children;
    return node;
}

// The saved workspace with its first window changed by `change`.
qv::ValueDictionary withFirstWindow(qv::ValueDictionary workspace, const std::function<qv::ValueDictionary(qv::ValueDictionary)>& change)
{
    qv::ValueArray windows = workspace.value(ProjectWorkspaces::WindowsKey).toArray();
    if (!windows.isEmpty())
        windows.first() = change(windows.first().toDictionary());
    workspace[ProjectWorkspaces::WindowsKey] = windows;
    return workspace;
}

qv::ValueDictionary withWindows(qv::ValueDictionary workspace, const qv::ValueArray& windows)
{
    workspace[ProjectWorkspaces::WindowsKey] = windows;
    return workspace;
}

class CraftedWorkspace : public windowtest::CraftedProjectFixture {
protected:
    QString workspaceFile() const { return QDir(unpacked()).filePath(QStringLiteral("settings/") + QXCurrentWorkspaceFileName); }

    // The workspace the unpacked project was saved with.
    qv::ValueDictionary savedWorkspace() const
    {
        const qv::Result<QByteArray> data = qv::RegularFile::read(workspaceFile());
        const qv::Result<qv::Value> plist = data ? qv::PropertyListSerialization::propertyListWithData(*data) : qv::Result<qv::Value>(qv::Value());
        return plist && plist->kind() == qv::Value::Kind::Dictionary ? plist->toDictionary() : qv::ValueDictionary {};
    }
    // The saved project with `workspace` as its current workspace, packed as `name`.quorv.
    QString craftedProject(const QString& name, const qv::ValueDictionary& workspace)
    {
        const qv::Result<QByteArray> data = qv::PropertyListSerialization::dataWithPropertyList(workspace, qv::PropertyListFormat::Xml);
        EXPECT_TRUE(data && qv::AtomicFile::write(workspaceFile(), *data));
        return packedProject(name);
    }
    static void closeAll()
    {
        for (MainWindowController* window : ProjectWindows::windows())
            window->window()->close();
        QCoreApplication::processEvents();
        ASSERT_TRUE(ProjectWindows::windows().isEmpty());
    }
};

TEST_F(CraftedWorkspace, AnyWorkspaceOpensTheProjectInAFewWindowsOnTheScreen)
{
    ASSERT_NO_FATAL_FAILURE(unpackSavedProject());
    const qv::ValueDictionary saved = savedWorkspace();
    const qv::ValueArray windows = saved.value(ProjectWorkspaces::WindowsKey).toArray();
    ASSERT_EQ(windows.size(), 1);
    const struct {
        const char* name;
        qv::ValueDictionary workspace;
    } cases[] = {
        { "200 windows", withWindows(saved, qv::ValueArray(200, windows.first())) },
        { "no window", withWindows(saved, {}) },
        { "no dictionary", withWindows(saved, { QStringLiteral("x"), qint64(3), qv::ValueArray {} }) },
        { "3000 panes", withFirstWindow(saved, [](qv::ValueDictionary window) { return withEditingPanes(window, 3000); }) },
        { "a frame of 100000 points", withFirstWindow(saved, [](qv::ValueDictionary window) {
             window[QStringLiteral("frame")] = QStringLiteral("0 0 100000 100000");
             return window;
         }) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = craftedProject(QString::fromUtf8(c.name), c.workspace);
        const qint64 before = windowtest::residentBytes();
        commands->openURL(QUrl::fromLocalFile(path));
        QCoreApplication::processEvents();
        const qint64 growth = windowtest::residentBytes() - before;

        const QList<MainWindowController*> opened = ProjectWindows::windows();
        if (opened.isEmpty()) {
            ADD_FAILURE() << "the project closed as it opened; " << errors.join("\n").toStdString();
            continue;
        }
        EXPECT_LE(opened.size(), MostWindows);
        for (MainWindowController* window : opened) {
            EXPECT_TRUE(window->window()->isVisible());
            EXPECT_GE(window->visiblePanes().size(), 1);
            EXPECT_LE(window->visiblePanes().size(), MostPanesPerWindow);
            const QRectF screen = window->window()->screen()->availableGeometry();
            EXPECT_TRUE(screen.contains(window->window()->frame())) << "frame " << window->window()->frame().width() << " × " << window->window()->frame().height();
        }
        EXPECT_TRUE(opened.first()->currentEditor()) << "a pane to write in";
        EXPECT_LT(growth, MostMemoryGrowth) << growth / (1024 * 1024) << " MiB more";
        closeAll();
    }
}

TEST_F(CraftedWorkspace, ASplitEditingAreaReopensWithThePaneSizesItWasSavedWith)
{
    MainWindowController& window = newProject();
    chooseMenuItem(window, "splitViewVertically");
    const auto widths = [](MainWindowController& shown) {
        QList<int> sizes;
        for (QXHistoryViewController* pane : shown.visiblePanes())
            sizes << pane->view()->width();
        return sizes;
    };
    const QList<int> split = widths(window);
    ASSERT_EQ(split.size(), 2);

    MainWindowController* reopened = saveCloseAndReopenFromRecent(window, QStringLiteral("Split"));
    ASSERT_TRUE(reopened);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(reopened->window()));
    QCoreApplication::processEvents();
    const QList<int> back = widths(*reopened);
    ASSERT_EQ(back.size(), split.size());
    for (qsizetype index = 0; index < split.size(); ++index)
        EXPECT_NEAR(back[index], split[index], 1) << "pane " << index << " of " << split[0] << " and " << split[1];
}

} // namespace

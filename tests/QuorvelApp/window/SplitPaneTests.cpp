// The editing area's panes, driven from the View menu and its keys: a split shows the same text in the
// new pane, closing the pane with the focus hands the current editor to its neighbour, a lone pane cannot
// be closed, and the split tree with each pane's text comes back when the project opens again.

#include "WindowTestSupport.h"

#include "QuorvelApp/model/items/ProjectItemTypes.h"
#include "QuorvelApp/window/main/EditingAreaController.h"

#include "QVAppKit/views/workspace/QXHistoryViewController.h"
#include "QVAppKit/views/workspace/QXNavigationBarView.h"
#include "QVAppKit/views/workspace/QXSplittableViewController.h"
#include "QVRDF/RDFResource.h"

#include <functional>

namespace {

using windowtest::WindowFixture;

class SplitPaneTest : public WindowFixture {
protected:
    static QUrl shownItem(QXHistoryViewController* pane) { return QXHistoryViewController::baseURLForURL(pane->currentURL()); }
    static QXSplittableViewController& editingArea(MainWindowController& window)
    {
        return dynamic_cast<EditingAreaController*>(window.partController(MainWindowEditingAreaPart))->splittableViewController();
    }
    // A click into the text the pane shows, as a writer starts typing there.
    static void clickInto(QXHistoryViewController* pane)
    {
        qv::TextView* text = nullptr;
        ASSERT_TRUE(QTest::qWaitFor([&] { return (text = textViewOfPane(pane)) != nullptr; }, 3000)) << "the pane shows a text";
        QTest::mouseClick(text, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
        QCoreApplication::processEvents();
    }
    static void pressKeys(MainWindowController& window, int key, Qt::KeyboardModifiers modifiers)
    {
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : window.window(), Qt::Key(key), modifiers);
        QCoreApplication::processEvents();
    }
};

TEST_F(SplitPaneTest, SplitKeysShowTheSameTextAndClosingThePaneWithTheFocusHandsTheCurrentEditorOn)
{
    MainWindowController& window = newProject();
    window.window()->activateWindow();
    qv::Ref<RDFResource> text = ProjectItemTypes::of(projectOf(window)).makeResourceOfType(QVNoteClass);
    window.navigateResource(text);
    QXHistoryViewController* first = window.currentEditor();
    ASSERT_TRUE(first);
    clickInto(first);

    // A lone pane cannot be closed.
    qv::MenuItem* close = menuItemOf(window, "closeSplitView");
    ASSERT_TRUE(close);
    EXPECT_FALSE(close->isEnabled());

    // Ctrl+Alt+' puts a new pane beside the first one, with the same text, the divider in the middle.
    pressKeys(window, Qt::Key_Apostrophe, Qt::ControlModifier | Qt::AltModifier);
    QList<QXHistoryViewController*> panes = window.visiblePanes();
    ASSERT_EQ(panes.size(), 2);
    EXPECT_EQ(panes[0], first);
    EXPECT_TRUE(editingArea(window).isVertical()) << "side by side";
    EXPECT_EQ(shownItem(panes[1]), text->URL()) << "the new pane shows what the split one showed";
    const QList<int> sizes = editingArea(window).splitView()->sizes();
    ASSERT_EQ(sizes.size(), 2);
    EXPECT_LE(std::abs(sizes[0] - sizes[1]), 2) << "the divider in the middle";
    EXPECT_TRUE(menuItemOf(window, "closeSplitView")->isEnabled());
    // In a split area only the current pane's bar is drawn at full strength.
    EXPECT_FALSE(first->navigationBar()->isDimmed()) << "the split pane keeps the focus";
    EXPECT_TRUE(panes[1]->navigationBar()->isDimmed());

    // The writer clicks into the new pane and closes it: the first one is current again.
    clickInto(panes[1]);
    EXPECT_EQ(window.currentEditor(), panes[1]);
    chooseMenuItem(window, "closeSplitView");
    ASSERT_EQ(window.visiblePanes(), QList<QXHistoryViewController*> { first });
    EXPECT_EQ(window.currentEditor(), first);
    EXPECT_FALSE(first->navigationBar()->isDimmed()) << "a lone pane is never dimmed in an active window";

    // Split below from the menu; the first pane has the focus and is closed: the pane below takes over.
    clickInto(first);
    chooseMenuItem(window, "splitViewHorizontally");
    panes = window.visiblePanes();
    ASSERT_EQ(panes.size(), 2);
    EXPECT_FALSE(editingArea(window).isVertical()) << "one above the other";
    clickInto(first);
    chooseMenuItem(window, "closeSplitView");
    ASSERT_EQ(window.visiblePanes(), QList<QXHistoryViewController*> { panes[1] });
    EXPECT_EQ(window.currentEditor(), panes[1]);
}

TEST_F(SplitPaneTest, SplittingOnePaneOfTwoNestsTheNewSplitAtItsPlaceAndClosingFlattensIt)
{
    MainWindowController& window = newProject();
    window.window()->activateWindow();
    qv::Ref<RDFResource> text = ProjectItemTypes::of(projectOf(window)).makeResourceOfType(QVNoteClass);
    window.navigateResource(text);
    clickInto(window.currentEditor());
    chooseMenuItem(window, "splitViewVertically");
    QList<QXHistoryViewController*> panes = window.visiblePanes();
    ASSERT_EQ(panes.size(), 2);
    const int leftWidth = editingArea(window).splitView()->sizes().value(0);

    // The right pane split below: a nested node at its place, the left pane keeps its width.
    clickInto(panes[1]);
    chooseMenuItem(window, "splitViewHorizontally");
    QXSplittableViewController& root = editingArea(window);
    ASSERT_EQ(root.splitViewItems().size(), 2);
    auto* nested = dynamic_cast<QXSplittableViewController*>(&root.splitViewItems()[1]->viewController());
    ASSERT_TRUE(nested) << "the split nests at the right pane's place";
    EXPECT_FALSE(nested->isVertical());
    EXPECT_EQ(window.visiblePanes().size(), 3);
    EXPECT_EQ(root.splitView()->sizes().value(0), leftWidth);
    EXPECT_EQ(window.currentEditor(), panes[1]) << "the split pane stays current";
    EXPECT_TRUE(panes[1]->view()->isAncestorOf(QApplication::focusWidget())) << "and keeps the focus";
    QStringList bars;
    for (QXHistoryViewController* pane : window.visiblePanes())
        bars << QString(pane == window.currentEditor() ? "current " : "") + (pane->navigationBar()->isDimmed() ? "dimmed" : "full");
    EXPECT_EQ(bars.count("current full"), 1) << bars.join(", ").toStdString();
    EXPECT_EQ(bars.count("dimmed"), 2) << bars.join(", ").toStdString();

    // Closing one of the nested panes leaves the other directly in the root.
    clickInto(window.visiblePanes()[2]);
    chooseMenuItem(window, "closeSplitView");
    ASSERT_EQ(root.splitViewItems().size(), 2);
    EXPECT_TRUE(dynamic_cast<QXHistoryViewController*>(&root.splitViewItems()[1]->viewController()));
    EXPECT_TRUE(root.isVertical());
}

TEST_F(SplitPaneTest, TheSplitTreeAndEachPanesTextComeBackFromTheWorkspaceAtFullSize)
{
    MainWindowController& window = newProject();
    window.window()->activateWindow();
    ProjectItemTypes& types = ProjectItemTypes::of(projectOf(window));
    qv::Ref<RDFResource> first = types.makeResourceOfType(QVNoteClass);
    qv::Ref<RDFResource> second = types.makeResourceOfType(QVNoteClass);
    window.navigateResource(first);
    clickInto(window.currentEditor());
    chooseMenuItem(window, "splitViewVertically");
    clickInto(window.visiblePanes()[1]);
    window.navigateResource(second);
    const int areaWidth = editingArea(window).splitView()->width();
    qv::ValueDictionary workspace;
    window.encodeWorkspace(workspace);
    const qv::ValueDictionary* editor = MainWindowController::itemWithIdentifier(MainWindowEditingAreaPart, workspace);
    ASSERT_TRUE(editor);
    EXPECT_TRUE(editor->value(QXSplitTreeIsVerticalKey).toBool());
    EXPECT_EQ(editor->value(QXSplitTreeSubviewsKey).toArray().size(), 2);

    // Back to one pane, then the saved workspace applied: two fresh panes with their texts.
    chooseMenuItem(window, "closeSplitView");
    ASSERT_EQ(window.visiblePanes().size(), 1);
    window.decodeWorkspace(workspace);
    QCoreApplication::processEvents();
    const QList<QXHistoryViewController*> panes = window.visiblePanes();
    ASSERT_EQ(panes.size(), 2);
    EXPECT_EQ(shownItem(panes[0]), first->URL());
    EXPECT_EQ(shownItem(panes[1]), second->URL());
    EXPECT_TRUE(panes.contains(window.currentEditor()));
    EXPECT_EQ(editingArea(window).splitView()->width(), areaWidth) << "the editing area keeps its width";
}

// A damaged workspace file whose editing-area node lists no panes (our own writer never leaves one out):
// the window opens with one empty pane, and the next item the writer picks shows in it.
TEST_F(SplitPaneTest, AWorkspaceWhoseEditingAreaHasNoPanesOpensWithOneThatShowsTheNextItem)
{
    MainWindowController& window = newProject();
    window.window()->activateWindow();
    qv::ValueDictionary workspace;
    window.encodeWorkspace(workspace);
    const std::function<qv::ValueDictionary(const qv::ValueDictionary&)> withoutPanes = [&](const qv::ValueDictionary& node) {
        qv::ValueDictionary changed = node;
        if (node.value(QStringLiteral("identifier")).toString() == MainWindowEditingAreaPart) {
            changed[QXSplitTreeSubviewsKey] = qv::ValueArray();
            return changed;
        }
        qv::ValueArray children;
        for (const qv::Value& child : node.value(QXSplitTreeSubviewsKey).toArray())
            children.append(child.kind() == qv::Value::Kind::Dictionary ? qv::Value(withoutPanes(child.toDictionary())) : child);
        if (node.contains(QXSplitTreeSubviewsKey))
            changed[QXSplitTreeSubviewsKey] = children;
        return changed;
    };
    const qv::ValueDictionary damaged = withoutPanes(workspace);
    const qv::ValueDictionary* editor = MainWindowController::itemWithIdentifier(MainWindowEditingAreaPart, damaged);
    ASSERT_TRUE(editor);
    ASSERT_TRUE(editor->value(QXSplitTreeSubviewsKey).toArray().isEmpty()) << "the fixture lists no panes";

    window.decodeWorkspace(damaged);
    QCoreApplication::processEvents();
    const QList<QXHistoryViewController*> panes = window.visiblePanes();
    ASSERT_EQ(panes.size(), 1);
    EXPECT_EQ(window.currentEditor(), panes.first());

    qv::Ref<RDFResource> note = ProjectItemTypes::of(projectOf(window)).makeResourceOfType(QVNoteClass);
    window.navigateResource(note);
    QCoreApplication::processEvents();
    EXPECT_EQ(shownItem(window.currentEditor()), note->URL());
    EXPECT_TRUE(textViewOfPane(window.currentEditor())) << "the text shows in the pane";
}

TEST_F(SplitPaneTest, TwoPanesWithTheirTextsComeBackWhenTheSavedProjectOpensAgain)
{
    MainWindowController& window = newProject();
    window.window()->activateWindow();
    ProjectItemTypes& types = ProjectItemTypes::of(projectOf(window));
    qv::Ref<RDFResource> first = types.makeResourceOfType(QVNoteClass);
    first->setTitle("Harbour");
    qv::Ref<RDFResource> second = types.makeResourceOfType(QVNoteClass);
    second->setTitle("Storm");
    window.navigateResource(first);
    clickInto(window.currentEditor());
    chooseMenuItem(window, "splitViewHorizontally");
    clickInto(window.visiblePanes()[1]);
    window.navigateResource(second);

    const QString path = scratch.filePath("Split.quorv");
    qv::Ref<QuorvelDocument> project(*window.quorvelDocument());
    chooseMenuItem(window, "saveDocument");
    answerSavePanel(window.window(), path);
    waitForSave(*project);
    ASSERT_TRUE(QFileInfo::exists(path));
    window.window()->performClose();
    QCoreApplication::processEvents();
    ASSERT_TRUE(ProjectWindows::windows().isEmpty());

    qv::MenuItem recent("Split", "openRecentDocument");
    recent.setRepresentedObject(path);
    ASSERT_TRUE(commands->tryToPerform("openRecentDocument", &recent));
    ASSERT_EQ(ProjectWindows::windows().size(), 1) << errors.join("\n").toStdString();
    MainWindowController& reopened = *ProjectWindows::windows().first();
    QCoreApplication::processEvents();
    const QList<QXHistoryViewController*> panes = reopened.visiblePanes();
    ASSERT_EQ(panes.size(), 2);
    EXPECT_FALSE(editingArea(reopened).isVertical()) << "one above the other, as saved";
    const auto titleShown = [](QXHistoryViewController* pane) {
        return pane->currentURL().isEmpty() ? QString() : pane->representedObjectForURL(pane->currentURL(), 0)->title();
    };
    EXPECT_EQ(titleShown(panes[0]), "Harbour");
    EXPECT_EQ(titleShown(panes[1]), "Storm");
    EXPECT_TRUE(textViewOfPane(panes[1])) << "each pane shows its editor";
}

} // namespace

// The editing area's split tree: splitting and nesting, closing and flattening, replacing, panes dropped by
// a collapsing drag, the visible panes in reading order, the saved split tree, and the controller's
// saved-state line.

#include "QVAppKit/views/workspace/QXSplittableViewController.h"

#include "QVAppKit/QtValuePrinting.h"

#include "platform/foundation/Exception.h"
#include "platform/foundation/JSONSerialization.h"
#include "platform/ui/menu/MenuItem.h"
#include "platform/ui/views/SplitView.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QSplitterHandle>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// Turns a dictionary into JSON text so that two saved states can be compared as strings. A
// dictionary that cannot be serialized gives an empty string.
QString json(const qv::ValueDictionary& dictionary)
{
    return QString::fromUtf8(qv::JSONSerialization::dataWithJSONObject(qv::Value(dictionary)).value_or(QByteArray()));
}

// A pane with a field to focus and a name its saved state keeps.
class Pane final : public qv::ViewController, public QXWorkspaceCoding {
public:
    // The title serves as the pane's identity in both shape() and the delegate log. With no name
    // given it starts empty and can be filled in later by decodeWorkspace().
    explicit Pane(QString name = {})
    {
        setTitle(std::move(name));
    }
    void encodeWorkspace(qv::ValueDictionary& workspace) override { workspace[QStringLiteral("name")] = title(); }
    void decodeWorkspace(const qv::ValueDictionary& workspace) override { setTitle(workspace.value(QStringLiteral("name")).toString()); }
    // The cast holds because loadView() installs a QPlainTextEdit as the view; changing the widget
    // there means changing this too.
    QPlainTextEdit* field() { return static_cast<QPlainTextEdit*>(view()); }

protected:
    void loadView() override { setView(new QPlainTextEdit); }
};

// A delegate that writes every message it gets to one log, in order of arrival, and hands out new
// panes named p1, p2 and so on. Tests compare the whole log, so an extra, missing or reordered
// message fails them. The two flags make it turn down a split or supply no pane.
class PaneMaker final : public qv::Object, public QXSplittableViewControllerDelegate {
public:
    qv::RefPtr<qv::SplitViewItem> splitViewControllerSplitViewItemForItem(QXSplittableViewController&, qv::SplitViewItem* item) override
    {
        // The item may be null: decoding a saved tree asks for panes without naming an existing
        // one, which is logged as "itemFor:nil". Logging comes before the refusal, so a refused
        // request still shows up.
        log.append(QStringLiteral("itemFor:%1").arg(item ? item->viewController().title() : QStringLiteral("nil")));
        if (refuseItem)
            return nullptr;
        // The counter goes up before it is used, so the first pane made is p1 and p0 stays the
        // name of the pane Area starts with. A refused request returns earlier and uses up no
        // number.
        return qv::SplitViewItem::splitViewItemWithViewController(qv::make<Pane>(QStringLiteral("p%1").arg(++made)));
    }
    bool splitViewControllerShouldSplitItem(QXSplittableViewController&, qv::SplitViewItem& item) override
    {
        // Logged before answering, so a refused split still leaves its "should:" entry.
        log.append(QStringLiteral("should:%1").arg(item.viewController().title()));
        return !refuseSplit;
    }
    // The item reported is the one that was split, not the new pane: splitting p0 gives
    // "didSplit:p0".
    void splitViewControllerDidSplitItem(QXSplittableViewController&, qv::SplitViewItem* item) override { log.append(QStringLiteral("didSplit:%1").arg(item->viewController().title())); }
    void splitViewControllerWillCloseItem(QXSplittableViewController&, qv::SplitViewItem& item) override { log.append(QStringLiteral("willClose:%1").arg(item.viewController().title())); }
    void splitViewControllerDidCloseItem(QXSplittableViewController&, qv::SplitViewItem& item) override { log.append(QStringLiteral("didClose:%1").arg(item.viewController().title())); }
    void splitViewControllerDidReplaceItem(QXSplittableViewController&, qv::SplitViewItem& old, qv::SplitViewItem& fresh) override
    {
        // Old title first, new one second. A nested node has no title unless a test sets one, so
        // replacing p0 by a node reads "replace:p0>".
        log.append(QStringLiteral("replace:%1>%2").arg(old.viewController().title(), fresh.viewController().title()));
    }
    QString className() const override { return QStringLiteral("PaneMaker"); }

    QStringList log;
    int made { 0 };
    bool refuseSplit { false };
    bool refuseItem { false };
};

// A window holding an editing area that starts with one pane "p0".
struct Area {
    Area()
    {
        // The delegate is in place before any split, so the log covers a test's first action.
        // Adding p0 itself logs nothing, and tests rely on the log being empty here.
        root->setDelegate(maker.ptr());
        root->addSplitViewItem(qv::SplitViewItem::splitViewItemWithViewController(qv::make<Pane>(QStringLiteral("p0"))));
        auto* layout = new QVBoxLayout(&window);
        // Without margins the split view fills the window, so the window's size can be used
        // directly in the divider arithmetic.
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(root->view());
        // The odd sizes leave an even number for the panes once a divider of 1 is taken off: 801 -
        // 1 = 800 across and 401 - 1 = 400 down. Expected values such as 300 + 1 + 500 rest on
        // these numbers.
        window.resize(801, 401);
        // The window has to be shown and its events handled before the split view has real sizes
        // to measure.
        window.show();
        QApplication::processEvents();
    }
    // The cast is unchecked, so the index must name a pane and not a nested node; for a node use
    // nested().
    Pane& pane(QXSplittableViewController& controller, qsizetype index) { return static_cast<Pane&>(controller.splitViewItems()[index]->viewController()); }
    // The counterpart of pane() for nodes, equally unchecked. The reference is good only while the
    // node stays in the tree, and closing a pane can flatten the node away.
    QXSplittableViewController& nested(QXSplittableViewController& controller, qsizetype index) { return static_cast<QXSplittableViewController&>(controller.splitViewItems()[index]->viewController()); }
    // Splitting and closing act on the pane that has the keyboard focus, so tests call this first
    // to choose their target. Handling events lets the focus change arrive before the next
    // command.
    void focus(Pane& pane)
    {
        pane.field()->setFocus();
        QApplication::processEvents();
    }
    // The tree as text: panes by name, nodes as "V(...)" (side by side) or "H(...)".
    static QString shape(QXSplittableViewController& controller)
    {
        QStringList parts;
        for (const auto& item : controller.splitViewItems()) {
            // The type of the child controller tells a nested node from a pane. Nodes are followed
            // recursively, so p0 above p2, with p1 to their right, reads "V(H(p0 p2) p1)".
            if (auto* node = dynamic_cast<QXSplittableViewController*>(&item->viewController()))
                parts.append(shape(*node));
            else
                parts.append(item->viewController().title());
        }
        return (controller.isVertical() ? QStringLiteral("V(") : QStringLiteral("H(")) + parts.join(QLatin1Char(' ')) + QLatin1Char(')');
    }

    // Members are destroyed in reverse order: the window goes first, then the reference to the
    // controller, and last the one to its delegate. Keep the delegate declared ahead of the
    // controller.
    qv::Ref<PaneMaker> maker = qv::make<PaneMaker>();
    qv::Ref<QXSplittableViewController> root = QXSplittableViewController::configuredSplittableViewController();
    QWidget window;
};

// Runs once for each direction on a fresh area, since a second split in the same area would nest.
TEST(SplittableViewController, SplittingOnePanePutsTheNewPaneBesideOrBelowWithTheDividerInTheMiddle)
{
    for (const bool vertical : { true, false }) {
        SCOPED_TRACE(vertical ? "beside" : "below");
        Area area;
        if (vertical)
            area.root->splitViewVertically();
        else
            area.root->splitViewHorizontally();
        QApplication::processEvents();
        EXPECT_EQ(Area::shape(*area.root), vertical ? "V(p0 p1)" : "H(p0 p1)");
        // Integer halves of the full size, divider included: 801 / 2 = 400 across and 401 / 2 =
        // 200 down. The divider then has equal room on both sides, 400 + 1 + 400.
        const int middle = vertical ? area.root->splitView()->width() / 2 : area.root->splitView()->height() / 2;
        EXPECT_EQ(area.root->splitView()->positionOfDividerAtIndex(0), middle);
        // Fixes the order of the delegate's messages: permission first, then the request for a
        // pane, then the report.
        EXPECT_EQ(area.maker->log, QStringList({ "should:p0", "itemFor:p0", "didSplit:p0" }));
    }
}

TEST(SplittableViewController, SplittingAPaneOfASplitAreaNestsAtItsPlaceAndLeavesTheOtherPaneAlone)
{
    Area area;
    area.root->splitViewVertically();
    QApplication::processEvents();
    // Moved off the middle on purpose. Left at 400, the later check could not tell a kept position
    // from one that was reset to the centre.
    area.root->splitView()->setPositionOfDividerAtIndex(300, 0);
    QApplication::processEvents();
    // With p0 focused, the split lands on the left pane. The earlier split used up p1, so the new
    // pane is p2.
    area.focus(area.pane(*area.root, 0));
    area.root->splitViewHorizontally();
    QApplication::processEvents();
    EXPECT_EQ(Area::shape(*area.root), "V(H(p0 p2) p1)");
    EXPECT_EQ(area.root->splitView()->positionOfDividerAtIndex(0), 300);
    // 801 less the left part of 300 and the divider of 1 leaves 500.
    EXPECT_EQ(area.pane(*area.root, 1).view()->width(), 500) << "the other pane keeps its size";
    QXSplittableViewController& nested = area.nested(*area.root, 0);
    // A nested node takes on the root's delegate, so splits and closes inside it are answered and
    // logged by the same maker.
    EXPECT_EQ(nested.delegate(), area.maker.ptr());
    // The item that now holds the node may collapse, unlike the items made by
    // splitUsingFirstController() in a later test.
    EXPECT_TRUE(area.root->splitViewItems()[0]->canCollapse());
    EXPECT_EQ(nested.splitView()->positionOfDividerAtIndex(0), nested.splitView()->height() / 2);
}

TEST(SplittableViewController, ClosingFlattensNodesLeftWithOnePane)
{
    Area area;
    area.root->splitViewVertically(); // V(p0 p1)
    area.focus(area.pane(*area.root, 0));
    area.root->splitViewHorizontally(); // V(H(p0 p2) p1)
    // Valid until the node is flattened by the close below; from then on the test reads the tree
    // through the root only.
    QXSplittableViewController& nested = area.nested(*area.root, 0);
    ASSERT_TRUE(nested.canCloseSplitView());

    // Closing p2 inside the nested node leaves p0 directly in the root, at the nested node's place.
    area.focus(area.pane(nested, 1));
    // Drops the messages of the two splits so that the log shows the close alone. Moving p0 up
    // into the root sends no replace message.
    area.maker->log.clear();
    nested.closeSplitView();
    EXPECT_EQ(Area::shape(*area.root), "V(p0 p1)");
    EXPECT_EQ(area.maker->log, QStringList({ "willClose:p2", "didClose:p2" }));

    // Closing a root pane whose sibling is a nested node: the root takes the node's orientation and panes.
    area.focus(area.pane(*area.root, 1));
    // The new pane is p3, not p2: the maker's counter does not go back when a pane closes.
    area.root->splitViewHorizontally(); // V(p0 H(p1 p3))
    ASSERT_EQ(Area::shape(*area.root), "V(p0 H(p1 p3))");
    area.focus(area.pane(*area.root, 0));
    // Closing p0 leaves the node H(p1 p3) as the root's sole item. The root turns from vertical to
    // horizontal instead of keeping a node inside a node of one.
    area.root->closeSplitView();
    EXPECT_EQ(Area::shape(*area.root), "H(p1 p3)");
}

TEST(SplittableViewController, TheLastPaneOfTheAreaCannotClose)
{
    Area area;
    EXPECT_FALSE(area.root->canCloseSplitView());
    // The second string names the action, and validation goes by it: with one pane the close
    // action is disabled while the split action stays enabled.
    qv::MenuItem close(QStringLiteral("Close Split"), QStringLiteral("closeSplitView"));
    qv::MenuItem split(QStringLiteral("Split"), QStringLiteral("splitViewVertically"));
    EXPECT_FALSE(area.root->validateMenuItem(close));
    EXPECT_TRUE(area.root->validateMenuItem(split));
    // Called although validation has just said no: the command itself must also leave a single
    // pane in place.
    area.root->closeSplitView();
    EXPECT_EQ(area.root->splitViewItems().size(), 1) << "the area never becomes empty";
    area.root->splitViewVertically();
    EXPECT_TRUE(area.root->validateMenuItem(close));
}

TEST(SplittableViewController, TheDelegateMayRefuseASplitOrHaveNoPane)
{
    Area area;
    area.maker->refuseSplit = true;
    area.root->splitViewVertically();
    // The log ends after the question, so no pane was requested for a split that was turned down.
    EXPECT_EQ(area.maker->log, QStringList({ "should:p0" })) << "a refused split is not reported";
    area.maker->refuseSplit = false;
    area.maker->refuseItem = true;
    area.maker->log.clear();
    area.root->splitViewVertically();
    // Here the split was allowed but the delegate returned null. It is still reported as done,
    // while the tree keeps its single pane.
    EXPECT_EQ(area.maker->log, QStringList({ "should:p0", "itemFor:p0", "didSplit:p0" }));
    EXPECT_EQ(Area::shape(*area.root), "V(p0)");
}

TEST(SplittableViewController, ProgrammingErrorsAreReportedByName)
{
    Area area;
    try {
        // The area holds one item, so 0 is the sole valid index and 1 fails the test index <
        // count.
        area.root->replaceSplitItemAtIndex(1, qv::SplitViewItem::splitViewItemWithViewController(qv::make<Pane>()));
        // Reached when nothing was thrown. FAIL() returns from the test at once, so the checks
        // below are not run on a changed tree.
        FAIL() << "an index past the items";
    } catch (const qv::Exception& exception) {
        EXPECT_EQ(exception.reason(), "Invalid parameter not satisfying: index < self.splitViewItems.count");
    }
    try {
        area.root->splitUsingFirstController(nullptr, qv::make<Pane>().ptr(), true);
        FAIL() << "no first controller";
    } catch (const qv::Exception& exception) {
        EXPECT_EQ(exception.reason(), "Invalid parameter not satisfying: firstController");
    }
    // Both calls must throw before they touch the tree, which therefore still holds p0.
    EXPECT_EQ(Area::shape(*area.root), "V(p0)");
}

TEST(SplittableViewController, ReplacingAndSplittingWithTwoControllers)
{
    Area area;
    area.root->replaceSplitItemAtIndex(0, qv::SplitViewItem::splitViewItemWithViewController(qv::make<Pane>(QStringLiteral("x"))));
    EXPECT_EQ(area.maker->log, QStringList({ "replace:p0>x" }));
    auto a = qv::make<Pane>(QStringLiteral("a"));
    auto b = qv::make<Pane>(QStringLiteral("b"));
    // The two given controllers take the place of what the area held, here x, and the false flag
    // stacks them: H(a b). The caller supplies both panes, so the delegate is not asked for any.
    area.root->splitUsingFirstController(a.ptr(), b.ptr(), false);
    QApplication::processEvents();
    EXPECT_EQ(Area::shape(*area.root), "H(a b)");
    EXPECT_FALSE(area.root->splitViewItems()[0]->canCollapse());
    // The one entry is the replace message from the first step.
    EXPECT_EQ(area.maker->log.size(), 1) << "no delegate message";
}

TEST(SplittableViewController, ADragThatCollapsesAPaneRemovesIt)
{
    Area area;
    area.root->splitViewVertically();
    // Focus on p1 makes the second split nest on the right, which gives the node whose divider is
    // dragged.
    area.focus(area.pane(*area.root, 1));
    area.root->splitViewHorizontally(); // V(p0 H(p1 p2))
    QApplication::processEvents();
    QXSplittableViewController& nested = area.nested(*area.root, 1);
    // Allows the lower pane to collapse, so that dragging the divider over it can squeeze it to
    // nothing.
    nested.splitViewItems()[1]->setCanCollapse(true);
    // A QSplitter numbers its handles by the widget they precede, and handle 0 is hidden, so the
    // divider between the two panes is handle 1.
    QSplitterHandle* divider = nested.splitView()->handle(1);
    // The full height of the node is past the last place the divider could stop with the lower
    // pane still showing.
    const int far = nested.splitView()->height();
    QTest::mousePress(divider, Qt::LeftButton, {}, QPoint(10, 0));
    // Built by hand so that the event carries the left button as held: a splitter handle ignores a
    // move without it. A move has no button of its own, hence NoButton, and the global position is
    // given because the handle itself shifts during the drag.
    QMouseEvent move(QEvent::MouseMove, QPointF(10, far), divider->mapToGlobal(QPointF(10, far)), Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(divider, &move);
    QTest::mouseRelease(divider, Qt::LeftButton, {}, QPoint(10, far));
    EXPECT_EQ(Area::shape(*area.root), "V(p0 H(p1))") << "the nested node stays until the next close culls it";
    EXPECT_EQ(area.maker->log.filter(QStringLiteral("Close")), QStringList()) << "no delegate message";
}

TEST(SplittableViewController, VisiblePanesComeInReadingOrderWithoutCollapsedOnes)
{
    Area area;
    area.root->splitViewVertically();
    // Nests on the left, so that the order of creation, p0 p1 p2, differs from the reading order
    // p0 p2 p1 and the two cannot be confused.
    area.focus(area.pane(*area.root, 0));
    area.root->splitViewHorizontally(); // V(H(p0 p2) p1)
    QApplication::processEvents();
    QStringList names;
    for (Pane* pane : area.root->visibleItemsOfClass<Pane>())
        names.append(pane->title());
    EXPECT_EQ(names, QStringList({ "p0", "p2", "p1" }));
    // Collapses the item that holds the node, not the panes inside it; p0 and p2 must drop out all
    // the same.
    area.root->splitViewItems()[0]->setCollapsed(true);
    QApplication::processEvents();
    names.clear();
    for (Pane* pane : area.root->visibleItemsOfClass<Pane>())
        names.append(pane->title());
    EXPECT_EQ(names, QStringList({ "p1" })) << "a collapsed node hides everything below it";
}

TEST(SplittableViewController, AOnePaneAreaSavesOnlyItsWrappedPane)
{
    Area area;
    qv::ValueDictionary saved { { QStringLiteral("identifier"), QStringLiteral("editorContainer") } };
    // Encoding adds to the dictionary it is given, so the identifier put there beforehand must
    // survive.
    area.root->encodeWorkspace(saved);
    const qv::ValueDictionary pane { { QStringLiteral("name"), QStringLiteral("p0") } };
    // An area of one pane writes no "splitView" or "isVertical" entry. The pane's own state sits
    // two levels down: the area's "subviews" holds a wrapper, whose "subviews" holds the state.
    const qv::ValueDictionary expected {
        { QStringLiteral("identifier"), QStringLiteral("editorContainer") },
        { QStringLiteral("subviews"), qv::ValueArray { qv::ValueDictionary { { QStringLiteral("subviews"), qv::ValueArray { pane } } } } },
    };
    EXPECT_EQ(json(saved), json(expected));
}

TEST(SplittableViewController, ASavedTreeComesBackWithItsNestingSizesAndCollapsedPanes)
{
    Area area;
    area.root->splitViewVertically();
    area.focus(area.pane(*area.root, 0));
    area.root->splitViewHorizontally(); // V(H(p0 p2) p1)
    QApplication::processEvents();
    // Both dividers are moved off the middle, so that sizes restored by chance to a default would
    // show up as a difference.
    area.root->splitView()->setPositionOfDividerAtIndex(250, 0);
    QXSplittableViewController& nested = area.nested(*area.root, 0);
    nested.splitView()->setPositionOfDividerAtIndex(120, 0);
    nested.splitViewItems()[1]->setCollapsed(true);
    QApplication::processEvents();
    qv::ValueDictionary saved;
    area.root->encodeWorkspace(saved);
    // The line holds the number of items and then their sizes: 250 for the left and 801 - 250 - 1
    // = 550 for the right.
    EXPECT_EQ(saved.value("splitView").toString(), "2 250 550");
    EXPECT_TRUE(saved.value("isVertical").toBool());
    EXPECT_EQ(saved.value("splitPosition").toDouble(), 250.0);
    const qv::ValueDictionary inner = saved.value("subviews").toArray().first().toDictionary();
    // The lower pane is collapsed, written as size 0 with an H. The upper one gets the whole
    // height but for the divider, 401 - 1 = 400, and the 120 set earlier is not saved.
    EXPECT_EQ(inner.value("splitView").toString(), "2 400 0H");
    EXPECT_FALSE(inner.value("isVertical").toBool());

    Area restored;
    // Panes made during decoding would be called p11, p12 and p13. Finding p0, p2 and p1 in the
    // tree shows that the names came from the saved state.
    restored.maker->made = 10;
    restored.root->decodeWorkspace(saved);
    QApplication::processEvents();
    EXPECT_EQ(Area::shape(*restored.root), "V(H(p0 p2) p1)") << "panes come back with their saved state";
    qv::ValueDictionary again;
    restored.root->encodeWorkspace(again);
    // Saving the restored area must give the same text, which also covers the sizes and collapsed
    // flags that shape() does not show.
    EXPECT_EQ(json(again), json(saved));
    // One request without an item for each of the three saved panes. The name after "replace:p0>"
    // is empty because the node has no title.
    EXPECT_EQ(restored.maker->log, QStringList({ "replace:p0>", "itemFor:nil", "itemFor:nil", "itemFor:nil" })) << "the pane there was replaced by a node";
}

TEST(SplittableViewController, DecodingOnePaneIntoASplitAreaLeavesOneFreshPane)
{
    Area area;
    area.root->splitViewVertically();
    // The form a one-pane area is saved in, wrapper included, with a name that no pane of the area
    // has.
    const qv::ValueDictionary onePane { { QStringLiteral("subviews"), qv::ValueArray { qv::ValueDictionary { { QStringLiteral("subviews"), qv::ValueArray { qv::ValueDictionary { { QStringLiteral("name"), QStringLiteral("kept") } } } } } } } };
    area.root->decodeWorkspace(onePane);
    EXPECT_EQ(Area::shape(*area.root), "V(kept)");
}

TEST(SplittableViewController, ASavedNodeOfOnePaneIsFlattenedAndComesBackAsWritten)
{
    // Only a damaged file holds such a node: the program flattens it whenever a pane closes.
    const auto pane = [](const char* name) { return qv::ValueDictionary { { QStringLiteral("subviews"), qv::ValueArray { qv::ValueDictionary { { QStringLiteral("name"), QString::fromUtf8(name) } } } } }; };
    // The size line speaks of two items while "subviews" holds one, so the node's count and
    // contents disagree.
    const qv::ValueDictionary lone { { QStringLiteral("splitView"), QStringLiteral("2 200 199") }, { QStringLiteral("isVertical"), false },
        { QStringLiteral("subviews"), qv::ValueArray { pane("lone") } } };
    const qv::ValueDictionary saved { { QStringLiteral("splitView"), QStringLiteral("2 400 400") }, { QStringLiteral("isVertical"), true },
        { QStringLiteral("subviews"), qv::ValueArray { pane("left"), lone } } };
    Area area;
    area.root->decodeWorkspace(saved);
    // The inner node is gone after decoding and its pane stands directly in the root, in second
    // place where the node was.
    EXPECT_EQ(Area::shape(*area.root), "V(left lone)");
    qv::ValueDictionary written;
    area.root->encodeWorkspace(written);
    // A second area reads what the first one wrote, which shows that the flattened pane is saved
    // as an ordinary pane of the root.
    Area reopened;
    reopened.root->decodeWorkspace(written);
    EXPECT_EQ(Area::shape(*reopened.root), "V(left lone)") << "the pane keeps its state through a save";
}

TEST(SplittableViewController, TheTreeLogNamesEveryNodeAndPane)
{
    Area area;
    // Nodes have no title of their own, so the test names them to make their lines recognizable.
    area.root->setTitle(QStringLiteral("root"));
    area.root->splitViewVertically();
    area.focus(area.pane(*area.root, 1));
    area.root->splitViewHorizontally();
    area.nested(*area.root, 1).setTitle(QStringLiteral("inner"));
    // A node's line comes before those of its children, and each level adds two spaces: p1 and p2
    // are at depth two and start with four.
    EXPECT_EQ(area.root->splitViewTreeLines(0), QStringList({ "root", "  p0", "  inner", "    p1", "    p2" }));
}

// The controller's saved-state line.
struct Three {
    Three()
    {
        for (int i = 0; i < 3; ++i)
            controller->addSplitViewItem(qv::SplitViewItem::splitViewItemWithViewController(qv::make<qv::ViewController>()));
        // Three items and two dividers of 1 make 602, which leaves 600 for the items.
        controller->view()->resize(602, 200);
        controller->view()->show();
        QApplication::processEvents();
    }
    qv::Ref<QXSplitViewController> controller = qv::make<QXSplitViewController>();
};

TEST(SplitViewControllerState, SizesAndCollapsedFlagsPlaceTheDividers)
{
    struct Case {
        const char* state;
        bool applied;
        int first;
        int second;
    };
    // A divider's place is the sum of the sizes and dividers before it: for "3 100 200 300" the
    // second is at 100 + 1 + 200 = 301. A line whose leading count is not three, or whose sizes do
    // not match that count, is turned down whole.
    const Case cases[] = {
        { "3 100 200 300", true, 100, 301 },
        { "3 100 0H 300", true, 100, 101 }, // a collapsed item adds only its divider
        { "3 100 abc 300", true, 100, 101 }, // not a number counts as 0
        { "2 300 300", false, 0, 0 },
        { "3 100 200", false, 0, 0 },
        { "3 100 200 300 400", false, 0, 0 },
        { "", false, 0, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        Three three;
        // Taken before the call, so that a refused line can be shown to have left both dividers
        // where they were.
        const int before[] = { three.controller->splitView()->positionOfDividerAtIndex(0), three.controller->splitView()->positionOfDividerAtIndex(1) };
        EXPECT_EQ(three.controller->setStateFromString(QString::fromUtf8(c.state)), c.applied);
        QApplication::processEvents();
        EXPECT_EQ(three.controller->splitView()->positionOfDividerAtIndex(0), c.applied ? c.first : before[0]);
        EXPECT_EQ(three.controller->splitView()->positionOfDividerAtIndex(1), c.applied ? c.second : before[1]);
    }
}

TEST(SplitViewControllerState, SizesBeyondAnyScreenAreCutToOneAllItemsShare)
{
    // A damaged file's sizes: too large for any screen (or for a number of pixels at all), infinite, not a
    // number, negative. The first divider's place in the 602-point view, between two bounds.
    struct Case {
        const char* state;
        int least;
        int most;
    };
    // Bounds are used instead of exact places, because what matters is the proportion: a huge
    // first item gets nearly the whole view, and two equally huge ones get about half each. Two
    // sizes of 2147483000 would overflow a 32-bit integer when added, and three of 1e308 exceed
    // the range of a double.
    const Case cases[] = {
        { "3 1e10 100 100", 500, 602 }, // the first item takes nearly all
        { "3 inf 100 100", 500, 602 },
        { "3 2147483000 2147483000 1000", 250, 350 }, // two equal items share the view
        { "3 1e308 1e308 1e308", 250, 350 },
        { "3 nan 100 100", 0, 0 }, // not a number counts as 0
        { "3 -1e10 100 100", 0, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        Three three;
        ASSERT_TRUE(three.controller->setStateFromString(QString::fromUtf8(c.state)));
        QApplication::processEvents();
        const int first = three.controller->splitView()->positionOfDividerAtIndex(0);
        EXPECT_GE(first, c.least);
        EXPECT_LE(first, c.most);
        // Whatever the line said, no item may end up with a negative width.
        for (const qv::Ref<qv::SplitViewItem>& item : three.controller->splitViewItems())
            EXPECT_GE(item->viewController().view()->width(), 0);
    }
}

TEST(SplitViewControllerState, WritingThenReadingKeepsTheLayout)
{
    Three three;
    // The sizes fit the view exactly, 150 + 0 + 450 = 600, so the line can come back unchanged
    // without any scaling.
    ASSERT_TRUE(three.controller->setStateFromString(QStringLiteral("3 150 0H 450")));
    QApplication::processEvents();
    const QString written = three.controller->stringWithSavedState();
    EXPECT_EQ(written, "3 150 0H 450");
    EXPECT_TRUE(three.controller->splitViewItems()[1]->isCollapsed());
    // A different layout in between, so that the final check passes only if reading the written
    // line really restores the sizes and the collapsed item.
    ASSERT_TRUE(three.controller->setStateFromString(QStringLiteral("3 200 200 200")));
    ASSERT_TRUE(three.controller->setStateFromString(written));
    QApplication::processEvents();
    EXPECT_EQ(three.controller->stringWithSavedState(), written);
}

} // namespace

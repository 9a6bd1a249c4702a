/*
 * Drives a real popover with synthesised clicks, keys and drags, and checks when it opens, closes,
 * moves and detaches. The fixture builds a window with an anchor button and a popover holding a
 * form, and its show() opens the popover and waits until it is on screen. From there a test acts
 * on the popover or on the window around it, then reads the popover's state, its geometry or the
 * events its delegate collected. The delegate's two flags decide whether closing and detaching are
 * allowed, so a test sets them before the action they govern.
 */
#include "platform/ui/popover/Popover.h"
#include "platform/ui/window/ViewController.h"
#include "platform/ui/window/Window.h"

#include "platform/ui/support/UiTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QVBoxLayout>

using namespace uitest;

namespace {

// Writes the notifications down in the order they arrive and answers the two questions from its
// flags. By default closing is allowed and detaching is not; the questions themselves leave no
// trace in the events.
struct RecordingPopoverDelegate : qv::PopoverDelegate {
    QStringList events;
    bool mayClose { true };
    bool mayDetach { false };
    bool popoverShouldClose(qv::Popover&) override { return mayClose; }
    bool popoverShouldDetach(qv::Popover&) override { return mayDetach; }
    void popoverWillShow(qv::Popover&) override { events.append(QStringLiteral("willShow")); }
    void popoverDidShow(qv::Popover&) override { events.append(QStringLiteral("didShow")); }
    void popoverWillClose(qv::Popover&) override { events.append(QStringLiteral("willClose")); }
    void popoverDidClose(qv::Popover&) override { events.append(QStringLiteral("didClose")); }
    void popoverDidDetach(qv::Popover&) override { events.append(QStringLiteral("didDetach")); }
};

// A window with a button to anchor to and room to click beside it; a popover with a small form.
struct PopoverFixture {
    qv::Window window;
    // The widgets held by plain pointers belong to the layouts' parent widgets once they are
    // added, so the fixture deletes none of them itself.
    QPushButton* anchor = new QPushButton(QStringLiteral("Goal…"));
    QLabel* elsewhere = new QLabel(QStringLiteral("Somewhere else in the window"));
    qv::Popover popover;
    RecordingPopoverDelegate delegate;
    QLineEdit* field = new QLineEdit(QStringLiteral("50,000"));

    PopoverFixture()
    {
        auto* content = new QWidget;
        auto* layout = new QVBoxLayout(content);
        // The button keeps its natural width at the left, and the label below takes the remaining
        // height. That leaves the label large enough for the clicks at (20, 20) and (10, 10) to
        // land inside it.
        layout->addWidget(anchor, 0, Qt::AlignLeft);
        layout->addWidget(elsewhere, 1);
        window.setContentView(content);
        window.setGeometry(100, 100, 520, 360);
        showAndActivate(&window);

        auto* form = new QWidget;
        auto* formLayout = new QFormLayout(form);
        formLayout->addRow(QStringLiteral("Word count goal:"), field);
        formLayout->addRow(QStringLiteral("Deadline:"), new QLineEdit(QStringLiteral("31 March")));
        popover.setContentView(form);
        popover.setDelegate(&delegate);
    }

    // Opens the popover below the anchor where there is room. It waits for exposure because the
    // tests click into the popover and read its geometry right afterwards.
    void show(qv::PopoverBehavior behavior)
    {
        popover.setBehavior(behavior);
        popover.showRelativeToRect(anchor->rect(), anchor, qv::RectEdge::MaxY);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(popover.window()));
    }
};

TEST(Popover, ATransientPopoverClosesOnAnOutsideClickAndNotOnAnInsideOne)
{
    PopoverFixture fixture;
    fixture.show(qv::PopoverBehavior::Transient);
    EXPECT_TRUE(fixture.popover.isShown());
    renderToPNG(fixture.popover.window(), QStringLiteral("popover"));

    QTest::mouseClick(fixture.field, Qt::LeftButton);
    EXPECT_TRUE(fixture.popover.isShown()) << "a click inside keeps it";

    QTest::mouseClick(fixture.elsewhere, Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_FALSE(fixture.popover.isShown());
    // The list is compared as a whole, so it also proves that the click inside sent no closing
    // notification and that each step was reported once.
    EXPECT_EQ(fixture.delegate.events, (QStringList { "willShow", "didShow", "willClose", "didClose" }));
}

TEST(Popover, ClosingRulesFollowTheBehaviour)
{
    // One outside click: where it lands, and whether the popover should survive it.
    struct Case {
        qv::PopoverBehavior behavior;
        bool clickInAnchorWindow;
        bool stillShown;
    };
    // An application-defined popover ignores the click, and a semitransient one closes for a click
    // in its anchor's window but not for one in another window. A transient one closes even for
    // another window; its case of a click in the anchor's window has a test of its own.
    const Case cases[] = {
        { qv::PopoverBehavior::ApplicationDefined, true, true },
        { qv::PopoverBehavior::Semitransient, true, false },
        { qv::PopoverBehavior::Semitransient, false, true },
        { qv::PopoverBehavior::Transient, false, false },
    };
    for (const Case& c : cases) {
        // A new fixture for each case, since a popover closed by one case would have nothing to
        // show in the next.
        PopoverFixture fixture;
        QWidget other;
        // Starts at x 700, while the anchor's window covers x 100 to 619, so the two do not
        // overlap.
        other.setGeometry(700, 100, 200, 200);
        other.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&other));
        fixture.show(c.behavior);
        QTest::mouseClick(c.clickInAnchorWindow ? static_cast<QWidget*>(fixture.elsewhere) : &other, Qt::LeftButton, {}, QPoint(10, 10));
        EXPECT_EQ(fixture.popover.isShown(), c.stillShown) << int(c.behavior) << " " << c.clickInAnchorWindow;
    }
}

TEST(Popover, EscapeAsksTheDelegateBeforeClosing)
{
    PopoverFixture fixture;
    // This behaviour ignores outside clicks, which shows that Escape is handled apart from the
    // click rules.
    fixture.show(qv::PopoverBehavior::ApplicationDefined);
    fixture.delegate.mayClose = false;
    QTest::keyClick(fixture.popover.window(), Qt::Key_Escape);
    EXPECT_TRUE(fixture.popover.isShown());
    fixture.delegate.mayClose = true;
    QTest::keyClick(fixture.popover.window(), Qt::Key_Escape);
    EXPECT_FALSE(fixture.popover.isShown());
}

TEST(Popover, SitsOnThePreferredEdgeOrTheOppositeOneWhenThereIsNoRoom)
{
    PopoverFixture fixture;
    fixture.show(qv::PopoverBehavior::Transient);
    // The anchor's rectangle is mapped to the screen because the popover's window reports its
    // geometry in screen coordinates.
    const QRect anchor(fixture.anchor->mapToGlobal(QPoint(0, 0)), fixture.anchor->size());
    EXPECT_EQ(fixture.popover.shownEdge(), qv::RectEdge::MaxY);
    EXPECT_GE(fixture.popover.window()->geometry().top(), anchor.bottom());
    fixture.popover.close();

    // Near the bottom of the screen the popover goes above its anchor.
    const QRect screen = fixture.window.screen()->availableGeometry();
    // Only 60 pixels of the window stay above the lower edge of the screen, too few for the form
    // below the button. The short wait lets the move take effect before the popover is placed.
    fixture.window.move(fixture.window.x(), screen.bottom() - 60);
    QTest::qWait(20);
    fixture.show(qv::PopoverBehavior::Transient);
    // Measured again, because the rectangle taken earlier belongs to the window's old position.
    const QRect moved(fixture.anchor->mapToGlobal(QPoint(0, 0)), fixture.anchor->size());
    EXPECT_EQ(fixture.popover.shownEdge(), qv::RectEdge::MinY);
    EXPECT_LE(fixture.popover.window()->geometry().bottom(), moved.top());
}

TEST(Popover, FollowsItsAnchorWhenTheWindowMoves)
{
    PopoverFixture fixture;
    fixture.show(qv::PopoverBehavior::ApplicationDefined);
    const QPoint before = fixture.popover.window()->pos();
    fixture.window.move(fixture.window.pos() + QPoint(40, 30));
    QTest::qWait(20);
    // The popover keeps its offset from the anchor: a popover at (120, 150) would have to end up
    // at (160, 180).
    EXPECT_EQ(fixture.popover.window()->pos(), before + QPoint(40, 30));
}

TEST(Popover, ADetachedPopoverStaysOpenOnOutsideClicks)
{
    PopoverFixture fixture;
    // Set before the drag, because the default answer would refuse to detach.
    fixture.delegate.mayDetach = true;
    fixture.show(qv::PopoverBehavior::Transient);
    QWidget* frame = fixture.popover.window();
    // Drag the popover away by its background.
    QTest::mousePress(frame, Qt::LeftButton, {}, QPoint(4, 40));
    // The pointer travels 56 pixels across and 80 down from the press, clearly a drag and not a
    // click.
    QTest::mouseMove(frame, QPoint(60, 120));
    QTest::mouseRelease(frame, Qt::LeftButton, {}, QPoint(60, 120));
    EXPECT_TRUE(fixture.popover.isDetached());
    EXPECT_TRUE(fixture.delegate.events.contains(QStringLiteral("didDetach")));
    // The same click closes a transient popover that is still attached, so staying open is due to
    // the detaching. An explicit performClose() still works afterwards.
    QTest::mouseClick(fixture.elsewhere, Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_TRUE(fixture.popover.isShown());
    fixture.popover.performClose();
    EXPECT_FALSE(fixture.popover.isShown());
}

TEST(Popover, ShowsAViewControllersView)
{
    PopoverFixture fixture;
    auto controller = qv::make<qv::ViewController>();
    // A replaced content view goes back to whoever set it.
    std::unique_ptr<QWidget> form(fixture.popover.contentView());
    fixture.popover.setContentViewController(controller);
    // Without a parent the form is no longer deleted by the popover, so the unique_ptr is its sole
    // owner. The fixture's field lives inside it and goes with it.
    EXPECT_EQ(form->parent(), nullptr);
    fixture.popover.setContentSize(QSize(200, 80));
    fixture.show(qv::PopoverBehavior::Transient);
    EXPECT_EQ(controller->view()->window(), fixture.popover.window());
    // The content size is that of the view itself; whatever the popover draws around it comes on
    // top.
    EXPECT_EQ(controller->view()->size(), QSize(200, 80));
}

} // namespace

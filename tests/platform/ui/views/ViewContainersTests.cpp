// Tab views, stack views and the status-bar area as their owners use them.

#include "platform/ui/views/StackView.h"
#include "platform/ui/views/StatusBar.h"
#include "platform/ui/views/TabView.h"
#include "platform/ui/window/Window.h"

#include "platform/ui/support/UiTestSupport.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QTabBar>
#include <QTest>

using namespace uitest;

namespace {

// Refuses one pane and records what it hears.
class PaneDelegate : public qv::TabViewDelegate {
public:
    QString refused;
    QStringList heard;
    // The veto compares identifiers, not positions, so it still hits the right pane after an
    // insertion has shifted the indexes.
    bool tabViewShouldSelectTabViewItem(qv::TabView& tabView, qsizetype index) override
    {
        return tabView.identifierOfTabViewItemAtIndex(index) != refused;
    }
    void tabViewWillSelectTabViewItem(qv::TabView& tabView, qsizetype index) override
    {
        heard << QStringLiteral("will ") + tabView.identifierOfTabViewItemAtIndex(index);
    }
    void tabViewDidSelectTabViewItem(qv::TabView& tabView, qsizetype index) override
    {
        heard << QStringLiteral("did ") + tabView.identifierOfTabViewItemAtIndex(index);
    }
};

TEST(TabView, PanesAreFoundBySelectedByAndRefusedByIdentifier)
{
    qv::TabView tabs;
    PaneDelegate delegate;
    delegate.refused = QStringLiteral("locked");
    tabs.setDelegate(&delegate);
    tabs.addTabViewItem(QStringLiteral("general"), QStringLiteral("General"), new QLabel(QStringLiteral("General settings")));
    tabs.addTabViewItem(QStringLiteral("editing"), QStringLiteral("Editing"), new QLabel(QStringLiteral("Editing settings")));
    // Inserting at 1 pushes "editing" from index 1 to 2, which is why the lookups and clicks below
    // use 2 for it and 1 for "locked".
    tabs.insertTabViewItem(QStringLiteral("locked"), QStringLiteral("Locked"), new QLabel(QStringLiteral("Locked")), 1);
    tabs.resize(360, 200);
    showAndActivate(&tabs);
    EXPECT_EQ(tabs.selectedIdentifier(), QStringLiteral("general")) << "the first pane, without asking";
    EXPECT_TRUE(delegate.heard.isEmpty());
    EXPECT_EQ(tabs.indexOfTabViewItemWithIdentifier(QStringLiteral("editing")), 2);
    EXPECT_EQ(tabs.indexOfTabViewItemWithIdentifier(QStringLiteral("missing")), -1);

    // The user clicks the tabs.
    QTabBar* bar = tabs.tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(2).center());
    EXPECT_EQ(tabs.selectedIdentifier(), QStringLiteral("editing"));
    // The click reaches the tab bar first, so a refusal has to undo the bar's own change as well
    // as leave the selected pane alone.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
    EXPECT_EQ(tabs.selectedIdentifier(), QStringLiteral("editing")) << "the delegate refused";
    EXPECT_EQ(bar->currentIndex(), 2) << "and the bar went back";
    // Neither the initial selection nor the refused click adds an entry. The "will" and "did"
    // notices are sent only once the delegate has agreed.
    EXPECT_EQ(delegate.heard, (QStringList { "will editing", "did editing" }));

    EXPECT_TRUE(tabs.selectTabViewItemWithIdentifier(QStringLiteral("general")));
    // A refused pane and an unknown identifier both give false, and the selection stays on
    // "general".
    EXPECT_FALSE(tabs.selectTabViewItemWithIdentifier(QStringLiteral("locked")));
    EXPECT_FALSE(tabs.selectTabViewItemWithIdentifier(QStringLiteral("missing")));
    EXPECT_EQ(tabs.selectedIdentifier(), QStringLiteral("general"));

    // Index 0 is the selected pane at this point, so this also covers removing the current
    // selection.
    tabs.removeTabViewItemAtIndex(0);
    EXPECT_EQ(tabs.numberOfTabViewItems(), 2);
    tabs.setTabless(true);
    EXPECT_TRUE(tabs.isTabless());
    renderToPNG(&tabs, QStringLiteral("tab-view-tabless"));
}

TEST(StackView, ArrangesVisibleViewsWithSpacingInsetsAndGravity)
{
    qv::StackView stack(Qt::Horizontal);
    stack.setSpacing(6);
    stack.setEdgeInsets(QMargins(10, 4, 10, 4));
    auto* words = new QLabel(QStringLiteral("1,204 words"));
    auto* chars = new QLabel(QStringLiteral("6,310 characters"));
    auto* target = new QLabel(QStringLiteral("Target 2,000"));
    // Fixed widths keep the positions below independent of the font's text measurements.
    for (QLabel* label : { words, chars, target })
        label->setFixedWidth(100);
    stack.addArrangedSubview(words);
    stack.addArrangedSubview(target);
    stack.insertArrangedSubview(chars, 1);
    stack.resize(600, 40);
    showAndActivate(&stack);
    EXPECT_EQ(stack.arrangedSubviews(), (QList<QWidget*> { words, chars, target }));
    // The left inset gives 10. Each later view starts one width and one spacing further on: 10 +
    // 100 + 6 = 116, then 116 + 100 + 6 = 222.
    EXPECT_EQ(words->x(), 10);
    EXPECT_EQ(chars->x(), 116);
    EXPECT_EQ(target->x(), 222);

    chars->hide();
    // Hiding a view only requests a new layout. The events have to be processed before positions
    // are read, and the same goes for the gravity and orientation changes below.
    QApplication::processEvents();
    EXPECT_EQ(stack.visibleArrangedSubviews(), (QList<QWidget*> { words, target }));
    EXPECT_EQ(target->x(), 116) << "a hidden view takes no room";

    stack.setGravity(qv::StackViewGravity::Trailing);
    QApplication::processEvents();
    // QRect::right() is the last pixel inside the rectangle, x + width - 1. With a right inset of
    // 10 in a width of 600 that is 589, so the label starts at 490.
    EXPECT_EQ(target->geometry().right(), 600 - 10 - 1);
    stack.setOrientation(Qt::Vertical);
    QApplication::processEvents();
    // In the vertical orientation the left inset of 10 alone sets the x position.
    EXPECT_EQ(words->x(), 10);

    // Removal clears the parent, so the stack no longer deletes the view and the caller has to.
    stack.removeArrangedSubview(chars);
    EXPECT_EQ(chars->parent(), nullptr);
    delete chars;
    EXPECT_EQ(stack.arrangedSubviews().size(), 2);
}

TEST(StatusBar, TheWindowsAreaHoldsViewsAtBothEndsAndTransientMessages)
{
    qv::Window window;
    window.setContentView(new QLabel(QStringLiteral("Text")));
    // The area is created on request, and later calls return the same object, so views added
    // through one pointer are seen through the other.
    qv::StatusBar* bar = window.statusBarArea();
    EXPECT_EQ(window.statusBarArea(), bar) << "made once";
    auto* zoom = new QLabel(QStringLiteral("125%"));
    auto* words = new QLabel(QStringLiteral("Words: 1,204"));
    bar->addLeadingView(words);
    bar->addTrailingView(zoom);
    window.resize(480, 240);
    showAndActivate(&window);
    // Centres are compared rather than exact positions, since the label widths depend on the font.
    EXPECT_LT(words->geometry().center().x(), zoom->geometry().center().x());
    EXPECT_GT(zoom->geometry().right(), bar->width() / 2);

    // The duration is in seconds, so the message lasts 50 ms. Its text is read straight away,
    // before the event loop can expire it, and the wait further down sees it clear itself.
    bar->showMessage(QStringLiteral("Saved"), 0.05);
    EXPECT_EQ(bar->message(), QStringLiteral("Saved"));
    EXPECT_TRUE(words->isVisible()) << "the message leaves the views in place";
    EXPECT_LT(words->geometry().right(), zoom->geometry().left());
    renderToPNG(&window, QStringLiteral("status-bar"));
    EXPECT_TRUE(QTest::qWaitFor([bar] { return bar->message().isEmpty(); }, 2000));

    // As with the stack view, a removed view is left without a parent and belongs to the caller,
    // hence the delete.
    bar->removeView(zoom);
    EXPECT_EQ(bar->trailingViews().size(), 0);
    EXPECT_EQ(zoom->parent(), nullptr);
    delete zoom;
}

} // namespace

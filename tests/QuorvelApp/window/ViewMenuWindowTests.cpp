// The View menu's page commands in the real project window: scrolling text, pages and two pages with
// the item checked and the selection kept; invisibles, rulers and page guides with their titles; the fit
// and actual-size zooms. The window keeps the view mode, zoom mode, rulers and page guides for every
// text it shows next, and for the next window, while another open window keeps its own.

#include "TextEditorWindowSupport.h"

#include "QVAppKit/editors/pages/textpages/QVPageView.h"
#include "QVAppKit/editors/pages/textpages/QXScalingScrollView.h"
#include "QVAppKit/views/statusbar/QXPlacardView.h"
#include "QVAppKit/views/statusbar/QXToolbarStatusView.h"

#include "platform/foundation/UserDefaults.h"

namespace {

// Each test chooses an item through the window's own menu, lets the event loop run, then reads the
// outcome in several places: the page controller of the shown text, the item's state or title, the
// values the window remembers and the user defaults. The helpers take the window as an argument
// because two tests have more than one open. View modes are compared as numbers throughout: 0 is
// one scrolling view, 1 is pages, 2 is pages side by side. The defaults carry over from one window
// to the next, so the order in which windows are opened and commands chosen is part of what these
// tests check.
class ViewMenuWindow : public windowtest::TextEditorWindowFixture {
protected:
    // The controller of the text shown at this moment, so a text must already be in the current
    // pane. After another text is added to the window this has to be called again, since a
    // reference taken earlier still means the previous text.
    static QVPageController& pagesOf(MainWindowController& window)
    {
        auto* pages = dynamic_cast<QVPageController*>(window.currentEditor()->selectedViewController());
        EXPECT_TRUE(pages);
        return *pages;
    }
    // True only for an item that is both enabled and on. A false result therefore also covers a
    // disabled item, not just an unchecked one.
    static bool isChecked(MainWindowController& window, const QString& action)
    {
        qv::MenuItem* item = menuItemOf(window, action);
        EXPECT_TRUE(item) << action.toStdString();
        return item && item->isEnabled() && item->state() == qv::ControlState::On;
    }
    // A missing item is recorded as a failure and gives an empty title, so the caller's comparison
    // fails too and the test runs on.
    static QString titleOf(MainWindowController& window, const QString& action)
    {
        qv::MenuItem* item = menuItemOf(window, action);
        EXPECT_TRUE(item) << action.toStdString();
        return item ? item->title() : QString();
    }
    // Looks for the placard by its object name, not by the text it displays, so the number of
    // pages doesn't matter. Callers poll this with qWaitFor, because the status bar may follow the
    // view mode a little later.
    static bool showsPageCount(MainWindowController& window)
    {
        auto* bar = window.window()->findChild<QXToolbarStatusView*>(QStringLiteral("editorStatusView"));
        EXPECT_TRUE(bar);
        const QList<QXPlacardView*> placards = bar ? bar->placards() : QList<QXPlacardView*>();
        return std::any_of(placards.begin(), placards.end(), [](QXPlacardView* placard) { return placard->objectName() == u"Page Count Placard"; });
    }
    // Handling one event can post others, so a single turn might stop halfway through a layout or
    // menu update. The turns don't wait for time to pass; whatever needs that is polled for
    // instead.
    static void settle()
    {
        for (int turn = 0; turn < 3; ++turn)
            QCoreApplication::processEvents();
    }
    static const qv::UserDefaults& defaults() { return qv::UserDefaults::standardUserDefaults(); }
};

TEST_F(ViewMenuWindow, TheViewModeItemsShowTheTextScrollingOrInPagesWithTheSameSelection)
{
    MainWindowController& window = newProject();
    qv::TextView* typed = newText(window);
    ASSERT_TRUE(typed);
    QTest::keyClicks(typed, "Gulls circled the old pier at dawn.");
    // The range is a location and a length, not a start and an end: "Gulls " takes indexes 0 to 5,
    // so the word starts at 6 and has 7 letters.
    typed->setSelectedRange({ 6, 7 }); // "circled"
    settle();
    // Taken once and used through all three modes: the commands are expected to change this
    // controller, not to put another one in the pane.
    QVPageController& editor = pagesOf(window);
    ASSERT_EQ(editor.viewMode(), 1u) << "a new text comes up in pages";
    EXPECT_TRUE(isChecked(window, "pageView"));
    EXPECT_FALSE(isChecked(window, "normalView"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return showsPageCount(window); }, 2000)) << "the pages count in the status bar";

    chooseMenuItem(window, "normalView");
    settle();
    EXPECT_EQ(editor.viewMode(), 0u);
    EXPECT_FALSE(editor.pageView()) << "one scrolling view, no pages";
    EXPECT_EQ(editor.layoutManager().textContainers().size(), 1);
    EXPECT_TRUE(isChecked(window, "normalView"));
    EXPECT_FALSE(isChecked(window, "pageView"));
    EXPECT_FALSE(isChecked(window, "pageViewTwoUp"));
    ASSERT_TRUE(editor.firstTextView());
    // The view is asked from the editor again instead of using the one typed into, as a change of
    // mode may show the text in a different view.
    EXPECT_EQ(editor.firstTextView()->selectedRange(), qv::Range(6, 7)) << "the selection goes with the text";
    EXPECT_TRUE(QTest::qWaitFor([&] { return !showsPageCount(window); }, 2000)) << "no page count without pages";
    EXPECT_EQ(window.viewMode(), 0u);
    EXPECT_EQ(defaults().integerForKey(QVViewModeDefaultsKey), 0);
    EXPECT_TRUE(menuItemOf(window, "togglePageGuides") && !menuItemOf(window, "togglePageGuides")->isEnabled()) << "no guides without pages";

    // Rulers shown in the scrolling view stay shown when the pages come back.
    chooseMenuItem(window, "toggleRuler");
    // Stops the test here if the rulers are off, since the later check that they survive the
    // return to pages would then prove nothing.
    ASSERT_TRUE(editor.isRulerVisible());

    chooseMenuItem(window, "pageViewTwoUp");
    settle();
    ASSERT_TRUE(editor.pageView());
    EXPECT_TRUE(editor.pageView()->showTwoUp());
    EXPECT_TRUE(isChecked(window, "pageViewTwoUp"));
    EXPECT_FALSE(isChecked(window, "normalView"));
    EXPECT_TRUE(editor.isRulerVisible()) << "the pages' layout does not undo the writer's rulers";
    // Saves a picture of the window only when the variable names a folder; unset or empty, the
    // step is skipped. The short wait lets the window finish painting first.
    if (const QString folder = qEnvironmentVariable("QV_VIEW_MENU_SHOTS"); !folder.isEmpty()) {
        QTest::qWait(200);
        window.window()->grab().save(folder + "/two-pages-with-rulers.png");
    }

    chooseMenuItem(window, "pageView");
    settle();
    EXPECT_EQ(editor.viewMode(), 1u);
    EXPECT_FALSE(editor.pageView()->showTwoUp());
    EXPECT_TRUE(isChecked(window, "pageView"));
    EXPECT_EQ(editor.firstTextView()->selectedRange(), qv::Range(6, 7)) << "the pages come back with the same selection";
    EXPECT_TRUE(QTest::qWaitFor([&] { return showsPageCount(window); }, 2000));
    EXPECT_EQ(window.viewMode(), 1u);
}

// A title names the action that comes next, so a hidden feature reads "Show" and a visible one
// "Hide". Each case toggles twice and ends as it began, which keeps the cases independent of each
// other.
TEST_F(ViewMenuWindow, InvisiblesRulersAndGuidesSayWhatTheyDoNext)
{
    MainWindowController& window = newProject();
    ASSERT_TRUE(newText(window));
    QVPageController& editor = pagesOf(window);
    struct Case {
        const char* action;
        const char* show;
        const char* hide;
        // Asked anew at every check, so the page view is fetched again each time rather than held
        // across a toggle.
        std::function<bool()> shown;
    };
    const Case cases[] = {
        { "toggleShowInvisibles", "Show Invisible Characters", "Hide Invisible Characters", [&] { return editor.showsInvisibles(); } },
        { "toggleRuler", "Show Rulers", "Hide Rulers", [&] { return editor.isRulerVisible(); } },
        { "togglePageGuides", "Show Page Guides", "Hide Page Guides", [&] { return editor.pageView() && editor.pageView()->showPageGuides(); } },
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.action);
        EXPECT_EQ(titleOf(window, item.action), item.show);
        chooseMenuItem(window, item.action);
        EXPECT_TRUE(item.shown());
        EXPECT_EQ(titleOf(window, item.action), item.hide);
        chooseMenuItem(window, item.action);
        EXPECT_FALSE(item.shown());
        EXPECT_EQ(titleOf(window, item.action), item.show);
    }
}

// Both windows are opened before anything is toggled. A window starts from the defaults, so one
// opened after the toggles would come up with rulers and guides, and the comparison would be lost.
TEST_F(ViewMenuWindow, RulersAndGuidesShownInOneTextStayForTheWindowsNextTextAndNotInAnotherWindow)
{
    MainWindowController& other = newProject();
    MainWindowController& window = newProject();
    ASSERT_TRUE(newText(window));
    chooseMenuItem(window, "toggleRuler");
    chooseMenuItem(window, "togglePageGuides");
    EXPECT_TRUE(window.isRulerVisible());
    EXPECT_TRUE(window.pageGuidesVisible());
    EXPECT_TRUE(defaults().boolForKey(QVRulerModeDefaultsKey)) << "the next window starts with rulers";
    EXPECT_TRUE(defaults().boolForKey(QVPageGuideModeDefaultsKey));
    EXPECT_FALSE(other.isRulerVisible()) << "another window keeps its own";
    EXPECT_FALSE(other.pageGuidesVisible());

    // The next text of the same window.
    ASSERT_TRUE(newText(window));
    QVPageController& next = pagesOf(window);
    EXPECT_TRUE(next.isRulerVisible());
    ASSERT_TRUE(next.pageView());
    EXPECT_TRUE(next.pageView()->showPageGuides());
    EXPECT_EQ(titleOf(window, "toggleRuler"), "Hide Rulers");

    // A text of the other window.
    ASSERT_TRUE(newText(other));
    QVPageController& elsewhere = pagesOf(other);
    EXPECT_FALSE(elsewhere.isRulerVisible());
    ASSERT_TRUE(elsewhere.pageView());
    EXPECT_FALSE(elsewhere.pageView()->showPageGuides());
    EXPECT_TRUE(window.isRulerVisible()) << "showing a text elsewhere changes nothing here";
    other.window()->activateWindow();
    settle();

    // Hidden again in the other window: only that window and the defaults follow.
    chooseMenuItem(other, "toggleRuler");
    // The first toggle showed the rulers, this one hides them. Only the second leaves false in the
    // defaults, over the true written earlier from the first window; a single toggle would have
    // left true there and shown no difference.
    chooseMenuItem(other, "toggleRuler");
    EXPECT_FALSE(other.isRulerVisible());
    EXPECT_TRUE(window.isRulerVisible());
    EXPECT_FALSE(defaults().boolForKey(QVRulerModeDefaultsKey));
}

TEST_F(ViewMenuWindow, ZoomAndPageModesGoToTheWindowsNextTextAndTheNextWindow)
{
    MainWindowController& other = newProject();
    MainWindowController& window = newProject();
    ASSERT_TRUE(newText(window));
    chooseMenuItem(window, "pageViewTwoUp");
    chooseMenuItem(window, "zoomFitWidth");
    settle();
    QXScalingScrollView& first = *pagesOf(window).scrollView();
    EXPECT_EQ(first.zoomMode(), quint64(QXScalingScrollView::FitWidth));
    EXPECT_TRUE(isChecked(window, "zoomFitWidth"));
    EXPECT_FALSE(isChecked(window, "zoomFitPage"));
    EXPECT_EQ(window.zoomMode(), quint64(QXScalingScrollView::FitWidth));
    EXPECT_EQ(window.viewMode(), 2u);
    // The stored values are compared with plain numbers, unlike the enum names above. Defaults
    // outlive the program's run, so renumbering the zoom modes would change the meaning of values
    // already saved, and this check would fail.
    EXPECT_EQ(defaults().integerForKey(QVZoomModeDefaultsKey), 2);
    EXPECT_EQ(defaults().integerForKey(QVViewModeDefaultsKey), 2);
    EXPECT_EQ(other.zoomMode(), 0u) << "another window keeps its own";
    EXPECT_EQ(other.viewMode(), 1u);

    ASSERT_TRUE(newText(window));
    // Remains the shown text of its window while the other window gets a text below, so the
    // actual-size checks can still use it.
    QVPageController& next = pagesOf(window);
    EXPECT_EQ(next.viewMode(), 2u) << "two pages side by side, as the window last showed";
    EXPECT_EQ(next.scrollView()->zoomMode(), quint64(QXScalingScrollView::FitWidth));

    ASSERT_TRUE(newText(other));
    EXPECT_EQ(pagesOf(other).viewMode(), 1u);
    EXPECT_EQ(pagesOf(other).scrollView()->zoomMode(), 0u);
    window.window()->activateWindow();
    settle();

    // Fit the page, then back to the actual size: a free zoom of 100%.
    chooseMenuItem(window, "zoomFitPage");
    EXPECT_EQ(window.zoomMode(), quint64(QXScalingScrollView::FitPage));
    EXPECT_TRUE(isChecked(window, "zoomFitPage"));
    chooseMenuItem(window, "zoomImageToActualSize");
    EXPECT_EQ(next.scrollView()->zoomMode(), quint64(QXScalingScrollView::FreeZoom));
    // The mode alone is not enough, as a free zoom can have any factor; 1.0 is the actual size.
    EXPECT_DOUBLE_EQ(next.zoomFactor(), 1.0);
    EXPECT_EQ(window.zoomMode(), 0u);

    // The view mode is still 2 although the other window showed a text in mode 1 in the meantime:
    // showing a text doesn't write the defaults, choosing a command does. The zoom is 0 because
    // actual size was chosen last, replacing the earlier fit to width and fit to page.
    MainWindowController& third = newProject();
    EXPECT_EQ(third.viewMode(), 2u) << "a new window starts from the last values written";
    EXPECT_EQ(third.zoomMode(), 0u);
}

} // namespace

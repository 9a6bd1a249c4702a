// The notices of the text pages' display modes name the window the view is in and carry the new value;
// page guides and the selection outlive a switch through the scrolling view; rulers the writer shows are
// not undone by values still waiting for a page layout.

#include "TextPagesTestSupport.h"

#include "QVAppKit/views/workspace/QVDisplayModeNotices.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/textview/TextView.h"
#include "platform/ui/window/Window.h"

#include <QApplication>

namespace {

using namespace textpages;

// Holds its own copies of the name and values, so a test can read a notice after the callback that
// delivered it has returned.
struct HeardNotice {
    QString name;
    qv::ValueDictionary userInfo;
};

// Records the four display mode notices in the order they arrive, from construction until
// destruction. The callbacks write to this object through `this`, so it must stay in place while
// it is registered.
class Listener {
public:
    Listener()
    {
        for (const QString& name : { QVViewModeDidChangeNotification, QVZoomModeDidChangeNotification, QVRulerModeDidChangeNotification, QVPageGuideModeDidChangeNotification })
            qv::NotificationCenter::defaultCenter().addObserver(this, name, nullptr, [this](const qv::Notification& notice) { heard.push_back({ notice.name, notice.userInfo }); });
    }
    ~Listener() { qv::NotificationCenter::defaultCenter().removeObserver(this); }
    // Searches from the back, so the newest notice of that name wins; null when none was heard.
    // The pointer leads into `heard`, so clearing the list or hearing another notice can leave it
    // dangling.
    const HeardNotice* last(const QString& name) const
    {
        for (auto it = heard.rbegin(); it != heard.rend(); ++it) {
            if (it->name == name)
                return &*it;
        }
        return nullptr;
    }
    std::vector<HeardNotice> heard;
};

TEST(PageDisplayModeNotices, EachNoticeCarriesItsValueAndTheWindowOfItsView)
{
    qv::Window window; // goes after the controller, which takes its scroll view out of it
    StyledText text;
    text.add(QStringLiteral("A line of text."), style());
    auto controller = pagedController(text.storage);
    Listener listener;

    // Not in a window yet: the notice names none.
    controller->setRulerVisible(true);
    ASSERT_TRUE(listener.last(QVRulerModeDidChangeNotification));
    EXPECT_EQ(listener.last(QVRulerModeDidChangeNotification)->userInfo.value(QVRulersVisibleKey).toBool(), true);
    EXPECT_EQ(QVWindowNumberOfNotice(listener.last(QVRulerModeDidChangeNotification)->userInfo), 0);

    window.setContentView(controller->scrollView());
    const qint64 number = window.windowNumber();
    // A number above 0 keeps the checks below distinct from the 0 that stood for no window.
    ASSERT_GT(number, 0);
    struct Case {
        QString name;
        QString key;
        std::function<void()> change;
        qv::Value value;
    };
    // The rows run in this order on one controller, and each builds on the state left before it:
    // the rulers go off because they were shown above, and the guides row needs the page view of
    // mode 2. Each lambda asks for the page view when it runs, not when the table is built.
    const Case cases[] = {
        { QVViewModeDidChangeNotification, QVViewModeKey, [&] { controller->setViewMode(2); }, qint64(2) },
        { QVZoomModeDidChangeNotification, QVZoomModeKey, [&] { controller->scrollView()->zoomFitPage(); }, qint64(QXScalingScrollView::FitPage) },
        { QVRulerModeDidChangeNotification, QVRulersVisibleKey, [&] { controller->setRulerVisible(false); }, false },
        { QVPageGuideModeDidChangeNotification, QVShowPageGuidesKey, [&] { controller->pageView()->togglePageGuides(); }, true },
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name.toStdString());
        // Without this, the ruler notice heard before the window was set could answer for a change
        // that posted nothing.
        listener.heard.clear();
        item.change();
        const HeardNotice* notice = listener.last(item.name);
        ASSERT_TRUE(notice);
        EXPECT_EQ(QVWindowNumberOfNotice(notice->userInfo), number);
        // Reading both sides as integers lets one check serve the modes and the true or false
        // values.
        EXPECT_EQ(notice->userInfo.value(item.key).toInteger(), item.value.toInteger());
    }
}

TEST(PageDisplayModeNotices, GuidesAndSelectionGoThroughTheScrollingViewAndBack)
{
    StyledText text;
    text.add(QStringLiteral("Gulls circled the old pier at dawn."), style());
    auto controller = pagedController(text.storage);
    controller->pageView()->setShowPageGuides(true);
    // Location 6, length 7: the word "circled".
    controller->firstTextView()->setSelectedRange({ 6, 7 });

    controller->setViewMode(0);
    ASSERT_FALSE(controller->pageView());
    ASSERT_TRUE(controller->firstTextView());
    EXPECT_EQ(controller->firstTextView()->selectedRange(), qv::Range(6, 7));
    EXPECT_TRUE(controller->windowSettings().pageGuidesVisible) << "kept while no page view shows them";
    // A new selection, the space and "the", so the way back must carry this one and not the 6, 7
    // from before.
    controller->firstTextView()->setSelectedRange({ 13, 4 });

    controller->setViewMode(1);
    ASSERT_TRUE(controller->pageView());
    EXPECT_TRUE(controller->pageView()->showPageGuides());
    EXPECT_EQ(controller->firstTextView()->selectedRange(), qv::Range(13, 4));
}

TEST(PageDisplayModeNotices, RulersTheWriterShowsOutliveTheValuesWaitingForALayout)
{
    StyledText text;
    text.add(QStringLiteral("Rulers."), style());
    auto controller = pagedController(text.storage, 0);
    controller->takeWindowSettings({ .viewMode = 0 }); // the window said: no rulers
    // Both setters must run after the window's settings are taken and before the switch to pages;
    // otherwise no older value would be waiting that could overwrite them.
    controller->setRulerVisible(true);
    controller->setShowsInvisibles(true);
    controller->setViewMode(1); // the page layout applies the values waiting for it
    EXPECT_TRUE(controller->isRulerVisible());
    EXPECT_TRUE(controller->showsInvisibles());
}

} // namespace

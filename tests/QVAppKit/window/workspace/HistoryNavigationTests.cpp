// The editor pane's history: navigation, pruning, shared controllers, back and forward, the show step's
// order and its notice, and URLs that name no item.

#include "PaneTestSupport.h"

#include "QVAppKit/views/controls/QVLinkOpening.h"

#include "platform/foundation/Exception.h"

#include <QApplication>

using namespace panetest;

namespace {

// Records every controller the pane says it showed.
class ShowNotices {
public:
    explicit ShowNotices(QXHistoryViewController& pane)
    {
        // The listening object is initialised before the constructor's body runs, so it already
        // exists when the connection is made on it.
        pane.didShowController().connect(listening.ptr(), [this](QXViewController* shown) { objects.append(shown); });
    }
    // Plain addresses in the order of the notices, for comparison; they keep no controller alive.
    // A null entry means that the pane said it shows none.
    QList<const qv::Object*> objects;

private:
    qv::Ref<qv::Object> listening = qv::make<qv::Object>();
};

using HistoryNavigationTest = PaneTest;

} // namespace

TEST_F(HistoryNavigationTest, ANavigationAppendsAnItemShowsItsControllerAndTellsTheWindow)
{
    // Connected before the first navigation, so that its notice is recorded too.
    ShowNotices notices(*pane);
    // -1 stands for no selection, the state of a pane with an empty history.
    EXPECT_EQ(pane->selectedIndex(), -1);
    EXPECT_TRUE(pane->currentURL().isEmpty());

    pane->navigate(QUrl(QStringLiteral("file:///wc/b.xml")));
    ASSERT_EQ(pane->arrangedObjects().size(), 1);
    const QXHistoryItem& item = pane->arrangedObjects().first();
    EXPECT_EQ(item.resourceIdentifier(), "file:///wc/b.xml");
    EXPECT_EQ(item.title(), "B");
    EXPECT_EQ(item.selectedURL(), QUrl("file:///wc/b.xml"));
    EXPECT_TRUE(item.secondaryResourceIdentifier().isEmpty());
    EXPECT_EQ(pane->selectedIndex(), 0);
    EXPECT_EQ(pane->currentURL(), QUrl("file:///wc/b.xml"));

    RecordingClient* client = shown();
    ASSERT_TRUE(client);
    // The history item holds the controller. That is why the client pointer can still be read
    // further down, after the pane has moved on to another item.
    EXPECT_EQ(item.controllerForMode(0), client);
    EXPECT_EQ(client->represented.objectPointer(), project->b.ptr());
    // The client is told before and after it is shown, once each, and nothing is saved because no
    // item was left.
    EXPECT_EQ(client->events, QStringList({ "will file:///wc/b.xml", "did file:///wc/b.xml" }));
    EXPECT_EQ(client->view->parentWidget(), static_cast<QWidget*>(pane->defaultBackground()));
    EXPECT_EQ(notices.objects, QList<const qv::Object*>({ client }));
    EXPECT_EQ(window->invalidated, 1);

    // A second navigation saves the state of the item left before it shows the next.
    pane->navigate(QUrl(QStringLiteral("file:///wc/a.xml")));
    EXPECT_EQ(client->events.last(), "save file:///wc/b.xml");
    EXPECT_EQ(pane->arrangedObjects().first()->state().value("savedBy").toString(), "file:///wc/b.xml");
    EXPECT_EQ(notices.objects.size(), 2);
    EXPECT_EQ(notices.objects.last(), shown());
    EXPECT_EQ(window->invalidated, 2);
    EXPECT_EQ(pane->defaultBackground()->findChildren<QLineEdit*>().size(), 1) << "only the shown view is in the content area";
}

TEST_F(HistoryNavigationTest, TheSameURLTwiceMakesTwoItemsThatShareOneController)
{
    const QUrl url(QStringLiteral("file:///wc/b.xml"));
    pane->navigate(url);
    pane->navigate(url);
    ASSERT_EQ(pane->arrangedObjects().size(), 2);
    // The project records each controller it makes. One entry after two navigations means that the
    // second item took over the first one's controller.
    EXPECT_EQ(project->made, QStringList({ "file:///wc/b.xml 0" }));
    EXPECT_EQ(pane->arrangedObjects()[0]->controllerForMode(0), pane->arrangedObjects()[1]->controllerForMode(0));
    EXPECT_EQ(pane->selectedIndex(), 1);
}

TEST_F(HistoryNavigationTest, HistoryIsPrunedToNineItemsBeforeTheCurrentOne)
{
    // Navigation after navigation: never more than 11 items, the newest kept.
    for (int n = 1; n <= 14; ++n) {
        pane->navigate(project->numbered(n));
        SCOPED_TRACE(n);
        // Pruning keeps the current item and 9 before it, and the new one is then appended: 9 + 1
        // + 1 = 11. After the 14th navigation the list runs from number 4 to number 14, with index
        // 10 selected.
        ASSERT_EQ(pane->arrangedObjects().size(), std::min(n, 11));
        EXPECT_EQ(pane->selectedIndex(), std::min(n, 11) - 1);
        EXPECT_EQ(pane->arrangedObjects().last()->resourceIdentifier(), project->numbered(n).toString());
        EXPECT_EQ(pane->arrangedObjects().first()->resourceIdentifier(), project->numbered(std::max(1, n - 10)).toString());
    }

    // A restored history of 12 items with the 12th shown: 9 before the current one stay.
    QList<qv::Ref<QXHistoryItem>> twelve;
    // These items are made by hand and carry just an identifier, as in a history that has not been
    // shown yet; the pane gets a controller when one of them is selected.
    for (int n = 1; n <= 12; ++n) {
        qv::Ref<QXHistoryItem> item = qv::make<QXHistoryItem>();
        item->setResourceIdentifier(project->numbered(n).toString());
        twelve.append(item);
    }
    pane->setArrangedObjects(twelve);
    // Selecting by index shows the item but does not prune, so all 12 are still there when the
    // next navigation starts.
    pane->setSelectedIndex(11);
    ASSERT_EQ(shown()->uri, project->numbered(12).toString());
    pane->navigate(QUrl(QStringLiteral("file:///wc/b.xml")));
    ASSERT_EQ(pane->arrangedObjects().size(), 11);
    // With old index 11 current, old indexes 2 to 11 stay and 0 and 1 go. The pointers are
    // compared because the items must be the same objects, not new ones with equal URLs.
    for (int index = 0; index < 10; ++index)
        EXPECT_EQ(pane->arrangedObjects()[index].ptr(), twelve[index + 2].ptr()) << "old index " << index + 2;
    EXPECT_EQ(pane->arrangedObjects()[10]->resourceIdentifier(), "file:///wc/b.xml");
    EXPECT_EQ(pane->selectedIndex(), 10);
}

TEST_F(HistoryNavigationTest, BackAndForwardMoveThroughTheHistoryWithoutChangingIt)
{
    for (const char* uri : { "file:///wc/a.xml", "file:///wc/b.xml", "urn:test:folder" })
        pane->navigate(QUrl(QString::fromUtf8(uri)));
    // Kept to show at the end that moving back and forward neither adds, drops nor reorders items.
    const QStringList history = historyURIs();
    ASSERT_EQ(pane->selectedIndex(), 2);
    EXPECT_TRUE(pane->canGoBack());
    EXPECT_FALSE(pane->canGoForward());

    pane->toolbarForward();
    EXPECT_EQ(pane->selectedIndex(), 2) << "forward at the last item does nothing";
    pane->toolbarBack();
    EXPECT_EQ(pane->selectedIndex(), 1);
    EXPECT_EQ(shown()->uri, "file:///wc/b.xml");
    EXPECT_TRUE(pane->canGoForward());
    pane->toolbarBack();
    EXPECT_EQ(shown()->uri, "file:///wc/a.xml");
    EXPECT_FALSE(pane->canGoBack());
    RecordingClient* first = shown();
    // Leaving an item saves its state, so an unchanged event list proves that going back at the
    // first item stops before that step.
    const QStringList eventsAtStart = first->events;
    pane->toolbarBack();
    EXPECT_EQ(pane->selectedIndex(), 0) << "back at the first item does nothing";
    EXPECT_EQ(first->events, eventsAtStart) << "not even a saved state";
    pane->toolbarForward();
    EXPECT_EQ(shown()->uri, "file:///wc/b.xml");
    EXPECT_EQ(historyURIs(), history);
    EXPECT_EQ(project->made.size(), 3) << "moving reuses the items' controllers";
    // One for each of the three navigations at the start; the moves since then added none.
    EXPECT_EQ(window->invalidated, 3) << "only navigations change the window's state";
}

TEST_F(HistoryNavigationTest, NavigatingAfterGoingBackDropsTheForwardItemsWithoutShowingThem)
{
    for (const char* uri : { "file:///wc/a.xml", "file:///wc/b.xml", "urn:test:folder" })
        pane->navigate(QUrl(QString::fromUtf8(uri)));
    // Two steps back from index 2 select A, with two forward items behind it that the navigation
    // has to drop.
    pane->toolbarBack();
    pane->toolbarBack();
    // The focus is in the content area as the pane leaves A: the new item gets it.
    ASSERT_TRUE(pane->view()->isWindow());
    pane->view()->show();
    QApplication::setActiveWindow(pane->view());
    shown()->field->setFocus();
    // Lets the window's activation and the focus change take effect; the test means something only
    // if the field really has the focus.
    QApplication::processEvents();
    ASSERT_TRUE(shown()->field->hasFocus());
    const int madeBefore = int(project->made.size());

    pane->navigate(project->numbered(1));
    // The new item goes directly after A, where B and the folder used to be.
    EXPECT_EQ(historyURIs(), QStringList({ "file:///wc/a.xml", project->numbered(1).toString() }));
    EXPECT_EQ(project->made.size(), madeBefore + 1) << "no controller was made or shown for the dropped items";
    EXPECT_FALSE(pane->canGoForward());
    QApplication::processEvents();
    EXPECT_TRUE(shown()->field->hasFocus()) << "the new item's first responder takes the focus";
    // The focus has been handed on, so no request to restore it is left over for the next item.
    EXPECT_FALSE(pane->shouldRestoreFirstResponder());
}

TEST_F(HistoryNavigationTest, RefusedAndUnresolvedURLsLeaveNoTrace)
{
    QList<QUrl> opened;
    // Catches the URLs that would go to the desktop and keeps them in a local list. The opener
    // refers to that list, so it is taken out again before the test returns.
    QVLinkOpening::setURLOpener([&](const QUrl& url) {
        opened.append(url);
        return true;
    });
    project->refused.append(QStringLiteral("file:///wc/b.xml"));
    ShowNotices notices(*pane);
    const char* urls[] = {
        "file:///wc/b.xml", // refused by the project: its file is missing
        "mailto:editor@example.com", // to the desktop
        "https://example.com/page", // to the desktop
        "x-unknown:thing", // ignored
        "file:///wc/gone.xml", // a project file that no longer resolves: ignored
        "file:///home/someone/notes.txt", // outside the project: not opened either
        "file:///wc10/other.xml", // a sibling folder of the working copy is outside it
    };
    for (const char* url : urls)
        pane->navigate(QUrl(QString::fromUtf8(url)));
    QVLinkOpening::setURLOpener({});
    EXPECT_TRUE(pane->arrangedObjects().isEmpty());
    EXPECT_EQ(pane->selectedIndex(), -1);
    EXPECT_TRUE(notices.objects.isEmpty());
    EXPECT_EQ(window->invalidated, 0);
    // Two of the seven get this far, in the order they were tried. The file URLs are not handed to
    // the desktop, whether refused, unresolved or outside the project.
    EXPECT_EQ(opened, QList<QUrl>({ QUrl("mailto:editor@example.com"), QUrl("https://example.com/page") }));
}

TEST_F(HistoryNavigationTest, SelectedIndexEmptiesStoresOrShows)
{
    pane->navigate(QUrl(QStringLiteral("file:///wc/a.xml")));
    pane->navigate(QUrl(QStringLiteral("file:///wc/b.xml")));
    pane->setSelectedIndex(0);
    EXPECT_EQ(shown()->uri, "file:///wc/a.xml");
    // The history has two items, so 7 names none. The index is stored all the same, and the
    // controller shown before stays in place.
    pane->setSelectedIndex(7);
    EXPECT_EQ(pane->selectedIndex(), 7);
    EXPECT_EQ(shown()->uri, "file:///wc/a.xml") << "an index past the end only stores the index";
    // -1 is more than a selection: it also drops the items, and with them the controllers they
    // held and the view in the content area.
    pane->setSelectedIndex(-1);
    EXPECT_TRUE(pane->arrangedObjects().isEmpty());
    EXPECT_EQ(pane->defaultBackground()->contentView(), nullptr);
    EXPECT_EQ(pane->selectedViewController(), nullptr) << "the controllers went with their items";
}

TEST_F(HistoryNavigationTest, EmptyingAPaneThatShowedAControllerTellsTheWindowItShowsNone)
{
    ShowNotices notices(*pane);
    pane->setSelectedIndex(-1);
    EXPECT_TRUE(notices.objects.isEmpty()) << "an empty pane had nothing to let go of";

    pane->navigate(QUrl(QStringLiteral("file:///wc/a.xml")));
    // Forgets the notice of the navigation, so that what follows belongs to the emptying alone.
    notices.objects.clear();
    pane->setSelectedIndex(-1);
    EXPECT_EQ(notices.objects, QList<const qv::Object*>({ nullptr }));
    // The pane is already empty now, so this call behaves like the first one in the test and posts
    // nothing.
    pane->setSelectedIndex(-1);
    EXPECT_EQ(notices.objects.size(), 1) << "once";
}

TEST_F(HistoryNavigationTest, AnInconsistentSelectedIndexIsReportedBeforeAnAppend)
{
    pane->navigate(QUrl(QStringLiteral("file:///wc/a.xml")));
    // Builds the inconsistent state: 5 is neither -1 nor below the count of 1, and setting it
    // raises nothing by itself.
    pane->setSelectedIndex(5);
    try {
        pane->navigate(QUrl(QStringLiteral("file:///wc/b.xml")));
        // Reached if navigate returns normally, which would mean that the index was not checked.
        ADD_FAILURE() << "no exception";
    } catch (const qv::Exception& exception) {
        EXPECT_EQ(exception.name(), "NSInternalInconsistencyException");
        EXPECT_TRUE(exception.reason().contains("self.selectedIndex == -1 || self.selectedIndex < self.arrangedObjects.count")) << exception.reason().toStdString();
    }
    // The check comes before the append, so the failed navigation leaves the history as it was.
    EXPECT_EQ(pane->arrangedObjects().size(), 1);
}

TEST_F(HistoryNavigationTest, ActivatingTellsTheControllerAndPostsTheShownController)
{
    ShowNotices notices(*pane);
    // Activating posts a notice even in an empty pane, but the pane does not then count as active.
    pane->setIsActiveController(true);
    EXPECT_EQ(notices.objects, QList<const qv::Object*>({ nullptr })) << "posted with no controller shown yet";
    EXPECT_FALSE(pane->isActiveController()) << "an empty pane's bar has no item to highlight";

    pane->navigate(QUrl(QStringLiteral("file:///wc/b.xml")));
    RecordingClient* client = shown();
    pane->setIsActiveController(true);
    EXPECT_TRUE(pane->isActiveController());
    pane->setIsActiveController(true);
    pane->setIsActiveController(false);
    EXPECT_FALSE(pane->isActiveController());
    // The first two events are the "will" and "did" of the navigation. After them there is one
    // event for each call, including the second one, which repeats the same value.
    EXPECT_EQ(client->events.mid(2), QStringList({ "active 1", "active 1", "active 0" }));
    // Five notices: null from activating the empty pane, one from the navigation and one from each
    // of the three calls after it.
    EXPECT_EQ(notices.objects, QList<const qv::Object*>({ nullptr, client, client, client, client })) << "also when nothing changed";
}

TEST_F(HistoryNavigationTest, WindowSettingsPassThroughToTheWindowController)
{
    // These values come from the window controller of the test; the pane passes reads and writes
    // on to it, so setting the zoom changes the window's own value.
    EXPECT_EQ(pane->zoomFactor(), 1.25);
    pane->setZoomFactor(1.5);
    EXPECT_EQ(window->zoom, 1.5);
    EXPECT_EQ(pane->zoomMode(), 2u);
    EXPECT_TRUE(pane->pageGuidesVisible());
    EXPECT_FALSE(pane->isRulerVisible());
    pane->revealObjectInProjectPane(qv::Value(project->b));
    EXPECT_EQ(window->revealed.objectPointer(), project->b.ptr());
    EXPECT_EQ(pane->gridZoomFactor(), 1.0) << "the pane keeps its own board zoom";
    EXPECT_EQ(pane->viewMode(), 1u);
}

TEST_F(HistoryNavigationTest, APaneWhoseProjectIsGoneNavigatesNowhere)
{
    pane->navigate(QUrl(QStringLiteral("file:///wc/a.xml")));
    // The assignment releases the old project. The pane does not keep its project alive, so its
    // delegate turns null instead of holding on to the old one.
    project = qv::make<FakeProject>(); // the old project goes
    EXPECT_EQ(pane->delegate(), nullptr);
    pane->navigate(QUrl(QStringLiteral("file:///wc/b.xml")));
    pane->toolbarBack();
    // Without a project the navigation adds no item, and the one that is there stays.
    EXPECT_EQ(pane->arrangedObjects().size(), 1);
}

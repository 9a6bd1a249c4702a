// The editor pane's navigation bar: the project item and outline menus, the back and forward menus,
// renames, the keys that open the pop-ups, and the bar's buttons clicked as a user would.

#include "PaneTestSupport.h"

#include "QVAppKit/views/workspace/QXNavigationBarView.h"
#include "QVAppKit/views/workspace/QXPaneContentView.h"

#include "platform/ui/menu/Menu.h"
#include "platform/ui/menu/MenuItem.h"

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>

using namespace panetest;

namespace {

// A controller that shows the outline of a text and has a heading selected.
class OutlineClient : public RecordingClient {
public:
    using RecordingClient::RecordingClient;
    // Together with outlineResource() this lets a test decide what the bar's outline menu is built
    // from. The outline is null until a test assigns it.
    bool shouldShowOutlineInNavBar() const override { return true; }
    qv::RefPtr<RDFResource> outlineResource() const override { return outline; }
    qv::RefPtr<RDFResource> outline;
};

// The helpers turn menus into lists of strings, so a test compares order, depth, titles and marks
// in one expectation.
class NavigationBarTest : public PaneTest {
protected:
    // Each entry becomes one dash per indentation level, its title, and " *" when its state is On:
    // a marked "A" at level 2 reads "--A *". A null menu gives an empty list, just as an empty
    // menu does, so tests that care about the difference compare the menu pointer with nullptr.
    QStringList entries(qv::Menu* menu) const
    {
        QStringList titles;
        if (!menu)
            return titles;
        for (qv::MenuItem* item : menu->items())
            titles.append(QString(item->indentationLevel(), u'-') + item->title() + (item->state() == qv::ControlState::On ? QStringLiteral(" *") : QString()));
        return titles;
    }
    // Fills the menu through the pane, as its opening would, without showing a pop-up, then lists
    // each entry as "tag title". The tag is the item's index in the history, so "1 A : Heading h1"
    // stands for arrangedObjects()[1]. The menu is dereferenced and must not be null.
    QStringList opened(qv::Menu* menu)
    {
        pane->menuNeedsUpdate(*menu);
        QStringList titles;
        for (qv::MenuItem* item : menu->items())
            titles.append(QStringLiteral("%1 %2").arg(item->tag()).arg(item->title()));
        return titles;
    }
    // The project item menu as its opening fills it.
    qv::Menu* openedResourceMenu()
    {
        // The menu is fetched anew on each call because navigating gives the bar another item's
        // menu. Without one, null is returned and entries() turns it into an empty list.
        qv::Menu* menu = bar().resourceMenu();
        if (menu)
            pane->menuNeedsUpdate(*menu);
        return menu;
    }
    QXNavigationBarView& bar() const { return *pane->navigationBar(); }
};

} // namespace

TEST_F(NavigationBarTest, TheProjectItemMenuListsTheTreeWithTheShownItemMarked)
{
    pane->navigate(QUrl(QStringLiteral("file:///wc/a.xml")));
    EXPECT_EQ(entries(bar().resourceMenu()), QStringList({ "--A *" })) << "until it opens, only the shown item's entry";
    EXPECT_EQ(entries(openedResourceMenu()), QStringList({ "Project", "-Folder", "--A *", "-B" }));
    // The entry carries the item's identifier as its represented object, so it can be checked
    // without relying on the title.
    EXPECT_EQ(bar().selectedResourceMenuItem()->representedObject().toString(), "file:///wc/a.xml");
    EXPECT_EQ(pane->primaryNavObject().objectPointer(), project->a.ptr());
    EXPECT_EQ(bar().outlineMenu(), nullptr) << "this controller shows no outline";
    EXPECT_FALSE(bar().shouldShowArrows());

    // An item in the trash: the trash tree instead.
    pane->navigate(QUrl(QStringLiteral("file:///wc/old.xml")));
    EXPECT_EQ(entries(openedResourceMenu()), QStringList({ "Trash", "-Old *" }));

    // Choosing an entry navigates once the menu has closed; the item already shown goes nowhere.
    qv::MenuItem* folderEntry = bar().resourceMenu()->itemAtIndex(0);
    // Entry 0 is the trash container itself, the root of the tree listed above. Triggering it only
    // queues the navigation: the history still holds a.xml and old.xml until events are processed,
    // and then the trash becomes the third item.
    folderEntry->trigger();
    EXPECT_EQ(pane->arrangedObjects().size(), 2) << "not yet";
    QApplication::processEvents();
    EXPECT_EQ(shown()->uri, "urn:test:trash");
    // The trash is now the shown item, so its own entry is the selected one. Triggering it must
    // add nothing, even after events have run, and the count stays at 3.
    bar().selectedResourceMenuItem()->trigger();
    QApplication::processEvents();
    EXPECT_EQ(pane->arrangedObjects().size(), 3);
}

// The shown item's entry, made when the item is shown, stands at the depth the opened menu's walk of the
// tree marks it at (its first place in the project, else in the trash) when the pane switches back to
// the item after the tree has changed.
TEST(NavigationBarShownEntry, StandsWhereTheOpenedMenuMarksTheShownItem)
{
    // `change` labels the case in failure output, `edit` alters a fresh project, and `entry` is
    // the one marked entry expected afterwards, empty when the item is in neither tree.
    struct Case {
        const char* change;
        std::function<void(FakeProject&)> edit;
        QString entry;
    };
    // Every case starts from Project > Folder > A, with B beside Folder. Cases that remove A first
    // leave it one holder; those that only add leave two, and the first place met in the walk
    // counts. Added to the end of the top, A is still met inside Folder ("--A *"); inserted at
    // index 0 it is met at the top ("-A *").
    const Case cases[] = {
        { "in its folder", [](FakeProject&) {}, "--A *" },
        { "moved to the top", [](FakeProject& p) { p.folder->removeItem(*p.a); p.root->addItem(*p.a); }, "-A *" },
        { "moved into a folder of its folder", [](FakeProject& p) {
             // The new container goes into Folder before A goes into it, giving Project 0, Folder
             // 1, Inner 2 and A 3, hence three dashes.
             qv::Ref<RDFResource> inner = RDFContainer::create(QStringLiteral("urn:test:inner"), p.model);
             inner->setTitle(QStringLiteral("Inner"));
             p.folder->addItem(inner);
             p.folder->removeItem(*p.a);
             inner->addItem(*p.a); }, "---A *" },
        { "held by its folder and by the top after it", [](FakeProject& p) { p.root->addItem(*p.a); }, "--A *" },
        { "held by the top before its folder", [](FakeProject& p) { p.root->insertItem(*p.a, 0); }, "-A *" },
        { "its folder held twice", [](FakeProject& p) { p.root->addItem(*p.folder); }, "--A *" },
        { "moved to the trash", [](FakeProject& p) { p.folder->removeItem(*p.a); p.trash->addItem(*p.a); }, "-A *" },
        { "its folder moved to the trash", [](FakeProject& p) { p.root->removeItem(*p.folder); p.trash->addItem(*p.folder); }, "--A *" },
        { "in no tree", [](FakeProject& p) { p.folder->removeItem(*p.a); }, "" },
    };
    // Marked entries are joined with "|", so a menu that marks the item twice fails the comparison
    // instead of passing on its first mark.
    const auto marked = [](const qv::Menu* menu) {
        QStringList titles;
        for (qv::MenuItem* item : menu ? menu->items() : QList<qv::MenuItem*> {}) {
            if (item->state() == qv::ControlState::On)
                titles.append(QString(item->indentationLevel(), u'-') + item->title() + QStringLiteral(" *"));
        }
        return titles.join(u'|');
    };
    for (const Case& example : cases) {
        SCOPED_TRACE(example.change);
        // Each case gets its own project and pane, since the edit changes the tree for good. The
        // project is declared first, so this reference to the pane's delegate is released after
        // the one to the pane.
        qv::Ref<FakeProject> project = qv::make<FakeProject>();
        qv::Ref<QuietPane> pane = qv::make<QuietPane>();
        pane->setDelegate(project.ptr());
        // Shown once before the change, and switched back to after it.
        pane->navigate(QUrl(QStringLiteral("file:///wc/a.xml")));
        // Going to b.xml and back makes the pane build the entry for a.xml again, this time from
        // the edited tree.
        pane->navigate(QUrl(QStringLiteral("file:///wc/b.xml")));
        example.edit(*project);
        pane->navigate(QUrl(QStringLiteral("file:///wc/a.xml")));
        // The menu is read twice: first with just the entry made when the item was shown, then
        // after the update that fills in the whole tree. Both must mark the item at the same
        // depth, or the entry would shift as the menu opens.
        qv::Menu* menu = pane->navigationBar()->resourceMenu();
        EXPECT_EQ(marked(menu), example.entry) << "as shown";
        pane->menuNeedsUpdate(*menu);
        EXPECT_EQ(marked(menu), example.entry) << "as the opened menu marks it";
    }
}

TEST_F(NavigationBarTest, TheOutlineMenuFollowsTheControllersOutlineAndSelection)
{
    // The text editor of a.xml shows its headings with h2 selected.
    auto outlined = qv::make<OutlineClient>(QStringLiteral("file:///wc/a.xml"), 0u);
    outlined->outline = qv::RefPtr<RDFResource>(project->outlineOfA.ptr());
    // The selection has to be in place before the item is shown below, as the bar takes the marked
    // heading from the controller.
    outlined->selection = qv::Value(project->resource(QStringLiteral("file:///wc/a.xml#h2")));
    qv::Ref<QXHistoryItem> item = qv::make<QXHistoryItem>();
    item->setResourceIdentifier(QStringLiteral("file:///wc/a.xml"));
    // Handing the pane a finished history item puts this OutlineClient on show; navigate() would
    // show a controller obtained through the project instead.
    item->setController(outlined.ptr(), 0);
    pane->setArrangedObjects({ item });
    pane->setSelectedIndex(0);

    EXPECT_EQ(entries(bar().outlineMenu()), QStringList({ "Heading h1", "Heading h2 *" }));
    EXPECT_EQ(pane->secondaryNavObject().objectPointer(), outlined->selection.objectPointer());
    EXPECT_TRUE(bar().shouldShowArrows());
    EXPECT_TRUE(bar().outlinePopUp()->isVisibleTo(pane->view()));

    // Renames follow at once: the shown item retitles its entry and the pane; the heading its entry.
    project->a->setTitle(QStringLiteral("Arrival"));
    // No update call or event processing comes between the rename and this check, so the titles
    // must follow synchronously.
    EXPECT_EQ(bar().selectedResourceMenuItem()->title(), "Arrival");
    EXPECT_EQ(pane->title(), "Arrival");
    project->resource(QStringLiteral("file:///wc/a.xml#h2"))->setTitle(QStringLiteral("Rain"));
    EXPECT_EQ(bar().selectedOutlineMenuItem()->title(), "Rain");

    // While the selection stays the same object nothing is rebuilt.
    project->outlineOfA->removeItem(project->resource(QStringLiteral("file:///wc/a.xml#h1")));
    // The outline has lost h1, but h2 is still selected, so the update leaves the menu alone and
    // h1 stays listed.
    pane->updateSecondaryNavigationPopup();
    EXPECT_EQ(entries(bar().outlineMenu()), QStringList({ "Heading h1", "Rain *" }));

    // A text whose outline has no items: no outline menu, no arrows.
    project->outlineOfA->removeItem(project->resource(QStringLiteral("file:///wc/a.xml#h2")));
    // The selection is cleared along with the last heading, because an unchanged selection would
    // keep the old menu, as the step above shows.
    outlined->selection = {};
    pane->updateSecondaryNavigationPopup();
    EXPECT_EQ(bar().outlineMenu(), nullptr);
    EXPECT_TRUE(pane->secondaryNavObject().isNull());
    EXPECT_FALSE(bar().shouldShowArrows());
}

TEST_F(NavigationBarTest, BackAndForwardMenusListTheNearestFirstWithCurrentTitles)
{
    // These three steps build the history b.xml (0), a.xml at h1 (1) and the folder (2). From
    // index 2 the back menu therefore lists 1 and then 0.
    pane->navigate(QUrl(QStringLiteral("file:///wc/b.xml")));
    pane->navigate(QUrl(QStringLiteral("file:///wc/a.xml#h1")));
    pane->navigate(QUrl(QStringLiteral("urn:test:folder")));
    EXPECT_EQ(opened(bar().backMenu()), QStringList({ "1 A : Heading h1", "0 B" }));
    EXPECT_TRUE(opened(bar().forwardMenu()).isEmpty());

    // Two steps back reach index 0, which leaves nothing behind it and items 1 and 2 ahead.
    pane->toolbarBack();
    pane->toolbarBack();
    EXPECT_TRUE(opened(bar().backMenu()).isEmpty());
    project->b->setTitle(QStringLiteral("Beta"));
    EXPECT_EQ(opened(bar().forwardMenu()), QStringList({ "1 A : Heading h1", "2 Folder" }));

    // A heading deleted since: its entry is left out.
    project->model->deleteResource(project->resource(QStringLiteral("file:///wc/a.xml#h1")));
    // Folder keeps its tag 2 although it is now the first entry: tags are history indexes, not
    // positions in the menu.
    EXPECT_EQ(opened(bar().forwardMenu()), QStringList({ "2 Folder" }));

    // Choosing an entry shows that item at once, without changing the history.
    bar().forwardMenu()->itemAtIndex(0)->trigger();
    // The entry at menu position 0 has tag 2, so the selection moves from 0 to 2. Unlike the
    // project item menu, this one needs no event processing before the pane changes.
    EXPECT_EQ(pane->selectedIndex(), 2);
    EXPECT_EQ(shown()->uri, "urn:test:folder");
    EXPECT_EQ(pane->arrangedObjects().size(), 3);
    // The folder was left once, by the first toolbarBack(), so its controller has recorded one
    // save.
    EXPECT_EQ(shown()->events.count("save urn:test:folder"), 1) << "only the back steps saved states";
}

TEST_F(NavigationBarTest, ButtonsClickedInTheBarDriveThePane)
{
    pane->view()->show();
    QApplication::setActiveWindow(pane->view());
    pane->navigate(QUrl(QStringLiteral("file:///wc/b.xml")));
    pane->navigate(QUrl(QStringLiteral("urn:test:folder")));
    // The second navigation leaves the pane at the end of a two-item history: one item behind it,
    // none ahead.
    EXPECT_TRUE(bar().backButton()->isEnabled());
    EXPECT_FALSE(bar().forwardButton()->isEnabled());

    QTest::mouseClick(bar().backButton(), Qt::LeftButton);
    EXPECT_EQ(shown()->uri, "file:///wc/b.xml");
    EXPECT_TRUE(bar().forwardButton()->isEnabled());
    QTest::mouseClick(bar().forwardButton(), Qt::LeftButton);
    EXPECT_EQ(shown()->uri, "urn:test:folder");

    // A mode click has to reach three places: the pane's mode, the controller on show and the
    // button's checked state.
    QTest::mouseClick(bar().modeButton(1), Qt::LeftButton);
    EXPECT_EQ(pane->historyViewMode(), 1u);
    EXPECT_EQ(shown()->mode, 1u);
    EXPECT_TRUE(bar().modeButton(1)->isChecked());
    // A checkable button normally toggles off on a second click, so this fails if the lit mode's
    // button is left to Qt's default behaviour.
    QTest::mouseClick(bar().modeButton(1), Qt::LeftButton);
    EXPECT_TRUE(bar().modeButton(1)->isChecked()) << "clicking the lit mode keeps it lit";
    QTest::mouseClick(bar().modeButton(0), Qt::LeftButton);
    EXPECT_EQ(shown()->mode, 0u);
    EXPECT_FALSE(bar().modeButton(1)->isChecked());
}

TEST_F(NavigationBarTest, MetaOneOpensTheProjectItemPopUpOnlyFromTheContentArea)
{
    pane->view()->show();
    QApplication::setActiveWindow(pane->view());
    pane->navigate(QUrl(QStringLiteral("file:///wc/b.xml")));
    // A separate top-level window, so focus in it lies outside the pane's content.
    QLineEdit outside;
    outside.show();

    struct Case {
        bool focusInside;
        Qt::KeyboardModifiers modifiers;
        bool opens;
    };
    // Shift may accompany Meta, but Alt may not, and Control does not stand in for Meta. The last
    // row presses the right key with the focus in the other window.
    const Case cases[] = {
        { true, Qt::MetaModifier, true },
        { true, Qt::MetaModifier | Qt::ShiftModifier, true },
        { true, Qt::MetaModifier | Qt::AltModifier, false },
        { true, Qt::ControlModifier, false },
        { false, Qt::MetaModifier, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "inside " << c.focusInside << " modifiers " << int(c.modifiers));
        QWidget* focus = c.focusInside ? static_cast<QWidget*>(shown()->field) : &outside;
        // Keys go to the active window's focus: it is activated, and waited for.
        focus->window()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(focus->window()));
        focus->setFocus();
        QApplication::processEvents();
        bool menuShown = false;
        QTimer closer;
        // The timer runs from the event loop, so it can record and close a pop-up even if the key
        // click has not returned yet. Any pop-up is closed, but only the bar's project item menu
        // counts as shown.
        QObject::connect(&closer, &QTimer::timeout, [&] {
            if (QWidget* popup = QApplication::activePopupWidget()) {
                menuShown = popup == bar().resourceMenu();
                popup->close();
            }
        });
        closer.start(20);
        QTest::keyClick(focus, Qt::Key_1, c.modifiers);
        // On a busy machine the first menu can take a while to appear: wait for it where one should.
        if (c.opens)
            static_cast<void>(QTest::qWaitFor([&] { return menuShown; }, 3000)); // checked below
        else
            QTest::qWait(120);
        // Where no menu is expected, the poll has by now run for 120 ms, about six ticks, in which
        // a wrongly opened menu would have been noticed.
        closer.stop();
        EXPECT_EQ(menuShown, c.opens);
    }
}

TEST_F(NavigationBarTest, ThePaneRendersItsBarAndContent)
{
    pane->view()->resize(720, 360);
    pane->view()->show();
    // The empty pane is grabbed at the same fixed size as the later image, so a difference between
    // them comes from what is drawn and not from the dimensions.
    const QImage empty = pane->view()->grab().toImage();
    ASSERT_TRUE(empty.save(paneRenderPath(QStringLiteral("editor-pane-empty"))));
    pane->navigate(QUrl(QStringLiteral("file:///wc/a.xml#h1")));
    pane->setIsActiveController(true);
    QApplication::processEvents();
    const QImage shownImage = pane->view()->grab().toImage();
    ASSERT_TRUE(shownImage.save(paneRenderPath(QStringLiteral("editor-pane-text"))));
    EXPECT_NE(shownImage, empty);
    // The URL aims at heading h1, but the pop-up names the whole text. The text is trimmed so that
    // padding around the title does not matter.
    EXPECT_EQ(bar().resourceListPopUp()->text().trimmed(), "A");
    EXPECT_TRUE(pane->defaultBackground()->contentView()->isVisible());
}

TEST_F(NavigationBarTest, TheProjectItemPopUpClickedListsTheTreeAndItsEntriesNavigate)
{
    pane->view()->resize(720, 360);
    pane->view()->show();
    QApplication::setActiveWindow(pane->view());
    ASSERT_TRUE(QTest::qWaitForWindowActive(pane->view()));

    struct Case {
        const char* shown;
        const char* renamed; // retitled `title` after the switch, before the menu opens
        const char* title;
        QStringList entries;
        QString choice;
        const char* navigatesTo;
    };
    // The cases share one project, so their order matters: "Beta" from the first row is still
    // b.xml's title in the entries of the second.
    const Case cases[] = {
        { "file:///wc/a.xml", "file:///wc/b.xml", "Beta", { "Project", "-Folder", "--A *", "-Beta" }, QStringLiteral("Beta"), "file:///wc/b.xml" },
        { "file:///wc/b.xml", "urn:test:folder", "Renamed", { "Project", "-Renamed", "--A", "-Beta *" }, QStringLiteral("A"), "file:///wc/a.xml" },
        { "file:///wc/old.xml", "urn:test:trash", "Renamed", { "Renamed", "-Old *" }, QStringLiteral("Renamed"), "urn:test:trash" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        pane->navigate(QUrl(QString::fromUtf8(c.shown)));
        // Renaming after the item is shown but before the menu opens checks that the entries take
        // their titles from the tree at opening.
        project->resource(QString::fromUtf8(c.renamed))->setTitle(QString::fromUtf8(c.title));
        QApplication::processEvents();

        // The user clicks the pop-up; once its menu shows, they read it and click the entry.
        QStringList listed;
        bool clicked = false;
        QTimer chooser;
        QObject::connect(&chooser, &QTimer::timeout, [&] {
            // The cast gives null both when no pop-up is open and when it is not a menu; the next
            // tick then tries again. `clicked` keeps later ticks from acting twice, since the
            // timer goes on running.
            auto* popup = dynamic_cast<qv::Menu*>(QApplication::activePopupWidget());
            if (!popup || clicked)
                return;
            clicked = true;
            // The entries are read while the menu is open, because the choice navigates and the
            // bar then holds the next item's menu.
            listed = entries(popup);
            static_cast<void>(popup->grab().save(paneRenderPath(QStringLiteral("project-item-menu-%1").arg(QUrl(QString::fromUtf8(c.shown)).fileName())))); // to look at
            if (popup != bar().resourceMenu()) {
                popup->close();
                return;
            }
            for (qv::MenuItem* item : popup->items()) {
                if (item->title() == c.choice) {
                    // A real click at the centre of the entry's rectangle tests the menu's own
                    // mouse handling, which trigger() would bypass.
                    QTest::mouseClick(popup, Qt::LeftButton, {}, popup->actionGeometry(item).center());
                    return;
                }
            }
            // If no title matches, closing the menu lets the wait below finish, and the
            // expectations then report the failure.
            popup->close();
        });
        chooser.start(20);
        QTest::mouseClick(bar().resourceListPopUp(), Qt::LeftButton);
        static_cast<void>(QTest::qWaitFor([&] { return clicked && !QApplication::activePopupWidget(); }, 3000)); // checked below
        chooser.stop();
        ASSERT_TRUE(clicked) << "the menu did not show";
        EXPECT_EQ(listed, c.entries);
        // Navigation follows the closing of the menu, so the new item may not be on show yet and
        // has to be waited for.
        ASSERT_TRUE(QTest::qWaitFor([&] { return shown() && shown()->uri == QString::fromUtf8(c.navigatesTo); }, 3000))
            << "shows " << (shown() ? shown()->uri.toStdString() : std::string("nothing"));
        EXPECT_EQ(entries(bar().resourceMenu()).size(), 1) << "the next item's menu is not filled before it opens";
    }
}

// How the editor pane resolves URLs to items in each view mode, switches modes, and goes to the
// enclosing group or a child.

#include "PaneTestSupport.h"

#include "QVAppKit/views/workspace/QXNavigationBarView.h"

#include "platform/ui/responder/Application.h"

#include <QToolButton>

using namespace panetest;

namespace {

using PaneItemsAndModesTest = PaneTest;

} // namespace

TEST_F(PaneItemsAndModesTest, URLsResolveToTheItemEachModeShows)
{
    // The text a.xml holds the headings #h1 and #h2; folder and b.xml are plain items.
    project->model->createResource(QStringLiteral("file:///wc/b.xml#sheets"));
    project->model->createResource(QStringLiteral("urn:test:a+b"));
    // A text kept as a container: the storyboard of one of its headings is the heading's.
    qv::Ref<RDFResource> sections = RDFContainer::create(QStringLiteral("file:///wc/c.xml"), project->model);
    // With the text type on a container, the same heading resolves by mode: #h9 gives c.xml in
    // mode 0 but stays #h9 in mode 2. In a.xml, which is a leaf, #h1 gives a.xml in both.
    sections->setResourceType(TextType);
    sections->addItem(project->model->createResource(QStringLiteral("file:///wc/c.xml#h9")));
    struct Case {
        const char* url;
        quint64 mode;
        const char* expected; // "" for none
    };
    const Case cases[] = {
        { "file:///wc/a.xml#h1", 0, "file:///wc/a.xml" }, // a heading's text
        { "file:///wc/a.xml?line=3#h1", 0, "file:///wc/a.xml" }, // the query goes too
        { "file:///wc/a.xml#h1", 1, "file:///wc/a.xml" }, // the outline of the whole text
        { "file:///wc/a.xml#h1", 2, "file:///wc/a.xml" }, // the text is a leaf: its storyboard
        { "file:///wc/b.xml#sheets", 1, "file:///wc/b.xml#sheets" }, // not a heading
        { "file:///wc/c.xml#h9", 2, "file:///wc/c.xml#h9" },
        { "file:///wc/c.xml#h9", 0, "file:///wc/c.xml" },
        { "urn:test:folder", 0, "urn:test:folder" },
        { "urn:test:folder", 2, "urn:test:folder" },
        { "chrome://global/content/sheet.html?id=urn:test:folder", 0, "urn:test:folder" },
        { "chrome://global/content/sheet.html?id=urn%3Atest%3Aroot&id=file%3A%2F%2F%2Fwc%2Fb.xml", 0, "file:///wc/b.xml" }, // the last id wins
        { "chrome://global/content/sheet.html?id=urn:test:a+b", 0, "urn:test:a+b" }, // "+" is no space
        { "chrome://global/content/sheet.html", 0, "" }, // no id
        { "file:///wc/nothing.xml", 0, "" },
        { "urn:test:folder", 3, "" }, // no such mode
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.url << " in mode " << c.mode);
        const qv::RefPtr<RDFResource> resolved = pane->representedObjectForURL(QUrl(QString::fromUtf8(c.url)), c.mode);
        // A null result becomes a null QString, which Qt treats as equal to an empty one, so the
        // rows expecting no item compare correctly.
        EXPECT_EQ(resolved ? resolved->stringValue() : QString(), QString::fromUtf8(c.expected));
    }
}

TEST_F(PaneItemsAndModesTest, BaseURLsDropFragmentQueryAndCredentials)
{
    // Each pair is the input and the expected base URL. In the https row the port 8080 goes along
    // with the user, password, query and fragment.
    const char* cases[][2] = {
        { "file:///wc/a.xml#h1", "file:///wc/a.xml" },
        { "file:///wc/a%20b.xml?x=1", "file:///wc/a%20b.xml" },
        { "https://user:pw@example.com:8080/p/q?x=1#f", "https://example.com/p/q" },
        { "urn:quorvel:projectItems", "urn:quorvel:projectItems" },
        { "relative/path#f", "relative/path#f" }, // no scheme: unchanged
        { "mailto:", "mailto:" }, // no path: unchanged
    };
    // The result is compared fully encoded, so "%20" must come through as it was and not as a
    // space.
    for (const auto& c : cases)
        EXPECT_EQ(QXHistoryViewController::baseURLForURL(QUrl(QString::fromUtf8(c[0]))).toString(QUrl::FullyEncoded), QString::fromUtf8(c[1])) << c[0];
}

TEST_F(PaneItemsAndModesTest, PageIdentifiersNameTheModeAndStripBack)
{
    QXHistoryItem item;
    item.setResourceIdentifier(QStringLiteral("file:///wc/a.xml"));
    const char* suffixes[] = { "-text", "-outline", "-grid", "-text" };
    // Mode 3 is beyond the three modes that have a suffix of their own, and its page identifier
    // falls back to "-text".
    for (quint64 mode = 0; mode < 4; ++mode) {
        pane->setHistoryViewMode(mode);
        const QString identifier = pane->pageIdentifierForObject(item);
        EXPECT_EQ(identifier, "file:///wc/a.xml" + QString::fromUtf8(suffixes[mode]));
        EXPECT_EQ(QXHistoryViewController::resourceIdentifierForPageIdentifier(identifier), "file:///wc/a.xml");
    }
    // One suffix is stripped, not every match: "-text" goes and the "-grid" before it stays as
    // part of the identifier. Without a known suffix the string comes back unchanged.
    EXPECT_EQ(QXHistoryViewController::resourceIdentifierForPageIdentifier("urn:x-grid-text"), "urn:x-grid");
    EXPECT_EQ(QXHistoryViewController::resourceIdentifierForPageIdentifier("urn:plain"), "urn:plain");
}

TEST_F(PaneItemsAndModesTest, AHeadingURLShowsTheWholeTextAimedAtTheHeading)
{
    pane->navigate(QUrl(QStringLiteral("file:///wc/a.xml#h2")));
    ASSERT_EQ(pane->arrangedObjects().size(), 1);
    const QXHistoryItem& item = pane->arrangedObjects().first();
    EXPECT_EQ(item.resourceIdentifier(), "file:///wc/a.xml");
    EXPECT_EQ(item.secondaryResourceIdentifier(), "file:///wc/a.xml#h2");
    EXPECT_EQ(item.selectedURL(), QUrl("file:///wc/a.xml#h2"));
    EXPECT_EQ(item.title(), "A");
    // The controller represents the text itself; the heading is kept in the history item, as its
    // secondary identifier and selected URL.
    EXPECT_EQ(shown()->represented.objectPointer(), project->a.ptr());
}

TEST_F(PaneItemsAndModesTest, ModeSwitchesReuseCachedControllersAndForgetSavedStates)
{
    pane->navigate(QUrl(QStringLiteral("file:///wc/b.xml")));
    pane->navigate(QUrl(QStringLiteral("urn:test:folder")));
    // The pointer is kept to tell later whether the same controller is shown again or a new one
    // was made.
    RecordingClient* folderText = shown();

    pane->viewAsMode(1);
    EXPECT_EQ(pane->historyViewMode(), 1u);
    EXPECT_TRUE(pane->navigationBar()->modeButton(1)->isChecked());
    EXPECT_FALSE(pane->navigationBar()->modeButton(0)->isChecked());
    RecordingClient* folderOutline = shown();
    ASSERT_NE(folderOutline, folderText);
    EXPECT_EQ(folderOutline->mode, 1u);
    for (const auto& item : pane->arrangedObjects())
        EXPECT_TRUE(item->state().isEmpty()) << "saved states are for one mode only";
    EXPECT_EQ(folderText->events.last(), "save urn:test:folder") << "the mode left saved first";

    pane->viewAsMode(0);
    EXPECT_EQ(shown(), folderText) << "the text controller stayed cached";
    // The return to mode 0 adds no entry here, and b.xml was not made in mode 1 because it was not
    // on show during the switch.
    EXPECT_EQ(project->made, QStringList({ "file:///wc/b.xml 0", "urn:test:folder 0", "urn:test:folder 1" }));

    // The mode already shown: only the buttons are refreshed.
    pane->navigationBar()->modeButton(2)->setChecked(true);
    // Lighting button 2 by hand puts the bar out of step with the pane. The event list is copied
    // first, so any call reaching the controller during the repeated viewAsMode(0) would show up
    // as a difference.
    const QStringList events = folderText->events;
    pane->viewAsMode(0);
    EXPECT_EQ(folderText->events, events);
    EXPECT_FALSE(pane->navigationBar()->modeButton(2)->isChecked());
    EXPECT_TRUE(pane->navigationBar()->modeButton(0)->isChecked());
}

TEST_F(PaneItemsAndModesTest, AHeadingEnteredInTextOpensItsStoryboardAndComesBackAsTheTextAtTheHeading)
{
    pane->navigate(QUrl(QStringLiteral("file:///wc/a.xml#h1")));
    pane->navigate(QUrl(QStringLiteral("file:///wc/b.xml")));
    // The history is now a.xml at h1 (0, on show) and b.xml (1), so the mode switch meets one item
    // entered at a heading and one entered as a whole.
    pane->toolbarBack();

    pane->viewAsMode(2);
    // The reference is read again after the switch back to mode 0, so the test relies on the pane
    // changing this item in place and not replacing it.
    const QXHistoryItem& entered = pane->arrangedObjects().first();
    EXPECT_EQ(entered.resourceIdentifier(), "file:///wc/a.xml#h1") << "the storyboard of the heading";
    EXPECT_EQ(shown()->uri, "file:///wc/a.xml#h1");
    EXPECT_EQ(shown()->mode, 2u);
    EXPECT_EQ(pane->arrangedObjects()[1]->resourceIdentifier(), "file:///wc/b.xml") << "an item entered as a whole stays";

    pane->viewAsMode(0);
    EXPECT_EQ(entered.resourceIdentifier(), "file:///wc/a.xml") << "the text again";
    EXPECT_EQ(entered.selectedURL(), QUrl("file:///wc/a.xml#h1")) << "aimed at the heading";
    EXPECT_EQ(shown()->uri, "file:///wc/a.xml");
    EXPECT_EQ(shown()->mode, 0u);
    EXPECT_EQ(pane->selectedIndex(), 0);
}

TEST_F(PaneItemsAndModesTest, EnclosingGroupShowsTheContainerWithTheItemSelectedOrBeeps)
{
    pane->navigate(QUrl(QStringLiteral("file:///wc/b.xml")));
    pane->goToEnclosingGroup();
    EXPECT_EQ(shown()->uri, "urn:test:root");
    ASSERT_EQ(shown()->selected.size(), 1);
    EXPECT_EQ(shown()->selected.first().objectPointer(), project->b.ptr());
    // The item replaces the controller's selection instead of being added to it.
    EXPECT_FALSE(shown()->extended);
    EXPECT_EQ(pane->beeps, 0);

    // With nothing above the project container the pane beeps and does not navigate, so the
    // history stays at b.xml and the root.
    pane->goToEnclosingGroup();
    EXPECT_EQ(pane->beeps, 1) << "the project container has no group";
    EXPECT_EQ(pane->arrangedObjects().size(), 2);

    pane->navigate(QUrl(QStringLiteral("file:///wc/a.xml")));
    pane->goToEnclosingGroup();
    EXPECT_EQ(shown()->uri, "urn:test:folder") << "found below another container";

    pane->navigate(QUrl(QStringLiteral("file:///wc/old.xml")));
    pane->goToEnclosingGroup();
    // The count runs on from the first beep, so 2 means one more for the item in the trash.
    EXPECT_EQ(pane->beeps, 2) << "the trash is not searched";
    EXPECT_EQ(shown()->uri, "file:///wc/old.xml");
}

TEST_F(PaneItemsAndModesTest, AContainerInsideItselfEndsTheSearch)
{
    // No container holds the stray text, so looking for its parent has to go through the whole
    // tree, including the folder that contains itself, and still come to an end with no result.
    project->folder->addItem(project->folder);
    qv::Ref<RDFResource> stray = project->text(QStringLiteral("file:///wc/stray.xml"), QStringLiteral("Stray"));
    EXPECT_FALSE(pane->parentForResource(stray));
    // The loop must not hide real members: the text is still found in the folder.
    EXPECT_EQ(pane->parentForResource(project->a).get(), project->folder.ptr());
    EXPECT_FALSE(pane->parentForResource(project->root));
    // The loop is taken out again so that teardown meets the ordinary tree.
    project->folder->removeItem(project->folder);
}

TEST_F(PaneItemsAndModesTest, GoingToAChildShowsTheControllersSelection)
{
    pane->navigate(QUrl(QStringLiteral("urn:test:folder")));
    pane->goToChild();
    EXPECT_EQ(pane->arrangedObjects().size(), 1) << "nothing selected: nowhere to go";
    shown()->selection = qv::Value(project->a);
    EXPECT_EQ(pane->selectedResource().objectPointer(), project->a.ptr());
    // The child is reached here through the action name sent to the pane, not by calling
    // goToChild(), so this also checks that the pane handles moveToEndOfDocument.
    ASSERT_TRUE(qv::Application::shared().sendAction(QStringLiteral("moveToEndOfDocument"), pane.ptr(), nullptr));
    EXPECT_EQ(shown()->uri, "file:///wc/a.xml");
}

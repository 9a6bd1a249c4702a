// Panes of one window following each other: an Alt-click on an item in one pane, or Open in Other
// Editors, shows it in the others; items going to the trash leave the history; full screen hides the
// navigation bar and reaches the controllers the pane shows.

#include "PaneTestSupport.h"

#include "QVAppKit/views/workspace/QXNavigationBarView.h"

#include "platform/ui/menu/MenuItem.h"
#include "platform/ui/window/Window.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QTest>

using namespace panetest;

namespace {

// A content controller listing items as rows; choosing a row is its selection change, told to the pane
// as the project's editors tell theirs.
class RowsClient : public RecordingClient {
public:
    // The rows are kept as URIs; each one is looked up in the project only when its row is chosen.
    RowsClient(QString uri, quint64 mode, QStringList rows)
        : RecordingClient(std::move(uri), mode), rows(std::move(rows)) { }

    // The list is stored in the base's view pointer, so a second call returns the same widget and
    // the base destructor deletes it. The base's line edit is never made here, so
    // initialFirstResponder gives null for this client.
    QWidget* historyContentView() override
    {
        if (!view) {
            list = new QListWidget;
            list->addItems(rows);
            view = list;
            // Connected after the rows are added, so only later changes of the current row are
            // reported. The list is also the context object, which ends the connection when the
            // list is destroyed.
            QObject::connect(list, &QListWidget::currentRowChanged, list, [this](int row) {
                // The row is -1 when nothing is current, which gives an empty value; row 1 gives
                // the resource of a.xml. The selection is stored before the pane is told, so that
                // selectedObject() already answers with the new row.
                selection = row < 0 ? qv::Value() : qv::Value(project->resource(rows[row]));
                // Null until the first navigation has named the pane.
                if (pane)
                    pane->selectionDidChangeForController(*this);
            });
        }
        return view;
    }
    void historyViewControllerWillNavigateToItem(QXHistoryViewController& shownIn, QXHistoryItem& item) override
    {
        // The constructor gets no pane, so it is remembered from the navigation that first shows
        // this client. The base call still logs the event.
        pane = &shownIn;
        RecordingClient::historyViewControllerWillNavigateToItem(shownIn, item);
    }

    QStringList rows;
    // Set by RowsProject right after it makes the client. It has to be there before a row is
    // chosen, because the row handler uses it unchecked.
    FakeProject* project { nullptr };
    qv::WeakPtr<QXHistoryViewController> pane;
    QPointer<QListWidget> list;
};

// Every item shows the rows b.xml, a.xml and the heading a.xml#h1.
class RowsProject : public FakeProject {
public:
    // Replaces the base's method without adding to the made list, so that list stays empty in
    // these tests.
    qv::Ref<QXViewController> viewControllerWithResource(RDFResource& resource, QXHistoryViewController& pane) override
    {
        // The order fixes the row numbers the tests click: 0 is b.xml, 1 is a.xml and 2 is the
        // heading.
        auto client = qv::make<RowsClient>(resource.stringValue(), pane.historyViewMode(),
            QStringList { QStringLiteral("file:///wc/b.xml"), QStringLiteral("file:///wc/a.xml"), QStringLiteral("file:///wc/a.xml#h1") });
        client->project = this;
        return client;
    }
};

class PaneLinking : public ::testing::Test {
protected:
    PaneLinking()
    {
        for (int index = 0; index < 3; ++index)
            panes.append(makePane(window));
        panes.append(makePane(otherWindow));
        // The rows are clicked by position, so the windows need a size and a layout before a test
        // starts.
        for (qv::Window* shown : { &window, &otherWindow }) {
            shown->resize(900, 400);
            shown->show();
        }
        // This first navigation also gives every pane its client, which rowsOf relies on.
        for (const qv::Ref<QuietPane>& pane : panes)
            pane->navigate(QUrl(QStringLiteral("file:///wc/b.xml")));
    }

    // The first pane of a window creates the central widget and its row layout; later panes are
    // added to the same layout. The delegate must be set before the pane navigates, since it
    // supplies the controller.
    qv::Ref<QuietPane> makePane(qv::Window& in)
    {
        qv::Ref<QuietPane> pane = qv::make<QuietPane>();
        pane->setDelegate(project.ptr());
        if (!in.centralWidget()) {
            in.setCentralWidget(new QWidget);
            new QHBoxLayout(in.centralWidget());
        }
        in.centralWidget()->layout()->addWidget(pane->view());
        return pane;
    }
    // The cast is not checked: the pane must already show a RowsClient whose view has been built.
    QListWidget* rowsOf(QXHistoryViewController& pane) { return dynamic_cast<RowsClient*>(pane.selectedViewController())->list; }
    // Lists the entries in history order: a pane that went from b.xml to a.xml gives those two in
    // that order.
    static QStringList historyOf(const QXHistoryViewController& pane)
    {
        QStringList uris;
        for (const auto& item : pane.arrangedObjects())
            uris.append(item->resourceIdentifier());
        return uris;
    }
    void clickRow(QXHistoryViewController& pane, int row, Qt::KeyboardModifiers modifiers)
    {
        QListWidget* list = rowsOf(pane);
        // Item views take their mouse events on the viewport, and visualItemRect is in viewport
        // coordinates, so the centre of the row can be used as it is.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, modifiers, list->visualItemRect(list->item(row)).center());
        // Lets work queued by the click run before a test compares the histories.
        QCoreApplication::processEvents();
    }

    // Members are destroyed in reverse order: the panes first, then the windows, then the project,
    // which the clients point to without owning it.
    qv::Ref<RowsProject> project = qv::make<RowsProject>();
    qv::Window window;
    qv::Window otherWindow;
    QList<qv::Ref<QuietPane>> panes;
};

// Pane 0 sends, panes 1 and 2 must gain a.xml behind their b.xml, and pane 3 must stay as it was.
TEST_F(PaneLinking, AnAltClickShowsTheItemInTheOtherPanesOfTheWindowOnly)
{
    const QStringList before { QStringLiteral("file:///wc/b.xml") };
    clickRow(panes[0], 1, Qt::AltModifier);
    EXPECT_EQ(historyOf(panes[0]), before) << "the pane the user works in does not follow";
    for (int index : { 1, 2 }) {
        EXPECT_EQ(historyOf(panes[index]), (QStringList { "file:///wc/b.xml", "file:///wc/a.xml" })) << index;
        // The value has to be back at 0 once the click has been handled.
        EXPECT_EQ(panes[index]->linkedNavigation(), 0);
    }
    EXPECT_EQ(historyOf(panes[3]), before) << "a pane of another window";

    // A heading goes to the text it lies in; the panes that followed did not send it on to the sender.
    clickRow(panes[0], 2, Qt::AltModifier);
    // The fragment is read from selectedURL, since the entry itself stands for the text a.xml.
    EXPECT_EQ(panes[1]->arrangedObjects().last()->selectedURL(), QUrl(QStringLiteral("file:///wc/a.xml#h1")));
    EXPECT_EQ(historyOf(panes[0]), before);
}

TEST_F(PaneLinking, APlainClickOrAKeyMovesNoOtherPane)
{
    clickRow(panes[0], 1, Qt::NoModifier);
    QListWidget* list = rowsOf(panes[0]);
    // The click left row 1 current, so Down moves to row 2. Alt is held to show that the modifier
    // counts with a click and not with a key.
    QTest::keyClick(list, Qt::Key_Down, Qt::AltModifier);
    QCoreApplication::processEvents();
    // Without this check the loop below would also pass if the key had done nothing.
    ASSERT_EQ(list->currentRow(), 2) << "the selection did change";
    for (const qv::Ref<QuietPane>& pane : panes)
        EXPECT_EQ(historyOf(pane), QStringList { "file:///wc/b.xml" });
}

TEST_F(PaneLinking, OpenInOtherEditorsSendsTheSelectedItemAndIsOffWithoutOne)
{
    // The action name is the one given to tryToPerform below; validation and performing are tested
    // on the same command.
    qv::MenuItem item(QStringLiteral("Open in Other Editors"), QStringLiteral("openInOtherViews"));
    EXPECT_FALSE(panes[2]->validateMenuItem(item)) << "nothing selected";
    // Two rows are chosen in turn, so that the item sent is shown to be the latest selection,
    // a.xml, and not the first.
    clickRow(panes[2], 0, Qt::NoModifier);
    clickRow(panes[2], 1, Qt::NoModifier);
    ASSERT_TRUE(panes[2]->validateMenuItem(item));
    ASSERT_TRUE(panes[2]->tryToPerform(QStringLiteral("openInOtherViews"), nullptr));
    QCoreApplication::processEvents();
    EXPECT_EQ(historyOf(panes[0]).last(), "file:///wc/a.xml");
    EXPECT_EQ(historyOf(panes[1]).last(), "file:///wc/a.xml");
    EXPECT_EQ(historyOf(panes[2]), QStringList { "file:///wc/b.xml" });
    EXPECT_EQ(historyOf(panes[3]), QStringList { "file:///wc/b.xml" });
}

using PaneTrash = PaneTest;

TEST_F(PaneTrash, ItemsGoingToTheTrashLeaveTheHistoryAndTheOneBeforeIsShown)
{
    // One run: the URLs visited in order, the index then selected, the URIs removed, and the
    // entries and shown URL expected afterwards. An empty leftShown means that no item is shown.
    struct Case {
        const char* name;
        QStringList history;
        int shown;
        QStringList removed;
        QStringList left;
        QString leftShown;
    };
    const QString a = QStringLiteral("file:///wc/a.xml"), b = QStringLiteral("file:///wc/b.xml"), h1 = a + QStringLiteral("#h1");
    // Calling numbered also adds t1 and t2 to the project, which the lookup by URI further down
    // needs.
    const QString t1 = project->numbered(1).toString(), t2 = project->numbered(2).toString();
    // In the first case t1 is shown at index 2 and goes together with b, so the nearest entry left
    // before it is a. In the second nothing comes before the shown a, and the history is expected
    // to end up empty although b was not removed. In the fourth the folder holds a.xml, so both a
    // and its heading h1 go.
    const Case cases[] = {
        { "the shown and one before", { a, b, t1, t2 }, 2, { b, t1 }, { a, t2 }, a },
        { "the shown one was the first", { a, b }, 0, { a }, {}, QString() },
        { "the shown one stays", { a, b, t1 }, 2, { b }, { a, t1 }, t1 },
        { "a folder takes its texts and their headings", { b, a, h1, t1 }, 3, { QStringLiteral("urn:test:folder") }, { b, t1 }, t1 },
        { "nothing of the history", { a, b }, 1, { t2 }, { a, b }, b },
    };
    for (const Case& test : cases) {
        // Selecting -1 empties the history, so no case inherits entries from the one before.
        pane->setSelectedIndex(-1);
        for (const QString& url : test.history)
            pane->navigate(QUrl(url));
        // Navigating leaves the last entry shown; this moves back to the one the case is about.
        pane->setSelectedIndex(test.shown);
        qv::ValueArray resources;
        for (const QString& uri : test.removed)
            resources.append(qv::Value(project->resource(uri)));
        pane->removeProjectResourcesFromHistory(resources); // what the project's window tells each pane
        QStringList left;
        for (const auto& item : pane->arrangedObjects())
            left.append(QUrl(item->resourceIdentifier()).toString());
        // Entries of a heading stand for its text with the heading aimed at.
        EXPECT_EQ(left, test.left) << test.name;
        EXPECT_EQ(pane->currentURL().toString(), test.leftShown) << test.name;
        // A controller is shown exactly when entries are left.
        EXPECT_EQ(pane->selectedViewController() != nullptr, !test.left.isEmpty()) << test.name;
    }
    // Deleting for good: the same.
    pane->setSelectedIndex(-1);
    pane->navigate(QUrl(a));
    pane->removeProjectResourcesFromHistory(qv::ValueArray { qv::Value(project->a) });
    EXPECT_TRUE(pane->arrangedObjects().isEmpty());
}

TEST_F(PaneTrash, FullScreenHidesTheBarReachesTheShownControllersAndTravelsInTheWorkspace)
{
    QWidget* bar = pane->navigationBarContainer();
    pane->navigate(QUrl(QStringLiteral("file:///wc/a.xml")));
    // Held weakly, so the test itself does not keep the controller alive after the pane moves on.
    const qv::WeakPtr<QXViewController> before(pane->selectedViewController());
    ASSERT_TRUE(before.get());
    // What the pane's window does as it enters full screen.
    pane->setIsInFullScreenMode(true);
    EXPECT_TRUE(bar->isHidden());
    EXPECT_TRUE(before.get()->isInFullScreenMode()) << "the shown controller follows its pane";

    pane->navigate(QUrl(QStringLiteral("file:///wc/b.xml")));
    QXViewController* later = pane->selectedViewController();
    ASSERT_TRUE(later && later != before.get());
    // Switched off and on again, so that the controller now shown goes through the change itself.
    pane->setIsInFullScreenMode(false);
    pane->setIsInFullScreenMode(true);
    EXPECT_TRUE(later->isInFullScreenMode()) << "a controller shown later follows too";
    window->zoom = 1.1;
    qv::ValueDictionary workspace;
    pane->encodeWorkspace(workspace);
    EXPECT_EQ(workspace.value("isInFullScreenMode"), qv::Value(true));
    pane->setIsInFullScreenMode(false);
    EXPECT_FALSE(bar->isHidden());
    EXPECT_FALSE(later->isInFullScreenMode());
    // The zoom is moved away from the stored 1.1 and full screen has been left, so the values
    // checked next can only come from the dictionary.
    window->zoom = 1.0;
    pane->decodeWorkspace(workspace);
    EXPECT_TRUE(pane->isInFullScreenMode());
    EXPECT_TRUE(bar->isHidden());
    // 1.1 has no exact binary form: as a float widened to double it is about 1.10000002, which is
    // not equal to the double 1.1.
    EXPECT_EQ(window->zoom, double(1.1f)) << "read at single precision";

    // A dictionary without the flags takes the pane out of full screen and shows its bar.
    pane->decodeWorkspace({});
    EXPECT_FALSE(pane->isInFullScreenMode());
    EXPECT_FALSE(bar->isHidden());
}

// The state belongs to the pane under a key and not to a history entry, so emptying the history
// must not lose it.
TEST_F(PaneTrash, ControllerStateOutlivesTheItemsAndNullRemovesIt)
{
    pane->setControllerState(qv::Value(QStringLiteral("expanded rows")), QStringLiteral("outline"));
    pane->navigate(QUrl(QStringLiteral("file:///wc/b.xml")));
    pane->setSelectedIndex(-1);
    EXPECT_EQ(pane->controllerStateForKey(QStringLiteral("outline")).toString(), QStringLiteral("expanded rows"));
    // Setting a null value is how a key is removed; it must then be missing from the encoded
    // workspace too.
    pane->setControllerState(qv::Value(), QStringLiteral("outline"));
    EXPECT_TRUE(pane->controllerStateForKey(QStringLiteral("outline")).isNull());
    qv::ValueDictionary workspace;
    pane->encodeWorkspace(workspace);
    EXPECT_FALSE(workspace.contains("outline"));
}

} // namespace

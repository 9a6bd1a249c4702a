// The window status bar: which placards it shows for the controller a pane shows, how it lays out its
// three slots, how it follows the panes of its own window and how clicks reach the placard editor.

#include "StatusBarTestSupport.h"
#include "support/RenderFolder.h"

#include "QVAppKit/views/themes/QXThemeRegistry.h"
#include "QVAppKit/views/workspace/QXHistoryViewController.h"

#include "platform/foundation/NotificationCenter.h"

#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

using namespace statusbartest;

namespace {

// Runs each test on one window holding a bar, a host, a text provider and an image provider. A
// test announces a controller with announceShown and then reads the bar's placards, their geometry
// or what the host and the provider recorded.
class ToolbarStatusViewTest : public ::testing::Test {
protected:
    // The providers' views go into the bar's window because the bar ignores a controller whose
    // view is in another window or in none. The window has to be exposed before a test measures
    // the layout or sends clicks.
    void SetUp() override
    {
        bar.bar->setHost(host.ptr());
        bar.place(*text);
        bar.place(*image);
        bar.window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(bar.window.get()));
    }
    QXToolbarStatusView& statusBar() { return *bar.bar; }

    // Members are built in this order and destroyed in reverse, so the defaults are in place
    // before the host, the providers and the bar exist, and the bar's window goes before the
    // providers whose placards it may still show.
    StandardDefaultsInTemporaryFile defaults;
    qv::Ref<RecordingHost> host = qv::make<RecordingHost>();
    qv::Ref<PlacardProvider> text = qv::make<PlacardProvider>();
    qv::Ref<PlacardProvider> image = qv::make<PlacardProvider>(PlacardProvider::Content::Image);
    BarWindow bar;
};

} // namespace

TEST_F(ToolbarStatusViewTest, TheShownControllersChoiceOfPlacardsFillsTheBar)
{
    // Used as both the stored and the expected list of the fourth case, so that case reads as "the
    // stored choice is taken as it stands".
    const QStringList twoImageOptions { QXStatusOptionSelectionInfo, QXStatusOptionSessionWordCount };
    struct Case {
        const char* what;
        PlacardProvider::Content content;
        QString key;
        QStringList stored; // empty: nothing stored
        QStringList expected;
    };
    // The third and fourth cases belong together: a stored list of two is passed over for a text,
    // which falls back to its three defaults, while an image accepts its two. The fifth case shows
    // that three stored options are enough for a text and that their order is kept.
    const Case cases[] = {
        { "a text with no choice", PlacardProvider::Content::File, {}, {},
            { QXStatusOptionStats, QXStatusOptionShortcuts, QXStatusOptionSelectionInfo } },
        { "an image with no choice", PlacardProvider::Content::Image, {}, {},
            { QXStatusOptionStats, QXStatusOptionNone, QXStatusOptionSelectionInfo } },
        { "a text with two options stored", PlacardProvider::Content::File, QXFileStatusOptionsKey,
            { QXStatusOptionKind, QXStatusOptionStats },
            { QXStatusOptionStats, QXStatusOptionShortcuts, QXStatusOptionSelectionInfo } },
        { "an image with two options stored", PlacardProvider::Content::Image, QXImageStatusOptionsKey, twoImageOptions, twoImageOptions },
        { "a text with host placards", PlacardProvider::Content::File, QXFileStatusOptionsKey,
            { QXStatusOptionProjectWordCount, QXStatusOptionKind, QXStatusOptionSessionProgress },
            { QXStatusOptionProjectWordCount, QXStatusOptionKind, QXStatusOptionSessionProgress } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Fresh defaults for each round, so that the list one case stores under a key is not read
        // by a later case with the same key.
        StandardDefaultsInTemporaryFile caseDefaults;
        // An empty list leaves the key unset, which is how the first two cases reach the default
        // placards.
        if (!c.stored.isEmpty()) {
            qv::ValueArray stored;
            for (const QString& option : c.stored)
                stored << qv::Value(option);
            qv::UserDefaults::standardUserDefaults().setObject(stored, c.key);
        }
        PlacardProvider& provider = c.content == PlacardProvider::Content::Image ? *image : *text;
        // Announcing the controller that is already shown does not rebuild the bar, so each round
        // first announces none. The cases can then stand in any order, even with the same provider
        // twice running.
        announceShown(nullptr);
        announceShown(&provider);
        EXPECT_EQ(statusBar().currentStatusProvider(), &provider);
        EXPECT_EQ(placardNames(statusBar().placards()), c.expected);
        // The placards all count as left items, whatever their number, and the right side stays
        // empty.
        EXPECT_EQ(statusBar().leftItems().size(), c.expected.size());
        EXPECT_TRUE(statusBar().rightItems().isEmpty());
        for (QXPlacardView* placard : statusBar().placards()) {
            EXPECT_TRUE(placard->isVisible()) << placard->name().toStdString();
            EXPECT_EQ(placard->titleAlignment(), Qt::AlignHCenter);
            EXPECT_FALSE(placard->drawsBorder());
        }
    }
}

TEST_F(ToolbarStatusViewTest, WithoutAHostTheProjectAndSessionOptionsAreLeftOut)
{
    // Takes away the host that SetUp gave the bar; the session and project options need one.
    statusBar().setHost(nullptr, nullptr);
    // Three options are stored, so the text's list is accepted as a choice. Two of them are then
    // dropped for want of a host, and the bar shows the one that is left instead of going back to
    // the three defaults.
    qv::UserDefaults::standardUserDefaults().setObject(
        qv::ValueArray { qv::Value(QXStatusOptionProjectProgress), qv::Value(QXStatusOptionStats), qv::Value(QXStatusOptionSessionWordCount) },
        QXFileStatusOptionsKey);
    announceShown(text.ptr());
    EXPECT_EQ(placardNames(statusBar().placards()), QStringList { QXStatusOptionStats });
    // With one placard the slot is the layout area's whole width, the same division that gives
    // thirds for three.
    EXPECT_EQ(statusBar().placards().first()->geometry(), statusBar().layoutRectForBounds(statusBar().rect()))
        << "one placard takes the whole bar";
}

TEST_F(ToolbarStatusViewTest, ControllersWithoutPlacardsEmptyTheBarAndKeepTheirViewsPlacards)
{
    qv::Ref<PlainController> plain = qv::make<PlainController>();
    // The plain controller's view must be in the bar's window: otherwise its notice would be
    // ignored and the text's placards would stay.
    bar.place(*plain);
    announceShown(text.ptr());
    ASSERT_EQ(statusBar().placards().size(), 3);
    // A QPointer turns null when its widget is deleted, so it can tell a placard that was let go
    // from one that was destroyed.
    QPointer<QXPlacardView> first = statusBar().placards().first();

    announceShown(plain.ptr());
    EXPECT_EQ(statusBar().currentStatusProvider(), nullptr);
    EXPECT_TRUE(statusBar().placards().isEmpty());
    EXPECT_TRUE(statusBar().leftItems().isEmpty());
    ASSERT_TRUE(first) << "the bar lets the provider's placards go without deleting them";
    // The bar has to take the placard out of its widget tree. A placard left as a child would be
    // deleted with the bar, although the provider owns it.
    EXPECT_EQ(first->parentWidget(), nullptr);

    announceShown(text.ptr());
    ASSERT_EQ(statusBar().placards().size(), 3);
    // The provider stays the shown one and changes its answer, so the bar has to ask again before
    // it can notice; the notification makes it do so.
    text->answersNothing = true;
    qv::NotificationCenter::defaultCenter().post(QXToolbarStatusViewNeedsUpdateNotification);
    EXPECT_TRUE(statusBar().placards().isEmpty()) << "a provider with no answer empties the bar";
}

TEST_F(ToolbarStatusViewTest, TheBarFollowsOnlyThePanesOfItsWindowAndRebuildsOnAskingOnly)
{
    announceShown(text.ptr());
    // The provider counts how often it is asked for placards, and the test uses that count to see
    // rebuilds.
    ASSERT_EQ(text->asked, 1);

    announceShown(text.ptr());
    EXPECT_EQ(text->asked, 1) << "the same controller again changes nothing";
    qv::NotificationCenter::defaultCenter().post(QXToolbarStatusViewNeedsUpdateNotification);
    EXPECT_EQ(text->asked, 2);

    // A second project window.
    BarWindow other;
    qv::Ref<PlacardProvider> elsewhere = qv::make<PlacardProvider>();
    other.place(*elsewhere);
    other.window->show();
    // Both bars hear this notice. The view is in the second window, so the second bar takes the
    // controller and the first keeps its text and its three placards.
    announceShown(elsewhere.ptr());
    EXPECT_EQ(statusBar().currentStatusProvider(), text.ptr());
    EXPECT_EQ(other.bar->currentStatusProvider(), elsewhere.ptr());
    EXPECT_EQ(placardNames(statusBar().placards()).size(), 3);

    // A controller whose view is in no window does not reach a bar in one.
    qv::Ref<PlacardProvider> unplaced = qv::make<PlacardProvider>();
    announceShown(unplaced.ptr());
    EXPECT_EQ(statusBar().currentStatusProvider(), text.ptr());
    EXPECT_EQ(unplaced->asked, 0);
}

TEST_F(ToolbarStatusViewTest, InFullScreenTheBarFollowsTheProjectWindowNotItsOwn)
{
    // The toolbar's own window holds the bar; the project window holds the panes.
    BarWindow projectWindow;
    qv::Ref<PlacardProvider> inProject = qv::make<PlacardProvider>();
    projectWindow.place(*inProject);
    // From here the bar compares a controller's window with the project window instead of the one
    // it sits in itself.
    statusBar().setWindowForFullScreen(projectWindow.window.get());

    // Nothing has been shown yet, so a null provider afterwards means that this notice was
    // ignored.
    announceShown(text.ptr()); // a view in the toolbar's window
    EXPECT_EQ(statusBar().currentStatusProvider(), nullptr);
    announceShown(inProject.ptr());
    EXPECT_EQ(statusBar().currentStatusProvider(), inProject.ptr());

    // Null puts the bar back to following its own window, so the text that was ignored above is
    // now accepted.
    statusBar().setWindowForFullScreen(nullptr);
    announceShown(text.ptr());
    EXPECT_EQ(statusBar().currentStatusProvider(), text.ptr());
}

TEST_F(ToolbarStatusViewTest, WindowObservationsLastWhileTheBarIsInAWindow)
{
    EXPECT_TRUE(statusBar().observersInstalled());
    announceShown(text.ptr());
    const int before = text->asked;

    // The pointer is kept because the bar has no parent between the next line and its move into
    // the second window.
    QXToolbarStatusView* moved = bar.bar;
    moved->setParent(nullptr);
    EXPECT_FALSE(moved->observersInstalled());
    qv::NotificationCenter::defaultCenter().post(QXToolbarStatusViewNeedsUpdateNotification);
    EXPECT_EQ(text->asked, before) << "out of a window the bar does not rebuild on request";

    BarWindow other;
    // Adding the bar to the layout makes the second window its parent. That window is destroyed
    // first at the end of the test and takes the bar with it.
    other.window->layout()->addWidget(moved);
    EXPECT_TRUE(moved->observersInstalled());
    qv::NotificationCenter::defaultCenter().post(QXToolbarStatusViewNeedsUpdateNotification);
    // Exactly one more request: the bar still has its provider after the move, and its observers
    // were put back once, not twice.
    EXPECT_EQ(text->asked, before + 1);
}

TEST_F(ToolbarStatusViewTest, ThreeSlotsShareTheBarAndAWideMiddlePlacardKeepsItsWidth)
{
    StandardDefaultsInTemporaryFile caseDefaults;
    // No choice is stored in these defaults, so the text answers with its three default placards.
    announceShown(text.ptr());
    const QRect area = statusBar().layoutRectForBounds(statusBar().rect());
    ASSERT_GT(area.width(), 0);
    ASSERT_TRUE(statusBar().rect().contains(area));
    QList<QXPlacardView*> shown = statusBar().placards();
    ASSERT_EQ(shown.size(), 3);
    // Integer division, so up to two points stay unused at the right end: an area 400 wide gives
    // slots of 133 at 0, 133 and 266, which end at 399.
    const int slot = area.width() / 3;
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(shown[i]->geometry(), QRect(area.x() + i * slot, area.y(), slot, area.height())) << i;

    // The middle placard grows to fit a long title: the bar lays itself out again.
    shown[1]->setTitle(QStringLiteral("Return: Select Style, Tab: Character"));
    shown[1]->sizeToFit();
    const int middle = shown[1]->width();
    // These two conditions select the case under test: a middle placard wider than its equal share
    // but narrower than the bar. Were the title to fit its slot, the checks below would say
    // nothing about growing.
    ASSERT_GT(middle, slot);
    ASSERT_LT(middle, area.width());
    // What the middle placard leaves is halved. In an area 400 wide, a middle of 200 gives sides
    // of 100 and frames at 0, 100 and 300.
    const int side = (area.width() - middle) / 2;
    EXPECT_EQ(shown[0]->geometry(), QRect(area.x(), area.y(), side, area.height()));
    EXPECT_EQ(shown[1]->geometry(), QRect(area.x() + side, area.y(), middle, area.height()));
    EXPECT_EQ(shown[2]->geometry(), QRect(area.x() + side + middle, area.y(), side, area.height()));

    const QList<QRect> settled { shown[0]->geometry(), shown[1]->geometry(), shown[2]->geometry() };
    // The layout works from the middle placard's current width, which an earlier pass has itself
    // set. Running it again must therefore change nothing, or the frames would creep with each
    // pass.
    statusBar().layoutItems();
    EXPECT_EQ((QList<QRect> { shown[0]->geometry(), shown[1]->geometry(), shown[2]->geometry() }), settled)
        << "a second pass gives the same frames";

    // A middle placard wider than the whole bar leaves the sides no room rather than negative widths.
    shown[1]->resize(area.width() + 40, shown[1]->height());
    EXPECT_EQ(shown[0]->geometry(), QRect(area.x(), area.y(), 0, area.height()));
    EXPECT_EQ(shown[1]->geometry(), QRect(area.x(), area.y(), area.width() + 40, area.height()));
    EXPECT_EQ(shown[2]->geometry(), QRect(area.x() + area.width() + 40, area.y(), 0, area.height()));
}

TEST_F(ToolbarStatusViewTest, AWideSecondPlacardOfFourKeepsItsWidthAndTheOthersShareTheRest)
{
    qv::UserDefaults::standardUserDefaults().setObject(qv::ValueArray { qv::Value(QXStatusOptionStats), qv::Value(QXStatusOptionShortcuts),
                                                           qv::Value(QXStatusOptionSelectionInfo), qv::Value(QXStatusOptionKind) },
        QXImageStatusOptionsKey);
    announceShown(image.ptr());
    QList<QXPlacardView*> shown = statusBar().placards();
    ASSERT_EQ(shown.size(), 4);
    const QRect area = statusBar().layoutRectForBounds(statusBar().rect());
    const int slot = area.width() / 4;
    // Before any placard grows, the four have equal shares: in an area 400 wide the last one
    // starts at 300.
    EXPECT_EQ(shown[3]->geometry(), QRect(area.x() + 3 * slot, area.y(), slot, area.height()));
    shown[1]->setTitle(QStringLiteral("Tab: Character, Return: Select Style"));
    shown[1]->sizeToFit();
    const int second = shown[1]->width();
    ASSERT_GT(second, slot);
    // The other three divide the rest equally. In an area 400 wide with a second placard of 190,
    // each gets 70, and the frames start at 0, 70, 260 and 330.
    const int other = (area.width() - second) / 3;
    EXPECT_EQ(shown[0]->geometry(), QRect(area.x(), area.y(), other, area.height()));
    EXPECT_EQ(shown[1]->geometry(), QRect(area.x() + other, area.y(), second, area.height()));
    EXPECT_EQ(shown[2]->geometry(), QRect(area.x() + other + second, area.y(), other, area.height()));
    EXPECT_EQ(shown[3]->geometry(), QRect(area.x() + 2 * other + second, area.y(), other, area.height()));
}

TEST_F(ToolbarStatusViewTest, TwoPlacardsShareTheBarInHalvesAndAMiddleOfTwoDoesNotGrow)
{
    // The image provider is used because it accepts a stored list of two, where a text would fall
    // back to three placards.
    qv::UserDefaults::standardUserDefaults().setObject(
        qv::ValueArray { qv::Value(QXStatusOptionStats), qv::Value(QXStatusOptionKind) }, QXImageStatusOptionsKey);
    announceShown(image.ptr());
    QList<QXPlacardView*> shown = statusBar().placards();
    ASSERT_EQ(shown.size(), 2);
    const QRect area = statusBar().layoutRectForBounds(statusBar().rect());
    shown[1]->setTitle(QStringLiteral("A very long title that is wider than half of the bar, surely"));
    // This asks for more than half of the bar, but with two placards neither counts as a middle
    // one, so the layout sets the width back to half: 200 of 400.
    shown[1]->sizeToFit();
    const int slot = area.width() / 2;
    EXPECT_EQ(shown[0]->geometry(), QRect(area.x(), area.y(), slot, area.height()));
    EXPECT_EQ(shown[1]->geometry(), QRect(area.x() + slot, area.y(), slot, area.height()));
}

TEST_F(ToolbarStatusViewTest, APlacardDeletedByItsOwnerLeavesItsSlotToTheOthers)
{
    announceShown(text.ptr());
    ASSERT_EQ(statusBar().placards().size(), 3);
    // The provider owns its placards, so erasing the entry destroys the widget while the bar is
    // still showing it. The bar must drop it from its own list without being told by a notice.
    text->placards.erase(text->placards.begin() + 1); // the Shortcuts placard
    // Lets a layout that was queued by the deletion run before the frames are read.
    QCoreApplication::processEvents();
    EXPECT_EQ(placardNames(statusBar().placards()), (QStringList { QXStatusOptionStats, QXStatusOptionSelectionInfo }));
    const QRect area = statusBar().layoutRectForBounds(statusBar().rect());
    // The remaining two share the bar as if there had been two from the start: the last one begins
    // at half the width.
    EXPECT_EQ(statusBar().placards().last()->geometry(), QRect(area.x() + area.width() / 2, area.y(), area.width() / 2, area.height()));
}

TEST_F(ToolbarStatusViewTest, AltClicksOpenThePlacardEditorUnlessCtrlIsHeldOnAPlacard)
{
    announceShown(text.ptr());
    QXPlacardView* stats = statusBar().placards().first();
    QWidget* onPlacard = stats;
    QWidget* onBarEdge = &statusBar();
    struct Case {
        const char* what;
        QWidget* at;
        Qt::KeyboardModifiers modifiers;
        int editorsOpened;
        // The options whose placard action ran. Each row expects an editor, an action or neither,
        // but not both.
        QStringList actions;
    };
    // Alt alone opens the editor wherever the click lands. Adding Ctrl on a placard turns the
    // click back into an ordinary one, so the placard's own action runs instead.
    const Case cases[] = {
        { "Alt on the bar", onBarEdge, Qt::AltModifier, 1, {} },
        { "plain on the bar", onBarEdge, Qt::NoModifier, 0, {} },
        { "Alt on a placard", onPlacard, Qt::AltModifier, 1, {} },
        { "Alt+Ctrl on a placard", onPlacard, Qt::AltModifier | Qt::ControlModifier, 0, { QXStatusOptionStats } },
        { "plain on a placard", onPlacard, Qt::NoModifier, 0, { QXStatusOptionStats } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both records grow with every click, so they are emptied to make each round count its
        // own.
        host->configured.clear();
        text->actions.clear();
        // A press lands on the widget under the pointer and goes on to its parent when that ignores it.
        QTest::mouseClick(c.at, Qt::LeftButton, c.modifiers, c.at == onBarEdge ? QPoint(1, statusBar().height() / 2) : stats->rect().center());
        EXPECT_EQ(host->configured.size(), c.editorsOpened);
        if (c.editorsOpened) {
            // The host is told which bar was clicked, not which placard, even when the click came
            // through a placard.
            EXPECT_EQ(host->configured.first(), &statusBar());
        }
        EXPECT_EQ(text->actions, c.actions);
    }

    // The host object lives on but the bar no longer knows it, so an empty record shows that the
    // Alt click went nowhere.
    statusBar().setHost(nullptr, nullptr);
    host->configured.clear();
    QTest::mouseClick(stats, Qt::LeftButton, Qt::AltModifier, stats->rect().center());
    EXPECT_TRUE(host->configured.isEmpty()) << "a sample bar has no editor to open";
}

TEST_F(ToolbarStatusViewTest, PlacardsTakeTheColourOfTheWindowStateAndTheTheme)
{
    QXTheme& theme = QXThemeRegistry::currentTheme();
    // The current theme is shared by other tests in the process, so its mode is remembered here
    // and put back at the end.
    const bool wasDark = theme.darkMode();
    announceShown(text.ptr());
    QXPlacardView* stats = statusBar().placards().first();

    bar.window->activateWindow();
    QApplication::setActiveWindow(bar.window.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(bar.window.get()));
    // Recolours the bar directly, so that the first check does not depend on an activation event
    // having reached it.
    statusBar().keyStateDidChange();
    EXPECT_EQ(stats->titleColor(), QXToolbarStatusView::placardTextColor()) << "light theme, active window";

    theme.setDarkMode(true); // the theme's notice recolours
    // Read without another keyStateDidChange call: changing the mode has to recolour the placards
    // by itself. The value is also the base for the dimmed colour below.
    const QColor darkActive = stats->titleColor();
    EXPECT_GT(darkActive.lightness(), 200) << "dark theme: light text";
    EXPECT_EQ(darkActive.alpha(), 217);

    // Activating a second window is what makes the bar's own window inactive.
    BarWindow other;
    other.window->show();
    other.window->activateWindow();
    QApplication::setActiveWindow(other.window.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(other.window.get()));
    EXPECT_EQ(stats->titleColor().rgb(), darkActive.rgb()) << "the activation change recoloured the bar";
    // Only the opacity changes: 217 of 255 is about 0.851, and 0.3 of that is about 0.255. The
    // tolerance covers rounding to whole alpha steps.
    EXPECT_NEAR(stats->titleColor().alphaF(), darkActive.alphaF() * 0.3, 0.01) << "dimmed when not the active window";

    theme.setDarkMode(false);
    EXPECT_NE(stats->titleColor(), QXToolbarStatusView::placardTextColor()) << "light theme, inactive window";
    EXPECT_LT(stats->titleColor().alpha(), 128);
    theme.setDarkMode(wasDark);
}

TEST_F(ToolbarStatusViewTest, IconRectangleIsCentredInTheLeftStrip)
{
    // The icon stays 16 by 16 and is centred, even where it does not fit: a height of 24 gives y =
    // (24 - 16) / 2 = 4, a height of 21 gives 2 after rounding down, and a 10 by 10 rectangle
    // gives -3 both ways.
    struct Case {
        QRect bounds;
        QRect expected;
    };
    const Case cases[] = {
        { QRect(0, 0, 300, 24), QRect(8, 4, 16, 16) },
        { QRect(0, 0, 20, 21), QRect(2, 2, 16, 16) },
        { QRect(0, 0, 10, 10), QRect(-3, -3, 16, 16) },
    };
    for (const Case& c : cases)
        EXPECT_EQ(statusBar().iconRectForBounds(c.bounds), c.expected) << c.bounds.width();
}

TEST_F(ToolbarStatusViewTest, RendersAsATidyBar)
{
    announceShown(text.ptr());
    statusBar().placards()[0]->setTitle(QStringLiteral("1,234 words"));
    statusBar().placards()[1]->setTitle(QStringLiteral("⇥ Character   ↵ Select Style"));
    statusBar().placards()[2]->setTitle(QStringLiteral("Scene Heading"));
    // The middle title may need more than a third of the bar, and fitting the placard lets the bar
    // give it that width before the picture is taken.
    statusBar().placards()[1]->sizeToFit();
    QCoreApplication::processEvents();
    const QImage picture = bar.window->grab().toImage();
    const QString folder = testsupport::renderFolder();
    ASSERT_TRUE(picture.save(QDir(folder).filePath(QStringLiteral("status-bar.png"))));
    // The bezel's border is drawn at the bar's top edge.
    const QPoint barTop = statusBar().mapTo(bar.window.get(), QPoint(statusBar().width() / 2, 0)) * picture.devicePixelRatio();
    EXPECT_NE(picture.pixelColor(barTop), bar.window->palette().color(QPalette::Window));
}

TEST_F(ToolbarStatusViewTest, PlacardsGetTheirWholeTitlesWhenTheRowHasRoomAndShareItWhenNot)
{
    announceShown(text.ptr());
    QList<QXPlacardView*> shown = statusBar().placards();
    ASSERT_EQ(shown.size(), 3);
    const QStringList titles { QStringLiteral("15 words, 82 characters"), QStringLiteral("Return: Select Style, Tab: Character"),
        QStringLiteral("Body Text, Heading 1") };
    // The bar has to follow the window's width here, so its width is left open above 200 while its
    // height is held at 24.
    statusBar().setMinimumSize(200, 24);
    statusBar().setMaximumSize(QWIDGETSIZE_MAX, 24);
    for (int i = 0; i < 3; ++i) {
        shown[i]->setTitle(titles[i]);
        shown[i]->sizeToFit();
    }
    // The same placards go through all three widths, from wide to narrow, without being fitted
    // again, so the bar itself has to hand out the widths after each resize.
    const struct {
        int windowWidth;
        bool roomForAll;
    } cases[] = { { 1400, true }, { 1000, true }, { 420, false } };
    for (const auto& step : cases) {
        bar.window->resize(step.windowWidth, 160);
        QApplication::processEvents();
        // A second round handles events that the first one posted, such as a layout requested
        // during the resize.
        QApplication::processEvents();
        int narrower = 0;
        // Counts the placards that got less than their title needs. With enough room there must be
        // none; in the narrow window at least one has to give way.
        for (QXPlacardView* placard : shown)
            narrower += placard->width() < placard->sizeHint().width() ? 1 : 0;
        if (step.roomForAll) {
            EXPECT_EQ(narrower, 0) << step.windowWidth << ": no placard is cut off";
        } else {
            EXPECT_GT(narrower, 0) << step.windowWidth << ": the placards share the narrower row";
        }
        // The bar must fit the width asked for, not push the window wider to save its titles.
        EXPECT_LE(statusBar().width(), step.windowWidth) << step.windowWidth;
    }
}

// The text editor's chrome in the real project window, as a writer first meets it: the pages show no
// zoom badge until a zoom, the status bar's placards have room for their whole titles, the Tab/Return
// placard follows the shortcut preferences at once, and a placard's popover closes when the program
// quits and refreshes the bar when it closes.

#include "TextEditorWindowSupport.h"

#include "QVAppKit/editors/editor/styled/QVStyledPageController.h"
#include "QVAppKit/editors/pages/choosers/QXPlacardPopovers.h"
#include "QVAppKit/editors/pages/textpages/QXScalingScrollView.h"
#include "QVAppKit/views/statusbar/QXPlacardView.h"
#include "QVAppKit/views/statusbar/QXStatusOptions.h"
#include "QVAppKit/views/statusbar/QXToolbarStatusView.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaultsController.h"
#include "platform/ui/popover/Popover.h"

#include <QFontMetricsF>

#include <cmath>

namespace {

// Each test opens its own project window and reaches the foot bar through these helpers. They
// report a missing widget as null, so a test asserts on the result before using it.
class TextEditorStatusBarWindow : public windowtest::TextEditorWindowFixture {
protected:
    static QXToolbarStatusView* footBar(MainWindowController& window)
    {
        // Searches the window's whole widget tree by object name; null when no bar of that type
        // carries the name.
        return window.window()->findChild<QXToolbarStatusView*>(QStringLiteral("editorStatusView"));
    }
    static QXPlacardView* placardNamed(QXToolbarStatusView& bar, const QString& name)
    {
        // Matches the object name, not the shown title, which changes with the text and the
        // preferences. The first match wins.
        for (QXPlacardView* placard : bar.placards()) {
            if (placard->objectName() == name)
                return placard;
        }
        return nullptr;
    }
    // A new text with a few words in it, its editor's placards in the bar.
    QXToolbarStatusView* typedText(MainWindowController& window)
    {
        qv::TextView* view = newText(window);
        EXPECT_TRUE(view);
        // An ASSERT needs a void function, so the failure is recorded by EXPECT and the null is
        // handed back for the caller to assert on.
        if (!view)
            return nullptr;
        QTest::keyClicks(view, "Gulls circled the old pier.");
        QCoreApplication::processEvents();
        QXToolbarStatusView* bar = footBar(window);
        EXPECT_TRUE(bar);
        // The placards are looked up again on each poll, so one that is added late is still found.
        // On a timeout the failure is recorded but the bar is still returned, so a test's own
        // ASSERT on the bar passes and the test runs on.
        EXPECT_TRUE(bar && QTest::qWaitFor([&] { return placardNamed(*bar, "Word Count Placard") && placardNamed(*bar, "Word Count Placard")->isVisible(); }, 3000));
        return bar;
    }
};

TEST_F(TextEditorStatusBarWindow, TheTextShowsNoZoomBadgeUntilTheWriterZooms)
{
    MainWindowController& window = newProject();
    ASSERT_TRUE(newText(window));
    auto* editor = dynamic_cast<QVPageController*>(window.currentEditor()->selectedViewController());
    ASSERT_TRUE(editor && editor->scrollView());
    QXScalingScrollView& pages = *editor->scrollView();
    ASSERT_TRUE(pages.isVisible());
    // An absence has no condition to wait for, so a badge that would come up late gets 50 ms to do
    // so.
    QTest::qWait(50);
    // The overlay class has no meta-object of its own: look at every child widget.
    for (QWidget* child : pages.findChildren<QWidget*>()) {
        // Passes both when no overlay exists and when one exists but is hidden.
        if (auto* overlay = dynamic_cast<QXOverlayView*>(child)) {
            EXPECT_FALSE(overlay->isVisible()) << "a \"" << overlay->title().toStdString() << "\" badge at " << overlay->x() << "," << overlay->y();
        }
    }
}

TEST_F(TextEditorStatusBarWindow, EveryPlacardHasRoomForItsWholeTitle)
{
    MainWindowController& window = newProject();
    QXToolbarStatusView* bar = typedText(window);
    ASSERT_TRUE(bar);
    const QList<QXPlacardView*> placards = bar->placards();
    ASSERT_GE(placards.size(), 3) << "word count, Tab/Return and style at least";
    EXPECT_GE(bar->height(), bar->sizeHint().height()) << "the row gives the bar the height it asks for";
    for (QXPlacardView* placard : placards) {
        SCOPED_TRACE(placard->objectName().toStdString() + ": " + placard->title().toStdString());
        EXPECT_FALSE(placard->title().isEmpty());
        EXPECT_GE(placard->height(), placard->sizeHint().height());
        // Measured from the font as well, because a size hint that is itself too small would
        // satisfy the check above. The height is rounded up: a font 15.2 high needs 16 pixels.
        EXPECT_GE(placard->height(), int(std::ceil(QFontMetricsF(placard->font()).height()))) << "the descenders are not cut off";
        EXPECT_TRUE(bar->rect().contains(placard->geometry())) << "inside the bar";
    }
}

TEST_F(TextEditorStatusBarWindow, TurningTheTabShortcutOffChangesTheTabReturnPlacardAtOnce)
{
    auto& values = qv::UserDefaultsController::sharedUserDefaultsController();
    // Set before the window opens, so the first title read below is the one with the shortcut on.
    values.setValueForKeyPath(qv::Value(true), QVTabStyleShortcutEnabledKeyPath);
    MainWindowController& window = newProject();
    QXToolbarStatusView* bar = typedText(window);
    ASSERT_TRUE(bar);
    qv::TextView* view = textViewOfPane(window.currentEditor());
    ASSERT_TRUE(view);
    // Return at the end: an empty paragraph, where Tab offers a style.
    QTest::keyClick(view, Qt::Key_Return);
    QCoreApplication::processEvents();
    QXPlacardView* status = placardNamed(*bar, "Tab/Return Placard");
    ASSERT_TRUE(status);
    // U+21E5 is the tab arrow; the title's Tab part starts with it and a space.
    const QString tab = QString(QChar(0x21E5)) + " ";
    const QString before = status->title();
    ASSERT_TRUE(before.startsWith(tab)) << before.toStdString();
    // The title must start out as neither of the two forms expected with the shortcut off, or the
    // change below would prove nothing.
    ASSERT_FALSE(before.startsWith(tab + "Not Available") || before.startsWith(tab + "Insert Tab")) << before.toStdString();

    // Only pending events are processed before the title is read, with no wait and no further
    // typing, so the preference change alone must reach the placard.
    values.setValueForKeyPath(qv::Value(false), QVTabStyleShortcutEnabledKeyPath);
    QCoreApplication::processEvents();
    EXPECT_TRUE(status->title().startsWith(tab + "Not Available") || status->title().startsWith(tab + "Insert Tab")) << status->title().toStdString();
    // Turning the shortcut on again must bring back the very same title, and it leaves the shared
    // preference on.
    values.setValueForKeyPath(qv::Value(true), QVTabStyleShortcutEnabledKeyPath);
    QCoreApplication::processEvents();
    EXPECT_EQ(status->title(), before);
}

TEST_F(TextEditorStatusBarWindow, TheWordCountsPopoverClosesWhenTheProgramQuitsAndTheBarUpdates)
{
    MainWindowController& window = newProject();
    QXToolbarStatusView* bar = typedText(window);
    ASSERT_TRUE(bar);
    QXPlacardView* words = placardNamed(*bar, "Word Count Placard");
    ASSERT_TRUE(words);
    QTest::mouseClick(words, Qt::LeftButton, Qt::NoModifier, words->rect().center());
    QCoreApplication::processEvents();
    QXTextController* editor = editorOf(window);
    ASSERT_TRUE(editor);
    qv::Popover* popover = editor->placards().popovers().popover();
    ASSERT_TRUE(popover) << "the text statistics open";

    int updates = 0;
    // Registered once the popover is open, so updates caused by typing or opening are not counted.
    // The block captures a local by reference, so it must be removed before the test returns; no
    // ASSERT may come in between.
    qv::NotificationCenter::defaultCenter().addObserver(this, QXToolbarStatusViewNeedsUpdateNotification, nullptr, [&](const qv::Notification&) { ++updates; });
    // What the application posts as it quits.
    qv::NotificationCenter::defaultCenter().post(QVCloseTemplatePickersNotification);
    QCoreApplication::processEvents();
    qv::NotificationCenter::defaultCenter().removeObserver(this);
    EXPECT_FALSE(popover->isShown());
    // Exactly one: 0 would mean the closing popover left the bar as it was, 2 that it asked for
    // the refresh twice.
    EXPECT_EQ(updates, 1);
}

} // namespace

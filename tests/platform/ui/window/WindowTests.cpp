/*
 * Shows real windows through the platform layer and checks what their callers can observe: saved
 * frames, placement on the screen, full-screen changes, point conversion, undo routing, closing,
 * child windows and controller ownership. Several tests follow one path: a controller creates its
 * window, the window is shown and activated, and an action or a direct call then changes it. The
 * outcome is read back from the window, from a delegate or from notifications collected in a local
 * list. Where a result depends on window events, the test lets the event loop run before
 * comparing.
 */
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UndoManager.h"
#include "platform/ui/menu/MenuItem.h"
#include "platform/ui/responder/Application.h"
#include "platform/ui/window/Window.h"
#include "platform/ui/window/WindowAdditions.h"
#include "platform/ui/window/WindowController.h"

#include "platform/ui/support/TestResponders.h"
#include "platform/ui/support/UiTestSupport.h"

#include <gtest/gtest.h>

#include <QTest>

#include <functional>

using namespace uitest;

namespace {

TEST(Window, RestoresItsFrameFromTheAutosaveName)
{
    // Declared before the windows, so it is destroyed after all of them, including the two that
    // live to the end of the test.
    UserDefaultsScope defaults;
    {
        // The inner scope destroys this window before a second one takes the same autosave name.
        // The name is set before the geometry, so the move to (120, 140) already happens under it.
        qv::Window window;
        window.setFrameAutosaveName(QStringLiteral("Inspector"));
        window.show();
        window.setGeometry(120, 140, 420, 300);
        // Runs the event loop briefly so that pending geometry events are delivered before the
        // window goes away.
        QTest::qWait(20);
    }
    qv::Window restored;
    // The frame must be back as soon as the name is set: this window is never shown or given a
    // geometry.
    EXPECT_TRUE(restored.setFrameAutosaveName(QStringLiteral("Inspector")));
    EXPECT_EQ(restored.frame().size(), QSizeF(420, 300));
    EXPECT_EQ(restored.frame().topLeft(), QPointF(120, 140));

    qv::Window other;
    other.resize(200, 100);
    // A name with nothing saved reports false and must leave the window at the 200 by 100 it had.
    EXPECT_FALSE(other.setFrameUsingName(QStringLiteral("Never Saved")));
    EXPECT_EQ(other.size(), QSize(200, 100));
}

TEST(Window, KeepsItsTitleBarOnTheScreen)
{
    qv::Window window;
    const QRect screen = window.screen()->availableGeometry();
    // The proposed frame starts 500 above the usable area and 10 inside its left edge. With a
    // usable area at (0, 25) it would be (10, -475), and the result must start at (10, 25): only
    // the offending coordinate changes.
    const QRectF constrained = window.constrainFrameRect(QRectF(screen.left() + 10, screen.top() - 500, 300, 200), window.screen());
    EXPECT_EQ(constrained.top(), screen.top());
    EXPECT_EQ(constrained.left(), screen.left() + 10);
}

TEST(Window, FullScreenSetsTheStyleBitAndTellsObservers)
{
    auto controller = qv::make<qv::WindowController>();
    qv::Window* window = controller->window();
    showAndActivate(window);
    QStringList heard;
    auto& center = qv::NotificationCenter::defaultCenter();
    // The controller, not the window, is passed as the notifications' object here. The address of
    // the list identifies the observer, so one removeObserver call at the end drops both
    // registrations before the list is destroyed.
    center.addObserver(&heard, qv::WindowDidEnterFullScreenNotification, controller.ptr(), [&heard](const qv::Notification& n) { heard.append(n.name); });
    center.addObserver(&heard, qv::WindowDidExitFullScreenNotification, controller.ptr(), [&heard](const qv::Notification& n) { heard.append(n.name); });

    EXPECT_FALSE(qv::isFullScreen(*window));
    // The action is sent by name with both pointers null, yet it has to reach the window activated
    // above.
    EXPECT_TRUE(qv::Application::shared().sendAction(QStringLiteral("toggleFullScreen"), nullptr, nullptr));
    EXPECT_TRUE(qv::isFullScreen(*window));
    // Bit 14 is 16384; masking first keeps the window's other style bits out of the comparison.
    EXPECT_EQ(window->styleMask() & (1u << 14), 1u << 14);
    window->toggleFullScreen();
    EXPECT_FALSE(qv::isFullScreen(*window));
    EXPECT_EQ(heard, (QStringList { qv::WindowDidEnterFullScreenNotification, qv::WindowDidExitFullScreenNotification }));
    center.removeObserver(&heard);
}

// Observers hear "will" before the change and "did" after it, each once, with the number of the window that
// changed, whether the program or the desktop (setWindowState) made the change.
TEST(Window, AnnouncesFullScreenChangesBeforeAndAfterWithItsNumber)
{
    auto controller = qv::make<qv::WindowController>();
    qv::Window* window = controller->window();
    qv::Window other;
    EXPECT_NE(window->windowNumber(), other.windowNumber());
    showAndActivate(window);
    // One notification as it arrived. The full-screen state is read inside the callback, because
    // by the time the checks run the window has moved on.
    struct Heard {
        QString name;
        qint64 windowNumber;
        bool fullScreenThen;
    };
    QList<Heard> heard;
    auto& center = qv::NotificationCenter::defaultCenter();
    for (const QString& name : { qv::WindowWillEnterFullScreenNotification, qv::WindowDidEnterFullScreenNotification,
             qv::WindowWillExitFullScreenNotification, qv::WindowDidExitFullScreenNotification }) {
        // With a null object the observer is not tied to one sender, so the window number in the
        // user info has to tell which window changed.
        center.addObserver(&heard, name, nullptr, [&heard, window](const qv::Notification& n) {
            heard.append({ n.name, n.userInfo.value(qv::WindowNumberKey).toInteger(), window->isInFullScreen() });
        });
    }

    // Each change is its own opposite, so calling it twice goes in and out again. The exclusive-or
    // flips the full-screen flag alone and keeps the window's other state flags.
    const std::function<void()> changes[] = {
        [window] { window->toggleFullScreen(); },
        [window] { window->setWindowState(window->windowState() ^ Qt::WindowFullScreen); },
    };
    for (const auto& change : changes) {
        heard.clear();
        change(); // in
        change(); // out
        // A fatal assertion, since the loop below indexes four entries and a shorter list would be
        // read past its end.
        ASSERT_EQ(heard.size(), 4);
        const QString expected[] = { qv::WindowWillEnterFullScreenNotification, qv::WindowDidEnterFullScreenNotification,
            qv::WindowWillExitFullScreenNotification, qv::WindowDidExitFullScreenNotification };
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(heard[i].name, expected[i]);
            EXPECT_EQ(heard[i].windowNumber, window->windowNumber());
        }
        // The program's own change is announced while the window is still as it was.
        if (&change == &changes[0]) {
            // Entry 0 is the "will enter" notice and entry 2 the "will exit" one.
            EXPECT_FALSE(heard[0].fullScreenThen);
            EXPECT_TRUE(heard[2].fullScreenThen);
        }
    }
    center.removeObserver(&heard);
}

TEST(Window, ConvertsPointsToAndFromTheScreen)
{
    qv::Window window;
    window.setGeometry(200, 150, 300, 200);
    window.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    // The origin is measured instead of assumed to be (200, 150), as a window manager may place
    // the window elsewhere. If it is (200, 150), the point (10, 20) becomes (210, 170) and
    // converts back.
    const QPointF origin = window.mapToGlobal(QPointF(0, 0));
    EXPECT_EQ(qv::qxConvertPointToScreen(window, QPointF(10, 20)), origin + QPointF(10, 20));
    EXPECT_EQ(qv::qxConvertPointFromScreen(window, origin + QPointF(10, 20)), QPointF(10, 20));
}

TEST(Window, UndoAndRedoGoThroughTheDocumentsUndoManager)
{
    ActionLog log;
    auto document = qv::make<RecordingDocument>(QStringLiteral("document"), log, QStringList {});
    auto controller = qv::make<qv::WindowController>();
    controller->setDocument(document.ptr());
    qv::Window* window = controller->window();
    showAndActivate(window);

    int value = 0;
    qv::UndoManager& undo = document->undoManager();
    // With grouping by event off, the test opens and closes the group itself, so the step is
    // complete before the menu items are validated.
    undo.setGroupsByEvent(false);
    undo.beginUndoGrouping();
    undo.registerUndo(&value, [&value] { value = 0; });
    undo.setActionName(QStringLiteral("Typing"));
    undo.endUndoGrouping();
    value = 1;

    qv::MenuItem undoItem(QStringLiteral("Undo"), QStringLiteral("undo"), QString(), window);
    qv::MenuItem redoItem(QStringLiteral("Redo"), QStringLiteral("redo"), QString(), window);
    EXPECT_TRUE(qv::Application::shared().validateItem(undoItem));
    // Validation also rewrites the title: the item made as "Undo" takes up the action name, and
    // loses it again once nothing is left to undo.
    EXPECT_EQ(undoItem.title(), QStringLiteral("Undo Typing"));
    EXPECT_FALSE(qv::Application::shared().validateItem(redoItem));
    undoItem.trigger();
    EXPECT_EQ(value, 0);
    EXPECT_FALSE(qv::Application::shared().validateItem(undoItem));
    EXPECT_EQ(undoItem.title(), QStringLiteral("Undo"));
}

// Answers the close question with a switchable flag, refusing at first, and counts the closing
// notices, so a refused close can be told from one carried out.
struct RefusingWindowDelegate : qv::WindowDelegate {
    bool allow { false };
    int willClose { 0 };
    bool windowShouldClose(qv::Window&) override { return allow; }
    void windowWillClose(qv::Window&) override { ++willClose; }
};

TEST(Window, CloseAsksTheDelegate)
{
    qv::Window window;
    RefusingWindowDelegate delegate;
    window.setDelegate(&delegate);
    showAndActivate(&window);
    window.performClose();
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(delegate.willClose, 0);
    delegate.allow = true;
    window.performClose();
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(delegate.willClose, 1);
}

TEST(Window, ChildWindowsMoveWithTheirParent)
{
    qv::Window window;
    window.setGeometry(100, 100, 300, 200);
    showAndActivate(&window);
    auto* palette = new QWidget;
    palette->setGeometry(450, 100, 80, 80);
    window.addChildWindow(palette, qv::WindowOrderingMode::Above);
    palette->show();
    // Read after the palette is shown, so any placement done on showing is already included and
    // only the parent's move of (30, 20) counts.
    const QPoint before = palette->pos();
    window.move(window.pos() + QPoint(30, 20));
    QTest::qWait(20);
    EXPECT_EQ(palette->pos(), before + QPoint(30, 20));
    EXPECT_EQ(window.childWindows(), QList<QWidget*> { palette });
}

TEST(WindowController, OwnsItsLazilyLoadedWindowAndTitlesItAfterTheDocument)
{
    struct Controller : qv::WindowController {
        int loads { 0 };
        void windowDidLoad() override { ++loads; }
        QString windowTitleForDocumentDisplayName(const QString& name) const override { return name + QStringLiteral(" — Project"); }
    };
    auto controller = qv::make<Controller>();
    EXPECT_FALSE(controller->isWindowLoaded());
    ActionLog log;
    auto document = qv::make<RecordingDocument>(QStringLiteral("document"), log, QStringList {});
    controller->setDocument(document.ptr());
    qv::Window* window = controller->window();
    // The second request must return the loaded window without loading again, which keeps the
    // count at 1.
    controller->window();
    EXPECT_EQ(controller->loads, 1);
    EXPECT_EQ(window->windowController(), controller.ptr());
    // The document was set before the window existed, so the title has to be applied on loading.
    // "[*]" is Qt's placeholder for the modified mark, and windowTitle() returns it unreplaced.
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Untitled — Project[*]"));
    // A QPointer turns null when its object is destroyed. No event loop runs before the check, so
    // setWindow(nullptr) must delete the old window at once.
    QPointer<qv::Window> guard(window);
    controller->setWindow(nullptr);
    EXPECT_TRUE(guard.isNull());
}

} // namespace

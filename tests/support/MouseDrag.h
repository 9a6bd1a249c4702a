#pragma once

// A drag with the left button as a user makes it: pressed at `start` on a widget, moved past the click
// square, then let go at `target` (both in the widget's coordinates). The drag runs its own loop, which
// follows the pointer through the events of the window itself, so the moves and the release after the
// press go to the window from timers. Needs a windowing system: the offscreen platform ends every drag at
// once.

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace testsupport {

// Whether the drag was let go within two seconds (false also when the widget has no window shown).
[[nodiscard]] inline bool dragWithMouse(QWidget& widget, QPointF start, QPoint target)
{
    QWindow* shown = widget.window()->windowHandle();
    if (!shown)
        return false;
    const QPoint inWindow = widget.mapTo(widget.window(), target);
    bool released = false;
    const auto sendToWindow = [&](QEvent::Type type, Qt::MouseButtons buttons) {
        QMouseEvent event(type, inWindow, shown->mapToGlobal(inWindow), Qt::LeftButton, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(shown, &event);
    };
    const auto sendToWidget = [&](QEvent::Type type, QPointF point) {
        QMouseEvent event(type, point, widget.mapToGlobal(point), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&widget, &event);
    };
    QTimer::singleShot(50, [&] { sendToWindow(QEvent::MouseMove, Qt::LeftButton); });
    QTimer::singleShot(100, [&] { sendToWindow(QEvent::MouseMove, Qt::LeftButton); });
    QTimer::singleShot(150, [&] {
        sendToWindow(QEvent::MouseButtonRelease, Qt::NoButton);
        released = true;
    });
    sendToWidget(QEvent::MouseButtonPress, start);
    // An item view takes two moves: the first, within the drag distance, makes it ready to drag; the
    // second, past it, starts the drag.
    sendToWidget(QEvent::MouseMove, start + QPointF(4, 0));
    sendToWidget(QEvent::MouseMove, start + QPointF(30, 0));
    const bool done = QTest::qWaitFor([&] { return released; }, 2000);
    QCoreApplication::processEvents();
    return done;
}

} // namespace testsupport

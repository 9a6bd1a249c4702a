/*
 * Tests the inspectable window's frame constraining and child windows, and the look of the
 * inspector button. The button's gradients are checked first as data and then on rendered pixels,
 * where checking the button must change the colour near the top.
 */
#include "platform/ui/window/QVInspectableWindow.h"
#include "platform/ui/window/QVInspectorButton.h"

#include "platform/ui/support/UiTestSupport.h"

#include <gtest/gtest.h>

#include <QScreen>

using namespace uitest;

namespace {

TEST(QVInspectableWindow, KeepsItsFrameWhileConstrainingIsSuspended)
{
    qv::QVInspectableWindow window;
    const QRect screen = window.screen()->availableGeometry();
    // The top lies 400 above the available area and the height is 200, so the rectangle ends about
    // 200 pixels short of the screen. Constraining has to move it, and suspending has to return it
    // unchanged.
    const QRectF offScreen(screen.left() + 10, screen.top() - 400, 300, 200);
    EXPECT_NE(window.constrainFrameRect(offScreen, window.screen()), offScreen);
    window.setConstrainingToScreenSuspended(true);
    EXPECT_EQ(window.constrainFrameRect(offScreen, window.screen()), offScreen);
}

TEST(QVInspectableWindow, AddsEveryChildWindow)
{
    qv::QVInspectableWindow window;
    auto* overlay = new QWidget;
    // The overlay lies far below any real screen, so the test shows that a child window is
    // accepted whatever its position.
    overlay->setGeometry(0, 600000, 128, 128);
    window.addChildWindow(overlay, qv::WindowOrderingMode::Above);
    EXPECT_EQ(window.childWindows(), QList<QWidget*> { overlay });
}

TEST(QVInspectorButton, HasThreeGradientsWithAHardEdgeInTheMiddle)
{
    for (const QGradientStops& stops : { qv::QVInspectorButton::aquaSelectedGradient(), qv::QVInspectorButton::aquaPressedGradient(), qv::QVInspectorButton::aquaNormalGradient() }) {
        ASSERT_EQ(stops.size(), 4);
        EXPECT_EQ(stops[0].first, 0.0);
        // Two stops share position 0.5, so the colour jumps there instead of blending: the first
        // half runs from stop 0 to 1, the second from stop 2 to 3.
        EXPECT_EQ(stops[1].first, 0.5);
        EXPECT_EQ(stops[2].first, 0.5);
        EXPECT_EQ(stops[3].first, 1.0);
    }
    EXPECT_EQ(qv::QVInspectorButton::aquaNormalGradient()[1].second, QColor::fromRgbF(0.83f, 0.83f, 0.83f));
    EXPECT_EQ(qv::QVInspectorButton::aquaSelectedGradient()[0].second, QColor::fromRgbF(0.58f, 0.86f, 0.98f));

    // The look follows the state: the top row of pixels is the gradient's first colour.
    qv::QVInspectorButton button(QStringLiteral("Styles"));
    button.setCheckable(true);
    button.resize(90, 24);
    // Each call grabs the button afresh, so the result reflects its current state. The sample is
    // taken in the middle column at pixel row 2.
    auto topColour = [&button] {
        const QImage image = button.grab().toImage();
        return QColor(image.pixel(image.width() / 2, 2));
    };
    const QColor normal = topColour();
    button.setChecked(true);
    const QColor selected = topColour();
    EXPECT_NE(normal, selected);
    EXPECT_GT(selected.blue(), selected.red()) << "the selected bezel is blue";
    renderToPNG(&button, QStringLiteral("inspector-button"));
}

} // namespace

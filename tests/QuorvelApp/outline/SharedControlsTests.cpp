// The small controls of the project window, drawn and clicked: flat buttons, the toolbar's segmented
// control, bordered panels, the two-label info view and the dark text field.

#include "QuorvelApp/editors/outline/controls/QXBorderedEffectView.h"
#include "QuorvelApp/editors/outline/controls/QXDarkTextFieldCell.h"
#include "QuorvelApp/editors/outline/controls/QXFlatButtonCell.h"
#include "QuorvelApp/editors/outline/controls/QXInfoView.h"
#include "QuorvelApp/editors/outline/controls/QXToolbarSegmentedCell.h"

#include "platform/ui/responder/Application.h"
#include "platform/ui/responder/Responder.h"

#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Grabbing renders a widget even if it was never shown. The tests index the image with widget
// coordinates, which fits a device pixel ratio of 1.
QImage picture(QWidget& widget)
{
    return widget.grab().toImage();
}

TEST(SharedControls, AFlatButtonIsARectangleOrACapsuleByItsRadius)
{
    QXFlatButtonCell button;
    button.setText(QStringLiteral("Go"));
    button.setBackgroundColor(QColor(0, 128, 255));
    button.setTitleColor(Qt::white);
    // At a height of 24, the radius of 12 set later is exactly half, so the two ends become half
    // circles.
    button.resize(80, 24);
    const QImage square = picture(button);
    EXPECT_EQ(square.pixelColor(0, 0), QColor(0, 128, 255)) << "radius 0 fills the corners";
    // The sample points keep to the rim, away from the white title in the middle.
    EXPECT_EQ(square.pixelColor(40, 1), QColor(0, 128, 255));

    button.setCornerRadius(12);
    const QImage capsule = picture(button);
    EXPECT_NE(capsule.pixelColor(0, 0), QColor(0, 128, 255)) << "a capsule leaves its corners out";
    EXPECT_EQ(capsule.pixelColor(40, 1), QColor(0, 128, 255));
    // At half height the left arc reaches the side of the button, so x = 1 is filled although the
    // corner at 0, 0 is not.
    EXPECT_EQ(capsule.pixelColor(1, 12), QColor(0, 128, 255));

    // Pressed: darkened all over.
    button.setDown(true);
    const QImage pressed = picture(button);
    // The plain blue has a lightness of (255 + 0) / 2, about 127, so a value below 40 can't be the
    // unpressed colour.
    EXPECT_LT(pressed.pixelColor(40, 1).lightness(), 40);
}

// Records the actions that reach the end of the responder chain.
class ActionRecorder final : public qv::Responder {
public:
    explicit ActionRecorder(const QString& action)
    {
        addActionHandler(action, [this](QObject*) { ++performed; });
    }
    // Goes up by one for every action handled, so a test can tell a repeated send from a single
    // one.
    int performed { 0 };
};

TEST(SharedControls, TheToolbarSegmentedControlSendsNothingWhileItsSecondSegmentIsSelected)
{
    ActionRecorder recorder(QStringLiteral("changeViewMode"));
    // The application object is shared by the tests while the recorder lives on this stack, so the
    // delegate has to be cleared before the test ends.
    qv::Application::shared().setDelegate(&recorder);
    QXToolbarSegmentedCell control;
    control.setSegmentCount(3);
    control.setAction(QStringLiteral("changeViewMode"));
    control.show();
    QTest::mouseClick(control.segmentButton(1), Qt::LeftButton);
    // Segments count from 0, so this is the second one. The selection does move there; only the
    // action is held back.
    EXPECT_EQ(control.selectedSegment(), 1);
    EXPECT_EQ(recorder.performed, 0);
    QTest::mouseClick(control.segmentButton(0), Qt::LeftButton);
    EXPECT_EQ(control.selectedSegment(), 0);
    EXPECT_EQ(recorder.performed, 1);
    QTest::mouseClick(control.segmentButton(0), Qt::LeftButton);
    // Clicking the segment that is already selected sends again: sending depends on which segment
    // is selected, not on whether the selection changed.
    EXPECT_EQ(recorder.performed, 2);
    qv::Application::shared().setDelegate(nullptr);
}

TEST(SharedControls, ABorderMaskNamesTheEdgesDrawn)
{
    QXBorderedEffectView view;
    view.resize(40, 30);
    EXPECT_EQ(view.borderMask(), 0u);
    view.setBorderColor(Qt::red);
    struct Case {
        unsigned mask;
        bool top, left, bottom, right;
    };
    // The mask adds up one bit per edge: 5 is 1 + 4 and gives top and bottom, which leaves 2 and 8
    // for the two sides, and 15 gives all four.
    for (const Case& c : { Case { 5, true, false, true, false }, Case { 15, true, true, true, true }, Case { 0, false, false, false, false } }) {
        view.setBorderMask(c.mask);
        const QImage image = picture(view);
        // Each edge is sampled at its middle. In a view of 40 by 30 the last column is 39 and the
        // last row 29.
        EXPECT_EQ(image.pixelColor(20, 0) == QColor(Qt::red), c.top) << c.mask;
        EXPECT_EQ(image.pixelColor(0, 15) == QColor(Qt::red), c.left) << c.mask;
        EXPECT_EQ(image.pixelColor(20, 29) == QColor(Qt::red), c.bottom) << c.mask;
        EXPECT_EQ(image.pixelColor(39, 15) == QColor(Qt::red), c.right) << c.mask;
        EXPECT_NE(image.pixelColor(20, 15), QColor(Qt::red)) << "one point wide";
    }
}

TEST(SharedControls, TheInfoViewCentresItsLabelsAtThirds)
{
    QXInfoView view;
    auto* left = new QLabel(QStringLiteral("12 words"), &view);
    auto* right = new QLabel(QStringLiteral("3 pages"), &view);
    left->setFixedSize(40, 16);
    right->setFixedSize(60, 16);
    view.setLeftLabel(left);
    view.setRightLabel(right);
    view.resize(300, 24);
    view.updateConstraints();
    // The thirds of 300 lie at 100 and 200. The left label starts at 100 - 40 / 2 = 80; the right
    // one ends at 200 + 60 / 2 = 230, which is 70 short of the right edge.
    EXPECT_EQ(view.leftConstraint().constant, 80);
    EXPECT_EQ(view.rightConstraint().constant, 70);
    // QRect::center() rounds down: a label covering 80 to 119 reports 99, hence the added 1.
    EXPECT_EQ(left->geometry().center().x() + 1, 100);
    EXPECT_EQ(right->geometry().center().x() + 1, 200);
    // A missing label counts as width 0.
    view.setRightLabel(nullptr);
    view.updateConstraints();
    // With width 0 only the distance from the second third to the right edge remains, 300 - 200 =
    // 100.
    EXPECT_EQ(view.rightConstraint().constant, 100);
}

TEST(SharedControls, ADarkTextFieldTurnsWhiteOnlyInTheVibrantDarkAppearance)
{
    QWidget window;
    QPalette dark;
    dark.setColor(QPalette::Text, QColor(220, 220, 220));
    window.setPalette(dark);
    // The field gets no colour of its own and takes 220, 220, 220 from the window's palette; as a
    // child it is deleted with the window.
    auto* field = new QXDarkTextFieldCell(&window);
    window.show();
    EXPECT_EQ(field->textColor(), QColor(220, 220, 220));
    // The property is set on the window, not the field, so the field has to find the appearance
    // through its surroundings.
    window.setProperty(QXAppearanceNameProperty, QXAppearanceNameVibrantDark);
    EXPECT_EQ(field->textColor(), QColor(Qt::white));
    window.setProperty(QXAppearanceNameProperty, QStringLiteral("NSAppearanceNameDarkAqua"));
    // Another dark appearance doesn't count, and the palette's colour returns, so turning white
    // must not overwrite it for good.
    EXPECT_EQ(field->textColor(), QColor(220, 220, 220));
}

} // namespace

// The toolbar pop-up: its menu on the press, its image sizes and its arrow.

#include "QVAppKit/views/controls/QXToolbarPopUp.h"

#include "platform/ui/menu/Menu.h"
#include "platform/ui/views/ToolbarItem.h"

#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A shown button with the menu and toolbar item it may be given. The button is declared last, so
// it is destroyed first, while the menu and item it points to still exist.
struct PopUp {
    PopUp()
    {
        menu.addItem(QStringLiteral("First"), QStringLiteral("first"));
        button.setText(QStringLiteral("Pick"));
        button.setShouldShowDisclosureImage(true);
        button.resize(80, 30);
        button.move(100, 100);
        button.show();
        static_cast<void>(QTest::qWaitForWindowExposed(&button));
    }
    // An open menu would stay the application's active popup and mislead the next test.
    ~PopUp() { menu.close(); }
    // Paints the button into an image and looks at one pixel, so it tells what is really drawn,
    // whatever drawsDisclosureImage() answers.
    bool arrowShown()
    {
        // The first row of the arrow, in its middle.
        const QRect arrow = button.arrowRect();
        return button.grab().toImage().pixelColor(arrow.center().x(), arrow.top()) == button.palette().color(QPalette::ButtonText);
    }
    qv::Menu menu { QStringLiteral("Menu") };
    qv::ToolbarItem item { QStringLiteral("item"), QStringLiteral("Item") };
    QXToolbarPopUp button;
};

// Runs the event loop for up to a second until a menu is up, so a menu opened a little after the
// press is found too. Gives null if none appears; callers must check before using it.
QMenu* openPopup()
{
    QMenu* popup = nullptr;
    static_cast<void>(QTest::qWaitFor([&] { return (popup = qobject_cast<QMenu*>(QApplication::activePopupWidget())) != nullptr; }, 1000));
    return popup;
}

TEST(QXToolbarPopUp, TheMenuOpensOnThePressThreePointsBelowAndTheButtonStaysDownMeanwhile)
{
    PopUp popUp;
    popUp.button.setPopUpMenu(&popUp.menu);
    // Only the press is sent: a menu that waited for the release or the click would never open
    // here.
    QTest::mousePress(&popUp.button, Qt::LeftButton);
    QMenu* shown = openPopup();
    ASSERT_EQ(shown, &popUp.menu) << "open before any release";
    EXPECT_TRUE(popUp.button.isDown());
    // The button is 30 high, so the menu's top left corner belongs at (0, 33) in the button's
    // coordinates.
    EXPECT_EQ(shown->pos(), popUp.button.mapToGlobal(QPoint(0, popUp.button.height() + 3)));
    shown->close();
    // Events are run before the button is looked at, so work queued by the closing menu is done
    // first.
    QCoreApplication::processEvents();
    EXPECT_FALSE(popUp.button.isDown()) << "up again once the menu closed";
}

TEST(QXToolbarPopUp, WithoutAMenuOrWhileDisabledItIsAPlainButton)
{
    for (const bool withMenu : { false, true }) {
        PopUp popUp;
        if (withMenu) {
            popUp.button.setPopUpMenu(&popUp.menu);
            popUp.button.setEnabled(false);
        }
        // The action must fall back to an ordinary click when there is no menu, so clicks are
        // counted besides looking for a popup.
        int clicks = 0;
        QObject::connect(&popUp.button, &QAbstractButton::clicked, [&] { ++clicks; });
        QTest::mouseClick(&popUp.button, Qt::LeftButton);
        // A popup opened by a queued call would be missed without this turn of the event loop.
        QCoreApplication::processEvents();
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "with menu: " << withMenu;
        EXPECT_EQ(clicks, withMenu ? 0 : 1) << "a plain button clicks; a disabled one does nothing";
    }
}

TEST(QXToolbarPopUp, ImagesAre24PointsAtTheSmallSizeAnd32Otherwise)
{
    QXToolbarPopUp button;
    // A new button has the regular size, which is why nothing is set before the first check.
    EXPECT_EQ(button.imageSize(), QSize(32, 32));
    EXPECT_EQ(button.iconSize(), QSize(32, 32));
    button.setControlSize(QXToolbarPopUp::ControlSize::Small);
    EXPECT_EQ(button.imageSize(), QSize(24, 24));
    EXPECT_EQ(button.iconSize(), QSize(24, 24));
    button.resize(60, 40);
    // At 60 by 40 the small arrow starts at x = 50 and the regular one at x = 53, both at y = 36.
    EXPECT_EQ(button.arrowRect(), QRect(QPoint(60 - 7 - 3, 40 - 4), QXToolbarPopUp::ArrowSize)) << "3 points further in when small";
    button.setControlSize(QXToolbarPopUp::ControlSize::Regular);
    EXPECT_EQ(button.iconSize(), QSize(32, 32));
    EXPECT_EQ(button.arrowRect(), QRect(QPoint(60 - 7, 40 - 4), QXToolbarPopUp::ArrowSize));
}

// The arrow needs the wish, a toolbar item, a menu and an enabled button.
TEST(QXToolbarPopUp, TheArrowIsDrawnOnlyWithItemAndMenuWhileEnabled)
{
    struct Case {
        bool item, menu, enabled, expected;
    };
    // After the case that has everything, each case takes away exactly one condition. The wish
    // itself stays on, as PopUp's constructor sets it.
    for (const Case& c : { Case { true, true, true, true }, Case { false, true, true, false }, Case { true, false, true, false }, Case { true, true, false, false } }) {
        PopUp popUp;
        popUp.button.setToolbarItem(c.item ? &popUp.item : nullptr);
        popUp.button.setPopUpMenu(c.menu ? &popUp.menu : nullptr);
        popUp.button.setEnabled(c.enabled);
        // The predicate and the painted pixel are checked separately, so that painting cannot
        // drift away from the rule.
        EXPECT_EQ(popUp.button.drawsDisclosureImage(), c.expected) << c.item << c.menu << c.enabled;
        EXPECT_EQ(popUp.arrowShown(), c.expected) << c.item << c.menu << c.enabled;
    }
}

} // namespace

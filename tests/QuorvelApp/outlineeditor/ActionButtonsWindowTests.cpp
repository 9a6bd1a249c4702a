// The action buttons beside the project's outlines show the program's own small gear with its chevron,
// the icon every action button of the program shows, and still open their menus.

#include "OutlineEditorTestSupport.h"

#include "QVAppKit/views/themes/QXUITheme.h"

#include "platform/ui/menu/Menu.h"

#include <QApplication>

namespace outlinetest {
namespace {

// The helpers look up a button by what the user sees and read the menu it opens, so the test can
// check icon and behaviour together.
class ActionButtons : public OutlineEditorWindow {
protected:
    static QToolButton* buttonWithToolTip(QWidget& within, const QString& toolTip)
    {
        for (QToolButton* button : within.findChildren<QToolButton*>()) {
            // Hidden buttons with the same tooltip are passed over; the result is null if none is
            // visible, so callers must check it.
            if (button->toolTip() == toolTip && button->isVisible())
                return button;
        }
        return nullptr;
    }
    // Clicks the button; the titles of the menu that pops up.
    static QStringList menuOfClick(QToolButton& button)
    {
        // The click has to return with the menu still open, since the titles are read from it
        // afterwards.
        QTest::mouseClick(&button, Qt::LeftButton);
        QStringList titles;
        QWidget* popup = nullptr;
        // The condition also stores the popup it finds, so the pointer is set once the wait
        // succeeds and stays null after two seconds without one.
        EXPECT_TRUE(QTest::qWaitFor([&] { return (popup = QApplication::activePopupWidget()) != nullptr; }, 2000));
        if (auto* menu = qobject_cast<QMenu*>(popup)) {
            for (QAction* item : menu->actions()) {
                if (!item->isSeparator())
                    titles << item->text();
            }
        }
        // Closing one popup can uncover another beneath it, so the loop goes on until none is left
        // and the next click starts without an open menu.
        while (QWidget* open = QApplication::activePopupWidget())
            open->close();
        return titles;
    }
};

TEST_F(ActionButtons, TheSidebarsAndTheOutlineEditorsActionButtonsShowTheActionIcon)
{
    MainWindowController& window = projectWithFolder();
    // Cache keys match only for icons sharing the same data, so this asks for the very same icon,
    // not one that looks alike.
    const qint64 actionIcon = QXUITheme::imageOfActionTemplate10().cacheKey();

    QToolButton* sidebarButton = buttonWithToolTip(*sidebarOf(window).view(), QStringLiteral("Actions"));
    ASSERT_TRUE(sidebarButton);
    EXPECT_EQ(sidebarButton->icon().cacheKey(), actionIcon);
    EXPECT_EQ(sidebarButton->iconSize(), QSize(20, 14)) << "drawn at its own size";
    EXPECT_TRUE(menuOfClick(*sidebarButton).contains(QStringLiteral("Import..."))) << "the button still opens the sidebar's actions";

    QXOutlineController* outline = showFolderOutline(window);
    ASSERT_TRUE(outline);
    // Found by object name, not by tooltip as in the sidebar, and within the outline's own view,
    // so the sidebar's button can't be taken for it.
    auto* gear = outline->view()->findChild<QToolButton*>(QStringLiteral("QXOutlineControllerActionButton"));
    ASSERT_TRUE(gear);
    EXPECT_EQ(gear->icon().cacheKey(), actionIcon);
    EXPECT_TRUE(gear->text().isEmpty()) << "the icon, not a character standing in for it";
    // An empty list would mean that no menu opened or that it held nothing but separators.
    EXPECT_FALSE(menuOfClick(*gear).isEmpty()) << "the gear still opens the outline's menu";
}

} // namespace
} // namespace outlinetest

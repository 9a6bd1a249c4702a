// The navigation guide of a storyboard in the real project window: View ▸ Navigation Guide zooms out to
// an overview marking the area that was in view, the guide is dragged with the mouse, and the same
// command (or the board's context menu) zooms back in on the guide's new place.

#include "StoryboardWindowSupport.h"

#include <QScrollArea>
#include <QScrollBar>

namespace storyboardtest {
namespace {

class StoryboardNavigationGuide : public StoryboardWindow {
protected:
    static QStringList manyTexts(int count)
    {
        QStringList titles;
        for (int i = 1; i <= count; ++i)
            titles << QStringLiteral("Scene %1").arg(i);
        return titles;
    }
    static QScrollBar& verticalBarOf(QXStoryboardController& storyboard)
    {
        auto* area = qobject_cast<QScrollArea*>(boardOf(storyboard).parentWidget()->parentWidget());
        EXPECT_TRUE(area) << "the board sits in a scroll area";
        return *area->verticalScrollBar();
    }
    static QPoint pointOf(QPointF point) { return point.toPoint(); }
};

TEST_F(StoryboardNavigationGuide, TheViewMenuShowsTheGuideWhichIsDraggedAndZoomedInOn)
{
    MainWindowController& window = newProject();
    window.window()->resize(760, 480);
    static_cast<void>(folderOfTexts(window, QStringLiteral("Part One"), manyTexts(16)));
    QXStoryboardController* storyboard = showStoryboard(window, QStringLiteral("Part One"));
    ASSERT_TRUE(storyboard);
    QVStackView& board = boardOf(*storyboard);
    QScrollBar& bar = verticalBarOf(*storyboard);
    ASSERT_GT(bar.maximum(), 0) << "sixteen cards are taller than the pane";

    // With nothing shown the item is there, unchecked.
    qv::MenuItem* item = menuItemOf(window, QStringLiteral("toggleNavigationGuide"));
    ASSERT_TRUE(item);
    EXPECT_EQ(item->title(), QStringLiteral("Navigation Guide"));
    chooseMenuItem(window, "toggleNavigationGuide");
    const double overview = board.scaleFactor();
    EXPECT_LT(overview, 1.0) << "zoomed out to show the whole board";
    const QRectF guide = board.navigationGuide();
    ASSERT_FALSE(guide.isEmpty());
    EXPECT_DOUBLE_EQ(guide.top(), 0.0) << "the top of the board was in view";
    item = menuItemOf(window, QStringLiteral("toggleNavigationGuide"));
    ASSERT_TRUE(item);
    EXPECT_EQ(item->state(), qv::ControlState::On);

    // The guide follows the mouse; presses on it select nothing.
    const QPointF inside = guide.center();
    QTest::mousePress(&board, Qt::LeftButton, {}, pointOf(inside));
    EXPECT_TRUE(board.isMovingNavigationGuide());
    QTest::mouseMove(&board, pointOf(inside + QPointF(0, 40)));
    QTest::mouseRelease(&board, Qt::LeftButton, {}, pointOf(inside + QPointF(0, 40)));
    EXPECT_FALSE(board.isMovingNavigationGuide());
    EXPECT_TRUE(board.selectionIndexes().isEmpty());
    const double movedTop = board.navigationGuide().top();
    EXPECT_GT(movedTop, 0.0);

    // The board's context menu zooms back in on the guide's new place.
    qv::MenuItem* context = contextItem(*storyboard, QStringLiteral("toggleNavigationGuide"));
    ASSERT_TRUE(context && context->isEnabled());
    EXPECT_EQ(context->state(), qv::ControlState::On);
    context->trigger();
    QCoreApplication::processEvents();
    EXPECT_TRUE(board.navigationGuide().isEmpty());
    EXPECT_DOUBLE_EQ(board.scaleFactor(), 1.0);
    EXPECT_NEAR(bar.value(), movedTop / overview, 2) << "scrolled to where the guide was left";

    // Zooming a step takes a shown guide away.
    chooseMenuItem(window, "toggleNavigationGuide");
    ASSERT_FALSE(board.navigationGuide().isEmpty());
    chooseMenuItem(window, "zoomOut");
    EXPECT_TRUE(board.navigationGuide().isEmpty());
}

} // namespace
} // namespace storyboardtest

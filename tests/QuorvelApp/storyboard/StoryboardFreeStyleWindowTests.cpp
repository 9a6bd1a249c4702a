// Free style on a folder's storyboard, as a writer uses it: the board's context menu switches to it and
// back to the grid, every card gets a place of its own (none piled in a corner), a card dragged by hand
// stays where it was let go, and the layout and the places come back after saving and reopening.

#include "StoryboardWindowSupport.h"

#include "QuorvelApp/storyboard/QXStoryboardItemStates.h"

#include <QContextMenuEvent>
#include <QMenu>

namespace storyboardtest {
namespace {

const QStringList Texts { QStringLiteral("Opening"), QStringLiteral("Middle"), QStringLiteral("Closing") };

// A right-click on empty board (the press, then the context-menu event; the menu takes the release), then
// the context menu's item with the title.
void chooseFromContextMenu(QXStoryboardController& storyboard, const QString& title)
{
    QVStackView& board = *storyboard.stackView();
    const QPoint at(board.width() - 6, board.height() - 6);
    QTest::mousePress(&board, Qt::RightButton, {}, at);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, board.mapToGlobal(at));
    QApplication::sendEvent(&board, &event);
    QMenu* menu = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) != nullptr; }, 2000));
    QAction* chosen = nullptr;
    for (QAction* item : menu->actions())
        if (item->text().remove(u'&') == title)
            chosen = item;
    ASSERT_TRUE(chosen) << "no item " << title.toStdString();
    ASSERT_TRUE(chosen->isEnabled());
    chosen->trigger();
    menu->close();
    QCoreApplication::processEvents();
}
// Where the board shows each card, once its layout has settled.
QList<QRectF> cardFrames(QXStoryboardController& storyboard)
{
    QVStackView& board = *storyboard.stackView();
    QList<QRectF> frames;
    for (qint64 i = 0; i < qint64(board.stackViewItems().size()); ++i)
        frames << board.gridRectForIndex(i);
    return frames;
}
void waitForLayout(QXStoryboardController& storyboard)
{
    QList<QRectF> last;
    (void)QTest::qWaitFor([&] {
        const QList<QRectF> now = cardFrames(storyboard);
        const bool settled = now == last;
        last = now;
        return settled;
    },
        2000);
}
// No two cards overlap: none is piled on another.
void expectSpreadOut(const QList<QRectF>& frames)
{
    for (qsizetype i = 0; i < frames.size(); ++i) {
        EXPECT_FALSE(frames[i].isEmpty()) << "card " << i;
        for (qsizetype j = i + 1; j < frames.size(); ++j)
            EXPECT_FALSE(frames[i].intersects(frames[j])) << "cards " << i << " and " << j << " overlap";
    }
}
QString layoutModeOf(QXStoryboardController& storyboard)
{
    qv::ValueDictionary workspace;
    storyboard.encodeWorkspace(workspace);
    return workspace.value(QXStoryboardController::LayoutModeKey).toString();
}

bool isFreeStyle(QXStoryboardController& storyboard)
{
    return storyboard.stackView()->stackViewStyle() == QVStackView::FreeFormStyle;
}

using StoryboardFreeStyle = StoryboardWindow;

// Switched to free style from the context menu, every card of the folder has its own place; back to the
// grid from the same menu; each switch marks the project edited and the layout comes back after reopening.
TEST_F(StoryboardFreeStyle, TheContextMenuSwitchesToFreeStyleWithEveryCardPlacedAndBackToTheGrid)
{
    MainWindowController& window = newProject();
    qv::Ref<RDFResource> folder = folderOfTexts(window, QStringLiteral("Part One"), Texts);
    QXStoryboardController* storyboard = showStoryboard(window, QStringLiteral("Part One"));
    ASSERT_TRUE(storyboard);
    ASSERT_FALSE(isFreeStyle(*storyboard));
    window.quorvelDocument()->updateChangeCount(qv::DocumentChangeType::Cleared);

    chooseFromContextMenu(*storyboard, QStringLiteral("Free Style"));
    ASSERT_TRUE(isFreeStyle(*storyboard));
    EXPECT_TRUE(window.window()->isWindowModified());
    waitForLayout(*storyboard);
    expectSpreadOut(cardFrames(*storyboard));
    EXPECT_EQ(cardTitles(*storyboard), Texts) << "the order of the folder stays";
    EXPECT_EQ(windowtest::titlesOf(folder->items()), Texts);

    MainWindowController* reopened = saveCloseAndReopen(window, QStringLiteral("Free"));
    ASSERT_TRUE(reopened);
    storyboard = dynamic_cast<QXStoryboardController*>(reopened->currentEditor()->selectedViewController());
    ASSERT_TRUE(storyboard) << "the pane shows the storyboard again";
    EXPECT_TRUE(isFreeStyle(*storyboard));
    waitForLayout(*storyboard);
    expectSpreadOut(cardFrames(*storyboard));

    // Back to the grid: one row of cards, the workspace without a layout mode.
    chooseFromContextMenu(*storyboard, QStringLiteral("Free Style"));
    EXPECT_FALSE(isFreeStyle(*storyboard));
    EXPECT_TRUE(layoutModeOf(*storyboard).isEmpty());
    EXPECT_TRUE(reopened->window()->isWindowModified());
    reopened = saveCloseAndReopenFromRecent(*reopened);
    ASSERT_TRUE(reopened);
    storyboard = dynamic_cast<QXStoryboardController*>(reopened->currentEditor()->selectedViewController());
    ASSERT_TRUE(storyboard);
    EXPECT_FALSE(isFreeStyle(*storyboard));
}

// A workspace that restores free style (as an older project's does) shows the cards placed, not piled at
// the board's corner.
TEST_F(StoryboardFreeStyle, ARestoredFreeStyleBoardPlacesTheCardsNobodyPlaced)
{
    MainWindowController& window = newProject();
    folderOfTexts(window, QStringLiteral("Part One"), Texts);
    QXStoryboardController* storyboard = showStoryboard(window, QStringLiteral("Part One"));
    ASSERT_TRUE(storyboard);
    storyboard->decodeWorkspace({ { QXStoryboardController::LayoutModeKey, QXStoryboardController::FreeStyleLayout } });
    ASSERT_TRUE(isFreeStyle(*storyboard));
    waitForLayout(*storyboard);
    expectSpreadOut(cardFrames(*storyboard));
}

// A card dragged by hand on a free-style board stays where it was let go, the folder's order unchanged,
// and is there again after saving and reopening.
TEST_F(StoryboardOnADisplay, AFreeStyleCardDraggedByHandKeepsItsPlaceAfterReopening)
{
    MainWindowController& window = newProject();
    qv::Ref<RDFResource> folder = folderOfTexts(window, QStringLiteral("Part One"), Texts);
    QXStoryboardController* storyboard = showStoryboard(window, QStringLiteral("Part One"));
    ASSERT_TRUE(storyboard);
    chooseFromContextMenu(*storyboard, QStringLiteral("Free Style"));
    ASSERT_TRUE(isFreeStyle(*storyboard));
    QVStackView& board = boardOf(*storyboard);
    waitForLayout(*storyboard);
    window.quorvelDocument()->updateChangeCount(qv::DocumentChangeType::Cleared);
    const QRectF before = board.gridRectForIndex(1);
    const QPoint delta(60, 150);
    ASSERT_TRUE(testsupport::dragWithMouse(board, before.center(), (before.center() + delta).toPoint()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return board.gridRectForIndex(1).topLeft() != before.topLeft(); }, 2000)) << "the card did not move";
    waitForLayout(*storyboard);
    const QRectF moved = board.gridRectForIndex(1);
    EXPECT_NEAR(moved.left() - before.left(), delta.x(), 2);
    EXPECT_NEAR(moved.top() - before.top(), delta.y(), 2);
    EXPECT_EQ(windowtest::titlesOf(folder->items()), Texts) << "a move in free style keeps the order";
    EXPECT_TRUE(window.window()->isWindowModified());
    const QRectF stored = storyboard->storedFrameForStack(*folder->items()[1]);

    MainWindowController* reopened = saveCloseAndReopen(window, QStringLiteral("Moved"));
    ASSERT_TRUE(reopened);
    storyboard = dynamic_cast<QXStoryboardController*>(reopened->currentEditor()->selectedViewController());
    ASSERT_TRUE(storyboard);
    EXPECT_TRUE(isFreeStyle(*storyboard));
    qv::RefPtr<RDFResource> middle;
    for (const auto& item : projectRoot(*reopened)->items().first()->items())
        if (item->title() == QStringLiteral("Middle"))
            middle = qv::RefPtr<RDFResource>(item.ptr());
    ASSERT_TRUE(middle);
    EXPECT_EQ(storyboard->storedFrameForStack(*middle).topLeft(), stored.topLeft());
    waitForLayout(*storyboard);
    EXPECT_EQ(boardOf(*storyboard).gridRectForIndex(1).topLeft(), moved.topLeft());
}

} // namespace
} // namespace storyboardtest

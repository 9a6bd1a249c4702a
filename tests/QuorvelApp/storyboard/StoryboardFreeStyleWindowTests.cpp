// Free style on a folder's storyboard, as a writer uses it: the board's context menu switches to it and
// back to the grid, every card gets a place of its own (none piled in a corner), a new card lands beside
// the selected one, a card dragged by hand stays where it was let go (in unscaled points at any zoom), and
// the layout and the places come back after saving and reopening.

#include "StoryboardWindowSupport.h"

#include "QuorvelApp/editors/storyboard/QXStoryboardItemStates.h"

namespace storyboardtest {
namespace {

const QStringList Texts { QStringLiteral("Opening"), QStringLiteral("Middle"), QStringLiteral("Closing") };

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

// The board places cards on whole pixels of its scale.
void expectNear(QPointF shown, QPointF expected, const char* what)
{
    EXPECT_NEAR(shown.x(), expected.x(), 1) << what;
    EXPECT_NEAR(shown.y(), expected.y(), 1) << what;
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

// Ctrl+Return on a free-style board: the new card lands 32 points right of and below the selected card's
// stored place, where the board shows it; with no card selected, at (32, 32).
TEST_F(StoryboardFreeStyle, CtrlReturnPlacesTheNewCard32PointsFromTheSelectedOneOrAt32WithoutOne)
{
    MainWindowController& window = newProject();
    qv::Ref<RDFResource> folder = folderOfTexts(window, QStringLiteral("Part One"), Texts);
    QXStoryboardController* storyboard = showStoryboard(window, QStringLiteral("Part One"));
    ASSERT_TRUE(storyboard);
    chooseFromContextMenu(*storyboard, QStringLiteral("Free Style"));
    ASSERT_TRUE(isFreeStyle(*storyboard));
    QVStackView& board = boardOf(*storyboard);
    waitForLayout(*storyboard);
    const QPointF offset(QXStoryboardController::NewItemOffset, QXStoryboardController::NewItemOffset);
    ASSERT_EQ(offset, QPointF(32, 32));
    const auto addWithCtrlReturn = [&] {
        QTest::keyClick(&board, Qt::Key_Return, Qt::ControlModifier);
        QCoreApplication::processEvents();
        if (board.isEditing())
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        waitForLayout(*storyboard);
    };

    clickCard(*storyboard, 1);
    const QPointF middle = storyboard->storedFrameForStack(*folder->items()[1]).topLeft();
    ASSERT_FALSE(middle.isNull()) << "free style stored the card's place";
    const QPointF shownMiddle = board.gridRectForIndex(1).topLeft();
    addWithCtrlReturn();
    ASSERT_EQ(folder->itemCount(), 4);
    EXPECT_EQ(windowtest::titlesOf(folder->items()).mid(0, 2), Texts.mid(0, 2)) << "the new item follows the selected one";
    EXPECT_EQ(storyboard->storedFrameForStack(*folder->items()[2]).topLeft(), middle + offset);
    expectNear(board.gridRectForIndex(2).topLeft() - shownMiddle, offset * board.scaleFactor(), "the board shows it there");

    // A click on the empty board clears the selection: the next card goes to the end, at (32, 32).
    QTest::mouseClick(&board, Qt::LeftButton, {}, QPoint(board.width() - 6, board.height() - 6));
    QCoreApplication::processEvents();
    ASSERT_TRUE(board.selectionIndexes().isEmpty());
    addWithCtrlReturn();
    ASSERT_EQ(folder->itemCount(), 5);
    EXPECT_EQ(storyboard->storedFrameForStack(*folder->items()[4]).topLeft(), offset);
    const QPointF first = storyboard->storedFrameForStack(*folder->items()[0]).topLeft();
    expectNear(board.gridRectForIndex(4).topLeft() - board.gridRectForIndex(0).topLeft(), (offset - first) * board.scaleFactor(),
        "the board shows it there");
}

// A card dragged on a zoomed-out free-style board stores its move in unscaled points: dragged by (50, 20)
// at half the size it moves by (100, 40); the folder's order stays.
TEST_F(StoryboardOnADisplay, AFreeStyleCardDraggedOnAZoomedBoardStoresItsMoveUnscaled)
{
    MainWindowController& window = newProject();
    qv::Ref<RDFResource> folder = folderOfTexts(window, QStringLiteral("Part One"), Texts);
    QXStoryboardController* storyboard = showStoryboard(window, QStringLiteral("Part One"));
    ASSERT_TRUE(storyboard);
    chooseFromContextMenu(*storyboard, QStringLiteral("Free Style"));
    ASSERT_TRUE(isFreeStyle(*storyboard));
    QVStackView& board = boardOf(*storyboard);
    // Half the size (the board zooms out only).
    storyboard->setScaleFactor(0.5);
    waitForLayout(*storyboard);
    // The first card, at the board's corner: in sight at any zoom.
    const QRectF before = board.gridRectForIndex(0);
    const QPointF storedBefore = storyboard->storedFrameForStack(*folder->items()[0]).topLeft();
    const QPoint start = before.center().toPoint();
    ASSERT_TRUE(testsupport::dragWithMouse(board, start, start + QPoint(50, 20)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return board.gridRectForIndex(0).topLeft() != before.topLeft(); }, 2000)) << "the card did not move";
    waitForLayout(*storyboard);
    EXPECT_EQ(storyboard->storedFrameForStack(*folder->items()[0]).topLeft() - storedBefore, QPointF(100, 40));
    EXPECT_EQ(windowtest::titlesOf(folder->items()), Texts) << "a move in free style keeps the order";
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

/*
 * Exercises a board as both source and target of drags, from the index list carried in the mime
 * data to the data source reordering its objects. Most cases call draggingEntered,
 * draggingUpdated, performDragOperation and draggingExited directly with a hand-made dragging
 * info, then read back the drop index, operation and indicator. The data source records what it is
 * asked and gives preset answers, so a case can tell what the board proposed from what it settled
 * on. An update has to set a position before a drop can be performed. Only the last case carries a
 * mouse drag through to its drop.
 */
#include "BoardTestSupport.h"

#include "QVAppKit/editors/boards/QVStackCell.h"
#include "QVAppKit/editors/boards/QVStackDragType.h"
#include "platform/foundation/Exception.h"
#include "platform/foundation/PropertyListSerialization.h"
#include "support/MouseDrag.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QTest>
#include <gtest/gtest.h>

#include <optional>

namespace {

using Operation = QVStackDropOperation;

// A data source that takes drags: it writes the stack indexes, answers validations as told and, when a
// drop is accepted before an index, moves the dragged stacks there.
class DropSource : public BoardTesting::ListSource {
public:
    // The defaulted comparison lets a case check a whole vector of calls at once, including their
    // order.
    struct Call {
        qint64 index;
        Operation operation;
        bool operator==(const Call&) const = default;
    };
    // The two answers are separate so that a case can refuse Onto and watch the board fall back to
    // Before.
    unsigned ontoAnswer = QVDragOperation::Move;
    unsigned beforeAnswer = QVDragOperation::Move;
    // When false, acceptDrop() still records the call but leaves the objects as they are.
    bool acceptAnswer = true;
    bool writes = true;
    // Empty until the board asks for drag data, which sets "no drag was started" apart from a drag
    // with an empty set.
    std::optional<qv::IndexSet> written;
    std::vector<Call> validations;
    std::vector<Call> drops;

    // These flags tell the board which calls the source supports. Without the drag-and-drop flags
    // the board starts no drag and refuses to track one.
    DropSource() { methods = QVStackViewMinimumDataSourceMethods | QVStackViewDragAndDropDataSourceMethods; }

    bool writeStacksToPasteboard(QVStackView&, const qv::IndexSet& indexes, QMimeData& data) override
    {
        written = indexes;
        const qv::Result<QByteArray> bytes = QVStackDragData(indexes);
        if (bytes)
            data.setData(QVStackDragMimeType, *bytes);
        return writes && bytes.has_value();
    }
    unsigned validateDrop(QVStackView&, const QVStackDraggingInfo&, qint64 index, Operation operation) override
    {
        validations.push_back({ index, operation });
        return operation == Operation::Onto ? ontoAnswer : beforeAnswer;
    }
    // Records the call first, so that refused drops can be checked too. Objects are moved only for
    // an accepted Before drop that carries data; an Onto drop just returns the preset answer.
    bool acceptDrop(QVStackView&, const QVStackDraggingInfo& info, qint64 index, Operation operation) override
    {
        drops.push_back({ index, operation });
        if (!acceptAnswer || operation != Operation::Before || !info.data)
            return acceptAnswer;
        // Data that does not read back as an index set refuses the drop before anything has been
        // changed.
        const qv::Result<qv::IndexSet> moved = QVStackDragIndexes(info.data->data(QVStackDragMimeType));
        if (!moved)
            return false;
        std::vector<qv::Ref<qv::Object>> kept;
        std::vector<qv::Ref<qv::Object>> taken;
        // The index counts places in the old list, so each dragged object that stood before it
        // moves the insertion point back by one. Dragging 0 to index 3 of six gives insertAt 2 in
        // the kept list 1 2 3 4 5, and the result is 1 2 0 3 4 5.
        qint64 insertAt = index;
        for (qint64 i = 0; i < static_cast<qint64>(objects.size()); ++i) {
            if (moved->containsIndex(i)) {
                taken.push_back(objects[static_cast<size_t>(i)]);
                if (i < index)
                    --insertAt;
            } else {
                kept.push_back(objects[static_cast<size_t>(i)]);
            }
        }
        // The dragged objects stay in their old relative order. An index equal to the count also
        // works: dragging 0 to index 6 gives insertAt 5, the end of the five that were kept.
        kept.insert(kept.begin() + insertAt, taken.begin(), taken.end());
        // The member list is replaced in one step at the end, so the loop above reads it unchanged
        // throughout.
        objects = std::move(kept);
        return true;
    }
};

// Six 128-point stacks in four columns: 0 1 2 3 at x 16, 160, 304, 448 in the top row, 4 5 below.
struct DropBoard : BoardTesting::ScrolledBoard {
    std::unique_ptr<QVStackViewItemContainer> prototype = BoardTesting::makePrototype({ 128, 128 });
    qv::Ref<DropSource> source = qv::make<DropSource>();

    explicit DropBoard(int count, QSize viewport = { 600, 400 })
        : ScrolledBoard(viewport)
    {
        source->objects = DropSource::makeObjects(count);
        board->setItemPrototype(prototype.get());
        board->setDataSource(source.ptr(), source.ptr());
    }
    // The rectangle the cell draws in, which need not fill its place in the grid. The drop cases
    // measure their points and expected indicators from it.
    QRectF stackRect(qint64 index) const
    {
        return board->cellForStackIndex(index).drawingRectForBounds(board->gridRectForIndex(index));
    }
    // Stands for a drag at the given point, offering copy and move. The second argument is the
    // drag's source object, and passing the board itself makes the drag the board's own. No mime
    // data is set, so a case that wants objects to move has to fill in info.data.
    QVStackDraggingInfo over(QPointF point, QObject* from = nullptr) const { return { nullptr, from, point, QVDragOperation::Copy | QVDragOperation::Move }; }
    // Moves the fixture's clock by hand and ticks the layout once, so motion can be checked at
    // exact moments without waiting. Calls add up: the time is advanced, not set.
    void finishMoves(double seconds)
    {
        *time.now += seconds;
        board->cellLayout().tick();
    }
    // The buttons argument is the state after the event, so a release passes NoButton. sendEvent()
    // delivers synchronously, and the effects can be read as soon as it returns.
    void sendMouse(QEvent::Type type, QPointF point, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers = {})
    {
        QMouseEvent event(type, point, board->mapToGlobal(point), Qt::LeftButton, buttons, modifiers);
        QApplication::sendEvent(board, &event);
    }
};

TEST(QVStackDragType, TheDragDataIsAnAscendingArrayOfIndexesAndReadsBack)
{
    // The indexes are given out of order on purpose, to show that the written list is sorted.
    const qv::Result<QByteArray> data = QVStackDragData(qv::IndexSet({ 5, 0, 2 }));
    ASSERT_TRUE(data);
    const qv::Result<qv::Value> list = qv::PropertyListSerialization::propertyListWithData(*data);
    ASSERT_TRUE(list);
    // Looks at the property list itself before using the matching reader. A round trip alone would
    // also pass if writer and reader agreed on some other layout.
    EXPECT_EQ(list->toArray(), qv::ValueArray({ qv::Value(qint64(0)), qv::Value(qint64(2)), qv::Value(qint64(5)) }));
    const qv::Result<qv::IndexSet> read = QVStackDragIndexes(*data);
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, qv::IndexSet({ 0, 2, 5 }));
    EXPECT_EQ(QVStackDragType, "QVStackDragType");
}

TEST(QVStackDragType, MalformedDragDataIsAnErrorNotASet)
{
    const auto plist = [](const qv::Value& value) { return *qv::PropertyListSerialization::dataWithPropertyList(value, qv::PropertyListFormat::Binary); };
    // Apart from the first, every entry is a valid property list, so it must be refused for its
    // content. The list has to rise strictly, which rules out both 3, 1 and 1, 1, and the string
    // "2" is not converted to a number.
    const struct {
        const char* what;
        QByteArray data;
    } cases[] = {
        { "not a property list", QByteArray("QVStackDragType") },
        { "a dictionary", plist(qv::Value(qv::ValueDictionary { { "0", qv::Value(qint64(1)) } })) },
        { "descending", plist(qv::Value(qv::ValueArray { qv::Value(qint64(3)), qv::Value(qint64(1)) })) },
        { "repeated", plist(qv::Value(qv::ValueArray { qv::Value(qint64(1)), qv::Value(qint64(1)) })) },
        { "negative", plist(qv::Value(qv::ValueArray { qv::Value(qint64(-1)) })) },
        { "a string", plist(qv::Value(qv::ValueArray { qv::Value(QStringLiteral("2")) })) },
    };
    for (const auto& c : cases)
        EXPECT_FALSE(QVStackDragIndexes(c.data)) << c.what;
}

TEST(QVStackViewDragging, TheSourceOffersCopyAndMove)
{
    // 17 is the copy and move bits together. The literal fixes the value itself, while the next
    // two checks fix the mapping to and from Qt's drop actions.
    EXPECT_EQ(QVStackView::draggingSourceOperationMask(), 17U);
    EXPECT_EQ(QVDropActionsForDragOperations(QVStackView::draggingSourceOperationMask()), Qt::CopyAction | Qt::MoveAction);
    EXPECT_EQ(QVDragOperationsForDropActions(Qt::CopyAction | Qt::MoveAction), 17U);
}

TEST(QVStackViewDragging, ASelectedStackDragsTheSelectionAnUnselectedOneDragsAlone)
{
    DropBoard b(6);
    b.board->setSelectionIndexes(qv::IndexSet({ 1, 2 }), false);
    EXPECT_EQ(b.board->identifyStacksToDrag(2), qv::IndexSet({ 1, 2 }));
    // Stack 4 is outside the selection, so it goes alone, and the last check shows that working
    // this out does not change the selection.
    EXPECT_EQ(b.board->identifyStacksToDrag(4), qv::IndexSet(4));
    EXPECT_EQ(b.board->selectionIndexes(), qv::IndexSet({ 1, 2 }));
}

// The offscreen platform ends a drag at once with no operation, which leaves what the start did to see.
TEST(QVStackViewDragging, APressThatLeavesTheClickSquareOverAStackStartsADrag)
{
    // A move of 12 points stays a click and 13 starts a drag, on either axis. In the last entry
    // the press at x 570 is on stack 3, which spans 448 to 576, but the move ends at 590, past its
    // edge. The stack under the pointer at the end of the move is what counts.
    const struct {
        const char* what;
        QPointF from;
        QPointF to;
        bool starts;
    } cases[] = {
        { "12 points is still a click", { 200, 60 }, { 212, 60 }, false },
        { "13 points drags", { 200, 60 }, { 213, 60 }, true },
        { "13 points down drags", { 200, 60 }, { 200, 73 }, true },
        { "ending over no stack starts nothing", { 570, 60 }, { 590, 60 }, false },
    };
    for (const auto& c : cases) {
        DropBoard b(6);
        // Makes sure the press lands on a stack, so that a drag that does not start can be put
        // down to the move.
        ASSERT_NE(b.board->gridIndexForPoint(c.from), qv::NotFound) << c.what;
        b.sendMouse(QEvent::MouseButtonPress, c.from, Qt::LeftButton);
        b.sendMouse(QEvent::MouseMove, c.to, Qt::LeftButton);
        EXPECT_EQ(b.source->written.has_value(), c.starts) << c.what;
        if (c.starts) {
            // The press at x 200 lies in stack 1, which spans 160 to 288, and nothing is selected
            // beforehand, so the stack is dragged alone.
            EXPECT_EQ(*b.source->written, qv::IndexSet(1)) << c.what;
        }
        EXPECT_TRUE(b.board->dragIndexes().isEmpty()) << c.what << ": the drag has ended";
        b.sendMouse(QEvent::MouseButtonRelease, c.to, Qt::NoButton);
    }
}

TEST(QVStackViewDragging, TheDropPositionIsBeforeOrOntoTheNearestStack)
{
    // The table needs rectangles before the boards under test exist, so they are read from a board
    // built the same way.
    DropBoard probe(6);
    const QRectF r1 = probe.stackRect(1);
    const QRectF r5 = probe.stackRect(5);
    // Stacks are 16 points apart. The bar is 2 points wide and centred in the gap, hence the extra
    // 1: left of stack 1 it starts at 160 - 8 - 1 = 151, and right of it at 288 + 8 - 1 = 295.
    const double half = 8; // half the scaled spacing
    // Inside a stack the board asks about Onto first and tries Before only when that is refused;
    // outside it asks about Before alone. The question names the nearest stack, and the right half
    // then turns the stored index into the next one: asked about 1, stored 2. Right of the last
    // stack the stored index is 6, the count.
    const struct {
        const char* what;
        QPointF point;
        bool ontoRefused;
        qint64 index;
        Operation operation;
        QRectF indicator;
        std::vector<DropSource::Call> asked;
    } cases[] = {
        { "onto stack 1", r1.center(), false, 1, Operation::Onto, r1, { { 1, Operation::Onto } } },
        { "onto refused, left half", r1.center() - QPointF(10, 0), true, 1, Operation::Before,
            { r1.x() - half - 1, r1.y(), 2, r1.height() }, { { 1, Operation::Onto }, { 1, Operation::Before } } },
        { "right of stack 1, outside it", { r1.right() + 4, r1.center().y() }, false, 2, Operation::Before,
            { r1.right() + half - 1, r1.y(), 2, r1.height() }, { { 1, Operation::Before } } },
        { "right half of the last stack", { r5.right() + 4, r5.center().y() }, false, 6, Operation::Before,
            { r5.right() + half - 1, r5.y(), 2, r5.height() }, { { 5, Operation::Before } } },
    };
    for (const auto& c : cases) {
        DropBoard b(6);
        if (c.ontoRefused)
            b.source->ontoAnswer = QVDragOperation::None;
        EXPECT_EQ(b.board->draggingUpdated(b.over(c.point)), QVDragOperation::Move) << c.what;
        EXPECT_EQ(b.board->dropIndex(), c.index) << c.what;
        EXPECT_EQ(b.board->dropOperation(), c.operation) << c.what;
        EXPECT_EQ(b.board->indicatorRect(), c.indicator) << c.what;
        // Checks the questions as well as the outcome, since the board could reach the same
        // position after asking too often or in another order.
        EXPECT_EQ(b.source->validations, c.asked) << c.what;
    }
}

TEST(QVStackViewDragging, AnEmptyBoardOffersIndexZeroAtTheFirstPlace)
{
    // With no stacks to measure from, the index is 0 on either side and only the bar moves. At x 5
    // and 17 it lies in the margin at 16 - 8 - 1 = 7, and from 18 on it stands at the first place,
    // x 16.
    const struct {
        double x;
        QRectF bar;
    } cases[] = {
        { 17, { 16 - 8 - 1, 16, 2, 64 } },
        { 5, { 16 - 8 - 1, 16, 2, 64 } },
        { 18, { 16, 16, 2, 64 } },
        { 300, { 16, 16, 2, 64 } },
    };
    for (const auto& c : cases) {
        DropBoard b(0);
        EXPECT_EQ(b.board->draggingUpdated(b.over({ c.x, 40 })), QVDragOperation::Move) << c.x;
        EXPECT_EQ(b.board->dropIndex(), 0) << c.x;
        EXPECT_EQ(b.board->dropOperation(), Operation::Before) << c.x;
        EXPECT_EQ(b.board->indicatorRect(), c.bar) << c.x;
    }
}

TEST(QVStackViewDragging, ARefusedUpdateKeepsTheLastPositionUntilTheDragLeaves)
{
    DropBoard b(6);
    ASSERT_EQ(b.board->draggingUpdated(b.over(b.stackRect(2).center())), QVDragOperation::Move);
    const QRectF shown = b.board->indicatorRect();
    // Both answers must be None. With Onto alone refused, the board would settle on a Before
    // position at stack 4 and the old one would be gone.
    b.source->ontoAnswer = QVDragOperation::None;
    b.source->beforeAnswer = QVDragOperation::None;
    EXPECT_EQ(b.board->draggingUpdated(b.over(b.stackRect(4).center())), QVDragOperation::None);
    // The answer to the drag is None, yet the stored position is still the one over stack 2.
    // Leaving the board is what clears it.
    EXPECT_EQ(b.board->dropIndex(), 2);
    EXPECT_EQ(b.board->indicatorRect(), shown);
    b.board->draggingExited();
    EXPECT_EQ(b.board->dropIndex(), qv::NotFound);
    EXPECT_TRUE(b.board->indicatorRect().isNull());
    EXPECT_FALSE(b.board->performDragOperation(b.over({ 10, 10 }))) << "no position, no drop";
    EXPECT_TRUE(b.source->drops.empty());
}

TEST(QVStackViewDragging, AnOwnDragDimsItsStacksOnEntryAndExitBringsThemBack)
{
    DropBoard b(6);
    b.board->setSelectionIndexes(qv::IndexSet({ 1, 2 }), false);
    // Sets the dragged stacks directly, because a drag started with the mouse would already be
    // over on the offscreen platform.
    b.board->setDraggedStackIndexes(qv::IndexSet({ 1, 2 }));
    // Reads the layout's per-cell parameter, where 1 is a stack shown in full and 0.5 a dimmed
    // one.
    const auto opacity = [&](qint64 i) { return b.board->cellLayout().parameterOfCell(b.board->cellForStackIndex(i)); };

    // The source is the surrounding area and not the board, so the board must not take the drag
    // for its own even though dragged indexes are set.
    EXPECT_EQ(b.board->draggingEntered(b.over({ 10, 10 }, &b.area)), QVDragOperation::None) << "from elsewhere: not dimmed";
    EXPECT_EQ(opacity(1), 1.0F);
    EXPECT_EQ(b.board->draggingEntered(b.over({ 10, 10 }, b.board)), QVDragOperation::Move);
    EXPECT_EQ(opacity(1), 0.5F);
    EXPECT_EQ(opacity(2), 0.5F);
    EXPECT_EQ(opacity(3), 1.0F);
    // Stack 1 is selected, yet it loses its highlight while it is dimmed as part of the drag.
    EXPECT_FALSE(b.board->cellForStackIndex(1).isHighlighted());
    EXPECT_TRUE(b.board->isDraggingCell(b.board->cellForStackIndex(2)));

    b.board->draggingExited();
    // The dimming above is read at once, but the way back is read after a second on the fixture's
    // clock, when any fade has run out.
    b.finishMoves(1.0);
    EXPECT_EQ(opacity(1), 1.0F);
    // Leaving the board ends its part as a target. Its part as the source ends here, and
    // afterwards no indexes may be left as dragged.
    b.board->draggedImageEnded(QVDragOperation::None);
    EXPECT_TRUE(b.board->dragIndexes().isEmpty());
}

// A drop reloads the board with its motion: over 4 seconds when Shift was held as the drag began.
TEST(QVStackViewDragging, ADropHandsTheIndexToTheDataSourceAndShiftSlowsTheReload)
{
    // Each entry has one moment within the motion and one after it. With Shift the motion lasts 4
    // seconds, so it still runs at 3.0 and has ended by 4.1.
    const struct {
        Qt::KeyboardModifiers modifiers;
        double stillMovingAt;
        double arrivedAt;
    } cases[] = { { Qt::NoModifier, 0.2, 0.5 }, { Qt::ShiftModifier, 3.0, 4.1 } };
    for (const auto& c : cases) {
        DropBoard b(6);
        const qv::Object* first = b.source->objects[0].ptr();
        const QPointF start = b.stackRect(0).center();
        b.sendMouse(QEvent::MouseButtonPress, start, Qt::LeftButton);
        // The 20-point move is past the click distance and starts the drag, so the modifiers on
        // this event are the ones that decide the speed.
        b.sendMouse(QEvent::MouseMove, start + QPointF(20, 0), Qt::LeftButton, c.modifiers);
        b.sendMouse(QEvent::MouseButtonRelease, start + QPointF(20, 0), Qt::NoButton, c.modifiers);
        ASSERT_EQ(b.source->written, qv::IndexSet(0));
        // The drag itself has ended by now, but the slow setting must last until the drop below is
        // performed by hand.
        EXPECT_EQ(b.board->isSlowMotion(), c.modifiers == Qt::ShiftModifier);

        QMimeData data;
        // The mime data is built here because the drop is simulated separately from the drag that
        // the mouse started.
        data.setData(QVStackDragMimeType, *QVStackDragData(qv::IndexSet(0)));
        // A point 4 to the right of stack 2 gives index 3, before the next stack.
        QVStackDraggingInfo info = b.over({ b.stackRect(2).right() + 4, b.stackRect(2).center().y() }, b.board);
        info.data = &data;
        ASSERT_EQ(b.board->draggingUpdated(info), QVDragOperation::Move);
        ASSERT_EQ(b.board->dropIndex(), 3);
        // Taken before the drop: this is the place the moved stack sets out from, and once the
        // drop has reloaded the board it belongs to another stack.
        const QRectF before = b.board->gridRectForIndex(0);
        EXPECT_TRUE(b.board->performDragOperation(info));
        EXPECT_EQ(b.source->drops, (std::vector<DropSource::Call> { { 3, Operation::Before } }));
        EXPECT_EQ(b.board->dropIndex(), qv::NotFound);
        // Index 3 in the old order becomes place 2 once object 0 is taken out from before it: 1 2
        // 0 3 4 5.
        ASSERT_EQ(&b.board->stackViewItems()[2]->representedObject(), first) << "the data source moved it";

        b.finishMoves(c.stillMovingAt);
        EXPECT_NE(b.board->gridRectForIndex(2), before) << "on its way";
        EXPECT_GT(b.board->cellLayout().moveCount(), 0) << c.stillMovingAt;
        // The clock has already moved, so only the difference is added: 0.5 - 0.2 = 0.3 seconds
        // without Shift.
        b.finishMoves(c.arrivedAt - c.stillMovingAt);
        EXPECT_EQ(b.board->cellLayout().moveCount(), 0) << c.arrivedAt;
    }
}

TEST(QVStackViewDragging, ARefusedDropStillClearsThePosition)
{
    DropBoard b(6);
    b.source->acceptAnswer = false;
    ASSERT_EQ(b.board->draggingUpdated(b.over(b.stackRect(1).center())), QVDragOperation::Move);
    // Refusal is passed on to the caller as false, but the position goes all the same, so no
    // indicator is left behind by a drop that failed.
    EXPECT_FALSE(b.board->performDragOperation(b.over(b.stackRect(1).center())));
    EXPECT_EQ(b.source->drops, (std::vector<DropSource::Call> { { 1, Operation::Onto } }));
    EXPECT_EQ(b.board->dropIndex(), qv::NotFound);
}

TEST(QVStackViewDragging, AFreeFormDropBetweenStacksIsIndexZeroBeforeAndAlwaysDone)
{
    DropBoard b(0);
    b.board->setStackViewStyle(QVStackView::FreeFormStyle);
    b.source->acceptAnswer = false;
    ASSERT_EQ(b.board->draggingUpdated(b.over({ 200, 150 })), QVDragOperation::Move);
    // The data source answers false here and the drop still reports success, unlike in the grid
    // style, where the same answer makes performDragOperation() return false.
    EXPECT_TRUE(b.board->performDragOperation(b.over({ 200, 150 })));
    EXPECT_EQ(b.source->drops, (std::vector<DropSource::Call> { { 0, Operation::Before } }));
}

// A drag enters the board when it carries stacks, text, files or a type the data source registered; the
// data source is asked about it only then.
TEST(QVStackViewDragging, ADragOfAnotherTypeEntersOnlyWhenTheDataSourceRegisteredIt)
{
    DropBoard b(2);
    const QString picture = QStringLiteral("image/png");
    const QString item = QStringLiteral("application/x-com.example.item");
    b.board->registerForDraggedTypes({ item });
    const struct {
        const char* what;
        QString type;
        bool enters;
    } cases[] = {
        { "a registered type", item, true },
        { "a type nobody registered", picture, false },
        { "text", QStringLiteral("text/plain"), true },
    };
    for (const auto& c : cases) {
        QMimeData data;
        data.setData(c.type, QByteArray("x"));
        // One board serves all the types, so questions from the previous round have to be cleared
        // before counting.
        b.source->validations.clear();
        // The point lies over stack 0, so a drag that enters has a stack to ask the data source
        // about.
        QDragEnterEvent enter(QPoint(60, 60), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, {});
        QApplication::sendEvent(b.board, &enter);
        EXPECT_EQ(enter.isAccepted(), c.enters) << c.what;
        EXPECT_EQ(!b.source->validations.empty(), c.enters) << c.what;
        QDragLeaveEvent leave;
        // Takes the drag out again, so that the next type starts without a position from this one.
        QApplication::sendEvent(b.board, &leave);
    }
}

TEST(QVStackViewDragging, ADataSourceWithoutDragMethodsTakesNoDrags)
{
    BoardTesting::GridBoard b(3);
    EXPECT_FALSE(b.board->dataSourceSupportsDragAndDrop());
    // Tracking a drag without the data source methods is an error by the caller and throws,
    // whereas the mouse events below must pass quietly.
    EXPECT_THROW((void)b.board->draggingUpdated({ nullptr, nullptr, { 10, 10 }, 17 }), qv::Exception);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(60, 60), QPointF(60, 60), Qt::LeftButton, Qt::LeftButton, {});
    QApplication::sendEvent(b.board, &press);
    // A move of 40 points is well past the click distance, so it is the missing drag methods that
    // keep a drag from starting.
    QMouseEvent move(QEvent::MouseMove, QPointF(100, 60), QPointF(100, 60), Qt::LeftButton, Qt::LeftButton, {});
    QApplication::sendEvent(b.board, &move); // no drag, no throw
    EXPECT_TRUE(b.board->dragIndexes().isEmpty());
}

TEST(QVStackViewDragging, ABeforeBarIsFilledInTheHighlightColour)
{
    DropBoard b(6);
    ASSERT_EQ(b.board->draggingUpdated(b.over({ b.stackRect(1).right() + 4, 60 })), QVDragOperation::Move);
    // The point is kept in a variable because draggingExited() clears the indicator, and the
    // second picture has to be sampled at the same place.
    const QPoint inBar = b.board->indicatorRect().center().toPoint();
    EXPECT_EQ(b.board->grab().toImage().pixelColor(inBar), b.board->palette().color(QPalette::Highlight));
    b.board->draggingExited();
    EXPECT_NE(b.board->grab().toImage().pixelColor(inBar), b.board->palette().color(QPalette::Highlight));
}

// Drags need a windowing system: the offscreen platform ends every drag at once. ctest runs these under
// Xvfb ("test_QVAppKit_on_a_display"); elsewhere they are skipped.
class BoardDragsOnADisplay : public ::testing::Test {
protected:
    // A skip in SetUp() also keeps the test body from running, so the cases need no check of their
    // own.
    void SetUp() override
    {
        if (QGuiApplication::platformName() == QLatin1String("offscreen"))
            GTEST_SKIP() << "drag and drop needs a display (the offscreen platform ends every drag at once)";
    }
};

TEST_F(BoardDragsOnADisplay, DraggingAStackPastTheRightHalfOfAnotherMovesItThere)
{
    DropBoard b(6);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&b.area));
    const qv::Object* first = b.source->objects[0].ptr();
    const QPointF start = b.stackRect(0).center();
    // The target is 10 points inside the right edge of stack 2, so it is over the stack and in its
    // right half.
    const QPoint target = QPointF(b.stackRect(2).right() - 10, b.stackRect(2).center().y()).toPoint();
    // Over a stack the board would settle on Onto first. Refusing that makes it choose Before, and
    // the right half gives index 3.
    b.source->ontoAnswer = QVDragOperation::None;

    ASSERT_TRUE(testsupport::dragWithMouse(*b.board, start, target));
    EXPECT_EQ(b.source->written, qv::IndexSet(0));
    ASSERT_EQ(b.source->drops, (std::vector<DropSource::Call> { { 3, Operation::Before } }));
    // Object 0 was dropped before index 3 and ends at place 2, since its own removal shifts the
    // others down.
    EXPECT_EQ(&b.board->stackViewItems()[2]->representedObject(), first);
    EXPECT_TRUE(b.board->dragIndexes().isEmpty());
}

} // namespace

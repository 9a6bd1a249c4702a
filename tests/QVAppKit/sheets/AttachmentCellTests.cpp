/*
 * Tests how a button cell inside text reacts to clicks and to the mouse moving over it. Small
 * recording subclasses note highlight changes, delegate calls and redraw requests, and the two
 * that override working code pass the call on to the base class, so the real behaviour still runs
 * while it is observed. The button stands at index 2 of a four-character text, where the
 * attachment character is.
 */
#include "QVAppKit/editors/sheets/QVButtonAttachmentCell.h"

#include "QVWP/textobjects/TestTextView.h"

#include "platform/layout/LayoutManager.h"
#include "platform/text/TextStorage.h"

#include <gtest/gtest.h>

namespace {

// A button cell that records every change of its highlight.
class ButtonWithHighlightLog : public QVButtonAttachmentCell {
public:
    using QVButtonAttachmentCell::QVButtonAttachmentCell;
    void highlight(bool highlighted, const QRectF& frame) override
    {
        highlights.push_back(highlighted);
        QVButtonAttachmentCell::highlight(highlighted, frame);
    }
    std::vector<bool> highlights;
};

class ButtonClickRecorder : public QVButtonAttachmentCellDelegate {
public:
    void textViewClickedOnCell(QVTextViewInterface&, QVButtonAttachmentCell& cell, QRectF frame, qint64 index) override
    {
        clicks.push_back(index);
        // Read during the call, because the highlight is already off again once trackMouse
        // returns.
        highlightedWhenClicked = cell.isHighlighted();
        lastFrame = frame;
    }
    std::vector<qint64> clicks;
    bool highlightedWhenClicked { false };
    QRectF lastFrame;
};

class InvalidationRecorder : public qv::LayoutManager {
public:
    void invalidateDisplayForCharacterRange(qv::Range range) override
    {
        invalidated.push_back(range);
        qv::LayoutManager::invalidateDisplayForCharacterRange(range);
    }
    std::vector<qv::Range> invalidated;
};

} // namespace

// A click tells the delegate while the cell is highlighted and never starts a drag; without a delegate it
// only flashes the highlight.
TEST(SheetAttachmentCells, ButtonClickGoesToTheDelegate)
{
    TestTextView view(qv::TextStorage::create(QStringLiteral("ab\uFFFCc")));
    auto button = qv::make<ButtonWithHighlightLog>(QStringLiteral("Add"));
    EXPECT_TRUE(button->wantsToTrackMouse());
    EXPECT_FALSE(button->trackMouse(view, QRectF(1, 2, 30, 15), 2));
    // Without a delegate the highlight still goes on and then off, in that order.
    EXPECT_EQ(button->highlights, (std::vector<bool> { true, false }));
    EXPECT_FALSE(button->isHighlighted());

    ButtonClickRecorder delegate;
    button->setDelegate(&delegate);
    EXPECT_FALSE(button->trackMouse(view, QRectF(1, 2, 30, 15), 2));
    EXPECT_EQ(delegate.clicks, (std::vector<qint64> { 2 }));
    EXPECT_TRUE(delegate.highlightedWhenClicked);
    EXPECT_EQ(delegate.lastFrame, QRectF(1, 2, 30, 15));
    EXPECT_FALSE(button->isHighlighted());
}

// Moving over and off the cell turns it on and off and redraws only its characters.
TEST(SheetAttachmentCells, ButtonRolloverSwitchesStateAndRedrawsItsCharacters)
{
    auto storage = qv::TextStorage::create(QStringLiteral("ab\uFFFCc"));
    auto layout = qv::make<InvalidationRecorder>();
    storage->addLayoutManager(layout);
    // Drops whatever was recorded while the manager was being attached, so that the list compared
    // below holds just the two rollover redraws.
    layout->invalidated.clear();
    TestTextView view(storage);
    auto button = qv::make<QVButtonAttachmentCell>(QStringLiteral("Add"));
    button->mouseEntered(nullptr, QRectF(), { 2, 1 }, view);
    EXPECT_TRUE(button->state());
    button->mouseExited(nullptr, QRectF(), { 2, 1 }, view);
    EXPECT_FALSE(button->state());
    EXPECT_EQ(layout->invalidated, (std::vector<qv::Range> { { 2, 1 }, { 2, 1 } }));
    // In the test view the character at index 2 lies at x 20 and is 10 wide and 20 high.
    EXPECT_EQ(button->boundingRectForCharacterRange({ 2, 1 }, view), QRectF(20, 0, 10, 20));
    // Without a layout there is nothing to measure, and the cell answers with an empty rectangle.
    view.hasLayout = false;
    EXPECT_EQ(button->boundingRectForCharacterRange({ 2, 1 }, view), QRectF());
    storage->removeLayoutManager(*layout);
}

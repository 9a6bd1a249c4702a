#pragma once

// The free-form board: stacks keep the frames their data source stores, like cards pinned on cork. A
// stack without a position (origin at the zero point) is placed where it overlaps the fewest others, and
// its new frame is stored through the data source at once (setTargetFrameForStack, else
// setOriginForStack); a stored origin left of or above the board is moved onto it and written back.
// The board can show its tile map and cascade the selected stacks into a pile for a moment. Switched to the
// grid style it lays its stacks out in columns as any board does, and places nothing.

#include "QVAppKit/editors/boards/QVStackView.h"
#include "QVAppKit/editors/boards/QXFreestyleLayoutManager.h"

class QVBoardView : public QVStackView {
public:
    // The offset between the stacks of a pile.
    static constexpr double PileOffset = 8;

    explicit QVBoardView(QWidget* parent = nullptr, QVAnimatedCellLayout::Clock clock = {});

    QString className() const override { return QStringLiteral("QVBoardView"); }

    QXFreestyleLayoutManager& layoutManager() { return m_layoutManager; }
    const QXFreestyleLayoutManager& layoutManager() const { return m_layoutManager; }

    // Places the stack of `object` anew; the caller reloads to show it there.
    void placeStack(const qv::Object& object);
    // Slides the selected stacks onto the first one, each 8 points further, the last on top. Only the
    // pictures move: the next layout puts every stack back at its stored place.
    void groupItems();

    bool showGrid() const { return m_showGrid; }
    void setShowGrid(bool show);
    void overlayGrid() { setShowGrid(!m_showGrid); }

protected:
    void placeStacks() override;
    void paintEvent(QPaintEvent* event) override;
    // The dragged stacks move by as much as the pointer did, and their new frames are stored.
    void moveDroppedStacks(const QVStackDraggingInfo& info) override;

private:
    void updateLayoutMetrics();
    void storeFrame(QVStackViewItem& item);

    QXFreestyleLayoutManager m_layoutManager;
    bool m_showGrid { false };
};

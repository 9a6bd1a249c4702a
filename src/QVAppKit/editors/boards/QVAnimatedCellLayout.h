#pragma once

// The board's animated cell layout: an ordered list of cells, each with a frame and an opacity
// ("parameter"), moved towards targets over a duration along one of five motion curves. List order is
// drawing order: later cells are drawn over earlier ones and hit first.

#include "platform/foundation/Object.h"

#include <QRectF>
#include <QTimer>

#include <array>
#include <functional>
#include <optional>
#include <unordered_map>
#include <vector>

class QPainter;
class QWidget;
class QVStackCell;

// The eased fraction of a move at time fraction t (0 <= t < 1) for motion 1 to 5.
double QVMotionFraction(int motion, double t);

class QVAnimatedCellLayout {
public:
    static constexpr int ImmediateMotion = 5;

    using RedrawHandler = std::function<void(const QRectF&)>;
    // Seconds on a monotonic scale; tests pass their own.
    using Clock = std::function<double()>;

    explicit QVAnimatedCellLayout(RedrawHandler redraw, Clock clock = {});
    ~QVAnimatedCellLayout();

    // Appends the cell at `frame` with opacity `parameter`; NO when it is already listed.
    bool addCellIfAbsent(QVStackCell& cell, const QRectF& frame, float parameter);
    // Starts a move of the origin and one of the size towards `target`.
    void moveCellFrame(QVStackCell& cell, const QRectF& target, double duration, int motion);
    void moveCellParameter(QVStackCell& cell, float target, double duration, int motion);
    // Puts the cell (appended when absent) at `frame` with opacity `parameter` at once, ending its moves.
    void placeCell(QVStackCell& cell, const QRectF& frame, float parameter);
    // The listed cells in this order, the others before them (drawn below) or removed.
    void orderCells(const std::vector<QVStackCell*>& cells, bool removeOthers);

    std::vector<QVStackCell*> cells() const;
    bool containsCell(const QVStackCell& cell) const;
    QRectF frameOfCell(const QVStackCell& cell) const;
    float parameterOfCell(const QVStackCell& cell) const;
    // The topmost cell whose frame holds the point, searching from the last cell.
    QVStackCell* cellAtPoint(const QPointF& point, QRectF* frame = nullptr) const;
    bool isAnimating() const { return m_timer.isActive(); }
    qsizetype moveCount() const { return m_moveCount; }

    // One step of the animation timer.
    void tick();
    void draw(QPainter& painter, const QRectF& area, QWidget* view) const;

private:
    enum class Aspect { Origin,
        Size,
        Parameter };
    struct Move {
        QPointF start;
        QPointF change;
        float duration;
        double startTime;
        int motion;
    };
    struct Entry {
        qv::Ref<QVStackCell> cell;
        QRectF frame;
        float parameter;
        // The running move of each aspect.
        std::array<std::optional<Move>, 3> moves;
    };

    Entry& entryFor(const QVStackCell& cell);
    const Entry* findEntry(const QVStackCell& cell) const;
    void startMove(QVStackCell& cell, Aspect aspect, QPointF target, double duration, int motion);
    static QPointF valueOf(const Entry& entry, Aspect aspect);
    void setValue(Entry& entry, Aspect aspect, QPointF value);
    void cancelMove(Entry& entry, Aspect aspect);
    void reindex();

    RedrawHandler m_redraw;
    Clock m_clock;
    std::vector<Entry> m_entries;
    // Where each cell's entry is: boards hold thousands of cells and look them up on every move.
    std::unordered_map<const QVStackCell*, size_t> m_index;
    qsizetype m_moveCount { 0 };
    QTimer m_timer;
};

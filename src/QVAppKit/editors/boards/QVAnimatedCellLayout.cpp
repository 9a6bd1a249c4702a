/*
 * Keeps cells in one ordered vector, with a hash index from cell address to position, and animates
 * their frames and parameters from a timer. A move is stored per aspect, so origin, size and
 * parameter run and end independently. `startMove` records a move and starts the timer, `tick`
 * writes the interpolated values, and `setValue` reports the touched area to the redraw handler.
 * Two things must stay in step with the vector: the index positions and `m_moveCount`, which
 * decides when the timer stops.
 */
#include "QVAppKit/editors/boards/QVAnimatedCellLayout.h"

#include "QVAppKit/editors/boards/QVBoardGeometry.h"
#include "QVAppKit/editors/boards/QVStackCell.h"
#include "platform/foundation/Exception.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <ranges>

// Motions 1 to 4 run from 0 at t = 0 to 1 at t = 1. Halfway, at t = 0.5, they give 0.5, about
// 0.71, about 0.62 and 0.75. Any other number gives 1, which puts the value at its target on the
// first tick.
double QVMotionFraction(int motion, double t)
{
    switch (motion) {
    case 1:
        return (1.0 - std::cos(std::numbers::pi * t)) / 2.0;
    case 2:
        return std::sin(std::numbers::pi * t / 2.0);
    case 3:
        // The divisor is 1 - 1/e, the numerator's value at t = 1, so that the curve ends exactly
        // at 1.
        return (1.0 - std::exp(-t)) / 0.6321205588285577;
    case 4:
        return 2.0 * t - t * t;
    default:
        return 1.0;
    }
}

namespace {

double boardClockSeconds()
{
    // One timer started on first use serves all layouts that are given no clock of their own; only
    // differences between its readings matter.
    static const QElapsedTimer started = [] {
        QElapsedTimer timer;
        timer.start();
        return timer;
    }();
    return static_cast<double>(started.nsecsElapsed()) / 1e9;
}

} // namespace

QVAnimatedCellLayout::QVAnimatedCellLayout(RedrawHandler redraw, Clock clock)
    : m_redraw(std::move(redraw))
    , m_clock(clock ? std::move(clock) : Clock(boardClockSeconds))
{
    // With interval 0 the timer fires on each pass of the event loop. It is not started here but
    // by the first move.
    m_timer.setInterval(0);
    QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] { tick(); });
}

QVAnimatedCellLayout::~QVAnimatedCellLayout() = default;

const QVAnimatedCellLayout::Entry* QVAnimatedCellLayout::findEntry(const QVStackCell& cell) const
{
    const auto found = m_index.find(&cell);
    return found == m_index.end() ? nullptr : &m_entries[found->second];
}

// The raising counterpart of `findEntry`, for callers that require the cell to be listed. The
// reference is good only until the vector grows or is reordered.
QVAnimatedCellLayout::Entry& QVAnimatedCellLayout::entryFor(const QVStackCell& cell)
{
    const Entry* entry = findEntry(cell);
    if (!entry)
        qv::raise(qv::ExceptionName::InvalidArgument, QStringLiteral("cell is not in the layout"));
    return const_cast<Entry&>(*entry);
}

// Needed after entries change position. A plain append adds its single index entry itself.
void QVAnimatedCellLayout::reindex()
{
    m_index.clear();
    m_index.reserve(m_entries.size());
    for (size_t position = 0; position < m_entries.size(); ++position)
        m_index.emplace(m_entries[position].cell.ptr(), position);
}

bool QVAnimatedCellLayout::addCellIfAbsent(QVStackCell& cell, const QRectF& frame, float parameter)
{
    // For a cell already listed, its frame, parameter and running moves stay untouched.
    if (findEntry(cell))
        return false;
    m_entries.push_back({ qv::Ref<QVStackCell>(cell), frame, parameter, {} });
    m_index.emplace(&cell, m_entries.size() - 1);
    m_redraw(frame);
    return true;
}

void QVAnimatedCellLayout::moveCellFrame(QVStackCell& cell, const QRectF& target, double duration, int motion)
{
    // An aspect already at its target starts no move: going from (0, 0, 100, 50) to (40, 0, 100,
    // 50) animates the origin alone.
    startMove(cell, Aspect::Origin, target.topLeft(), duration, motion);
    startMove(cell, Aspect::Size, QPointF(target.width(), target.height()), duration, motion);
}

void QVAnimatedCellLayout::moveCellParameter(QVStackCell& cell, float target, double duration, int motion)
{
    startMove(cell, Aspect::Parameter, QPointF(target, 0), duration, motion);
}

void QVAnimatedCellLayout::placeCell(QVStackCell& cell, const QRectF& frame, float parameter)
{
    if (addCellIfAbsent(cell, frame, parameter))
        return;
    Entry& entry = entryFor(cell);
    // Running moves have to end first, or the next tick would overwrite the new frame and
    // parameter.
    for (size_t aspect = 0; aspect < entry.moves.size(); ++aspect)
        cancelMove(entry, static_cast<Aspect>(aspect));
    const QRectF old = entry.frame;
    entry.frame = frame;
    entry.parameter = parameter;
    m_redraw(old.united(frame));
}

QPointF QVAnimatedCellLayout::valueOf(const Entry& entry, Aspect aspect)
{
    switch (aspect) {
    case Aspect::Origin:
        return entry.frame.topLeft();
    case Aspect::Size:
        return { entry.frame.width(), entry.frame.height() };
    case Aspect::Parameter:
        return { entry.parameter, 0 };
    }
    return {};
}

void QVAnimatedCellLayout::setValue(Entry& entry, Aspect aspect, QPointF value)
{
    // The old frame is kept so that the redraw covers both the place the cell leaves and the one
    // it takes.
    const QRectF old = entry.frame;
    switch (aspect) {
    case Aspect::Origin:
        entry.frame.moveTopLeft(value);
        break;
    case Aspect::Size:
        entry.frame.setSize({ value.x(), value.y() });
        break;
    case Aspect::Parameter:
        entry.parameter = static_cast<float>(value.x());
        break;
    }
    m_redraw(old.united(entry.frame));
}

void QVAnimatedCellLayout::cancelMove(Entry& entry, Aspect aspect)
{
    std::optional<Move>& move = entry.moves[static_cast<size_t>(aspect)];
    // Counting down only when a move was present keeps `m_moveCount` equal to the number of filled
    // slots.
    if (move) {
        move.reset();
        --m_moveCount;
    }
}

// Raises when the cell is not in the layout, so a cell must be added before it can be moved.
void QVAnimatedCellLayout::startMove(QVStackCell& cell, Aspect aspect, QPointF target, double duration, int motion)
{
    QV_ASSERT_PARAMETER(duration >= 0);
    Entry& entry = entryFor(cell);
    const QPointF current = valueOf(entry, aspect);
    if (motion == ImmediateMotion) {
        setValue(entry, aspect, target);
        cancelMove(entry, aspect);
        return;
    }
    // Nothing is left to travel, but an earlier move towards another target may still be running
    // and must end here.
    if (current == target) {
        cancelMove(entry, aspect);
        return;
    }
    std::optional<Move>& running = entry.moves[static_cast<size_t>(aspect)];
    // A move that replaces a running one takes over its slot, so the count stays as it is.
    if (!running)
        ++m_moveCount;
    // The start is the value as it stands now, even halfway through an earlier move, so a new
    // target causes no jump.
    running = Move { current, target - current, static_cast<float>(duration), m_clock(), motion };
    if (!m_timer.isActive())
        m_timer.start();
}

void QVAnimatedCellLayout::tick()
{
    // The timer stops on the first tick that finds no moves, one pass after the last one ended.
    if (m_moveCount == 0) {
        m_timer.stop();
        m_entries.shrink_to_fit();
        return;
    }
    const double now = m_clock();
    // The redraw handler is called from inside this loop, so it must not add or reorder cells.
    for (Entry& entry : m_entries) {
        for (size_t aspect = 0; aspect < entry.moves.size(); ++aspect) {
            std::optional<Move>& move = entry.moves[aspect];
            if (!move)
                continue;
            const double t = (now - move->startTime) / move->duration;
            // The duration test also covers a zero duration, for which the division above gives no
            // usable fraction.
            if (move->duration < 0.000001 || t >= 1) {
                // Copied before `cancelMove`, which empties the slot that `move` refers to.
                // Setting this end value lands the cell on its target rather than on the last
                // interpolated step.
                const QPointF end = move->start + move->change;
                cancelMove(entry, static_cast<Aspect>(aspect));
                setValue(entry, static_cast<Aspect>(aspect), end);
                continue;
            }
            // A clock reading earlier than the start counts as t = 0. For example, a move from x =
            // 0 to 80 over 2 seconds with motion 4 has t = 0.25 after half a second, a fraction of
            // 0.4375 and so x = 35.
            setValue(entry, static_cast<Aspect>(aspect), move->start + QVMotionFraction(move->motion, std::max(0.0, t)) * move->change);
        }
    }
}

void QVAnimatedCellLayout::orderCells(const std::vector<QVStackCell*>& cells, bool removeOthers)
{
    std::vector<bool> listed(m_entries.size(), false);
    std::vector<size_t> positions;
    positions.reserve(cells.size());
    for (QVStackCell* cell : cells) {
        const auto found = cell ? m_index.find(cell) : m_index.end();
        // A null, unlisted or repeated cell raises here, before any entry has been moved, so the
        // layout keeps its old order.
        if (found == m_index.end() || listed[found->second])
            qv::raise(qv::ExceptionName::InvalidArgument, QStringLiteral("cell is not in the layout"));
        listed[found->second] = true;
        positions.push_back(found->second);
    }
    // A layout that keeps every cell where it was (each relayout of an unchanged board) has nothing to
    // reorder or index again.
    if (positions.size() == m_entries.size() && std::ranges::equal(positions, std::views::iota(size_t(0), positions.size())))
        return;
    std::vector<Entry> ordered;
    ordered.reserve(removeOthers ? cells.size() : m_entries.size());
    // Unlisted entries come first, in their old order. With A, B, C in the layout, ordering C, A
    // gives B, C, A, or just C, A when the others are removed.
    for (size_t position = 0; position < m_entries.size(); ++position) {
        if (listed[position])
            continue;
        Entry& other = m_entries[position];
        if (removeOthers) {
            // Moves of a removed cell must leave the count, or the timer would never stop.
            for (size_t aspect = 0; aspect < other.moves.size(); ++aspect)
                cancelMove(other, static_cast<Aspect>(aspect));
            m_redraw(other.frame);
        } else {
            ordered.push_back(std::move(other));
        }
    }
    for (size_t position : positions)
        ordered.push_back(std::move(m_entries[position]));
    m_entries = std::move(ordered);
    reindex();
}

std::vector<QVStackCell*> QVAnimatedCellLayout::cells() const
{
    std::vector<QVStackCell*> result;
    for (const Entry& entry : m_entries)
        result.push_back(entry.cell.ptr());
    return result;
}

bool QVAnimatedCellLayout::containsCell(const QVStackCell& cell) const
{
    return findEntry(cell) != nullptr;
}

QRectF QVAnimatedCellLayout::frameOfCell(const QVStackCell& cell) const
{
    // Gives the frame as it stands now, which during a move lies between start and target. The
    // cast only serves to share the raising lookup, and nothing is changed.
    return const_cast<QVAnimatedCellLayout*>(this)->entryFor(cell).frame;
}

float QVAnimatedCellLayout::parameterOfCell(const QVStackCell& cell) const
{
    return const_cast<QVAnimatedCellLayout*>(this)->entryFor(cell).parameter;
}

QVStackCell* QVAnimatedCellLayout::cellAtPoint(const QPointF& point, QRectF* frame) const
{
    // Runs backwards because the last entry is drawn on top. When no cell is hit, `frame` is left
    // unwritten.
    for (auto entry = m_entries.rbegin(); entry != m_entries.rend(); ++entry) {
        if (QVBoardGeometry::mouseInRect(point, entry->frame)) {
            if (frame)
                *frame = entry->frame;
            return entry->cell.ptr();
        }
    }
    return nullptr;
}

void QVAnimatedCellLayout::draw(QPainter& painter, const QRectF& area, QWidget* view) const
{
    for (const Entry& entry : m_entries) {
        // A cell with zero width or height intersects nothing and is skipped.
        if (entry.frame.intersects(area))
            entry.cell->draw(painter, entry.frame, view, entry.parameter);
    }
}

/*
 * Keeps a back-to-front list of cells, each with a frame and a number handed to its drawing, and
 * animates them over time. Starting a move records where the value stands and how far it must go,
 * and starts a timer whose ticks write interpolated values into the entries and report the touched
 * area through the redraw handler. Moves refer to cells by address while the entries hold the
 * references, so a cell's moves must be cancelled before its entry goes. The entries' order
 * decides both painting and hit testing.
 */
#include "QVAppKit/boards/QVAnimatedCellLayout.h"

#include "QVAppKit/boards/QVBoardGeometry.h"
#include "QVAppKit/boards/QVStackCell.h"
#include "platform/foundation/Exception.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cmath>
#include <numbers>

// Maps elapsed time t in 0..1 to the share of the change applied so far. Halfway, at t = 0.5,
// curve 1 gives 0.5, curve 2 about 0.71, curve 3 about 0.62 and curve 4 0.75.
double QVMotionFraction(int motion, double t)
{
    switch (motion) {
    case 1:
        return (1.0 - std::cos(std::numbers::pi * t)) / 2.0;
    case 2:
        return std::sin(std::numbers::pi * t / 2.0);
    case 3:
        // The divisor is 1 - 1/e, which makes the curve reach 1 at t = 1.
        return (1.0 - std::exp(-t)) / 0.6321205588285577;
    case 4:
        return 2.0 * t - t * t;
    default:
        // An unknown motion shows its target from the first tick, though the move stays listed
        // until its duration is over.
        return 1.0;
    }
}

namespace {

double boardClockSeconds()
{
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
    // A zero interval ticks on each pass of the event loop; progress comes from the clock, not
    // from the number of ticks.
    m_timer.setInterval(0);
    QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] { tick(); });
}

QVAnimatedCellLayout::~QVAnimatedCellLayout() = default;

const QVAnimatedCellLayout::Entry* QVAnimatedCellLayout::findEntry(const QVStackCell& cell) const
{
    auto found = std::ranges::find_if(m_entries, [&](const Entry& entry) { return entry.cell.ptr() == &cell; });
    return found == m_entries.end() ? nullptr : &*found;
}

QVAnimatedCellLayout::Entry& QVAnimatedCellLayout::entryFor(const QVStackCell& cell)
{
    const Entry* entry = findEntry(cell);
    if (!entry)
        qv::raise(qv::ExceptionName::InvalidArgument, QStringLiteral("cell is not in the layout"));
    return const_cast<Entry&>(*entry);
}

bool QVAnimatedCellLayout::addCellIfAbsent(QVStackCell& cell, const QRectF& frame, float parameter)
{
    if (findEntry(cell))
        return false;
    m_entries.push_back({ qv::Ref<QVStackCell>(cell), frame, parameter });
    m_redraw(frame);
    return true;
}

// Origin and size run as two independent moves, so either can be replaced or cancelled without the
// other.
void QVAnimatedCellLayout::moveCellFrame(QVStackCell& cell, const QRectF& target, double duration, int motion)
{
    startMove(cell, Aspect::Origin, target.topLeft(), duration, motion);
    startMove(cell, Aspect::Size, QPointF(target.width(), target.height()), duration, motion);
}

void QVAnimatedCellLayout::moveCellParameter(QVStackCell& cell, float target, double duration, int motion)
{
    startMove(cell, Aspect::Parameter, QPointF(target, 0), duration, motion);
}

// Packs each aspect into a point so that one interpolation serves all three; the parameter travels
// in x, with y at 0.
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
    // The union covers both the area the cell leaves and the one it now takes.
    m_redraw(old.united(entry.frame));
}

void QVAnimatedCellLayout::cancelMove(const QVStackCell& cell, Aspect aspect)
{
    std::erase_if(m_moves, [&](const Move& move) { return move.cell == &cell && move.aspect == aspect; });
}

void QVAnimatedCellLayout::startMove(QVStackCell& cell, Aspect aspect, QPointF target, double duration, int motion)
{
    QV_ASSERT_PARAMETER(duration >= 0);
    Entry& entry = entryFor(cell);
    const QPointF current = valueOf(entry, aspect);
    if (motion == ImmediateMotion) {
        m_redraw(entry.frame);
        setValue(entry, aspect, target);
        cancelMove(cell, aspect);
        return;
    }
    // Cancelling matters here: a move from 0 to 100 that has reached 40 stops there when 40
    // becomes the target.
    if (current == target) {
        cancelMove(cell, aspect);
        return;
    }
    // Starting from the current value avoids a jump on retargeting: at 40 with a new target of 10,
    // the change is -30.
    const Move move { &cell, aspect, current, target - current, static_cast<float>(duration), m_clock(), motion };
    auto running = std::ranges::find_if(m_moves, [&](const Move& m) { return m.cell == &cell && m.aspect == aspect; });
    // Replacing the running move keeps at most one per cell and aspect, so two moves don't fight
    // over a value.
    if (running != m_moves.end())
        *running = move;
    else
        m_moves.push_back(move);
    if (!m_timer.isActive())
        m_timer.start();
}

void QVAnimatedCellLayout::tick()
{
    if (m_moves.empty()) {
        m_timer.stop();
        m_entries.shrink_to_fit();
        return;
    }
    const double now = m_clock();
    std::vector<Move> moves;
    // The list is emptied first; unfinished moves are put back below and finished ones drop out.
    moves.swap(m_moves);
    for (const Move& move : moves) {
        Entry* entry = const_cast<Entry*>(findEntry(*move.cell));
        if (!entry)
            continue;
        const double t = (now - move.startTime) / move.duration;
        // The duration test comes first because a zero duration makes t infinite or not a number.
        if (move.duration < 0.000001 || t >= 1) {
            setValue(*entry, move.aspect, move.start + move.change);
            continue;
        }
        setValue(*entry, move.aspect, move.start + QVMotionFraction(move.motion, std::max(0.0, t)) * move.change);
        m_moves.push_back(move);
    }
}

// Puts the listed cells in front, the last one topmost; the others keep their order behind them or
// are removed. With A, B, C, D and the list C, A the result is B, D, C, A.
void QVAnimatedCellLayout::orderCells(const std::vector<QVStackCell*>& cells, bool removeOthers)
{
    std::vector<Entry> listed;
    for (QVStackCell* cell : cells) {
        auto found = std::ranges::find_if(m_entries, [&](const Entry& entry) { return entry.cell.ptr() == cell; });
        if (found == m_entries.end())
            qv::raise(qv::ExceptionName::InvalidArgument, QStringLiteral("cell is not in the layout"));
        listed.push_back(std::move(*found));
        m_entries.erase(found);
    }
    if (removeOthers) {
        for (const Entry& gone : m_entries) {
            // Done before the entries are cleared, since clearing may release the last reference
            // to the cell.
            cancelMove(*gone.cell, Aspect::Origin);
            cancelMove(*gone.cell, Aspect::Size);
            cancelMove(*gone.cell, Aspect::Parameter);
            m_redraw(gone.frame);
        }
        m_entries.clear();
    }
    std::ranges::move(listed, std::back_inserter(m_entries));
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
    return const_cast<QVAnimatedCellLayout*>(this)->entryFor(cell).frame;
}

float QVAnimatedCellLayout::parameterOfCell(const QVStackCell& cell) const
{
    return const_cast<QVAnimatedCellLayout*>(this)->entryFor(cell).parameter;
}

QVStackCell* QVAnimatedCellLayout::cellAtPoint(const QPointF& point, QRectF* frame) const
{
    // Searched from the back of the list, as the entry painted last lies on top.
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
        if (entry.frame.intersects(area))
            entry.cell->draw(painter, entry.frame, view, entry.parameter);
    }
}

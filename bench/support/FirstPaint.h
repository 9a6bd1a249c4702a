#pragma once

// How the window benchmarks wait for a window's first paint: the window is shown but not yet on the
// screen; the event loop takes the screen's expose and paints what is shown into the backing store.
// Time ends when the watched widget (and what it holds) has painted, not with the rest of that turn of
// the event loop, so work the program does after the paint is not counted.

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QWidget>

namespace qvbench {

// A first paint that needs more turns of the event loop than this is a fault.
constexpr int MostEventPassesToFirstPaint = 100;

// Paints the widget and what it holds as they come and notes when the last of those paints ended.
class PaintsSeen final : public QObject {
public:
    PaintsSeen(QWidget& watched, const QElapsedTimer& clock)
        : m_watched(watched)
        , m_clock(clock)
    {
        qApp->installEventFilter(this);
    }
    ~PaintsSeen() override { qApp->removeEventFilter(this); }
    int count() const { return m_count; }
    qint64 lastPaintEndNanoseconds() const { return m_lastPaintEnd; }

protected:
    bool eventFilter(QObject* target, QEvent* event) override
    {
        if (event->type() != QEvent::Paint || !target->isWidgetType())
            return false;
        auto* widget = static_cast<QWidget*>(target);
        if (widget != &m_watched && !m_watched.isAncestorOf(widget))
            return false;
        // The paint the widget would have had, through its (protected) event handler.
        static_cast<QObject*>(widget)->event(event);
        m_lastPaintEnd = m_clock.nsecsElapsed();
        ++m_count;
        return true;
    }

private:
    QWidget& m_watched;
    const QElapsedTimer& m_clock;
    int m_count { 0 };
    qint64 m_lastPaintEnd { 0 };
};

// Turns the event loop until `paints` has seen a paint (at most MostEventPassesToFirstPaint turns);
// whether it has.
inline bool awaitFirstPaint(const PaintsSeen& paints)
{
    for (int pass = 0; paints.count() == 0 && pass < MostEventPassesToFirstPaint; ++pass)
        QCoreApplication::processEvents();
    return paints.count() > 0;
}

} // namespace qvbench

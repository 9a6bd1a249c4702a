/*
 * Paints a month grid and turns clicks and keys into a selected day. Row 0 is the line of weekday
 * initials and rows 1 to 6 hold days; drawing, hit-testing and date lookup share this numbering
 * and have to change together. A user's pick ends in selectDate, which stores the day as selected
 * and displayed date before it calls the delegate, while the plain setters only store and repaint.
 * No cell is cached: each paint works out its dates from the displayed month.
 */
#include "QVAppKit/views/goals/QXCalendarView.h"

#include "QVAppKit/views/goals/QXGoalColors.h"

#include "platform/ui/views/NamedColors.h"

#include <QKeyEvent>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace {

constexpr int CalendarFontPixels = 11;

// The weekday initials from Sunday on, in the user's language.
QStringList veryShortWeekdaySymbols()
{
    QStringList symbols;
    const QLocale locale;
    // Qt numbers the days from Monday = 1 to Sunday = 7, so 7 comes first to put Sunday in column
    // 0.
    for (int day : { 7, 1, 2, 3, 4, 5, 6 })
        symbols << locale.standaloneDayName(day, QLocale::NarrowFormat);
    return symbols;
}

} // namespace

QXCalendarView::QXCalendarView(QWidget* parent)
    : QWidget(parent)
    , m_colors(defaultColors())
{
    // No clock can be set yet, so this is the system's date; a clock set later does not change the
    // selection.
    m_selectedDate = today();
    m_displayDate = m_selectedDate;
    setFocusPolicy(Qt::StrongFocus);
}

QList<QColor> QXCalendarView::defaultColors()
{
    return { QColor(Qt::transparent), QXGoalColors::belowHalfColor(), QXGoalColors::belowHalfColor(), QColor::fromRgbF(0.95, 0.855, 0.475),
        QXGoalColors::reachedColor() };
}

QDate QXCalendarView::today() const
{
    return m_clock ? m_clock() : QDate::currentDate();
}

void QXCalendarView::setSelectedDate(const QDate& date)
{
    m_selectedDate = date;
    update();
}

void QXCalendarView::setDisplayDate(const QDate& date)
{
    m_displayDate = date;
    update();
}

void QXCalendarView::setColors(const QList<QColor>& colors)
{
    m_colors = colors;
    update();
}

void QXCalendarView::setCellWidth(double width)
{
    m_width = width;
    // The size hint depends on the cell width, so layouts have to ask for it again.
    updateGeometry();
    update();
}

QString QXCalendarView::monthTitle() const
{
    return QLocale().toString(m_displayDate, QStringLiteral("MMMM yyyy"));
}

// Both dates are set before the delegate is called, so it sees the selection and its month in
// step. It is called even if the day was already selected.
void QXCalendarView::selectDate(const QDate& date)
{
    setSelectedDate(date);
    setDisplayDate(date);
    if (m_delegate)
        m_delegate->calendarViewSelectionDidChage(*this);
}

// The remainder turns Sunday's 7 into 0, giving the number of cells before the 1st. If the 1st is
// a Wednesday, leading is 3: row 1, column 0 is three days before the 1st, and row 3, column 1 is
// 14 + 1 - 3 = 12 days after it, the 13th.
QDate QXCalendarView::dateForRow(int row, int column) const
{
    const QDate first(m_displayDate.year(), m_displayDate.month(), 1);
    // Week 1 is the week (Sunday to Saturday) that holds the 1st.
    const int leading = first.dayOfWeek() % 7;
    return first.addDays(qint64(row - 1) * 7 + column - leading);
}

// Row 0 is turned away too, so a click on the weekday initials selects nothing.
void QXCalendarView::selectDateAtRow(int row, int column)
{
    if (column < 0 || column > DaysPerWeek - 1 || row < 1 || row > WeeksPerMonth)
        return;
    selectDate(dateForRow(row, column));
}

// Divides by cell plus spacing, so a gap counts with the cell to its left or above. In a view 152
// wide the spacing is (152 - 140) / 6 = 2, and x = 50 gives 50 / 22, column 2. The results may lie
// outside the grid; selectDateAtRow checks them.
int QXCalendarView::rowForPoint(const QPointF& point, int* column) const
{
    if (column)
        *column = int(point.x() / (m_width + xSpacing()));
    return int(point.y() / (m_height + m_ySpacing));
}

void QXCalendarView::selectDateAtPoint(const QPointF& point)
{
    // Truncation towards zero would put a point just left of or above the grid into its first cells.
    if (point.x() < 0 || point.y() < 0)
        return;
    int column = 0;
    const int row = rowForPoint(point, &column);
    selectDateAtRow(row, column);
}

QRectF QXCalendarView::rectForRow(int row, int column, double spacing) const
{
    return { (m_width + spacing) * column, (m_height + m_ySpacing) * row, m_width, m_height };
}

// The arrow moves count from the selected day, not the displayed month: left from the 1st selects
// the last day of the month before and shows that month.
void QXCalendarView::moveLeft()
{
    selectDate(m_selectedDate.addDays(-1));
}

void QXCalendarView::moveRight()
{
    selectDate(m_selectedDate.addDays(1));
}

void QXCalendarView::moveUp()
{
    selectDate(m_selectedDate.addDays(-7));
}

void QXCalendarView::moveDown()
{
    selectDate(m_selectedDate.addDays(7));
}

QSize QXCalendarView::sizeHint() const
{
    // Uses a fixed spacing of 1, because xSpacing() follows the current width and the hint would
    // then depend on the size it is meant to suggest. With cells of 20 by 20 this gives 6 * 21 +
    // 20 = 146 each way.
    const QRectF corner = rectForRow(WeeksPerMonth, DaysPerWeek - 1, 1);
    return { int(std::ceil(corner.right())), int(std::ceil(corner.bottom())) };
}

void QXCalendarView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    QFont normal = font();
    normal.setPixelSize(CalendarFontPixels);
    QFont bold = normal;
    bold.setBold(true);
    QFont underlined = normal;
    underlined.setUnderline(true);

    const QStringList symbols = veryShortWeekdaySymbols();
    painter.setFont(bold);
    painter.setPen(qv::namedColor(QStringLiteral("secondaryLabelColor")));
    for (int i = 0; i < DaysPerWeek; ++i)
        painter.drawText(rectForRow(0, i, xSpacing()), Qt::AlignCenter, symbols[i]);

    const QDate today = this->today();
    const QColor label = qv::namedColor(QStringLiteral("labelColor"));
    const QColor disabled = qv::namedColor(QStringLiteral("tertiaryLabelColor"));
    const QColor selection = QXGoalColors::alternateSelectedControlColor();
    for (int row = 1; row <= WeeksPerMonth; ++row) {
        for (int column = 0; column < DaysPerWeek; ++column) {
            const QDate date = dateForRow(row, column);
            const QRectF cell = rectForRow(row, column, xSpacing());
            const bool inMonth = date.year() == m_displayDate.year() && date.month() == m_displayDate.month();
            const bool selected = date == m_selectedDate;
            const bool isToday = date == today;
            // Days of other months get neither dot, underline nor selection colour, even when one
            // of them is the selected day or today.
            if (!inMonth) {
                painter.setFont(normal);
                painter.setPen(disabled);
            } else {
                painter.setFont(isToday ? underlined : normal);
                painter.setPen(selected ? selection : label);
                const int index = date.day() - 1;
                // The list may be shorter than the month; days past its end simply have no dot.
                if (index < m_colors.size() && m_colors[index].isValid()) {
                    // The dot needs no pen, but the number drawn afterwards needs the one chosen
                    // above, so the painter's state is saved around the dot.
                    painter.save();
                    painter.setPen(Qt::NoPen);
                    painter.setBrush(m_colors[index]);
                    painter.drawEllipse(cell);
                    painter.restore();
                }
            }
            // Drawn after the dot, which fills the whole cell and would otherwise cover the
            // number.
            painter.drawText(cell, Qt::AlignCenter, QString::number(date.day()));
        }
    }
}

void QXCalendarView::mousePressEvent(QMouseEvent* event)
{
    QWidget::mousePressEvent(event);
    selectDateAtPoint(event->position());
}

namespace {

// Ctrl+T alone (of Shift, Ctrl, Alt and Meta only Ctrl held).
bool isTodayKey(const QKeyEvent& event)
{
    // Other modifier flags, such as the keypad's, are masked out so that they do not spoil the
    // comparison.
    const Qt::KeyboardModifiers held = event.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    return event.key() == Qt::Key_T && held == Qt::ControlModifier;
}

} // namespace

bool QXCalendarView::event(QEvent* event)
{
    // Taken before the menus' shortcuts while the calendar has the focus.
    if (event->type() == QEvent::ShortcutOverride && isTodayKey(*static_cast<QKeyEvent*>(event))) {
        // Accepting the override makes Qt deliver the key as an ordinary press, and keyPressEvent
        // then selects today; nothing is selected here.
        event->accept();
        return true;
    }
    return QWidget::event(event);
}

void QXCalendarView::keyPressEvent(QKeyEvent* event)
{
    if (isTodayKey(*event)) {
        selectDate(today());
        return;
    }
    // Has to come after the Ctrl+T test, which it would otherwise swallow. Shift is not in the
    // mask, so Shift with an arrow moves like the arrow alone.
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) {
        QWidget::keyPressEvent(event);
        return;
    }
    switch (event->key()) {
    case Qt::Key_Left:
        moveLeft();
        return;
    case Qt::Key_Right:
        moveRight();
        return;
    case Qt::Key_Up:
        moveUp();
        return;
    case Qt::Key_Down:
        moveDown();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

#pragma once

// One month as a grid of day numbers under a row of weekday initials (Gregorian calendar, Sunday in
// column 0; six week rows). Today is underlined, the selected day drawn in the selection colour, days of
// the neighbouring months dimmed; a day of the month whose entry in `colors` is a valid colour gets a
// dot of that colour behind its number (an invalid colour, or no entry, leaves it without).
//
// The user picks a day with the mouse (a cell of rows 1 to 6), the arrow keys (a day or a week away) or
// Ctrl+T (today); the displayed month follows the selection and the delegate hears of it.
//
// Dates are calendar days; "today" comes from the view's clock (the system's unless set). Cells are
// `width` by `height`; the horizontal spacing spreads seven columns over the view's width so that the
// outer columns touch its edges. Main thread only.

#include <QColor>
#include <QDate>
#include <QFont>
#include <QList>
#include <QWidget>

#include <functional>

class QXCalendarView;

class QXCalendarViewDelegate {
public:
    virtual ~QXCalendarViewDelegate() = default;
    virtual void calendarViewSelectionDidChage(QXCalendarView& calendarView) = 0;
};

class QXCalendarView : public QWidget {
public:
    static constexpr int DaysPerWeek = 7;
    static constexpr int WeeksPerMonth = 6;

    explicit QXCalendarView(QWidget* parent = nullptr);

    void setDelegate(QXCalendarViewDelegate* delegate) { m_delegate = delegate; } // unowned
    using Clock = std::function<QDate()>;
    void setClock(Clock clock) { m_clock = std::move(clock); }
    QDate today() const;

    QDate selectedDate() const { return m_selectedDate; }
    void setSelectedDate(const QDate& date);
    QDate displayDate() const { return m_displayDate; }
    void setDisplayDate(const QDate& date);
    // Entry d - 1 belongs to day d of the displayed month.
    const QList<QColor>& colors() const { return m_colors; }
    void setColors(const QList<QColor>& colors);
    static QList<QColor> defaultColors();

    double cellWidth() const { return m_width; }
    void setCellWidth(double width);
    double cellHeight() const { return m_height; }
    // Spreads seven columns over the view's width so that the outer columns touch its edges.
    double xSpacing() const { return (width() - m_width * DaysPerWeek) / (DaysPerWeek - 1); }
    double ySpacing() const { return m_ySpacing; }
    // "MMMM yyyy" of the displayed month.
    QString monthTitle() const;

    // Selects the day, shows its month and tells the delegate.
    void selectDate(const QDate& date);
    // Selects the day shown in that cell; nothing outside rows 1 ... 6 and columns 0 ... 6.
    void selectDateAtRow(int row, int column);
    void selectDateAtPoint(const QPointF& point);
    // Row under the point, and its column.
    int rowForPoint(const QPointF& point, int* column) const;
    QRectF rectForRow(int row, int column, double spacing) const;
    // The day shown in a cell of the displayed month's grid (rows from 1).
    QDate dateForRow(int row, int column) const;

    void moveLeft();
    void moveRight();
    void moveUp();
    void moveDown();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;

private:
    QXCalendarViewDelegate* m_delegate { nullptr };
    Clock m_clock;
    QDate m_selectedDate;
    QDate m_displayDate;
    QList<QColor> m_colors;
    double m_width { 20 };
    double m_height { 20 };
    double m_ySpacing { 1 };
};

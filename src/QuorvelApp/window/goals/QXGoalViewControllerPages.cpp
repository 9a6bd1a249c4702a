// The goals popover's pages: the filtered range, the ring in day and range mode, the calendar's
// colours, the bar graph's series, the summary, and the live update while the writer types.

#include "QuorvelApp/model/document/ProjectSessions.h"
#include "QuorvelApp/model/document/QuorvelDocument.h"
#include "QuorvelApp/window/goals/QXGoalViewController.h"

#include "QVAppKit/views/goals/QXCircleProgressView.h"
#include "QVAppKit/views/goals/QXPageControl.h"

#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/UserDefaults.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QStackedWidget>
#include <QToolButton>

#include <cmath>

namespace {

// A half rounds to the even neighbour, so 2.5 shows as 2 and 3.5 as 4. The locale adds the digit
// grouping, which means the result is for display and not for parsing.
QString formattedNumber(double value)
{
    // Whole numbers, a half going to the even neighbour (the default rounding mode).
    return QLocale().toString(qint64(std::nearbyint(value)));
}

// "%1 words" with the number large and the rest small, as rich text.
QString wordsText(double value)
{
    const QString number = formattedNumber(value);
    // The whole sentence is escaped before any markup goes in. The span added afterwards survives
    // as markup, while special characters in a translation show as plain text.
    QString text = qv::localizedString(QStringLiteral("%1 words")).arg(number).toHtmlEscaped();
    const QString large = QStringLiteral("<span style=\"font-size:large; font-weight:600\">%1</span>").arg(number.toHtmlEscaped());
    // Only the first occurrence of the number is replaced, wherever the translation puts it. In an
    // English locale 1250 becomes "1,250 words", with "1,250" inside the large span and "words"
    // left small.
    text.replace(text.indexOf(number.toHtmlEscaped()), number.toHtmlEscaped().size(), large);
    return QStringLiteral("<span style=\"font-size:small\">%1</span>").arg(text);
}

} // namespace

// Takes the time from the document's sessions, so "today" here agrees with the day the sessions
// are recorded under. Without a document it falls back to the system clock.
QDateTime QXGoalViewController::now() const
{
    QuorvelDocument* document = m_document.get();
    return document ? document->sessions().currentDate() : QDateTime::currentDateTime();
}

// Built afresh on each call from the document's current daily sessions. With no document it works
// on an empty list, so callers need no null check of their own.
QXGoalStatistics QXGoalViewController::statistics() const
{
    QuorvelDocument* document = m_document.get();
    return QXGoalStatistics(document ? document->sessions().dailySessions() : QXSessionList());
}

QXGoalViewController::Page QXGoalViewController::selectedPage() const
{
    // The stack's indices must stay equal to the Page values, because the index is cast straight
    // to Page. Before the stack exists the answer is the calendar page.
    return m_navigationViewContainer ? Page(m_navigationViewContainer->currentIndex()) : CalendarPage;
}

void QXGoalViewController::selectPage(Page page)
{
    switch (page) {
    case SummaryPage:
        selectSummaryItem();
        break;
    case GraphPage:
        selectGraphItem();
        break;
    default:
        selectCalendarItem();
        break;
    }
}

void QXGoalViewController::selectCalendarItem()
{
    // The page must be switched first: updateProgressUI asks selectedPage whether to show a day or
    // the range.
    m_navigationViewContainer->setCurrentIndex(CalendarPage);
    updateCalendarSessionData();
    updateProgressUI();
    updateCalendarDateLabel();
}

void QXGoalViewController::selectGraphItem()
{
    m_navigationViewContainer->setCurrentIndex(GraphPage);
    // The sessions are filtered again before the series is built, since the graph reads the stored
    // list and range. updateFilteredSessionGraphInfo ends by refreshing the ring, so no extra call
    // is needed here.
    updateFilteredSessions();
    updateFilteredSessionGraphInfo();
}

void QXGoalViewController::selectSummaryItem()
{
    m_navigationViewContainer->setCurrentIndex(SummaryPage);
    updateFilteredSessions();
    updateFilteredSessionSummaryInfo();
}

void QXGoalViewController::pageControlAction()
{
    const qint64 page = m_pageControl->currentPage();
    selectPage(page == 2 ? SummaryPage : page == 1 ? GraphPage
                                                   : CalendarPage);
    qv::UserDefaults::standardUserDefaults().setInteger(page, QXSelectedGoalPageKey);
}

void QXGoalViewController::previousButtonAction()
{
    const QDate shown = m_calendarView->displayDate();
    // Stepping from the first of the month avoids clamping to shorter months. From 31 March,
    // addMonths(-1) alone would give the last day of February, and going forward again would not
    // return to the 31st. Year changes are handled by addMonths. The ring is left alone because it
    // follows the selected day, not the month on display.
    m_calendarView->setDisplayDate(QDate(shown.year(), shown.month(), 1).addMonths(-1));
    updateCalendarSessionData();
    updateCalendarDateLabel();
}

void QXGoalViewController::nextButtonAction()
{
    const QDate shown = m_calendarView->displayDate();
    m_calendarView->setDisplayDate(QDate(shown.year(), shown.month(), 1).addMonths(1));
    updateCalendarSessionData();
    updateCalendarDateLabel();
}

void QXGoalViewController::todayButtonAction()
{
    m_calendarView->setDisplayDate(today());
    updateCalendarSessionData();
    updateCalendarDateLabel();
}

void QXGoalViewController::calendarViewSelectionDidChage(QXCalendarView&)
{
    updateProgressUI();
    updateCalendarSessionData();
    updateCalendarDateLabel();
}

void QXGoalViewController::barGraphViewSelectionDidChange(const QXBarGraphSelectionNotification*)
{
    updateProgressUI();
}

// Stores and saves the tag but redraws nothing; the new range appears once sessionFilterDidChange
// runs.
void QXGoalViewController::setSelectedFilterTag(qint64 tag)
{
    m_selectedFilterTag = tag;
    qv::UserDefaults::standardUserDefaults().setInteger(tag, QXSelectedGoalFilterKey);
}

void QXGoalViewController::setFilterStartDate(const QDateTime& date)
{
    m_filterStartDate = date;
    qv::UserDefaults::standardUserDefaults().setObject(date, QXGoalFilterStartDateKey);
}

void QXGoalViewController::setFilterEndDate(const QDateTime& date)
{
    m_filterEndDate = date;
    qv::UserDefaults::standardUserDefaults().setObject(date, QXGoalFilterEndDateKey);
}

// Does not read the pop-up. The new tag must already be stored through setSelectedFilterTag, or
// showFilterControls will set the pop-up back to the old choice.
void QXGoalViewController::projectFilterAction()
{
    sessionFilterDidChange();
}

// The common path after a change of tag, custom date or daily session. The list is filtered first,
// then the visible page derives its sums and display from it.
void QXGoalViewController::sessionFilterDidChange()
{
    updateFilteredSessions();
    if (selectedPage() == GraphPage)
        updateFilteredSessionGraphInfo();
    else if (selectedPage() == SummaryPage)
        updateFilteredSessionSummaryInfo();
    // Needed for the calendar page, where neither branch above runs; the graph and summary updates
    // already refresh the ring themselves.
    updateProgressUI();
}

void QXGoalViewController::filterStartDateAction(const QDate& date)
{
    const QDate end = QXGoalStatistics::dayOf(m_filterEndDate);
    // Keeps the start from passing the end. With an end of 10 May, picking 12 May gives 9 May,
    // while picking 10 May itself is kept as a one-day range.
    setFilterStartDate(QXGoalStatistics::startOfDay(date > end ? end.addDays(-1) : date));
    sessionFilterDidChange();
}

void QXGoalViewController::filterEndDateAction(const QDate& date)
{
    const QDate start = QXGoalStatistics::dayOf(m_filterStartDate);
    // The mirror of the start rule: with a start of 10 May, picking 8 May gives 11 May.
    setFilterEndDate(QXGoalStatistics::startOfDay(date < start ? start.addDays(1) : date));
    sessionFilterDidChange();
}

void QXGoalViewController::showFilterControls()
{
    // Setting a combo box or date edit from code emits the same change signals as the user does.
    // The flag marks these changes as the controller's own, so every setter here must stay between
    // raising and clearing it.
    m_updatingFilterControls = true;
    // A tag outside 1 to 7 is shown as the project filter, though the stored tag stays as it is.
    // The qint64 cast keeps both branches the same type for findData.
    const int index = m_filterPopup->findData(m_selectedFilterTag >= 1 && m_selectedFilterTag <= 7 ? m_selectedFilterTag : qint64(QXGoalFilterProject));
    m_filterPopup->setCurrentIndex(index);
    const bool custom = m_selectedFilterTag == QXGoalFilterCustom;
    m_dateRangeLabel->setVisible(!custom);
    m_dateRangeContainer->setVisible(custom);
    m_startDatePicker->setDate(QXGoalStatistics::dayOf(m_filterStartDate));
    m_endDatePicker->setDate(QXGoalStatistics::dayOf(m_filterEndDate));
    m_updatingFilterControls = false;
}

void QXGoalViewController::updateFilteredSessions()
{
    const QXGoalStatistics stats = statistics();
    const QXGoalStatistics::FilterRange range = stats.filterRange(m_selectedFilterTag, now(), m_filterStartDate, m_filterEndDate);
    // The range is stored before the controls and the session list are updated, because both read
    // the members and not the local range. Each call also saves the dates to the user defaults.
    setFilterStartDate(range.start);
    setFilterEndDate(range.end);
    m_filterName = range.name;
    // A custom range is shown by the two date pickers instead, and the label is hidden then.
    if (m_selectedFilterTag != QXGoalFilterCustom) {
        const QLocale locale;
        m_dateRangeLabel->setText(QStringLiteral("%1 – %2").arg(locale.toString(QXGoalStatistics::dayOf(range.start), QLocale::ShortFormat),
            locale.toString(QXGoalStatistics::dayOf(range.end), QLocale::ShortFormat)));
    }
    showFilterControls();
    m_filteredSessions = stats.sessionsFromDate(QXGoalStatistics::dayOf(m_filterStartDate), QXGoalStatistics::dayOf(m_filterEndDate));
}

void QXGoalViewController::updateCalendarSessionData()
{
    m_calendarView->setColors(statistics().calendarColors(m_calendarView->displayDate()));
}

void QXGoalViewController::updateFilteredSessionGraphInfo()
{
    const QXGoalStatistics::GraphSeries series
        = statistics().graphSeries(m_filteredSessions, QXGoalStatistics::dayOf(m_filterStartDate), QXGoalStatistics::dayOf(m_filterEndDate));
    // The sums are stored before the graph is touched, so the ring refresh at the end reads values
    // that match the new bars.
    m_filteredWordCount = series.wordCount;
    m_filteredWordCountGoal = series.wordCountGoal;
    // An index from the old series could point at a different day in the new one, so the selection
    // is dropped. updateProgressUI then shows the whole range.
    m_barGraphView->setSelectedIndex(QXBarGraphShapeLayer::NoSelection);
    m_barGraphView->setBars(series.bars);
    m_barGraphView->setBarColors(series.colors);
    updateProgressUI();
}

QDate QXGoalViewController::selectedBarGraphDate() const
{
    const qint64 index = m_barGraphView->selectedIndex();
    if (index == QXBarGraphShapeLayer::NoSelection)
        return {};
    // Bar 0 is the first day of the range and each further bar is one day later: with a start of 1
    // May, index 3 is 4 May. The series must therefore have one bar per day, without gaps.
    return QXGoalStatistics::dayOf(m_filterStartDate).addDays(index);
}

void QXGoalViewController::updateFilteredSessionSummaryInfo()
{
    const QXGoalStatistics::Summary summary = QXGoalStatistics::summary(m_filteredSessions);
    // updateProgressUI reads these sums, so they are set before it is called.
    m_filteredWordCount = summary.wordCount;
    m_filteredWordCountGoal = summary.wordCountGoal;
    updateProgressUI();
    m_averageDayLabel->setText(wordsText(summary.averageDay));
    m_bestDayLabel->setText(wordsText(double(summary.bestDay)));
    m_writingDaysLabel->setText(formattedNumber(double(summary.writingDays)));
    m_goalsMetLabel->setText(formattedNumber(double(summary.goalsMet)));
}

// Chooses between day and range mode from the page and the bar selection. The summary page, and a
// graph without a selected bar, show the range.
void QXGoalViewController::updateProgressUI()
{
    if (selectedPage() == CalendarPage)
        updateProgressForDate(m_calendarView->selectedDate());
    else if (selectedPage() == GraphPage && m_barGraphView->selectedIndex() != QXBarGraphShapeLayer::NoSelection)
        updateProgressForDate(selectedBarGraphDate());
    else
        updateProgressForFilteredRange();
}

void QXGoalViewController::updateProgressForDate(const QDate& date)
{
    // The day's sessions are looked up only when the date changes; an invalid date never counts as
    // cached. projectWordCountDidChange clears the date to force a new lookup.
    if (date != m_progressDate || !m_progressDate.isValid()) {
        m_progressDate = date;
        m_progressSessions = statistics().sessionsForDate(date);
    }
    // Summed again on every call, even with a cached list. The cached references lead to the
    // session objects, so words typed since the last call are picked up without a new lookup.
    m_progressWordCount = 0;
    m_progressWordCountGoal = 0;
    for (const qv::Ref<QXSession>& session : std::as_const(m_progressSessions)) {
        m_progressWordCount += session->wordCount();
        m_progressWordCountGoal += session->wordCountGoal();
    }
    const QString label = QXGoalStatistics::dayLabel(date, today());
    if (!m_progressSessions.isEmpty()) {
        updateProgressWithLabel(label, double(m_progressWordCount), double(m_progressWordCountGoal));
    } else {
        m_progressView->setPercent(0);
        m_topLabel->setText(label);
        m_middleLabel->clear();
        m_bottomLabel->setText(qv::localizedString(QStringLiteral("No Sessions")));
    }
    m_isDisplayingProgressDate = true;
}

void QXGoalViewController::updateProgressForFilteredRange()
{
    if (!m_filteredSessions.isEmpty()) {
        QuorvelDocument* document = m_document.get();
        // For the project filter the totals come from the project session and replace the sum over
        // the filtered days, including any change just added to it. The pop-up's value is tested,
        // not the stored tag, so an out-of-range tag shown as the project filter is treated as
        // one.
        if (m_filterPopup->currentData().toLongLong() == QXGoalFilterProject && document) {
            m_filteredWordCount = document->sessions().projectSession()->wordCount();
            m_filteredWordCountGoal = document->sessions().projectSession()->wordCountGoal();
        }
        updateProgressWithLabel(m_filterName, double(m_filteredWordCount), double(m_filteredWordCountGoal));
    } else {
        m_progressView->setPercent(0);
        m_topLabel->setText(m_filterName);
        m_middleLabel->clear();
        m_bottomLabel->setText(qv::localizedString(QStringLiteral("No Sessions")));
    }
    m_isDisplayingProgressDate = false;
}

void QXGoalViewController::updateProgressWithLabel(const QString& label, double words, double goal)
{
    // Capped at 1.0 so the ring stops at full, while the label below still shows the real word
    // count. The colour is read back from the view's percent, so setPercent has to come first.
    m_progressView->setPercent(std::min(QXGoalStatistics::progressForWordCount(words, goal), 1.0));
    m_progressView->setProgressRingColor(QXGoalStatistics::colorForProgressValue(m_progressView->percent()));
    m_topLabel->setText(label);
    m_middleLabel->setText(formattedNumber(words));
    m_bottomLabel->setText(qv::localizedString(QStringLiteral("of %1 words")).arg(formattedNumber(goal)));
}

void QXGoalViewController::updateCalendarDateLabel()
{
    const QDate shown = m_calendarView->displayDate();
    const QDate today = this->today();
    // Counting months across years makes them comparable as plain numbers: December 2023 is 24288
    // and January 2024 is 24289. At most one of the two buttons is visible, and neither is in the
    // current month.
    const int shownMonth = shown.year() * 12 + shown.month();
    const int currentMonth = today.year() * 12 + today.month();
    m_backToToday->setVisible(shownMonth > currentMonth);
    m_forwardToToday->setVisible(shownMonth < currentMonth);
    m_dateLabel->setText(m_calendarView->monthTitle());
}

unsigned QXGoalViewController::filteredRank() const
{
    return QXGoalStatistics::progressRankForProgress(QXGoalStatistics::progressForWordCount(double(m_filteredWordCount), double(m_filteredWordCountGoal)));
}

void QXGoalViewController::projectWordCountDidChange(qint64 delta, bool dailySessionDidChange)
{
    if (!m_document.get() || !isViewLoaded())
        return;
    if (dailySessionDidChange) {
        // Without clearing the cache, updateProgressForDate would keep summing the old session
        // list for the same date.
        m_progressDate = QDate();
        m_progressSessions.clear();
        sessionFilterDidChange();
        return;
    }
    unsigned before = 0;
    unsigned after = 0;
    if (m_isDisplayingProgressDate) {
        // Typing adds to today's session, so a ring showing another day has nothing to update.
        if (m_progressDate != today())
            return;
        // The rank is taken before updateProgressUI, which overwrites the day's sums. The delta is
        // not used in day mode, as the sessions are summed again.
        before = QXGoalStatistics::progressRankForProgress(QXGoalStatistics::progressForWordCount(double(m_progressWordCount), double(m_progressWordCountGoal)));
        updateProgressUI();
        after = QXGoalStatistics::progressRankForProgress(QXGoalStatistics::progressForWordCount(double(m_progressWordCount), double(m_progressWordCountGoal)));
    } else {
        const QDateTime current = now();
        // Outside the range both ranks stay 0, so the method returns below without a rebuild.
        if (current >= m_filterStartDate && current <= m_filterEndDate) {
            before = filteredRank();
            // Adds the change instead of filtering again on each notice. For example, 480 of 1000
            // words plus a delta of 30 gives 510, which crosses half the goal and so leads to a
            // rebuild of the page's colours.
            m_filteredWordCount += delta;
            updateProgressUI();
            after = filteredRank();
        }
    }
    if (after == before)
        return;
    if (selectedPage() == CalendarPage)
        updateCalendarSessionData();
    else if (selectedPage() == GraphPage)
        updateFilteredSessionGraphInfo();
}

// These getters read the labels directly, so the view must be loaded before they are called.
QString QXGoalViewController::topLabelText() const { return m_topLabel->text(); }
QString QXGoalViewController::middleLabelText() const { return m_middleLabel->text(); }
QString QXGoalViewController::bottomLabelText() const { return m_bottomLabel->text(); }
// Returns the rich text built by wordsText, span tags included; bestDayText does the same.
QString QXGoalViewController::averageDayText() const { return m_averageDayLabel->text(); }
QString QXGoalViewController::bestDayText() const { return m_bestDayLabel->text(); }
QString QXGoalViewController::writingDaysText() const { return m_writingDaysLabel->text(); }
QString QXGoalViewController::goalsMetText() const { return m_goalsMetLabel->text(); }
QString QXGoalViewController::dateRangeText() const { return m_dateRangeLabel->text(); }
QString QXGoalViewController::dateLabelText() const { return m_dateLabel->text(); }
QXCircleProgressView* QXGoalViewController::progressView() const { return m_progressView; }
QXPageControl* QXGoalViewController::pageControl() const { return m_pageControl; }
QComboBox* QXGoalViewController::projectFilterPopup() const { return m_filterPopup; }
QToolButton* QXGoalViewController::gearButton() const { return m_gearButton; }

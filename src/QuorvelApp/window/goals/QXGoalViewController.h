#pragma once

// The goals popover: how the writer is doing against the project's daily and project word-count goals.
//
// A progress ring with three lines beside it shows one day (the day selected in the calendar, or the bar
// selected in the graph) or the whole filtered range; below it three pages, switched by the page dots or
// the gear menu: a month calendar whose days are coloured by how far each day's goal was reached, a bar
// graph of the project's growing word count over the range, and a summary of the range (average words per
// writing day, best day, writing days, goals met). A filter pop-up chooses the range (QXGoalStatistics).
// The gear menu also offers a minimised layout, goal editing (the daily and project goals and the items
// that count), export of the sessions as CSV and a reset of the recorded sessions.
//
// The popover follows the document's word-count notice while it is open: in day mode it sums the
// cached day's sessions again, in range mode it adds the change to the range's sum; a page's colours
// are rebuilt only when the shown day's or range's rank crosses 0, half or all of its goal.
//
// User defaults: "QXSelectedGoalFilter" (the filter tag, 2 when absent), "QXSelectedGoalPage" (the page
// shown first, written by the page dots only), "QXGoalFilterStartDate" and "QXGoalFilterEndDate" (the
// range last shown). Main thread only.

#include "QuorvelApp/model/document/QuorvelDocument.h"
#include "QuorvelApp/editors/itemchooser/QXCountedItemsChooser.h"
#include "QuorvelApp/model/goals/QXGoalStatistics.h"

#include "QVAppKit/views/goals/QXBarGraphView.h"
#include "QVAppKit/views/goals/QXCalendarView.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/window/ViewController.h"

#include <QPointer>

class QComboBox;
class QDateEdit;
class QLabel;
class QMenu;
class QSpinBox;
class QStackedWidget;
class QToolButton;
class QuorvelDocument;
class QXCircleProgressView;
class QXPageControl;

inline const QString QXSelectedGoalFilterKey = QStringLiteral("QXSelectedGoalFilter");
inline const QString QXSelectedGoalPageKey = QStringLiteral("QXSelectedGoalPage");
inline const QString QXGoalFilterStartDateKey = QStringLiteral("QXGoalFilterStartDate");
inline const QString QXGoalFilterEndDateKey = QStringLiteral("QXGoalFilterEndDate");

class QXGoalViewController : public qv::ViewController, public QXCalendarViewDelegate, public QXBarGraphViewDelegate {
public:
    enum Page { CalendarPage = 0,
        GraphPage = 1,
        SummaryPage = 2 };

    QXGoalViewController();
    ~QXGoalViewController() override;

    QuorvelDocument* document() const { return m_document.get(); }
    // Set before the view loads; null once the window goes.
    void setDocument(QuorvelDocument* document);
    // The counted-items tree of the goal set-up view, built by the creator before the view loads.
    QXCountedItemsChooser& countedItems() { return *m_countedItems; }
    // Where the export panel and the reset question show (the project window).
    void setSheetWindow(QWidget* window) { m_sheetWindow = window; }

    // Pages.
    Page selectedPage() const;
    void selectCalendarItem();
    void selectGraphItem();
    void selectSummaryItem();
    void pageControlAction();
    void previousButtonAction();
    void nextButtonAction();
    void todayButtonAction();
    void minimizeAction();
    bool isMinimized() const;
    void editGoalsAction();
    void doneEditingGoalsAction();
    bool isEditingGoals() const;
    void exportSessionsAction();
    void resetSessionsAction();
    // The gear menu, made afresh with its items checked and titled for now.
    QMenu* makeGoalsMenu(QWidget* parent);

    // Filters.
    qint64 selectedFilterTag() const { return m_selectedFilterTag; }
    void setSelectedFilterTag(qint64 tag);
    void projectFilterAction();
    void sessionFilterDidChange();
    QDateTime filterStartDate() const { return m_filterStartDate; }
    QDateTime filterEndDate() const { return m_filterEndDate; }
    void filterStartDateAction(const QDate& date);
    void filterEndDateAction(const QDate& date);
    QString filterName() const { return m_filterName; }
    const QXSessionList& filteredSessions() const { return m_filteredSessions; }
    qint64 filteredWordCount() const { return m_filteredWordCount; }
    qint64 filteredWordCountGoal() const { return m_filteredWordCountGoal; }

    // Display.
    void updateProgressUI();
    void updateProgressForDate(const QDate& date);
    void updateProgressForFilteredRange();
    void updateProgressWithLabel(const QString& label, double words, double goal);
    void updateCalendarDateLabel();
    void updateFilteredSessions();
    void updateCalendarSessionData();
    void updateFilteredSessionGraphInfo();
    void updateFilteredSessionSummaryInfo();
    // The day of the selected bar, or null.
    QDate selectedBarGraphDate() const;
    bool isDisplayingProgressDate() const { return m_isDisplayingProgressDate; }

    // What the texts show now.
    QString topLabelText() const;
    QString middleLabelText() const;
    QString bottomLabelText() const;
    QString averageDayText() const;
    QString bestDayText() const;
    QString writingDaysText() const;
    QString goalsMetText() const;
    QString dateRangeText() const;
    QString dateLabelText() const;

    // The views (for the popover's owner and tests).
    QXCalendarView* calendarView() const { return m_calendarView; }
    QXBarGraphView* barGraphView() const { return m_barGraphView; }
    QXCircleProgressView* progressView() const;
    QXPageControl* pageControl() const;
    QComboBox* projectFilterPopup() const;
    QToolButton* gearButton() const;

    void calendarViewSelectionDidChage(QXCalendarView& calendarView) override;
    void barGraphViewSelectionDidChange(const QXBarGraphSelectionNotification* notification) override;
    void projectWordCountDidChange(qint64 delta, bool dailySessionDidChange);

    QString className() const override { return QStringLiteral("QXGoalViewController"); }

protected:
    void loadView() override;
    void viewDidLoad() override;

private:
    QWidget* makeCalendarPage();
    QWidget* makeGraphPage();
    QWidget* makeSummaryPage();
    QWidget* makeSetupContainer();
    void selectPage(Page page);
    QDateTime now() const;
    QDate today() const { return now().date(); }
    QXGoalStatistics statistics() const;
    void setFilterStartDate(const QDateTime& date);
    void setFilterEndDate(const QDateTime& date);
    void showFilterControls();
    unsigned filteredRank() const;

    qv::WeakPtr<QuorvelDocument> m_document;
    qv::Ref<QXCountedItemsChooser> m_countedItems;
    QPointer<QWidget> m_sheetWindow;

    QPointer<QXCircleProgressView> m_progressView;
    QPointer<QLabel> m_topLabel;
    QPointer<QLabel> m_middleLabel;
    QPointer<QLabel> m_bottomLabel;
    QPointer<QToolButton> m_gearButton;
    QPointer<QComboBox> m_filterPopup;
    QPointer<QLabel> m_dateRangeLabel;
    QPointer<QWidget> m_dateRangeContainer;
    QPointer<QDateEdit> m_startDatePicker;
    QPointer<QDateEdit> m_endDatePicker;
    QPointer<QWidget> m_mainContainer;
    QPointer<QStackedWidget> m_navigationViewContainer;
    QPointer<QXPageControl> m_pageControl;
    QPointer<QXCalendarView> m_calendarView;
    QPointer<QXBarGraphView> m_barGraphView;
    QPointer<QLabel> m_dateLabel;
    QPointer<QToolButton> m_backToToday;
    QPointer<QToolButton> m_forwardToToday;
    QPointer<QLabel> m_averageDayLabel;
    QPointer<QLabel> m_bestDayLabel;
    QPointer<QLabel> m_writingDaysLabel;
    QPointer<QLabel> m_goalsMetLabel;
    QPointer<QWidget> m_setupContainer;
    QPointer<QSpinBox> m_dailyGoalField;
    QPointer<QSpinBox> m_projectGoalField;

    qint64 m_selectedFilterTag { QXGoalFilterLast30Days };
    QDateTime m_filterStartDate;
    QDateTime m_filterEndDate;
    QString m_filterName;
    QXSessionList m_filteredSessions;
    qint64 m_filteredWordCount { 0 };
    qint64 m_filteredWordCountGoal { 0 };
    bool m_isDisplayingProgressDate { false };
    QDate m_progressDate;
    QXSessionList m_progressSessions;
    qint64 m_progressWordCount { 0 };
    qint64 m_progressWordCountGoal { 0 };
    bool m_updatingFilterControls { false };
};

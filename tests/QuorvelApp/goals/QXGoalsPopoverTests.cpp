// The goals popover opened from a real project window, as a writer reaches it: the Project menu's
// command, the set-up view when no goal is set, the three pages flipped with the page dots, the filter,
// the live update while typing, and the counted-items outline.

#include "GoalsTestSupport.h"

#include "../window/WindowTestSupport.h"

#include "QuorvelApp/model/document/ProjectSessions.h"
#include "QuorvelApp/window/goals/QXGoalViewController.h"
#include "QuorvelApp/window/goals/QXGoalsPopover.h"

#include "QVAppKit/views/goals/QXCircleProgressView.h"
#include "QVAppKit/views/goals/QXGoalColors.h"
#include "QVAppKit/views/goals/QXPageControl.h"
#include "QVAppKit/views/themes/QXThemeKeys.h"
#include "QVRDF/RDFConstants.h"
#include "QVRDF/RDFModel.h"

#include "platform/ui/popover/Popover.h"
#include "platform/ui/views/ViewAnimation.h"

#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <QScopeGuard>
#include <QMenu>
#include <QSpinBox>
#include <QStackedWidget>

namespace {

using windowtest::WindowFixture;

// Drives the goals popover of a real project window with mouse clicks, key presses and changed
// word counts, and checks its labels, colours, stored defaults and sessions. A test first builds a
// project, then opens the popover by command and works on the controller it gets back, so whatever
// the popover should start from (clock, locale, stored page, session values) is set before
// opening. The project reads the fixture's clock through a lambda, so assigning to the member
// moves the project's time even after the project exists. View animations stay off while a fixture
// lives, so a check can follow a click directly.
class GoalsPopoverTest : public WindowFixture {
protected:
    GoalsPopoverTest() { qv::setViewAnimationsEnabled(false); }
    // The switch is not part of the fixture, so it has to be put back for whatever test runs next.
    ~GoalsPopoverTest() override { qv::setViewAnimationsEnabled(true); }

    // The generated year starts on 21 December 2024, which makes this its 365th day: the last
    // generated session is today's.
    QDateTime clock { QDate(2025, 12, 20), QTime(15, 0) };

    // A project with a year of sessions, both goals set and one counted text.
    MainWindowController& projectWithAYear()
    {
        MainWindowController& window = newProject();
        QuorvelDocument& project = projectOf(window);
        project.sessions().setClock([this] { return clock; });
        QXSessionList year = goalstest::generatedYear(QDate(2024, 12, 21));
        project.sessions().setDailySessions(year);
        // This is the same session object that ends the list, not a copy, so the goal of 500 set
        // through dailySession() lands on today's entry. The daily session has to be installed
        // before the goal is set, or another session would get it.
        project.sessions().setDailySession(qv::RefPtr<QXSession>(year.last().ptr()));
        project.sessions().dailySession()->setWordCountGoal(500);
        project.sessions().projectSession()->setWordCountGoal(90000);
        qv::Ref<RDFResource> text = projecttest::addProjectItem(project, QStringLiteral("urn:test:chapter"), QVNoteClass);
        text->setTitle(QStringLiteral("Chapter One"));
        // The flag makes the text a counted item. With it and the two goals in place the popover
        // opens on its pages; without goals it opens on the set-up view.
        text->setValueForKey(true, QStringLiteral("includeInProjectWordCount"));
        return window;
    }

    // Sends the command by its name through the window, lets the event loop run, and only then
    // looks up the popover and its controller by window. Waiting for exposure means that later
    // clicks and screenshots meet a window that is really on screen.
    QXGoalViewController& openFromMenu(MainWindowController& window)
    {
        EXPECT_TRUE(window.tryToPerform(QStringLiteral("showSessionsPopover"), nullptr));
        QCoreApplication::processEvents();
        qv::Popover* popover = QXGoalsPopover::popoverOfWindow(window);
        EXPECT_TRUE(popover && popover->isShown());
        QXGoalViewController* controller = QXGoalsPopover::goalViewControllerOfWindow(window);
        EXPECT_TRUE(controller);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(popover->window()));
        return *controller;
    }

    // Clicks page i's dot.
    static void clickDot(QXPageControl& dots, int page)
    {
        // The dot's rectangle is in the page control's own coordinates, so its centre can go
        // straight to mouseClick. Pages count from 0.
        const QRectF dot = dots.dotLayers().at(size_t(page)).rect;
        QTest::mouseClick(&dots, Qt::LeftButton, {}, dot.center().toPoint());
        QCoreApplication::processEvents();
    }

    // Saves a picture of the popover's window, but only when the environment variable names a
    // folder; an ordinary run writes nothing. The folder must exist already, since saving a pixmap
    // does not create it.
    static void shoot(QXGoalViewController& controller, const QString& name)
    {
        const QString folder = qEnvironmentVariable("QV_GOALS_SCREENSHOTS");
        if (!folder.isEmpty())
            controller.view()->window()->grab().save(QDir(folder).filePath(name + QStringLiteral(".png")));
    }
};

// One popover goes through the whole walk, and each step starts from the state the last one left.
// The order matters: the 30 bars and the "Last 30 Days" label are checked before the filter is
// switched to "This Month".
TEST_F(GoalsPopoverTest, TheProjectMenuOpensThePopoverAndTheDotsFlipItsPages)
{
    MainWindowController& window = projectWithAYear();
    QXGoalViewController& goals = openFromMenu(window);
    EXPECT_FALSE(goals.isEditingGoals()) << "goals and counted items are set: the pages show";
    auto* pages = goals.view()->findChild<QStackedWidget*>(QStringLiteral("navigationViewContainer"));
    ASSERT_TRUE(pages);

    // No stored defaults: the calendar, today selected, the filter "Last 30 Days".
    EXPECT_EQ(goals.selectedPage(), QXGoalViewController::CalendarPage);
    EXPECT_EQ(goals.calendarView()->selectedDate(), clock.date());
    EXPECT_EQ(goals.selectedFilterTag(), QXGoalFilterLast30Days);
    EXPECT_EQ(goals.topLabelText(), QStringLiteral("Today"));
    // The day's word count is generated, so the expected label is worked out from the project's
    // own sessions instead of being written here as a number. There must be exactly one session
    // today, or first() would not stand for the whole day.
    const QXSessionList today = QXGoalStatistics(projectOf(window).sessions().dailySessions()).sessionsForDate(clock.date());
    ASSERT_EQ(today.size(), 1);
    EXPECT_EQ(goals.middleLabelText(), QLocale().toString(today.first()->wordCount()));
    EXPECT_EQ(goals.bottomLabelText(), QStringLiteral("of 500 words"));
    EXPECT_EQ(goals.dateLabelText(), QLocale().toString(clock.date(), QStringLiteral("MMMM yyyy")));
    shoot(goals, QStringLiteral("calendar"));

    // A click on a day without sessions (every seventh day of the generated year).
    const QDate dayOff = QDate(2024, 12, 21).addDays(7 * 51 + 6);
    // 7 * 51 + 6 = 363 days after 21 December 2024 is 19 December 2025. It has to fall in December
    // because the search below only finds days of the month on display.
    ASSERT_EQ(dayOff.month(), 12);
    QXCalendarView& calendar = *goals.calendarView();
    // Six rows of seven days hold any month. The cell is found by its date rather than by a fixed
    // position, so the test does not depend on the weekday a locale's week starts with.
    for (int row = 1; row <= 6; ++row)
        for (int column = 0; column < 7; ++column)
            if (calendar.dateForRow(row, column) == dayOff)
                QTest::mouseClick(&calendar, Qt::LeftButton, {}, calendar.rectForRow(row, column, calendar.xSpacing()).center().toPoint());
    EXPECT_EQ(calendar.selectedDate(), dayOff);
    EXPECT_EQ(goals.middleLabelText(), QString());
    EXPECT_EQ(goals.bottomLabelText(), QStringLiteral("No Sessions"));
    EXPECT_EQ(goals.progressView()->percent(), 0);

    QXPageControl& dots = *goals.pageControl();
    clickDot(dots, 1);
    EXPECT_EQ(pages->currentIndex(), QXGoalViewController::GraphPage);
    EXPECT_EQ(goals.barGraphView()->bars().size(), 30) << "one bar per day of the last 30 days";
    EXPECT_EQ(goals.topLabelText(), QStringLiteral("Last 30 Days"));
    // Flipping a page also stores it, as an index from 0, so the graph is 1.
    EXPECT_EQ(qv::UserDefaults::standardUserDefaults().integerForKey(QXSelectedGoalPageKey), 1);
    shoot(goals, QStringLiteral("graph"));
    // A bar selected with the arrow keys shows its day; Return goes back to the range.
    goals.barGraphView()->setFocus();
    // No bar is selected yet, and Left then takes the last of the 30, index 29, which is today.
    QTest::keyClick(goals.barGraphView(), Qt::Key_Left);
    EXPECT_EQ(goals.barGraphView()->selectedIndex(), 29);
    EXPECT_EQ(goals.topLabelText(), QStringLiteral("Today"));
    QTest::keyClick(goals.barGraphView(), Qt::Key_Return);
    EXPECT_EQ(goals.topLabelText(), QStringLiteral("Last 30 Days"));

    clickDot(dots, 2);
    EXPECT_EQ(pages->currentIndex(), QXGoalViewController::SummaryPage);
    // The expected figures are computed from the sessions the filter lets through, and formatted
    // with QLocale because the labels follow the writer's number format.
    const QXGoalStatistics::Summary summary = QXGoalStatistics::summary(goals.filteredSessions());
    EXPECT_EQ(goals.writingDaysText(), QLocale().toString(summary.writingDays));
    EXPECT_EQ(goals.goalsMetText(), QLocale().toString(summary.goalsMet));
    EXPECT_TRUE(goals.bestDayText().contains(QLocale().toString(summary.bestDay)));
    shoot(goals, QStringLiteral("summary"));

    // The filter: "This Month" covers December to today's month end.
    QComboBox& filter = *goals.projectFilterPopup();
    // setCurrentIndex alone does not emit activated, which Qt keeps for a choice made by the user,
    // so the signal is emitted by hand to stand for that choice.
    filter.setCurrentIndex(filter.findData(qint64(QXGoalFilterThisMonth)));
    emit filter.activated(filter.currentIndex());
    EXPECT_EQ(goals.filterStartDate(), QDateTime(QDate(2025, 12, 1), QTime(0, 0)));
    // The range's end is the midnight that begins the 31st, not the last moment of that day.
    EXPECT_EQ(goals.filterEndDate(), QDateTime(QDate(2025, 12, 31), QTime(0, 0)));
    EXPECT_EQ(qv::UserDefaults::standardUserDefaults().integerForKey(QXSelectedGoalFilterKey), QXGoalFilterThisMonth);

    clickDot(dots, 0);
    EXPECT_EQ(pages->currentIndex(), QXGoalViewController::CalendarPage);

    // The gear menu's "Minimize" hides the pages; its title turns to "Maximize".
    goals.minimizeAction();
    EXPECT_TRUE(goals.isMinimized());
    // The menu is made while the popover is minimized, so its item must offer the way back. The
    // same action then serves to maximize again.
    QMenu* menu = goals.makeGoalsMenu(goals.view());
    EXPECT_EQ(menu->findChild<QAction*>(QStringLiteral("minimizeAction"))->text(), QStringLiteral("Maximize"));
    delete menu;
    goals.minimizeAction();
    EXPECT_FALSE(goals.isMinimized());
}

// A day clicked in the calendar is named on the ring by the writer's medium date; today and yesterday
// by name.
TEST_F(GoalsPopoverTest, TheRingNamesAClickedDayInTheWritersDateFormat)
{
    const QLocale before;
    // The default locale belongs to the whole process. The guard puts the old one back on every
    // way out of the test, including an early return.
    const auto restore = qScopeGuard([&] { QLocale::setDefault(before); });
    // Wednesday 5 March makes the three clicks below cover the three cases: the 3rd is written as
    // a date, the 4th is yesterday and the 5th is today.
    clock = QDateTime(QDate(2025, 3, 5), QTime(15, 0));
    struct Case {
        const char* locale;
        const char* third;
    };
    for (const Case& c : { Case { "en_GB", "3 Mar 2025" }, Case { "en_US", "Mar 3, 2025" } }) {
        // The locale is switched before the window and its popover are made, so each round builds
        // its views under the format it checks.
        QLocale::setDefault(QLocale(QString::fromLatin1(c.locale)));
        MainWindowController& window = projectWithAYear();
        QXGoalViewController& goals = openFromMenu(window);
        QXCalendarView& calendar = *goals.calendarView();
        // Clicks the cell showing the given date, then checks that the day became the selected
        // one. A date that is not in the displayed grid gets no click, which the check would show.
        const auto clickDay = [&](const QDate& day) {
            for (int row = 1; row <= 6; ++row)
                for (int column = 0; column < 7; ++column)
                    if (calendar.dateForRow(row, column) == day)
                        QTest::mouseClick(&calendar, Qt::LeftButton, {}, calendar.rectForRow(row, column, calendar.xSpacing()).center().toPoint());
            QCoreApplication::processEvents();
            EXPECT_EQ(calendar.selectedDate(), day);
        };
        clickDay(QDate(2025, 3, 3));
        EXPECT_EQ(goals.topLabelText(), QString::fromLatin1(c.third)) << c.locale;
        clickDay(QDate(2025, 3, 4));
        EXPECT_EQ(goals.topLabelText(), QStringLiteral("Yesterday")) << c.locale;
        clickDay(clock.date());
        EXPECT_EQ(goals.topLabelText(), QStringLiteral("Today")) << c.locale;
    }
}

TEST_F(GoalsPopoverTest, TypingMovesTheRingAndRecoloursTheDayAtItsGoal)
{
    MainWindowController& window = projectWithAYear();
    QuorvelDocument& project = projectOf(window);
    // Today at 200 of 500 words.
    qv::RefPtr<QXSession> today = project.sessions().dailySession();
    // A session's word count is its end minus its start. Setting the end to start + 200 therefore
    // gives 200 words whatever start was generated: 200 / 500 = 0.4, below half.
    today->setEndWordCount(today->startWordCount() + 200);
    QXGoalViewController& goals = openFromMenu(window);
    // The colours are listed by day of the month from index 0, so 20 December is index 19.
    const int day = clock.date().day() - 1;
    EXPECT_EQ(goals.calendarView()->colors().at(day), QXGoalColors::belowHalfColor());
    // The argument is a change, not a new total: 200 + 100 = 300 words, and 300 / 500 = 0.6.
    project.sessions().updateProjectWordCount(100);
    EXPECT_EQ(goals.middleLabelText(), QLocale().toString(300));
    EXPECT_DOUBLE_EQ(goals.progressView()->percent(), 0.6);
    EXPECT_EQ(goals.calendarView()->colors().at(day), QXGoalColors::fromHalfColor()) << "crossing half recolours the calendar";
    // 300 + 200 = 500 words meets the goal exactly, and that already counts as reached.
    project.sessions().updateProjectWordCount(200);
    EXPECT_EQ(goals.calendarView()->colors().at(day), QXGoalColors::reachedColor());
    EXPECT_DOUBLE_EQ(goals.progressView()->percent(), 1.0);

    // Typing while yesterday is shown changes nothing on screen.
    goals.calendarView()->selectDate(clock.date().addDays(-1));
    // The label is read after yesterday is selected and before the next change, so the comparison
    // shows that today's 50 words leave another day's number alone.
    const QString shown = goals.middleLabelText();
    project.sessions().updateProjectWordCount(50);
    EXPECT_EQ(goals.middleLabelText(), shown);
}

TEST_F(GoalsPopoverTest, InRangeModeTypingAddsToTheRangeAndANewDayRecountsIt)
{
    MainWindowController& window = projectWithAYear();
    QuorvelDocument& project = projectOf(window);
    // The page has to be stored before the popover opens, because that is when the stored choice
    // decides which page is shown.
    qv::UserDefaults::standardUserDefaults().setInteger(QXGoalViewController::SummaryPage, QXSelectedGoalPageKey);
    QXGoalViewController& goals = openFromMenu(window);
    ASSERT_EQ(goals.selectedPage(), QXGoalViewController::SummaryPage) << "the stored page is shown first";
    EXPECT_EQ(goals.topLabelText(), QStringLiteral("Last 30 Days"));
    // Taken as the base because the generated sum is not known here; the checks below only need
    // the difference of 120.
    const qint64 before = goals.filteredWordCount();
    project.sessions().updateProjectWordCount(120);
    EXPECT_EQ(goals.filteredWordCount(), before + 120) << "the change is added to the range's sum";
    EXPECT_EQ(goals.middleLabelText(), QLocale().toString(before + 120));

    // The next morning's first change starts a new day: the range is made again and ends today.
    clock = QDateTime(clock.date().addDays(1), QTime(8, 0));
    // At 8:00 on 21 December this change belongs to a day without a session yet. The range's end
    // must move from the 20th to the 21st, and its last entry must be the very object the project
    // now uses as its daily session, so a stale range would fail here.
    project.sessions().updateProjectWordCount(10);
    EXPECT_EQ(goals.filterEndDate().date(), clock.date());
    ASSERT_FALSE(goals.filteredSessions().isEmpty());
    EXPECT_EQ(goals.filteredSessions().last().ptr(), project.sessions().dailySession().get());

    // A change of dark mode closes the popover (it opens again in the new colours).
    qv::NotificationCenter::defaultCenter().post(QXThemeDidChangeNotification, nullptr, { { QXThemeChangedKeyKey, QXThemeDarkModeKey } });
    QCoreApplication::processEvents();
    EXPECT_FALSE(QXGoalsPopover::popoverOfWindow(window));
}

TEST_F(GoalsPopoverTest, WithoutGoalsThePopoverOpensOnTheSetUpView)
{
    MainWindowController& window = newProject();
    QuorvelDocument& project = projectOf(window);
    project.sessions().setClock([this] { return clock; });
    qv::Ref<RDFResource> folder = projecttest::addProjectItem(project, QStringLiteral("urn:test:part"), RDFSeqClass);
    folder->setTitle(QStringLiteral("Part One"));
    qv::Ref<RDFResource> chapter = project.model()->createResource(QStringLiteral("urn:test:chapter1"), QVNoteClass);
    chapter->setTitle(QStringLiteral("Chapter 1"));
    // The chapter's word count is stored in the model as a text literal; the project's total of
    // 1200 further down comes from it.
    chapter->addValue(project.model()->createLiteral(QStringLiteral("1200")), QVWordCountProperty);
    folder->addItem(chapter);
    QXGoalViewController& goals = openFromMenu(window);
    ASSERT_TRUE(goals.isEditingGoals());
    auto* daily = goals.view()->findChild<QSpinBox*>(QStringLiteral("dailyGoalField"));
    ASSERT_TRUE(daily);
    // Building the project may leave it marked as edited. Clearing the mark first ties the later
    // check to the goal field alone.
    project.updateChangeCount(qv::DocumentChangeType::Cleared);
    daily->setValue(750);
    EXPECT_EQ(project.sessions().dailySession()->wordCountGoal(), 750);
    EXPECT_TRUE(project.isDocumentEdited()) << "a new goal is a change the next save keeps";

    // The folder's box counts its chapter in the project.
    QVOutlineView* outline = goals.countedItems().setupOutlineView();
    ASSERT_EQ(outline->numberOfRows(), 2) << "the folder and, expanded, its chapter";
    ASSERT_EQ(dynamic_cast<QXExportItem*>(outline->itemAtRow(0))->title(), QStringLiteral("Part One"));
    const QRect row = outline->visualRect(outline->itemModel()->index(0, 0));
    // The click lands 9 pixels inside the row's left edge, on the check box; a click further right
    // would meet the title instead.
    QTest::mouseClick(outline->viewport(), Qt::LeftButton, {}, QPoint(row.left() + 9, row.center().y()));
    // The flag is checked on the chapter although the folder was clicked: ticking a folder reaches
    // its children, and the project then counts 0 + 1200 words.
    EXPECT_TRUE(chapter->valueForKey(QStringLiteral("includeInProjectWordCount")).toBool());
    EXPECT_EQ(project.sessions().projectSession()->wordCount(), 1200);
    shoot(goals, QStringLiteral("setup"));

    QTest::mouseClick(goals.view()->findChild<QPushButton*>(QStringLiteral("doneEditingGoalsButton")), Qt::LeftButton);
    EXPECT_FALSE(goals.isEditingGoals());
}

} // namespace

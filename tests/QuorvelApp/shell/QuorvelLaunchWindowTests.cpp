#include "QuorvelApp/shell/app/QuorvelLaunchWindow.h"

#include <gtest/gtest.h>

namespace {

TEST(LaunchWindow, IsChosenByWhichQuestionsWereAnswered)
{
    using W = QuorvelLaunchWindow;
    const qv::Value absent;
    struct Case {
        qv::Value sendCrashReports;
        qv::Value didShowWhatsNew;
        bool hasDocuments;
        bool showWelcome;
        W expected;
    };
    const Case cases[] = {
        // First run: onboarding, even when the desktop opened a project.
        { absent, absent, false, true, W::Onboarding },
        { absent, absent, true, true, W::Onboarding },
        { absent, absent, false, false, W::Onboarding },
        // Agreed to reports in an earlier version, never saw the news.
        { true, absent, true, false, W::WhatsNew },
        // Declined, never saw the news: the onboarding asks again.
        { false, absent, false, true, W::Onboarding },
        // Once the news key exists, whatever its value, the welcome rule decides.
        { absent, false, false, true, W::Welcome },
        { true, true, false, true, W::Welcome },
        { false, false, false, true, W::Welcome },
        { true, false, true, true, W::None },
        { true, true, false, false, W::None },
        // A present key holding something other than a boolean still counts as present.
        { QStringLiteral("junk"), absent, false, true, W::Onboarding },
        { absent, qint64(0), false, true, W::Welcome },
    };
    int row = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(row++);
        EXPECT_EQ(QuorvelLaunch::chooseLaunchWindow(c.sendCrashReports, c.didShowWhatsNew, c.hasDocuments, c.showWelcome), c.expected);
    }
}

TEST(LaunchWindow, WelcomeRuleNeedsNoDocumentsAndTheSetting)
{
    EXPECT_EQ(QuorvelLaunch::welcomeRule(false, true), QuorvelLaunchWindow::Welcome);
    EXPECT_EQ(QuorvelLaunch::welcomeRule(true, true), QuorvelLaunchWindow::None);
    EXPECT_EQ(QuorvelLaunch::welcomeRule(false, false), QuorvelLaunchWindow::None);
}

} // namespace

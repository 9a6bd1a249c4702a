#include "QuorvelApp/shell/app/QuorvelLaunchWindow.h"

namespace QuorvelLaunch {

QuorvelLaunchWindow welcomeRule(bool hasDocuments, bool showWelcomeWindow)
{
    return !hasDocuments && showWelcomeWindow ? QuorvelLaunchWindow::Welcome : QuorvelLaunchWindow::None;
}

QuorvelLaunchWindow chooseLaunchWindow(const qv::Value& sendCrashReports, const qv::Value& didShowWhatsNew,
    bool hasDocuments, bool showWelcomeWindow)
{
    if (!didShowWhatsNew.isNull())
        return welcomeRule(hasDocuments, showWelcomeWindow);
    // A user who agreed to reports in an earlier version has not seen this version's news yet.
    if (!sendCrashReports.isNull() && sendCrashReports.toBool())
        return QuorvelLaunchWindow::WhatsNew;
    return QuorvelLaunchWindow::Onboarding;
}

} // namespace QuorvelLaunch

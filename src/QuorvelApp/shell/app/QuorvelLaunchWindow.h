#pragma once

// Which window opens at the end of a launch. The answer depends on whether the user has answered the
// question about crash reports and whether a what's new window was ever closed (the presence of the
// two preferences, not only their truth), and, once both questions are settled, on the welcome rule.

#include "platform/foundation/Value.h"

enum class QuorvelLaunchWindow { None,
    Onboarding,
    WhatsNew,
    Welcome };

namespace QuorvelLaunch {

// The welcome window opens when no document is open and the user wants it.
QuorvelLaunchWindow welcomeRule(bool hasDocuments, bool showWelcomeWindow);

// `sendCrashReports` and `didShowWhatsNew` are the stored values (null when absent).
QuorvelLaunchWindow chooseLaunchWindow(const qv::Value& sendCrashReports, const qv::Value& didShowWhatsNew,
    bool hasDocuments, bool showWelcomeWindow);

} // namespace QuorvelLaunch

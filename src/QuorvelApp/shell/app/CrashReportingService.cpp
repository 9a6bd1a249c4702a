/*
 * Keeps one flag that the first start() sets, answering true; later calls answer false, and the
 * test crash only writes a log line.
 */
#include "QuorvelApp/shell/app/CrashReportingService.h"

#include <QDebug>

namespace qv {

bool CrashReportingService::start()
{
    if (m_started)
        return false;
    m_started = true;
    qInfo("Crash reporting: the user agreed; no reporting service is installed on this system.");
    return true;
}

void CrashReportingService::forceTestCrash() const
{
    qInfo("Crash reporting: a test crash was asked for; the process goes on.");
}

} // namespace qv

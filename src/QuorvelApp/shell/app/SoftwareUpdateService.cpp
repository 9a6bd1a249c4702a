/*
 * Keeps update settings in the user defaults and answers a manual check with a fixed sentence,
 * without any network access. Getters read through the shared controller; setters write to the
 * defaults beneath it. The delegate supplies only the feed address, which goes into the log.
 */
#include "QuorvelApp/shell/app/SoftwareUpdateService.h"

#include "platform/foundation/LocalizedString.h"
#include "platform/foundation/UserDefaultsController.h"

#include <QDebug>

namespace qv {

const QString SoftwareUpdateService::sendsSystemProfileKey = QStringLiteral("QXSoftwareUpdateSendsSystemProfile");
const QString SoftwareUpdateService::checkIntervalKey = QStringLiteral("QXSoftwareUpdateCheckInterval");
const QString SoftwareUpdateService::automaticallyChecksKey = QStringLiteral("QXSoftwareUpdateAutomaticallyChecks");

namespace {

Value preference(const QString& key)
{
    return UserDefaultsController::sharedUserDefaultsController().valueForValuesKey(key);
}

void setPreference(const Value& value, const QString& key)
{
    UserDefaultsController::sharedUserDefaultsController().defaults().setObject(value, key);
}

} // namespace

QUrl SoftwareUpdateService::feedURL() const
{
    return m_delegate ? QUrl(m_delegate->feedURLStringForUpdater(*this)) : QUrl();
}

double SoftwareUpdateService::updateCheckInterval() const
{
    // A missing or non-numeric value gives 86400 seconds, one day. Any number is passed on as it
    // is, zero and negatives included.
    const Value value = preference(checkIntervalKey);
    return value.isNumber() ? value.toDouble() : defaultCheckInterval;
}

void SoftwareUpdateService::setUpdateCheckInterval(double seconds) { setPreference(seconds, checkIntervalKey); }

bool SoftwareUpdateService::automaticallyChecksForUpdates() const
{
    // Null is tested first because toBool alone would turn a missing setting into off; only a
    // stored value can switch the checks off.
    const Value value = preference(automaticallyChecksKey);
    return value.isNull() ? true : value.toBool();
}

void SoftwareUpdateService::setAutomaticallyChecksForUpdates(bool checks) { setPreference(checks, automaticallyChecksKey); }

bool SoftwareUpdateService::sendsSystemProfile() const { return preference(sendsSystemProfileKey).toBool(); }

QString SoftwareUpdateService::checkForUpdates() const
{
    // Without a delegate the feed URL is empty, so the log names no address, but the user's
    // sentence is the same.
    qInfo().noquote() << QStringLiteral("Software update: would check %1; updates come from the system's package manager.")
                             .arg(feedURL().toString());
    return localizedString("Quorvel is updated by your system's package manager.");
}

} // namespace qv

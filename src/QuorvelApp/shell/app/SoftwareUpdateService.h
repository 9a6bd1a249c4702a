#pragma once

// Stands in for a software-update service. On Debian the program is updated by the package manager, so
// nothing is ever fetched: the service keeps the settings the General preferences show (check interval,
// automatic checks, sending the system profile) in the user defaults and answers a manual check with
// what it would have done. It asks its delegate for the feed address, as a real service would.

#include <QString>
#include <QUrl>

namespace qv {

class SoftwareUpdateService {
public:
    class Delegate {
    public:
        virtual ~Delegate() = default;
        virtual QString feedURLStringForUpdater(const SoftwareUpdateService& updater) const = 0;
    };

    // The service's own keys; read through the shared user-defaults controller, so initial values apply.
    static const QString sendsSystemProfileKey;
    static const QString checkIntervalKey;
    static const QString automaticallyChecksKey;
    // Daily, matching the update-frequency tag 2 the preferences start with.
    static constexpr double defaultCheckInterval = 86400;

    // Unowned; may be null.
    void setDelegate(const Delegate* delegate) { m_delegate = delegate; }
    const Delegate* delegate() const { return m_delegate; }
    // Where updates would be looked for; empty without a delegate.
    QUrl feedURL() const;

    double updateCheckInterval() const;
    void setUpdateCheckInterval(double seconds);
    bool automaticallyChecksForUpdates() const;
    void setAutomaticallyChecksForUpdates(bool checks);
    bool sendsSystemProfile() const;

    // A manual check: fetches nothing and returns (and logs) the sentence the user is shown.
    QString checkForUpdates() const;

private:
    const Delegate* m_delegate { nullptr };
};

} // namespace qv

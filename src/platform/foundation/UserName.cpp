/*
 * Finds the current user's login and full name in the system's account database, with the USER
 * environment variable standing in for a missing login and the login for a missing full name.
 */
#include "platform/foundation/UserName.h"

#include <pwd.h>
#include <unistd.h>

#include <vector>

namespace qv {

namespace {

struct AccountEntry {
    QString login;
    QString comment;
};

AccountEntry accountEntry()
{
    long bufferSize = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf gives -1 when the system sets no limit.
    if (bufferSize <= 0)
        bufferSize = 16384;
    std::vector<char> buffer(static_cast<std::size_t>(bufferSize));
    passwd entry {};
    passwd* found = nullptr;
    // A missing entry is reported as success with `found` null, so both are tested.
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found)
        return {};
    return { QString::fromLocal8Bit(found->pw_name ? found->pw_name : ""), QString::fromLocal8Bit(found->pw_gecos ? found->pw_gecos : "") };
}

} // namespace

// Takes the text before the first comma and puts the capitalized login for "&": "& Example,Room 5"
// with login "guest" gives "Guest Example".
QString fullNameFromAccountComment(const QString& comment, const QString& login)
{
    QString name = comment.section(QLatin1Char(','), 0, 0);
    if (name.contains(QLatin1Char('&'))) {
        QString capitalized = login;
        if (!capitalized.isEmpty())
            capitalized[0] = capitalized[0].toUpper();
        name.replace(QLatin1Char('&'), capitalized);
    }
    return name.simplified();
}

QString loginName()
{
    if (QString login = accountEntry().login; !login.isEmpty())
        return login;
    return qEnvironmentVariable("USER");
}

QString fullUserName()
{
    const AccountEntry entry = accountEntry();
    const QString login = entry.login.isEmpty() ? qEnvironmentVariable("USER") : entry.login;
    if (QString full = fullNameFromAccountComment(entry.comment, login); !full.isEmpty())
        return full;
    return login;
}

} // namespace qv

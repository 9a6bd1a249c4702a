/*
 * Splits a URL's path at its slashes and answers the first or second component, provided the
 * scheme passes the chrome test.
 */
#include "QuorvelApp/shell/app/QuorvelURLExtensions.h"

#include <QStringList>

namespace QuorvelExtensions {

namespace {

// The path's components, a leading "/" left out.
QStringList pathComponents(const QUrl& url) { return url.path().split(u'/', Qt::SkipEmptyParts); }

} // namespace

bool isChromeURL(const QUrl& url) { return url.scheme().isEmpty() || url.scheme().compare(QLatin1String("chrome"), Qt::CaseInsensitive) == 0; }

std::optional<QString> chromePackageName(const QUrl& url)
{
    const QStringList components = pathComponents(url);
    if (!isChromeURL(url) || components.isEmpty())
        return std::nullopt;
    return components[0];
}

// For "chrome:/global/skin/a.css" the components are "global", "skin" and "a.css", so this answers
// "skin"; "chrome:/global" has one component and gives nothing.
std::optional<QString> chromePart(const QUrl& url)
{
    const QStringList components = pathComponents(url);
    if (!isChromeURL(url) || components.size() < 2)
        return std::nullopt;
    return components[1];
}

} // namespace QuorvelExtensions

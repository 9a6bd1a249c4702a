/*
 * Checks a URL against a short list of schemes, then gives it to a replacement opener if one is
 * set, or else to the desktop.
 */
#include "QVAppKit/views/controls/QVLinkOpening.h"

#include <QDebug>
#include <QDesktopServices>

namespace QVLinkOpening {
namespace {

// The function lives in a local static, created empty on first use and shared by the whole
// program; empty means the desktop opens URLs.
std::function<bool(const QUrl&)>& opener()
{
    static std::function<bool(const QUrl&)> current;
    return current;
}

} // namespace

bool isOpenableWebURL(const QUrl& url)
{
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme().toLower();
    // A mail address sits in the URL's path and has no host, so a bare "mailto:" is refused here.
    if (scheme == QLatin1String("mailto"))
        return !url.path().isEmpty();
    return (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !url.host().isEmpty();
}

bool openWebURL(const QUrl& url)
{
    if (!isOpenableWebURL(url)) {
        qWarning().noquote() << QStringLiteral("WARNING: not opening the link %1: only web and mail addresses are opened")
                                    .arg(url.toDisplayString());
        return false;
    }
    // A replacement receives only URLs that passed the check, and its result becomes the answer.
    if (opener())
        return opener()(url);
    return QDesktopServices::openUrl(url);
}

void setURLOpener(std::function<bool(const QUrl&)> function) { opener() = std::move(function); }

} // namespace QVLinkOpening

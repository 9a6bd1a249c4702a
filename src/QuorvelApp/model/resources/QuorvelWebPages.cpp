/*
 * Builds the web addresses and sends every opening through one function, which turns down any
 * scheme but https before either the replacement opener or the desktop sees the URL.
 */
#include "QuorvelApp/model/resources/QuorvelWebPages.h"

#include <QDesktopServices>

namespace QuorvelWebPages {

namespace {

const QString host = QStringLiteral("https://www.quorvel.com");

Opener& opener()
{
    // Made on the first call and empty until setOpener fills it; an empty one means the desktop's
    // browser.
    static Opener current;
    return current;
}

} // namespace

QUrl releaseNotes() { return QUrl(host + QStringLiteral("/mac/newin4/")); }
QUrl privacyPolicy() { return QUrl(host + QStringLiteral("/app-privacy/")); }
QUrl support() { return QUrl(host + QStringLiteral("/support/")); }
QUrl forums() { return QUrl(QStringLiteral("https://forums.quorvel.com")); }

QUrl helpPage(const QString& anchor)
{
    // The anchor "x" gives the support address ending in "/support/#x".
    QUrl page = support();
    page.setFragment(anchor);
    return page;
}

void setOpener(Opener replacement) { opener() = std::move(replacement); }

bool open(const QUrl& url)
{
    if (url.scheme() != QLatin1String("https"))
        return false;
    if (opener())
        return opener()(url);
    return QDesktopServices::openUrl(url);
}

} // namespace QuorvelWebPages

/*
 * Serves chrome: URLs from local files: the URL is resolved, its file read whole and wrapped in a
 * response. An unresolved URL, one that leads to no local file and a failed read all end in the
 * same error.
 */
#include "QuorvelApp/shell/app/ChromeProtocol.h"

#include "QuorvelApp/model/resources/ChromeResolver.h"
#include "QuorvelApp/shell/app/QuorvelAdditions.h"

#include "platform/foundation/LocalizedString.h"

#include <QFile>

bool ChromeProtocol::canInitWithRequest(const QUrl& url) { return ChromeResolver::isChromeURL(url); }

qv::Result<ChromeProtocol::Response> ChromeProtocol::startLoading(const QUrl& url)
{
    // Only chrome: URLs are served: anything else would come back from the resolver as it is.
    const std::optional<QUrl> resolved = canInitWithRequest(url) ? QuorvelAdditions::resolveURL(url) : std::nullopt;
    if (resolved && resolved->isLocalFile()) {
        QFile file(resolved->toLocalFile());
        if (file.open(QIODevice::ReadOnly)) {
            QByteArray data = file.readAll();
            // readAll returns whatever it got, even after a read error; only this check keeps a
            // partial file from being served as complete.
            if (file.error() == QFileDevice::NoError)
                return Response { url, QStringLiteral("text/html"), -1, QStringLiteral("utf-8"), CacheStoragePolicy::NotAllowed, std::move(data) };
        }
    }
    return qv::failure(qv::Error(NSURLErrorDomain, NSURLErrorResourceUnavailable,
        qv::localizedString(QStringLiteral("The page “%1” could not be loaded.")).arg(url.toString()),
        qv::localizedString(QStringLiteral("The program's own pages do not have it."))));
}

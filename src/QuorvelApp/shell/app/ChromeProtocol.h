#pragma once

// Loading of chrome: URLs. Qt has no process-wide handler for a URL scheme, so every loader of ours that
// may meet a chrome: URL (images, style sheets, story-sheet pages and their DTDs) asks this class
// instead: `canInitWithRequest` says whether the URL is ours, `startLoading` resolves it through the
// application (QuorvelAdditions::resolveURL) and answers the whole file at once.
//
// The answer is always labelled "text/html" in "utf-8" with no length given, whatever the file is;
// loaders decode the data by its content. It must not be cached: every load reads the file again.
// A URL that does not resolve, or a file that cannot be read, fails with NSURLErrorDomain -1008
// (resource unavailable) and no description.

#include "platform/foundation/Error.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

inline const QString NSURLErrorDomain = QStringLiteral("NSURLErrorDomain");
inline constexpr qint64 NSURLErrorResourceUnavailable = -1008;

class ChromeProtocol {
public:
    enum class CacheStoragePolicy { Allowed,
        AllowedInMemoryOnly,
        NotAllowed };

    struct Response {
        QUrl url; // the chrome: URL asked for, not the file's
        QString MIMEType;
        qint64 expectedContentLength;
        QString textEncodingName;
        CacheStoragePolicy cacheStoragePolicy;
        QByteArray data;
    };

    static bool canInitWithRequest(const QUrl& url);
    static QUrl canonicalRequestForRequest(const QUrl& url) { return url; }
    static qv::Result<Response> startLoading(const QUrl& url);
};

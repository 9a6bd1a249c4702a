/*
 * Builds relative references by comparing the encoded text of two URLs, and leaves to libxml2 the
 * cases where one is not a plain prefix of the other. Local file URLs are first brought to one
 * form, so both sides compare alike.
 */
#include "platform/foundation/URLReferences.h"

#include <libxml/uri.h>
#include <libxml/xmlmemory.h>

namespace qv {

namespace {

QString absoluteString(const QUrl& url)
{
    return url.toString(QUrl::FullyEncoded);
}

} // namespace

QUrl standardizedFileURL(const QUrl& url)
{
    if (!url.isLocalFile() || !url.host().isEmpty())
        return url;
    const QString text = absoluteString(url);
    static const QString prefix = QStringLiteral("file:///");
    if (!text.startsWith(prefix))
        return url;
    return QUrl(QStringLiteral("file://localhost/%1").arg(text.mid(prefix.size())), QUrl::StrictMode);
}

QString stringRelativeToURL(const QUrl& url, const QUrl& base)
{
    if (base.isEmpty())
        return absoluteString(url);
    QString b = absoluteString(base.isLocalFile() ? standardizedFileURL(base) : base);
    QString s = absoluteString(url.isLocalFile() ? standardizedFileURL(url) : url);
    // With base folder /a/ the file /a/b.png gives "b.png"; a URL equal to its base gives an empty
    // string.
    if (s.startsWith(b))
        return s.mid(b.size());
    if (s.startsWith(QLatin1Char('#')))
        return s;
    if (url.scheme() != base.scheme())
        return absoluteString(url);

    b.replace(QLatin1Char('\''), QStringLiteral("%27"));
    s.replace(QLatin1Char('\''), QStringLiteral("%27"));
    const QByteArray sBytes = s.toUtf8();
    const QByteArray bBytes = b.toUtf8();
    xmlChar* relative = xmlBuildRelativeURI(reinterpret_cast<const xmlChar*>(sBytes.constData()), reinterpret_cast<const xmlChar*>(bBytes.constData()));
    if (!relative)
        return {};
    // libxml2 unescapes the path it rebuilds: quote it again, so the reference can sit in any attribute.
    QString result = QString::fromUtf8(reinterpret_cast<const char*>(relative)).replace(QLatin1Char('\''), QStringLiteral("%27"));
    // The string belongs to libxml2 and is released with its own function, after `result` has
    // copied it.
    xmlFree(relative);
    // Both parts go into one `arg` call, so an escape such as "%20" in the path is not taken for a
    // place marker.
    if (url.hasFragment() && !result.contains(QLatin1Char('#')))
        result = QStringLiteral("%1#%2").arg(result, url.fragment(QUrl::FullyEncoded));
    return result;
}

} // namespace qv

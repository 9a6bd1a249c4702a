/*
 * Takes chrome: URLs apart: path components give the package and part, and the query is split by
 * hand into arguments. For chrome:/global/content/Scene.html the package is "global" and the part
 * "content".
 */
#include "QuorvelApp/shell/QuorvelURLExtensions.h"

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

std::optional<QString> chromePart(const QUrl& url)
{
    const QStringList components = pathComponents(url);
    if (!isChromeURL(url) || components.size() < 2)
        return std::nullopt;
    return components[1];
}

QHash<QString, QString> queryArguments(const QUrl& url)
{
    QHash<QString, QString> arguments;
    if (!url.hasQuery())
        return arguments;
    // Split while still encoded and decoded afterwards, so an escaped separator stays in its
    // value: "a=1%262" gives "1&2" for a.
    const QString query = url.query(QUrl::FullyEncoded);
    for (const QString& item : query.split(u'&')) {
        const qsizetype equals = item.indexOf(u'=');
        const QString name = QUrl::fromPercentEncoding((equals < 0 ? item : item.left(equals)).toUtf8());
        if (name.isEmpty())
            continue;
        // "id" without an equals sign removes an earlier id, while "id=" stores an empty value.
        if (equals < 0)
            arguments.remove(name);
        else
            arguments.insert(name, QUrl::fromPercentEncoding(item.mid(equals + 1).toUtf8()));
    }
    return arguments;
}

} // namespace QuorvelExtensions

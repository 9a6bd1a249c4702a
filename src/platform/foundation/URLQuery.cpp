/*
 * Splits a URL's query into decoded names and values, where later items override earlier ones.
 */
#include "platform/foundation/URLQuery.h"

#include <QStringList>

namespace qv {

QHash<QString, QString> urlQueryArguments(const QUrl& url)
{
    QHash<QString, QString> arguments;
    if (!url.hasQuery())
        return arguments;
    // Splitting happens on the encoded text and decoding after it, so "a%26b=1%3D2" gives the name
    // "a&b" with the value "1=2".
    const QString query = url.query(QUrl::FullyEncoded);
    for (const QString& item : query.split(u'&')) {
        const qsizetype equals = item.indexOf(u'=');
        const QString name = QUrl::fromPercentEncoding((equals < 0 ? item : item.left(equals)).toUtf8());
        if (name.isEmpty())
            continue;
        if (equals < 0)
            arguments.remove(name);
        else
            arguments.insert(name, QUrl::fromPercentEncoding(item.mid(equals + 1).toUtf8()));
    }
    return arguments;
}

} // namespace qv

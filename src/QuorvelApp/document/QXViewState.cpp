#include "QuorvelApp/document/QXViewState.h"

namespace {

const QString IdentifierKey = QStringLiteral("identifier");
const QString ItemsKey = QStringLiteral("items");

// The base folder's URL string ending in "/": an identifier is inside the folder only when it goes on
// past that slash, so ".../Novel" never claims ".../Novelx/...".
QString folderPrefix(const QUrl& baseURL)
{
    QString prefix = baseURL.toString();
    if (!prefix.endsWith(QLatin1Char('/')))
        prefix += QLatin1Char('/');
    return prefix;
}

} // namespace

qv::Ref<QXViewState> QXViewState::viewStateWithIdentifier(const QString& identifier)
{
    qv::Ref<QXViewState> state = qv::make<QXViewState>();
    state->m_identifier = identifier;
    return state;
}

qv::Ref<QXViewState> QXViewState::viewStateWithDictionary(const qv::ValueDictionary& dictionary, const QUrl& baseURL)
{
    QString identifier = dictionary.value(IdentifierKey).toString();
    // A stored identifier without a scheme was written relative to the folder.
    if (!identifier.isEmpty() && QUrl(identifier).scheme().isEmpty() && baseURL.isValid() && !baseURL.isEmpty())
        identifier = folderPrefix(baseURL) + identifier;
    qv::Ref<QXViewState> state = viewStateWithIdentifier(identifier);
    for (const qv::Value& item : dictionary.value(ItemsKey).toArray()) {
        if (item.kind() == qv::Value::Kind::Dictionary)
            state->m_viewItemStates.append(item);
    }
    return state;
}

void QXViewState::encodeWithDictionary(qv::ValueDictionary& dictionary, const QUrl& baseURL) const
{
    QString identifier = m_identifier;
    if (baseURL.isValid() && !baseURL.isEmpty()) {
        const QString prefix = folderPrefix(baseURL);
        if (identifier.startsWith(prefix) && identifier.size() > prefix.size())
            identifier = identifier.mid(prefix.size());
    }
    dictionary.insert(IdentifierKey, identifier);
    dictionary.insert(ItemsKey, m_viewItemStates);
}

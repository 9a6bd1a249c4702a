#include "QuorvelApp/model/document/QXViewState.h"

#include <QFileInfo>

namespace {

const QString IdentifierKey = QStringLiteral("identifier");
const QString ItemsKey = QStringLiteral("items");

bool hasBase(const QUrl& baseURL)
{
    return baseURL.isValid() && !baseURL.isEmpty();
}

// The base folder's URL string ending in "/": an identifier is inside the folder only when it begins with
// that slash, so ".../Novel" never claims ".../Novelx/...".
QString folderPrefix(const QUrl& baseURL)
{
    QString prefix = baseURL.toString();
    if (!prefix.endsWith(QLatin1Char('/')))
        prefix += QLatin1Char('/');
    return prefix;
}

QString resolvedIdentifier(const QString& stored, const QUrl& baseURL)
{
    return folderPrefix(baseURL) + stored;
}

bool isRelative(const QString& stored)
{
    return QUrl(stored).scheme().isEmpty();
}

// The stored form: the rest after the folder's prefix for an identifier inside the folder (the empty
// string for the folder itself), any other identifier unchanged. A rest that would read as a URI of its
// own (an entry named "Part:1.xml") stays absolute, so that the state comes back under its item.
QString storedIdentifier(const QString& identifier, const QUrl& baseURL)
{
    if (!hasBase(baseURL))
        return identifier;
    const QString prefix = folderPrefix(baseURL);
    if (!identifier.startsWith(prefix))
        return identifier;
    const QString rest = identifier.mid(prefix.size());
    return isRelative(rest) ? rest : identifier;
}

// Cards may carry identifiers of their own that are no URIs at all; a card's relative identifier is
// taken for one of the folder's when it is the folder itself or names an entry that is there.
bool namesEntryOfFolder(const QString& stored, const QUrl& baseURL)
{
    if (stored.isEmpty())
        return true;
    if (!baseURL.isLocalFile())
        return false;
    const QUrl resolved(resolvedIdentifier(stored, baseURL));
    return resolved.isLocalFile() && QFileInfo::exists(resolved.toLocalFile());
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
    // A stored identifier without a scheme was written relative to the folder; an empty one that is there
    // at all names the folder itself.
    if (hasBase(baseURL) && isRelative(identifier) && (!identifier.isEmpty() || dictionary.contains(IdentifierKey)))
        identifier = resolvedIdentifier(identifier, baseURL);
    qv::Ref<QXViewState> state = viewStateWithIdentifier(identifier);
    for (const qv::Value& item : dictionary.value(ItemsKey).toArray()) {
        if (item.kind() != qv::Value::Kind::Dictionary)
            continue;
        qv::ValueDictionary itemState = item.toDictionary();
        const auto itemIdentifier = itemState.constFind(IdentifierKey);
        if (hasBase(baseURL) && itemIdentifier != itemState.cend() && itemIdentifier->kind() == qv::Value::Kind::String) {
            const QString stored = itemIdentifier->toString();
            if (isRelative(stored) && namesEntryOfFolder(stored, baseURL))
                itemState.insert(IdentifierKey, resolvedIdentifier(stored, baseURL));
        }
        state->m_viewItemStates.append(itemState);
    }
    state->indexItemStates();
    return state;
}

void QXViewState::setViewItemStates(const qv::ValueArray& states)
{
    m_viewItemStates = states;
    indexItemStates();
}

void QXViewState::indexItemStates()
{
    m_itemStateIndex.clear();
    m_itemStateIndex.reserve(m_viewItemStates.size());
    for (qsizetype i = 0; i < m_viewItemStates.size(); ++i) {
        const qv::Value& item = m_viewItemStates[i];
        if (item.kind() == qv::Value::Kind::Dictionary)
            m_itemStateIndex.insert(item.toDictionary().value(IdentifierKey).toString(), i);
    }
}

qv::ValueDictionary QXViewState::itemStateForIdentifier(const QString& identifier) const
{
    const auto found = m_itemStateIndex.constFind(identifier);
    return found == m_itemStateIndex.cend() ? qv::ValueDictionary() : m_viewItemStates[*found].toDictionary();
}

void QXViewState::setItemStateValue(const QString& identifier, const QString& key, const qv::Value& value)
{
    const auto found = m_itemStateIndex.constFind(identifier);
    if (found != m_itemStateIndex.cend()) {
        qv::ValueDictionary item = m_viewItemStates[*found].toDictionary();
        item.insert(key, value);
        m_viewItemStates[*found] = qv::Value(std::move(item));
        return;
    }
    qv::ValueDictionary made;
    made.insert(IdentifierKey, identifier);
    made.insert(key, value);
    m_itemStateIndex.insert(identifier, m_viewItemStates.size());
    m_viewItemStates.append(qv::Value(std::move(made)));
}

void QXViewState::encodeWithDictionary(qv::ValueDictionary& dictionary, const QUrl& baseURL) const
{
    dictionary.insert(IdentifierKey, storedIdentifier(m_identifier, baseURL));
    qv::ValueArray items;
    for (const qv::Value& item : m_viewItemStates) {
        qv::ValueDictionary itemState = item.toDictionary();
        const auto itemIdentifier = itemState.constFind(IdentifierKey);
        if (itemIdentifier != itemState.cend() && itemIdentifier->kind() == qv::Value::Kind::String)
            itemState.insert(IdentifierKey, storedIdentifier(itemIdentifier->toString(), baseURL));
        items.append(itemState);
    }
    dictionary.insert(ItemsKey, items);
}

/*
 * Converts view states between property list bytes and a map keyed by identifier. Reading parses
 * the bytes, has each dictionary build a state and files it under the state's own identifier.
 * Writing runs the other way: `list` has each state encode itself into a fresh dictionary, and
 * `data` serializes that array as XML.
 */
#include "QuorvelApp/model/document/ViewStatesFile.h"

#include "platform/foundation/PropertyListSerialization.h"

#include <QDebug>

QXViewStates ViewStatesFile::read(const QByteArray& data, const QUrl& baseURL)
{
    QXViewStates states;
    const qv::Result<qv::Value> list = qv::PropertyListSerialization::propertyListWithData(data);
    // Unreadable data is not an error for the caller, who gets an empty map and goes on without
    // saved states.
    if (!list) {
        qWarning().noquote() << "WARNING: The view states could not be read:" << list.error().localizedDescription();
        return states;
    }
    for (const qv::Value& element : list->toArray()) {
        if (element.kind() != qv::Value::Kind::Dictionary)
            continue;
        qv::Ref<QXViewState> state = QXViewState::viewStateWithDictionary(element.toDictionary(), baseURL);
        // States without an identifier would all share the empty key and replace one another.
        if (!state->identifier().isEmpty())
            states.insert(state->identifier(), state);
    }
    return states;
}

qv::ValueArray ViewStatesFile::list(const QXViewStates& states, const QUrl& baseURL)
{
    qv::ValueArray list;
    for (const qv::Ref<QXViewState>& state : states) {
        qv::ValueDictionary dictionary;
        state->encodeWithDictionary(dictionary, baseURL);
        list.append(dictionary);
    }
    return list;
}

qv::Result<QByteArray> ViewStatesFile::data(const QXViewStates& states, const QUrl& baseURL)
{
    return qv::PropertyListSerialization::dataWithPropertyList(list(states, baseURL), qv::PropertyListFormat::Xml);
}

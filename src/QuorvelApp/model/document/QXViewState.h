#pragma once

// The stored arrangement of one item's storyboard: the item's URI string and one state per card
// ("identifier", "representation", "frame", "zOrder"), kept as the dictionaries the board reads and
// writes.
//
// In its dictionary form the identifiers of the state and of its cards are written relative to a base
// folder when they lie inside it (the folder itself as the empty string), so the states of a project's
// own items survive the project's move to a new working copy; other identifiers stay absolute. A card's
// relative identifier is read back into the folder when it names the folder or an entry of it: cards may
// carry identifiers that are no URIs.
//
// The card states are kept as stored, in order; beside them an index finds the state of a card by its
// identifier (the later of two states with one identifier wins), so that a board of thousands of cards
// asks once per card without walking the list.

#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"

#include <QHash>
#include <QUrl>

class QXViewState : public qv::Object {
public:
    static qv::Ref<QXViewState> viewStateWithIdentifier(const QString& identifier);
    // A state from its dictionary form; relative identifiers are resolved against the base folder.
    static qv::Ref<QXViewState> viewStateWithDictionary(const qv::ValueDictionary& dictionary, const QUrl& baseURL);

    QString identifier() const { return m_identifier; }
    void setIdentifier(const QString& identifier) { m_identifier = identifier; }
    const qv::ValueArray& viewItemStates() const { return m_viewItemStates; }
    void setViewItemStates(const qv::ValueArray& states);

    // The state of the card with the identifier (a card state's "identifier" that is no string counts
    // as the empty one); empty when there is none.
    qv::ValueDictionary itemStateForIdentifier(const QString& identifier) const;
    // Sets one key of the card's state in place, appending a state holding the identifier and the key
    // when the card has none.
    void setItemStateValue(const QString& identifier, const QString& key, const qv::Value& value);

    // Writes "identifier" and "items", identifiers relative to the base folder when inside it.
    void encodeWithDictionary(qv::ValueDictionary& dictionary, const QUrl& baseURL) const;

    QString className() const override { return QStringLiteral("QXViewState"); }

private:
    void indexItemStates();

    QString m_identifier;
    qv::ValueArray m_viewItemStates;
    // The position in m_viewItemStates of the last card state of each identifier.
    QHash<QString, qsizetype> m_itemStateIndex;
};

// View states by their identifiers.
using QXViewStates = QHash<QString, qv::Ref<QXViewState>>;

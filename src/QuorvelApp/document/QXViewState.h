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
    void setViewItemStates(const qv::ValueArray& states) { m_viewItemStates = states; }

    // Writes "identifier" and "items", identifiers relative to the base folder when inside it.
    void encodeWithDictionary(qv::ValueDictionary& dictionary, const QUrl& baseURL) const;

    QString className() const override { return QStringLiteral("QXViewState"); }

private:
    QString m_identifier;
    qv::ValueArray m_viewItemStates;
};

// View states by their identifiers.
using QXViewStates = QHash<QString, qv::Ref<QXViewState>>;

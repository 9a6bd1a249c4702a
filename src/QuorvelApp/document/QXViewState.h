#pragma once

// The stored arrangement of one item's storyboard: the item's URI string and one state per card
// ("identifier", "representation", "frame", "zOrder"), kept as the dictionaries the board reads and
// writes.
//
// In its dictionary form the identifier is written relative to a base folder when the item lies inside
// it, so the states of a project's own items survive moving the project; other identifiers stay
// absolute.

#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"

#include <QUrl>

class QXViewState : public qv::Object {
public:
    static qv::Ref<QXViewState> viewStateWithIdentifier(const QString& identifier);
    // A state from its dictionary form; a relative "identifier" is resolved against the base folder.
    static qv::Ref<QXViewState> viewStateWithDictionary(const qv::ValueDictionary& dictionary, const QUrl& baseURL);

    QString identifier() const { return m_identifier; }
    void setIdentifier(const QString& identifier) { m_identifier = identifier; }
    const qv::ValueArray& viewItemStates() const { return m_viewItemStates; }
    void setViewItemStates(const qv::ValueArray& states) { m_viewItemStates = states; }

    // Writes "identifier" (relative to the base folder when inside it) and "items".
    void encodeWithDictionary(qv::ValueDictionary& dictionary, const QUrl& baseURL) const;

    QString className() const override { return QStringLiteral("QXViewState"); }

private:
    QString m_identifier;
    qv::ValueArray m_viewItemStates;
};

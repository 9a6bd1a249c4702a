#pragma once

// Text content of a node: every edit goes through `replaceCharacters` and is reported as a
// character-data-modified event. Lengths, indexes and ranges count UTF-16 code units.

#include "QVXML/QVXMLNode.h"

class QVXMLCharacterData : public QVXMLNode {
public:
    explicit QVXMLCharacterData(xmlNodePtr node)
        : QVXMLNode(node) { }
    QString className() const override { return QStringLiteral("QVXMLCharacterData"); }

    // The node's text; none without node or content.
    QString string() const;
    void setString(const QString& string);
    qint64 length() const { return string().size(); }
    QString substringWithRange(qv::Range range) const;
    void appendString(const QString& string);
    void insertString(const QString& string, qint64 index);
    void deleteCharactersInRange(qv::Range range);
    void replaceCharactersInRange(qv::Range range, const QString& string);
    QString printDescription() const override;

    void notifyDidReplaceCharactersInRange(qv::Range range, const QString& string, const QString& oldString);

protected:
    // Sets the content without an event (libxml2 takes text node content literally).
    void setContentSilently(const QString& string);
};

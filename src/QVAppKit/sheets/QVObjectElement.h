#pragma once

// An XHTML "object" of a story sheet: a field placeholder of the program's own control type. Its "param"
// children name what the field edits; its other children are the authored default text. A placeholder no
// editor replaced stays this plain element and says so when it loads.

#include "QVAppKit/sheets/QVXMLStorageElement.h"

class QVObjectElement : public QVXMLStorageElement {
public:
    static inline const QString ControlType = QStringLiteral("application/x-quorvel-control");

    explicit QVObjectElement(xmlNodePtr node);
    QVObjectElement(const QString& qualifiedName, const QString& uri);
    QString className() const override { return QStringLiteral("QVObjectElement"); }

    void doLoad() override;
    // The "param" children, in order: a later one of the same name wins, one without a value removes the
    // name, one without a name is ignored.
    void parseParams();
    std::optional<QString> paramWithName(const QString& name) const;
    const QHash<QString, QString>& params() const { return m_params; }
    void setParams(const QHash<QString, QString>& params) { m_params = params; }

protected:
    bool contributesToInnerText(const QVXMLNode& child) const override;

private:
    QHash<QString, QString> m_params;
};

#pragma once

// Named regular expressions read from a definition text, compiled into the properties of a manager.
//
// Definition text: a line "name = {" (the name at least three ASCII letters or digits; each blank
// around "=" optional), the body lines, and a line holding "}" alone. Text outside definitions is
// ignored; a later definition of a name wins. In a body, "$name" at a line start or after a blank or
// "(", and followed by a line end, a blank or ")", is replaced by that definition's body (one pass;
// undefined names stay). Bodies compile with white space and "#" comments allowed.
//
// A derived manager names its properties; each is compiled from the definition of the same name, the
// other definitions serve only as references. A definition that does not compile stops the making of
// the manager with the internal inconsistency "Error in regular expression <name>: <error>.".

#include "platform/foundation/Exception.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/RegularExpression.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <map>
#include <optional>

class IARegularExpressionManager : public qv::Object {
public:
    using Expression = std::optional<qv::RegularExpression>;

    // `options` (qv::RegularExpression::Option bits) are added to every pattern.
    IARegularExpressionManager(const QString& definitions, qv::RegularExpression::Options options);

    // Name → resolved body of every definition in `definitions`.
    static QMap<QString, QString> dictionaryWithRegularExpressionString(const QString& definitions, qv::RegularExpression::Options options);

    // The expression held by the property `name`; none when there is no such property or its
    // definition was missing.
    Expression expressionForKey(const QString& name) const;
    const QStringList& propertyNames() const { return m_propertyNames; }

    QString className() const override { return QStringLiteral("IARegularExpressionManager"); }

protected:
    IARegularExpressionManager(const QString& definitions, qv::RegularExpression::Options options, QStringList propertyNames);

    // The text of the library's definition resource `fileName` (UTF-8); empty, with a warning, when
    // the resource is missing.
    static QString resourceText(const QString& fileName);

    // Makes a manager of class M from its resource; a definition that does not compile yields no
    // manager (the failure is logged).
    template<typename M>
    static qv::RefPtr<M> makeSharedManager();

private:
    QStringList m_propertyNames;
    std::map<QString, qv::RegularExpression> m_expressions;
};

template<typename M>
qv::RefPtr<M> IARegularExpressionManager::makeSharedManager()
{
    try {
        return qv::adoptRef(new M(M::regularExpressions(), 0));
    } catch (const qv::Exception&) {
        return nullptr; // the assertion handler has logged why
    }
}

/*
 * Keeps a path and the context it is evaluated against, and processes the path again whenever
 * either is set, even to an equal value. Subclasses supply the reading and writing of the path's
 * value, and setContent() publishes the result.
 */
#include "QVAppKit/editors/sheets/QVPathController.h"

#include "platform/foundation/Exception.h"

const qv::KeyTable& QVPathController::keyTable() const
{
    static const qv::KeyTable table = qv::KeyTableBuilder<QVPathController>(qv::Object::keyTable())
                                          .readOnly(Key::arrangedObjects, &QVPathController::arrangedObjects)
                                          .build();
    return table;
}

void QVPathController::setPath(const std::optional<QString>& path)
{
    m_path = path;
    processPath();
}

void QVPathController::setPathContext(const QVPathContext& context)
{
    m_pathContext = context;
    m_hasPathContext = true;
    processPath();
}

qv::Value QVPathController::valueForVariable(const QString& name) const
{
    // Checked first, so an entry "current" among the variables is never reached.
    if (name == QLatin1String("current"))
        return m_pathContext.contextObject;
    return m_pathContext.variables.value(name);
}

qv::ValueArray QVPathController::pathValue() const
{
    QV_SUBCLASS_RESPONSIBILITY();
}

void QVPathController::setPathValue(const qv::Value&)
{
    QV_SUBCLASS_RESPONSIBILITY();
}

void QVPathController::setContent(qv::ValueArray content)
{
    // The assignment runs inside changeValueForKey() so that observers of the key learn of it.
    changeValueForKey(Key::arrangedObjects, [&] { m_content = std::move(content); });
}

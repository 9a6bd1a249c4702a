#include "QVAppKit/model/nativeformat/reader/QVXMLImporterState.h"

#include "platform/foundation/Exception.h"

qv::Ref<QVXMLImporterState> QVXMLImporterState::copy() const
{
    // ValueDictionary is a value type: the copy is a dictionary of its own holding the same values.
    return qv::make<QVXMLImporterState>(*this);
}

void QVXMLImporterState::decrementListLevel()
{
    if (m_listLevel == 0)
        qv::raise(qv::ExceptionName::InternalInconsistency, QStringLiteral("Unbalanced lists"));
    --m_listLevel;
}

QString QVXMLImporterState::description() const
{
    return QStringLiteral("%1 %2 attributes").arg(qv::Object::description()).arg(m_attributes.size());
}

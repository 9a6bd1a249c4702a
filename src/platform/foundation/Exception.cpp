/*
 * Throws the program's exceptions under their fixed names; both assertion handlers end in
 * `failAssertion`, which logs before it throws.
 */
#include "platform/foundation/Exception.h"

#include <QDebug>

namespace qv {

// `m_what` is joined from the members, since the parameters have been moved from by then; storing
// it lets the noexcept `what()` return a pointer without building a string.
Exception::Exception(QString name, QString reason)
    : m_name(std::move(name))
    , m_reason(std::move(reason))
    , m_what((m_name + QStringLiteral(": ") + m_reason).toStdString())
{
}

void raise(const QString& name, const QString& reason)
{
    throw Exception(name, reason);
}

void raiseRange(const QString& reason)
{
    throw Exception(QString::fromLatin1(ExceptionName::Range), reason);
}

void raiseInternalInconsistency(const QString& reason)
{
    throw Exception(QString::fromLatin1(ExceptionName::InternalInconsistency), reason);
}

void failAssertion(const QString& reason, const char* file, int line)
{
    // File and line go to the log only; the exception carries just the reason.
    qWarning().noquote() << QStringLiteral("*** Assertion failure at %1:%2: %3").arg(QString::fromUtf8(file)).arg(line).arg(reason);
    throw Exception(QString::fromLatin1(ExceptionName::InternalInconsistency), reason);
}

void failParameterAssertion(const char* condition, const char* file, int line)
{
    failAssertion(QStringLiteral("Invalid parameter not satisfying: %1").arg(QString::fromUtf8(condition)), file, line);
}

} // namespace qv

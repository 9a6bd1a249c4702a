/*
 * Builds errors and their log text; the setters change the object in place and return it, so calls
 * can be chained.
 */
#include "platform/foundation/Error.h"

#include "platform/foundation/ErrorCases.h"
#include "platform/foundation/LocalizedString.h"

namespace qv {

Error::Error(QString domain, qint64 code, QString description, QString failureReason)
    : m_domain(std::move(domain))
    , m_code(code)
    , m_description(std::move(description))
    , m_failureReason(std::move(failureReason))
{
}

Error& Error::setUnderlyingError(const Error& error)
{
    // Holds a copy, so the caller's error may go away; copies of this error share it, which is
    // safe because it is const.
    m_underlying = std::make_shared<const Error>(error);
    return *this;
}

Error& Error::setFailureReason(QString reason)
{
    m_failureReason = std::move(reason);
    return *this;
}

Error userCancelledError()
{
    // `isUserCancelled` recognizes this by domain and code, so the translated text may vary
    // freely.
    return Error(ErrorDomain::Cocoa, CocoaError::UserCancelled, localizedString(QStringLiteral("The operation was cancelled.")));
}

QString Error::message() const
{
    if (m_failureReason.isEmpty())
        return m_description;
    return m_description + QStringLiteral(" (") + m_failureReason + QLatin1Char(')');
}

} // namespace qv

#pragma once

// A failure the user can meet: domain, code, description, failure reason and an underlying error.
// Fallible operations return `Result<T>` (a value or an Error) or take an `Error*` out-parameter and
// answer a `[[nodiscard]] bool`; new code uses `Result<T>`.

#include <QString>

#include <expected>
#include <memory>
#include <optional>

namespace qv {

class Error {
public:
    Error() = default;
    Error(QString domain, qint64 code, QString description, QString failureReason = {});

    const QString& domain() const { return m_domain; }
    qint64 code() const { return m_code; }
    const QString& localizedDescription() const { return m_description; }
    const QString& localizedFailureReason() const { return m_failureReason; }
    const Error* underlyingError() const { return m_underlying.get(); }

    Error& setUnderlyingError(const Error& error);
    Error& setFailureReason(QString reason);

    // "description (failure reason)" for logs.
    QString message() const;

private:
    QString m_domain;
    qint64 m_code { 0 };
    QString m_description;
    QString m_failureReason;
    std::shared_ptr<const Error> m_underlying;
};

// A value or the Error that prevented it. It cannot be dropped unread: a caller that truly does not care
// says so with `static_cast<void>(...)`.
template<typename T>
class [[nodiscard]] Result : public std::expected<T, Error> {
    using Base = std::expected<T, Error>;

public:
    using Base::Base;
    Result(const Base& other)
        : Base(other) { }
    Result(Base&& other)
        : Base(std::move(other)) { }
};

inline std::unexpected<Error> failure(Error error) { return std::unexpected<Error>(std::move(error)); }

// Stores `error` through an optional out-parameter.
inline void setError(Error* out, const Error& error)
{
    if (out)
        *out = error;
}

// Domains used across the program.
namespace ErrorDomain {
inline const QString Quorvel = QStringLiteral("com.quorvel.quorvel.ErrorDomain");
inline const QString QuorvelIO = QStringLiteral("Quorvel IO");
inline const QString Cocoa = QStringLiteral("NSCocoaErrorDomain");
inline const QString Posix = QStringLiteral("NSPOSIXErrorDomain");
}

} // namespace qv

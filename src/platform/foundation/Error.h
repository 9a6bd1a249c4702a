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
    // `code` is one of the domain's enumeration (below).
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
    // False for a default-made error: an out-parameter nobody filled in.
    bool isSet() const { return !m_domain.isEmpty() || m_code != 0 || !m_description.isEmpty(); }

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

// Domains used across the program, each with the enumeration of its codes.
namespace ErrorDomain {
inline const QString Quorvel = QStringLiteral("com.quorvel.quorvel.ErrorDomain");
inline const QString QuorvelIO = QStringLiteral("Quorvel IO");
inline const QString Cocoa = QStringLiteral("NSCocoaErrorDomain");
inline const QString Posix = QStringLiteral("NSPOSIXErrorDomain");
}

// One enumeration of codes per domain. Each is an unscoped enumeration in a namespace named after its
// domain, so a code reads `qv::CocoaError::FileReadNoSuchFile` and still compares with `Error::code()`.

// The program's own domain (ErrorDomain::Quorvel): the project document's failures (1 to 11, described by
// `QuorvelDocument::errorForCode`), then those of importing other formats.
namespace QuorvelError {
enum Code : qint64 {
    UnzipMissing = 1,
    ContentsUnreadable = 2,
    TemporaryDirectory = 3,
    DefaultTemplate = 4,
    BackupDirectory = 5,
    ProjectDatabase = 7,
    ImportFailed = 8,
    TextConversion = 9,
    ModifiedWhileSaving = 10,
    NewerVersion = 11,
    NoImporter = 262,
    ImporterFailed = 10002,
};
}

// The native text reader and writer (ErrorDomain::QuorvelIO).
namespace QuorvelIOError {
enum Code : qint64 {
    ReadFailed = 100,
    WriteFailed = 101,
};
}

// The file-system and formatting codes other programs know (ErrorDomain::Cocoa).
namespace CocoaError {
enum Code : qint64 {
    FileNoSuchFile = 4,
    FileReadUnknown = 256,
    FileReadNoPermission = 257,
    FileReadCorruptFile = 259,
    FileReadNoSuchFile = 260,
    FileReadUnsupportedScheme = 262,
    FileWriteUnknown = 512,
    FileWriteNoPermission = 513,
    FileWriteFileExists = 516,
    FileWriteOutOfSpace = 640,
    FileWriteVolumeReadOnly = 642,
    Formatting = 2048,
    PropertyListReadCorrupt = 3840,
    TextWriteInapplicableDocumentType = 66062,
};
}

} // namespace qv

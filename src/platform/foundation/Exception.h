#pragma once

// Programming errors: one exception type carrying a name and a reason, so callers and tests can tell
// them apart by name ("NSRangeException", "XML Exception", ...). Failures a user can meet are `Error`s,
// not exceptions.
//
// No exception may cross a C frame (libxml2, raptor2 callbacks), a destructor or a Qt event handler:
// record the problem, stop, and throw after the C call has returned.

#include <QString>

#include <exception>
#include <string>

namespace qv {

namespace ExceptionName {
inline constexpr const char* InvalidArgument = "NSInvalidArgumentException";
inline constexpr const char* Range = "NSRangeException";
inline constexpr const char* InternalInconsistency = "NSInternalInconsistencyException";
inline constexpr const char* Generic = "NSGenericException";
inline constexpr const char* UndefinedKey = "NSUnknownKeyException";
}

class Exception : public std::exception {
public:
    Exception(QString name, QString reason);

    const QString& name() const { return m_name; }
    const QString& reason() const { return m_reason; }
    const char* what() const noexcept override { return m_what.c_str(); }

private:
    QString m_name;
    QString m_reason;
    std::string m_what;
};

[[noreturn]] void raise(const QString& name, const QString& reason);
[[noreturn]] void raiseRange(const QString& reason);
// Our own code misused another part of it: NSInternalInconsistencyException with `reason`.
[[noreturn]] void raiseInternalInconsistency(const QString& reason);

// The assertion handler: a failed parameter check raises NSInternalInconsistencyException with
// "Invalid parameter not satisfying: <condition>" and logs the source file and line.
[[noreturn]] void failParameterAssertion(const char* condition, const char* file, int line);
[[noreturn]] void failAssertion(const QString& reason, const char* file, int line);

} // namespace qv

#define QV_ASSERT_PARAMETER(condition)                                    \
    do {                                                                  \
        if (!(condition))                                                 \
            ::qv::failParameterAssertion(#condition, __FILE__, __LINE__); \
    } while (0)

#define QV_ASSERT(condition, reason)                           \
    do {                                                       \
        if (!(condition))                                      \
            ::qv::failAssertion((reason), __FILE__, __LINE__); \
    } while (0)

// For abstract methods that subclasses must override.
#define QV_SUBCLASS_RESPONSIBILITY() ::qv::failAssertion(QStringLiteral("Subclass responsibility"), __FILE__, __LINE__)

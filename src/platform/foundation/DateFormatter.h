#pragma once

// Dates to text and back with Unicode (ICU) date patterns: "yyyy-MM-dd HH:mm:ss ZZZ",
// "yyyy-MM-dd'T'HH:mm:ssZZZ", "EEEE, MMMM d" ...
//
// Dates that are stored (files, defaults, logs) use the locale "en_US_POSIX", which never changes
// with the user's settings; texts shown to the user use the user's locale. Parsing is strict: the whole
// text must match the pattern, otherwise there is no date. A formatter is for one thread at a time.

#include "platform/foundation/Error.h"
#include "platform/foundation/IcuErrorDomain.h"

#include <QDateTime>
#include <QString>

#include <memory>
#include <optional>

namespace qv {

class DateFormatter {
public:
    static inline const QString StoredDateLocale = QStringLiteral("en_US_POSIX");

    // `timeZone` is an IANA id ("UTC", "Europe/Paris"); empty means the system's zone.
    static Result<DateFormatter> create(const QString& pattern, const QString& locale = StoredDateLocale, const QString& timeZone = {});

    DateFormatter(DateFormatter&&) noexcept;
    DateFormatter& operator=(DateFormatter&&) noexcept;
    ~DateFormatter();

    const QString& pattern() const { return m_pattern; }
    const QString& locale() const { return m_locale; }

    // An invalid date formats as an empty string.
    QString stringFromDate(const QDateTime& date) const;
    // The instant the text names (as a UTC QDateTime), or none when the text does not match the pattern.
    std::optional<QDateTime> dateFromString(const QString& text) const;

private:
    DateFormatter() = default;
    struct Handle;
    std::unique_ptr<Handle> m_handle;
    QString m_pattern;
    QString m_locale;
};

} // namespace qv

/*
 * Wraps one ICU date format, which `create` opens and both conversions then use. `create` checks
 * the time zone first, opens the pattern and turns lenient parsing off before it hands out a
 * formatter. Dates pass to and from ICU as milliseconds since 1970 UTC, so the zone a given
 * QDateTime carries does not affect the text; the formatter's own zone does.
 */
#include "platform/foundation/DateFormatter.h"

#include "platform/foundation/IcuSupport.h"

#include <unicode/ucal.h>
#include <unicode/udat.h>

namespace qv {

struct DateFormatter::Handle {
    ~Handle() { udat_close(format); }
    UDateFormat* format { nullptr };
};

// Defaulted here because `unique_ptr<Handle>` needs the complete `Handle` to delete it, and the
// header only declares that type.
DateFormatter::DateFormatter(DateFormatter&&) noexcept = default;
DateFormatter& DateFormatter::operator=(DateFormatter&&) noexcept = default;
DateFormatter::~DateFormatter() = default;

Result<DateFormatter> DateFormatter::create(const QString& pattern, const QString& locale, const QString& timeZone)
{
    UErrorCode status = U_ZERO_ERROR;
    if (!timeZone.isEmpty()) {
        // ICU quietly falls back to GMT for a zone it does not know; a typo must not shift stored dates.
        UChar canonical[128];
        UBool isSystemZone = false;
        // `isSystemZone` is also false for custom ids such as "GMT+3", so these are refused like
        // misspelt names although the call itself succeeds.
        ucal_getCanonicalTimeZoneID(icu::chars(timeZone), icu::length(timeZone), canonical, 128, &isSystemZone, &status);
        if (U_FAILURE(status) || !isSystemZone)
            return failure(icu::error(U_FAILURE(status) ? status : U_ILLEGAL_ARGUMENT_ERROR,
                QStringLiteral("The time zone \u201C%1\u201D is unknown.").arg(timeZone)));
    }
    QByteArray localeId = icu::localeId(locale);
    UDateFormat* format = udat_open(UDAT_PATTERN, UDAT_PATTERN, localeId.constData(),
        timeZone.isEmpty() ? nullptr : icu::chars(timeZone), timeZone.isEmpty() ? 0 : icu::length(timeZone),
        icu::chars(pattern), icu::length(pattern), &status);
    if (U_FAILURE(status)) {
        // No `Handle` owns the format yet, so it has to be closed by hand.
        if (format)
            udat_close(format);
        return failure(icu::error(status, QStringLiteral("The date pattern \u201C%1\u201D is invalid.").arg(pattern)));
    }
    // A lenient format would read "2024-02-30" under "yyyy-MM-dd" as 1 March instead of failing.
    udat_setLenient(format, false);
    DateFormatter formatter;
    formatter.m_handle = std::make_unique<Handle>();
    formatter.m_handle->format = format;
    formatter.m_pattern = pattern;
    formatter.m_locale = locale;
    return formatter;
}

QString DateFormatter::stringFromDate(const QDateTime& date) const
{
    if (!date.isValid())
        return {};
    UDate instant = static_cast<UDate>(date.toMSecsSinceEpoch());
    UErrorCode status = U_ZERO_ERROR;
    return icu::fillString(
        64, [&](UChar* buffer, int32_t capacity, UErrorCode& s) {
            return udat_format(m_handle->format, instant, buffer, capacity, nullptr, &s);
        },
        status);
}

std::optional<QDateTime> DateFormatter::dateFromString(const QString& text) const
{
    UErrorCode status = U_ZERO_ERROR;
    int32_t position = 0;
    UDate instant = udat_parse(m_handle->format, icu::chars(text), icu::length(text), &position, &status);
    // `position` is where parsing stopped: for "2024-01-05x" under "yyyy-MM-dd" it is 10 while the
    // size is 11, so trailing text gives no date.
    if (U_FAILURE(status) || position != text.size())
        return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(instant), Qt::UTC);
}

} // namespace qv

/*
 * Converts between dates and their stored text with ICU, building a new formatter for each call.
 * An invalid date formats to an empty string, and text that does not parse yields no date.
 */
#include "QVWP/sessions/SessionDateFormat.h"

#include <unicode/gregocal.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <memory>

namespace qv::sessiondate {

namespace {

std::unique_ptr<icu::SimpleDateFormat> makeFormatter(Zone zone)
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale posix("en_US_POSIX");
    auto formatter = std::make_unique<icu::SimpleDateFormat>(icu::UnicodeString(u"yyyy-MM-dd HH:mm:ss ZZZ"), posix, status);
    if (U_FAILURE(status))
        return nullptr;
    // getGMT() returns ICU's shared object, so it is cloned: the calendar takes ownership of its
    // zone, and the formatter of the calendar.
    icu::TimeZone* timeZone = zone == Zone::UTC ? icu::TimeZone::getGMT()->clone() : icu::TimeZone::detectHostTimeZone();
    formatter->adoptCalendar(new icu::GregorianCalendar(timeZone, posix, status));
    // Out-of-range fields, such as month 13, then fail instead of rolling over.
    formatter->setLenient(false);
    return U_SUCCESS(status) ? std::move(formatter) : nullptr;
}

} // namespace

QString format(const QDateTime& date, Zone zone)
{
    const auto formatter = makeFormatter(zone);
    if (!formatter || !date.isValid())
        return {};
    icu::UnicodeString text;
    formatter->format(UDate(date.toMSecsSinceEpoch()), text);
    return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

std::optional<QDateTime> parse(const QString& text)
{
    const auto formatter = makeFormatter(Zone::Current);
    if (!formatter)
        return std::nullopt;
    const icu::UnicodeString input(reinterpret_cast<const char16_t*>(text.utf16()), int32_t(text.size()));
    icu::ParsePosition position(0);
    const UDate date = formatter->parse(input, position);
    // Parsing may stop early without an error: "2024-03-05 14:30:00 +0100x" ends at index 25 of 26
    // and is refused.
    if (position.getErrorIndex() >= 0 || position.getIndex() != input.length())
        return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(qint64(date));
}

} // namespace qv::sessiondate

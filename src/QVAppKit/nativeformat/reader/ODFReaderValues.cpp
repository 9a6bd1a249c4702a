/*
 * Reads numbers and dates from stored strings without depending on the locale. The two number
 * readers are lenient, taking what they can from the front and falling back to 0, while the date
 * reader accepts one exact form and otherwise returns nothing.
 */
#include "QVAppKit/nativeformat/reader/ODFReaderValues.h"

#include <QByteArray>

#include <algorithm>
#include <limits>

namespace ODFReaderValues {

// The leading decimal integer ("  -12abc" is -12), saturated to 32 bits; 0 without digits.
qint32 leadingInt32(const QString& text)
{
    qsizetype i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    bool negative = false;
    // One sign at most is read, so "--5" has no digits after its sign and gives 0.
    if (i < text.size() && (text.at(i) == u'-' || text.at(i) == u'+'))
        negative = text.at(i++) == u'-';
    qint64 value = 0;
    // The negative limit is one larger, so -2147483648 can be reached. Clamping at each digit also
    // keeps the 64-bit product from overflowing: "3000000000" ends at 2147483647, however many
    // digits follow.
    const qint64 limit = negative ? -qint64(std::numeric_limits<qint32>::min()) : std::numeric_limits<qint32>::max();
    for (; i < text.size() && text.at(i) >= u'0' && text.at(i) <= u'9'; ++i)
        value = std::min(limit, value * 10 + (text.at(i).unicode() - u'0'));
    return qint32(negative ? -value : value);
}

// The leading decimal number ("1.5e3x" is 1500); 0 without one.
double leadingDouble(const QString& text)
{
    const QByteArray bytes = text.trimmed().toLatin1();
    qsizetype end = 0;
    double best = 0;
    // The longest prefix that reads as a number, found without locale-dependent C calls.
    for (qsizetype length = 1; length <= bytes.size() && length <= 64; ++length) {
        bool ok = false;
        const double value = QByteArray(bytes.constData(), length).toDouble(&ok);
        // A failed prefix does not end the search: "1.5e" is no number, yet "1.5e3" after it is.
        // Only the first 64 bytes are tried.
        if (ok) {
            best = value;
            end = length;
        }
    }
    return end ? best : 0.0;
}

std::optional<QDateTime> storedDate(QStringView text)
{
    // "yyyy-MM-ddTHH:mm:ss+hhmm"
    static constexpr char16_t Shape[] = u"0000-00-00T00:00:00+0000";
    // In the shape a '0' stands for any digit and '+' for either sign; other characters must match
    // exactly. The array counts its terminator, hence the minus one.
    if (text.size() != qsizetype(std::size(Shape)) - 1)
        return std::nullopt;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        const bool fits = Shape[i] == u'0' ? (c >= u'0' && c <= u'9') : Shape[i] == u'+' ? (c == u'+' || c == u'-')
                                                                                         : c == Shape[i];
        if (!fits)
            return std::nullopt;
    }
    // Needs no checks of its own, as the shape test has proved that these positions hold digits.
    auto number = [&](qsizetype start, qsizetype length) {
        int value = 0;
        for (qsizetype i = start; i < start + length; ++i)
            value = value * 10 + (text[i].unicode() - u'0');
        return value;
    };
    const int year = number(0, 4), month = number(5, 2), day = number(8, 2);
    const int hour = number(11, 2), minute = number(14, 2), second = number(17, 2);
    const int offsetHours = number(20, 2), offsetMinutes = number(22, 2);
    // Before 1600 the formatter's calendar is not the proleptic Gregorian one QDate counts in.
    if (year < 1600 || !QDate::isValid(year, month, day) || hour > 23 || minute > 59 || second > 59 || offsetHours > 14 || offsetMinutes > 59)
        return std::nullopt;
    // The offset is subtracted to reach UTC: 12:00:00+0200 has an offset of 7200 seconds and
    // becomes 10:00:00. The result does not keep the original offset.
    const qint64 offset = (qint64(offsetHours) * 60 + offsetMinutes) * 60 * (text[19] == u'-' ? -1 : 1);
    const QDateTime local(QDate(year, month, day), QTime(hour, minute, second), Qt::UTC);
    return QDateTime::fromMSecsSinceEpoch(local.toMSecsSinceEpoch() - offset * 1000, Qt::UTC);
}

} // namespace ODFReaderValues

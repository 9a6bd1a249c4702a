#include "platform/foundation/StoredDateShapes.h"

#include <array>

namespace qv {

std::optional<QDateTime> readStoredDateOfShape(QStringView text, QStringView shape)
{
    if (text.size() != shape.size())
        return std::nullopt;
    // The digit groups' values in order (a group ends after its width of digits, so the offset's hours
    // and minutes may stand together), and where the sign stands.
    std::array<int, 8> values {};
    constexpr std::array<int, 8> widths { 4, 2, 2, 2, 2, 2, 2, 2 };
    size_t group = 0;
    int width = 0;
    qsizetype sign = -1;
    for (qsizetype i = 0; i < shape.size(); ++i) {
        const char16_t wanted = shape[i].unicode();
        const char16_t c = text[i].unicode();
        if (wanted == u'0') {
            if (c < u'0' || c > u'9' || group >= values.size())
                return std::nullopt;
            values[group] = values[group] * 10 + (c - u'0');
            if (++width == widths[group]) {
                ++group;
                width = 0;
            }
        } else if (width > 0) {
            return std::nullopt; // a shape whose group is cut short
        } else if (wanted == u'+') {
            if (c != u'+' && c != u'-')
                return std::nullopt;
            sign = i;
        } else if (c != wanted) {
            return std::nullopt;
        }
    }
    if (group != values.size() || sign < 0)
        return std::nullopt;
    const auto [year, month, day, hour, minute, second, offsetHours, offsetMinutes] = values;
    if (year < 1600 || !QDate::isValid(year, month, day) || hour > 23 || minute > 59 || second > 59 || offsetHours > 14 || offsetMinutes > 59)
        return std::nullopt;
    const qint64 offset = (qint64(offsetHours) * 60 + offsetMinutes) * 60 * (text[sign] == u'-' ? -1 : 1);
    const QDateTime local(QDate(year, month, day), QTime(hour, minute, second), Qt::UTC);
    return QDateTime::fromMSecsSinceEpoch(local.toMSecsSinceEpoch() - offset * 1000, Qt::UTC);
}

} // namespace qv

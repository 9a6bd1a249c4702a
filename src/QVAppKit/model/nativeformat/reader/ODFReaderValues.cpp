#include "QVAppKit/model/nativeformat/reader/ODFReaderValues.h"

#include "platform/foundation/StoredDateShapes.h"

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
    if (i < text.size() && (text.at(i) == u'-' || text.at(i) == u'+'))
        negative = text.at(i++) == u'-';
    qint64 value = 0;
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
        if (ok) {
            best = value;
            end = length;
        }
    }
    return end ? best : 0.0;
}

std::optional<QDateTime> storedDate(QStringView text)
{
    return qv::readStoredDateOfShape(text, qv::CompactStoredDateShape);
}

} // namespace ODFReaderValues

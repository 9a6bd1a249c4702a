/*
 * Implements the value variant: it wraps objects and containers, reads the payload back by kind,
 * and compares, hashes and prints it. Nearly everything here branches on `kind()`, which is the
 * variant's index cast to `Kind`, so the order of the enum and of the variant's alternatives must
 * stay the same. The scalar readers answer an empty result on a kind mismatch instead of failing.
 * Equality and hashing go together: a change to what counts as equal needs a matching change in
 * the hash.
 */
#include "platform/foundation/Value.h"

#include <QHash>
#include <QStringList>

namespace qv {

namespace {
// `toArray` returns a reference, so the answer for other kinds must outlive the call; one shared
// static serves them all.
const ValueArray& emptyArray()
{
    static const ValueArray empty;
    return empty;
}
const ValueDictionary& emptyDictionary()
{
    static const ValueDictionary empty;
    return empty;
}
}

// A null pointer leaves the variant at its default, so the value is of kind Null rather than an
// Object holding nothing. `hash` and `debugString` dereference the object without a check and rely
// on this.
Value::Value(RefPtr<qv::Object> o)
{
    if (o)
        m_data = std::move(o);
}

// Even an empty array gets its own allocation, so the held pointer can be dereferenced unchecked
// by `toArray` and `operator==`.
Value::Value(ValueArray a)
    : m_data(std::make_shared<const ValueArray>(std::move(a))) { }
Value::Value(ValueDictionary d)
    : m_data(std::make_shared<const ValueDictionary>(std::move(d))) { }

bool Value::toBool() const
{
    switch (kind()) {
    case Kind::Bool: return std::get<bool>(m_data);
    case Kind::Integer: return std::get<qint64>(m_data) != 0;
    case Kind::Double: return std::get<double>(m_data) != 0.0;
    default: return false;
    }
}

// A double loses its fraction towards zero: 2.9 gives 2 and -2.9 gives -2.
qint64 Value::toInteger() const
{
    switch (kind()) {
    case Kind::Bool: return std::get<bool>(m_data) ? 1 : 0;
    case Kind::Integer: return std::get<qint64>(m_data);
    case Kind::Double: return static_cast<qint64>(std::get<double>(m_data));
    default: return 0;
    }
}

// Integers beyond 2^53 in magnitude may be rounded, as a double has 53 bits of precision.
double Value::toDouble() const
{
    switch (kind()) {
    case Kind::Bool: return std::get<bool>(m_data) ? 1.0 : 0.0;
    case Kind::Integer: return static_cast<double>(std::get<qint64>(m_data));
    case Kind::Double: return std::get<double>(m_data);
    default: return 0.0;
    }
}

// Numbers are not formatted: the integer 5 gives an empty string here, while `debugString` gives
// 5.
QString Value::toString() const
{
    if (auto* s = std::get_if<QString>(&m_data))
        return *s;
    return {};
}

QByteArray Value::toData() const
{
    if (auto* d = std::get_if<QByteArray>(&m_data))
        return *d;
    return {};
}

QDateTime Value::toDate() const
{
    if (auto* d = std::get_if<QDateTime>(&m_data))
        return *d;
    return {};
}

QUrl Value::toUrl() const
{
    if (auto* u = std::get_if<QUrl>(&m_data))
        return *u;
    return {};
}

Range Value::toRange() const
{
    if (auto* r = std::get_if<Range>(&m_data))
        return *r;
    return {};
}

QPointF Value::toPoint() const
{
    if (auto* p = std::get_if<QPointF>(&m_data))
        return *p;
    return {};
}

QSizeF Value::toSize() const
{
    if (auto* s = std::get_if<QSizeF>(&m_data))
        return *s;
    return {};
}

QRectF Value::toRect() const
{
    if (auto* r = std::get_if<QRectF>(&m_data))
        return *r;
    return {};
}

RefPtr<Object> Value::toObject() const
{
    if (auto* o = std::get_if<RefPtr<Object>>(&m_data))
        return *o;
    return {};
}

// The reference points into the shared tree, so it is good only while this value or a copy of it
// still holds that tree.
const ValueArray& Value::toArray() const
{
    if (auto* a = std::get_if<std::shared_ptr<const ValueArray>>(&m_data))
        return **a;
    return emptyArray();
}

const ValueDictionary& Value::toDictionary() const
{
    if (auto* d = std::get_if<std::shared_ptr<const ValueDictionary>>(&m_data))
        return **d;
    return emptyDictionary();
}

bool Value::operator==(const Value& other) const
{
    // Numbers of different kinds meet as doubles, so true, 1 and 1.0 are all equal. Two integers
    // skip this step and are compared exactly below, which keeps 2^53 and 2^53 + 1 apart.
    if (isNumber() && other.isNumber() && kind() != other.kind())
        return toDouble() == other.toDouble();
    if (kind() != other.kind())
        return false;
    switch (kind()) {
    case Kind::Null: return true;
    case Kind::Object: // compared in place: attribute runs compare values often, and a copy costs two atomic counts
        return objectsEqual(std::get<RefPtr<Object>>(m_data).get(), std::get<RefPtr<Object>>(other.m_data).get());
    case Kind::Array: {
        auto& a = std::get<std::shared_ptr<const ValueArray>>(m_data);
        auto& b = std::get<std::shared_ptr<const ValueArray>>(other.m_data);
        // Copies share one tree, so the pointer test settles them without walking the elements.
        return a == b || *a == *b;
    }
    case Kind::Dictionary: {
        auto& a = std::get<std::shared_ptr<const ValueDictionary>>(m_data);
        auto& b = std::get<std::shared_ptr<const ValueDictionary>>(other.m_data);
        return a == b || *a == *b;
    }
    default: return m_data == other.m_data;
    }
}

size_t Value::hash() const
{
    switch (kind()) {
    case Kind::Null: return 0;
    // All three number kinds hash through double because they can equal each other: true, 1 and
    // 1.0 must land on the same hash. Large integers that round to the same double merely collide.
    case Kind::Bool:
    case Kind::Integer:
    case Kind::Double: return qHash(toDouble());
    case Kind::String: return qHash(toString());
    case Kind::Data: return qHash(toData());
    // Hashes the instant, so 12:00 UTC and 14:00 at UTC+2, which compare equal, hash alike.
    case Kind::Date: return qHash(toDate().toMSecsSinceEpoch());
    case Kind::Url: return qHash(toUrl());
    case Kind::Range: return qHashMulti(0, toRange().location, toRange().length);
    case Kind::Point: return qHashMulti(0, toPoint().x(), toPoint().y());
    case Kind::Size: return qHashMulti(0, toSize().width(), toSize().height());
    case Kind::Rect: return qHashMulti(0, toRect().x(), toRect().y(), toRect().width(), toRect().height());
    case Kind::Object: return toObject()->hash();
    // The size alone is enough for correctness, since equal arrays have equal sizes, and it avoids
    // walking nested values. Arrays of the same length all collide, though, and are told apart by
    // `operator==`.
    case Kind::Array: return size_t(toArray().size());
    case Kind::Dictionary: return size_t(toDictionary().size());
    }
    return 0;
}

QString Value::debugString() const
{
    switch (kind()) {
    case Kind::Null: return QStringLiteral("null");
    case Kind::Bool: return toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case Kind::Integer: return QString::number(toInteger());
    case Kind::Double: return QString::number(toDouble());
    case Kind::String: return QLatin1Char('"') + toString() + QLatin1Char('"');
    case Kind::Data: return QStringLiteral("<%1 bytes>").arg(toData().size());
    case Kind::Date: return toDate().toString(Qt::ISODateWithMs);
    case Kind::Url: return toUrl().toString();
    case Kind::Range: return toRange().toString();
    case Kind::Point: return QStringLiteral("{%1, %2}").arg(toPoint().x()).arg(toPoint().y());
    case Kind::Size: return QStringLiteral("{%1, %2}").arg(toSize().width()).arg(toSize().height());
    case Kind::Rect: return QStringLiteral("{{%1, %2}, {%3, %4}}").arg(toRect().x()).arg(toRect().y()).arg(toRect().width()).arg(toRect().height());
    case Kind::Object: return toObject()->description();
    case Kind::Array: {
        QStringList parts;
        for (const Value& v : toArray())
            parts << v.debugString();
        return QLatin1Char('(') + parts.join(QStringLiteral(", ")) + QLatin1Char(')');
    }
    // Entries come out in key order, each value printed recursively: {a = 1; b = "x"}.
    case Kind::Dictionary: {
        QStringList parts;
        const ValueDictionary& d = toDictionary();
        for (auto it = d.begin(); it != d.end(); ++it)
            parts << it.key() + QStringLiteral(" = ") + it.value().debugString();
        return QLatin1Char('{') + parts.join(QStringLiteral("; ")) + QLatin1Char('}');
    }
    }
    return {};
}

} // namespace qv

#pragma once

// Writes values and object graphs as keyed archives (see Coding.h for what classes implement).
//
// Typical use: `KeyedArchiver::archivedDataWithRootObject(value)`, which answers binary property-list
// data for the pasteboard or a file; `KeyedUnarchiver` reads it back. Inside `encodeWithCoder` an object
// writes its state with the typed `encode...` calls, each under a key; encoding a key twice keeps the
// last value. An object met again (also through a cycle) is written as a reference to its first record.
//
// Encoding an object whose class does not implement Coding is a programming error and raises
// NSInvalidArgumentException. A value that cannot be stored (a date outside 1933-2069, a string with a
// NUL) makes the archive fail with an Error.

#include "platform/foundation/Error.h"
#include "platform/foundation/PropertyListSerialization.h"
#include "platform/foundation/Value.h"

#include <QByteArray>
#include <QString>

#include <memory>

namespace qv {

class KeyedArchiver {
public:
    KeyedArchiver();
    ~KeyedArchiver();
    KeyedArchiver(const KeyedArchiver&) = delete;
    KeyedArchiver& operator=(const KeyedArchiver&) = delete;

    // The whole archive of one value (often an object or an array of objects), under the key "root".
    static Result<QByteArray> archivedDataWithRootObject(const Value& root, PropertyListFormat format = PropertyListFormat::Binary);

    void encodeBool(bool value, const QString& key);
    void encodeInteger(qint64 value, const QString& key);
    // Counts and enumerations that the stored form keeps as 32 bits; read back sign-extended.
    void encodeInt32(qint32 value, const QString& key);
    void encodeDouble(double value, const QString& key);
    void encodeString(const QString& value, const QString& key);
    void encodeData(const QByteArray& value, const QString& key);
    void encodeDate(const QDateTime& value, const QString& key);
    void encodeRange(Range value, const QString& key);
    void encodePoint(QPointF value, const QString& key);
    void encodeSize(QSizeF value, const QString& key);
    void encodeRect(QRectF value, const QString& key);
    // A null object is stored as the null reference: the key is present and decodes as null.
    void encodeObject(const RefPtr<Object>& object, const QString& key);
    // Any value, arrays and dictionaries of values and objects included.
    void encodeValue(const Value& value, const QString& key);

    // The archive of everything encoded so far at the top level, or the first error met.
    Result<QByteArray> encodedData(PropertyListFormat format = PropertyListFormat::Binary) const;

private:
    struct State;
    std::unique_ptr<State> m_state;
};

} // namespace qv

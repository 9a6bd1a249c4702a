/*
 * Reads key paths from values and turns values into strings. Dictionaries are walked here one key
 * at a time, while an object takes the whole remaining path through its own key-value coding. Of
 * the two conversions, stringValue() may answer none, whereas textDescription() has text for
 * whatever it is given.
 */
#include "QVAppKit/editors/sheets/QVSheetKeyValues.h"

#include "platform/foundation/Exception.h"
#include "platform/foundation/KeyValueCoding.h"

namespace qvsheets {

namespace {
const QString StringValueKey = QStringLiteral("stringValue");
}

qv::Value valueAtKeyPath(const qv::Value& value, const QString& keyPath)
{
    switch (value.kind()) {
    case qv::Value::Kind::Null:
        return {};
    case qv::Value::Kind::Object:
        return value.objectPointer()->valueForKeyPath(keyPath);
    case qv::Value::Kind::Dictionary: {
        // For "a.b.c" the entry "a" is read and asked for "b.c"; a null entry on the way ends the
        // walk with null instead of raising.
        const qsizetype dot = keyPath.indexOf(QLatin1Char('.'));
        const qv::Value entry = value.toDictionary().value(dot < 0 ? keyPath : keyPath.left(dot));
        return dot < 0 ? entry : valueAtKeyPath(entry, keyPath.mid(dot + 1));
    }
    default:
        qv::raise(QString::fromLatin1(qv::ExceptionName::UndefinedKey),
            QStringLiteral("%1 is not key value coding-compliant for the key %2.").arg(value.debugString(), keyPath));
    }
}

std::optional<QString> stringValue(const qv::Value& value)
{
    if (value.kind() == qv::Value::Kind::String)
        return value.toString();
    if (value.isNumber())
        return textDescription(value);
    // The key table is consulted before reading, so that an object without the key gives none
    // rather than an undefined-key exception.
    if (qv::Object* object = value.objectPointer(); object && object->keyTable().find(StringValueKey))
        return object->valueForKey(StringValueKey).toString();
    return std::nullopt;
}

QString textDescription(const qv::Value& value)
{
    switch (value.kind()) {
    case qv::Value::Kind::String:
        return value.toString();
    case qv::Value::Kind::Bool:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case qv::Value::Kind::Integer:
        return QString::number(value.toInteger());
    case qv::Value::Kind::Double:
        return QString::number(value.toDouble());
    case qv::Value::Kind::Object:
        return value.objectPointer()->description();
    default:
        return value.debugString();
    }
}

} // namespace qvsheets

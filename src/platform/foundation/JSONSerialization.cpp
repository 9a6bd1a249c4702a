/*
 * Converts between JSON text and Value trees, with Qt's document classes as the step in between.
 * Reading parses the bytes first and then turns the result into Values recursively, so only the
 * parse can fail. Writing checks the top level, converts recursively and stops at the first value
 * that JSON cannot carry; that error travels up unchanged and no partial output is returned. The
 * functions share no state, and failures come back as Results in the Cocoa error domain.
 */
#include "platform/foundation/JSONSerialization.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include <cmath>

namespace qv::JSONSerialization {

namespace {

// Codes in ErrorDomain::Cocoa, as the platform reports them.
constexpr qint64 ReadCorruptError = 3840;
constexpr qint64 WriteInvalidError = 3851;
// The top level has depth 0, so a value at depth 512 is still written and one at 513 is refused.
// The limit keeps the recursion from exhausting the stack.
constexpr int MaximumDepth = 512;

Error writeError(const QString& reason)
{
    return Error(ErrorDomain::Cocoa, WriteInvalidError, QStringLiteral("The data couldn\u2019t be written because it isn\u2019t valid JSON."), reason);
}

Value toValue(const QJsonValue& json)
{
    switch (json.type()) {
    case QJsonValue::Bool:
        return json.toBool();
    case QJsonValue::Double: {
        // Qt keeps whole numbers that fit 64 bits as integers.
        QVariant number = json.toVariant();
        // The integer test comes before the double fallback, so 3 becomes an integer and 3.5 a
        // double. Reading both as doubles would round whole numbers beyond 2^53.
        if (number.typeId() == QMetaType::LongLong)
            return number.toLongLong();
        return json.toDouble();
    }
    case QJsonValue::String:
        return json.toString();
    case QJsonValue::Array: {
        ValueArray array;
        for (const QJsonValue& item : json.toArray())
            array.append(toValue(item));
        return array;
    }
    case QJsonValue::Object: {
        ValueDictionary dictionary;
        const QJsonObject object = json.toObject();
        for (auto it = object.begin(); it != object.end(); ++it)
            dictionary.insert(it.key(), toValue(it.value()));
        return dictionary;
    }
    // JSON null ends up here and becomes an empty Value, so a null member keeps its key in the
    // dictionary.
    default:
        return Value();
    }
}

Result<QJsonValue> toJson(const Value& value, int depth)
{
    if (depth > MaximumDepth)
        return failure(writeError(QStringLiteral("nested too deeply")));
    switch (value.kind()) {
    case Value::Kind::Null:
        return QJsonValue(QJsonValue::Null);
    case Value::Kind::Bool:
        return QJsonValue(value.toBool());
    case Value::Kind::Integer:
        return QJsonValue(value.toInteger());
    case Value::Kind::Double:
        // Qt would write NaN and the infinities as null, losing the value without notice, so they
        // are refused here.
        if (!std::isfinite(value.toDouble()))
            return failure(writeError(QStringLiteral("a number that is not finite")));
        return QJsonValue(value.toDouble());
    case Value::Kind::String:
        return QJsonValue(value.toString());
    case Value::Kind::Array: {
        QJsonArray array;
        for (const Value& item : value.toArray()) {
            auto json = toJson(item, depth + 1);
            // The child's error is returned as it is, and the array built so far is dropped.
            if (!json)
                return json;
            array.append(*json);
        }
        return QJsonValue(array);
    }
    case Value::Kind::Dictionary: {
        QJsonObject object;
        const ValueDictionary& entries = value.toDictionary();
        for (auto it = entries.begin(); it != entries.end(); ++it) {
            auto json = toJson(it.value(), depth + 1);
            if (!json)
                return json;
            object.insert(it.key(), *json);
        }
        return QJsonValue(object);
    }
    // Kinds without a case above are refused rather than turned into strings; the reason shows the
    // value, which helps to find it in a large tree.
    default:
        return failure(writeError(QStringLiteral("a value of this kind has no JSON form: %1").arg(value.debugString())));
    }
}

} // namespace

Result<Value> JSONObjectWithData(const QByteArray& data)
{
    QJsonParseError parseError;
    QJsonDocument document = QJsonDocument::fromJson(data, &parseError);
    if (parseError.error != QJsonParseError::NoError || document.isNull())
        return failure(Error(ErrorDomain::Cocoa, ReadCorruptError,
            QStringLiteral("The data couldn\u2019t be read because it isn\u2019t in the correct format."),
            QStringLiteral("%1 at offset %2").arg(parseError.errorString()).arg(parseError.offset)));
    return document.isArray() ? toValue(QJsonValue(document.array())) : toValue(QJsonValue(document.object()));
}

Result<QByteArray> dataWithJSONObject(const Value& object, unsigned options)
{
    // A QJsonDocument holds only an array or an object, so other kinds are refused before any
    // conversion. The choice between the two further down relies on this check.
    if (object.kind() != Value::Kind::Array && object.kind() != Value::Kind::Dictionary)
        return failure(writeError(QStringLiteral("the top level must be an array or a dictionary")));
    auto json = toJson(object, 0);
    // The error is wrapped again because the two Results carry different value types.
    if (!json)
        return failure(json.error());
    QJsonDocument document = json->isArray() ? QJsonDocument(json->toArray()) : QJsonDocument(json->toObject());
    return document.toJson((options & PrettyPrinted) ? QJsonDocument::Indented : QJsonDocument::Compact);
}

} // namespace qv::JSONSerialization

/*
 * Reads, writes and validates properties by key or dotted path. Object's methods look a single key
 * up in the class's key table and fall back to the undefined-key methods. For a path they resolve
 * the first key themselves and hand the resulting Value with the remaining path to the two
 * helpers, which branch on its kind and call back into Object when they meet one. Each round
 * consumes a key or enters an array's elements, so the recursion ends with the path and the data.
 */
#include "platform/foundation/KeyValueCoding.h"

namespace qv {

namespace {

const QString CountOperator = QStringLiteral("@count");

// Being noreturn, this lets functions that answer a Value end with a call to it and no return
// statement.
[[noreturn]] void raiseUndefinedKey(const QString& receiver, const char* operation, const QString& key)
{
    raise(QString::fromLatin1(ExceptionName::UndefinedKey),
        QStringLiteral("[%1 %2]: this class is not key value coding-compliant for the key %3.")
            .arg(receiver, QString::fromLatin1(operation), key));
}

QString kindName(const Value& value)
{
    return QStringLiteral("<value %1>").arg(value.debugString());
}

// Splits "a.b.c" into "a" and "b.c"; the rest is empty for a single key.
std::pair<QString, QString> splitFirstKey(const QString& keyPath)
{
    const qsizetype dot = keyPath.indexOf(QLatin1Char('.'));
    if (dot < 0)
        return { keyPath, QString() };
    return { keyPath.left(dot), keyPath.mid(dot + 1) };
}

Value valueAtKeyPath(const Value& value, const QString& keyPath)
{
    switch (value.kind()) {
    case Value::Kind::Null:
        return {};
    case Value::Kind::Object:
        return value.toObject()->valueForKeyPath(keyPath);
    case Value::Kind::Array: {
        const ValueArray& elements = value.toArray();
        // Only a whole remaining path of "@count" gives the size. With "items.@count" left, each
        // element is asked for its own count and the answer is an array of counts.
        if (keyPath == CountOperator)
            return qint64(elements.size());
        ValueArray mapped;
        mapped.reserve(elements.size());
        // Null elements map to null instead of being skipped, so the result lines up with the
        // source array by position.
        for (const Value& element : elements)
            mapped.append(valueAtKeyPath(element, keyPath));
        return mapped;
    }
    case Value::Kind::Dictionary: {
        auto [key, rest] = splitFirstKey(keyPath);
        const ValueDictionary& dictionary = value.toDictionary();
        if (key == CountOperator && rest.isEmpty())
            return qint64(dictionary.size());
        // A missing key yields an empty Value, not an exception as on an Object, and the rest of
        // the path then answers null. Since the path is split at its first dot, an entry whose own
        // key contains a dot cannot be reached.
        Value entry = dictionary.value(key);
        return rest.isEmpty() ? entry : valueAtKeyPath(entry, rest);
    }
    default:
        raiseUndefinedKey(kindName(value), "valueForUndefinedKey:", splitFirstKey(keyPath).first);
    }
}

void setValueAtKeyPath(const Value& target, const Value& value, const QString& keyPath)
{
    switch (target.kind()) {
    case Value::Kind::Null:
        return;
    case Value::Kind::Object:
        target.toObject()->setValueForKeyPath(value, keyPath);
        return;
    case Value::Kind::Array:
        // Elements are set in order and null ones are skipped. If a later element raises, the
        // earlier ones keep their new value.
        for (const Value& element : target.toArray())
            setValueAtKeyPath(element, value, keyPath);
        return;
    default:
        // Dictionaries and plain values are immutable: there is nothing to set the key on.
        raiseUndefinedKey(kindName(target), "setValue:forUndefinedKey:", splitFirstKey(keyPath).first);
    }
}

} // namespace

void Object::assertKnownKey(const QString& key) const
{
    if (keyTable().knows(key))
        return;
    const QByteArray what = QStringLiteral("%1 has no key \"%2\" in its key table").arg(className(), key).toUtf8();
    // The file and line passed are those of this check, so the class and key in the message are
    // what lead to the caller.
    failDebugAssertion(what.constData(), __FILE__, __LINE__);
}

const KeyTable& Object::keyTable() const
{
    // Returned by reference, so it has to be static; classes that declare no keys share this one
    // table.
    static const KeyTable empty;
    return empty;
}

Value Object::valueForKey(const QString& key) const
{
    const KeyAccessor* accessor = keyTable().find(key);
    // An entry may lack a getter, as one made by `declared` does. Calling the empty function would
    // throw, so such a key is treated as undefined.
    if (accessor && accessor->get)
        return accessor->get(*this);
    return valueForUndefinedKey(key);
}

void Object::setValueForKey(const Value& value, const QString& key)
{
    const KeyAccessor* accessor = keyTable().find(key);
    // Entries made with `readOnly` have no setter and therefore take the undefined-key route.
    if (accessor && accessor->set)
        accessor->set(*this, value);
    else
        setValueForUndefinedKey(value, key);
}

Value Object::valueForUndefinedKey(const QString& key) const
{
    raiseUndefinedKey(description(), "valueForUndefinedKey:", key);
}

void Object::setValueForUndefinedKey(const Value&, const QString& key)
{
    raiseUndefinedKey(description(), "setValue:forUndefinedKey:", key);
}

void Object::setNilValueForKey(const QString& key)
{
    raise(QString::fromLatin1(ExceptionName::InvalidArgument),
        QStringLiteral("[%1 setNilValueForKey]: could not set nil as the value for the key %2.").arg(description(), key));
}

bool Object::validateValueForKey(Value& value, const QString& key, Error* error) const
{
    const KeyAccessor* accessor = keyTable().find(key);
    // A key missing from the table is accepted as well; unlike reading or setting, validation does
    // not raise for it.
    if (!accessor || !accessor->validate)
        return true;
    return accessor->validate(*this, value, error);
}

Value Object::valueForKeyPath(const QString& keyPath) const
{
    auto [key, rest] = splitFirstKey(keyPath);
    Value first = valueForKey(key);
    return rest.isEmpty() ? first : valueAtKeyPath(first, rest);
}

void Object::setValueForKeyPath(const Value& value, const QString& keyPath)
{
    auto [key, rest] = splitFirstKey(keyPath);
    // For "a.b.c" this object only reads "a"; the value found there receives "b.c".
    if (rest.isEmpty())
        setValueForKey(value, key);
    else
        setValueAtKeyPath(valueForKey(key), value, rest);
}

bool Object::validateValueForKeyPath(Value& value, const QString& keyPath, Error* error) const
{
    // The split is at the last dot, because the validator belongs to the object that owns the
    // final key: "a.b.c" reads "a.b" and validates "c" there.
    const qsizetype dot = keyPath.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return validateValueForKey(value, keyPath, error);
    // The RefPtr keeps the target alive while its validator runs. When the path reaches no object,
    // the value is accepted.
    RefPtr<Object> target = valueForKeyPath(keyPath.left(dot)).toObject();
    return !target || target->validateValueForKey(value, keyPath.mid(dot + 1), error);
}

} // namespace qv

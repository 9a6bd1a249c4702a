#pragma once

// Reads keyed archives written by KeyedArchiver back into values and objects.
//
// Only classes of the class registry are made, and when a closed list is given, only the classes on
// it. Anything else — an unknown or disallowed class, truncated or malformed data, references that
// point nowhere, a cycle among plain values, nesting deeper than 512 — fails the whole decoding with an
// Error (NSCocoaErrorDomain 4864); nothing partial is returned and nothing throws.
//
// Inside `initWithCoder` an object reads its keys with the typed `decode...ForKey` calls. A missing key
// reads as the empty value (false, 0, "", null ...). A key holding a value of another type also reads as
// empty, and is noted in `mismatchedKeys()`; numbers convert among bool, integer and double. An object
// that finds what it read unacceptable calls `failWithError`.

#include "platform/foundation/ClassRegistry.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/Value.h"

#include <QByteArray>
#include <QStringList>

#include <memory>
#include <optional>

namespace qv {

class KeyedUnarchiver {
public:
    static constexpr qint64 ReadCorruptError = 4864;

    explicit KeyedUnarchiver(const ClassRegistry& registry = ClassRegistry::shared());
    ~KeyedUnarchiver();
    KeyedUnarchiver(const KeyedUnarchiver&) = delete;
    KeyedUnarchiver& operator=(const KeyedUnarchiver&) = delete;

    // The closed list of classes this decoder may make; without one, every registered class.
    void setAllowedClasses(const QStringList& classNames);

    // The root value of an archive made by `archivedDataWithRootObject`.
    static Result<Value> unarchivedValue(const QByteArray& data, const QStringList& allowedClasses = {},
        const ClassRegistry& registry = ClassRegistry::shared());
    // The root object, which must be an object of class T (or null).
    template<typename T>
    static Result<RefPtr<T>> unarchivedObjectOfClass(const QByteArray& data, const QStringList& allowedClasses = {},
        const ClassRegistry& registry = ClassRegistry::shared())
    {
        auto root = unarchivedValue(data, allowedClasses, registry);
        if (!root)
            return failure(root.error());
        if (root->isNull())
            return RefPtr<T>();
        if (auto* object = root->template object<T>())
            return RefPtr<T>(object);
        return failure(corruptError(QStringLiteral("the archived root object is of another class")));
    }

    // Starts reading an archive; the top-level keys are then read with the calls below.
    Result<void> setData(const QByteArray& data);
    // The first error met, if any: a failed decoding answers it instead of what was read.
    const std::optional<Error>& error() const { return m_error; }

    bool containsValueForKey(const QString& key) const;
    bool decodeBoolForKey(const QString& key);
    qint64 decodeIntegerForKey(const QString& key);
    // The low 32 bits of the stored integer, sign-extended.
    qint32 decodeInt32ForKey(const QString& key);
    double decodeDoubleForKey(const QString& key);
    QString decodeStringForKey(const QString& key);
    QByteArray decodeDataForKey(const QString& key);
    QDateTime decodeDateForKey(const QString& key);
    Range decodeRangeForKey(const QString& key);
    QPointF decodePointForKey(const QString& key);
    QSizeF decodeSizeForKey(const QString& key);
    QRectF decodeRectForKey(const QString& key);
    RefPtr<Object> decodeObjectForKey(const QString& key);
    template<typename T>
    RefPtr<T> decodeObjectOfClassForKey(const QString& key)
    {
        RefPtr<Object> object = decodeObjectForKey(key);
        if (!object)
            return nullptr;
        if (auto* typed = dynamic_cast<T*>(object.get()))
            return RefPtr<T>(typed);
        noteMismatch(key);
        return nullptr;
    }
    ValueArray decodeArrayForKey(const QString& key);
    ValueDictionary decodeDictionaryForKey(const QString& key);
    // Whatever the key holds, as a Value (null when missing).
    Value decodeValueForKey(const QString& key);

    // Fails the whole decoding; the first error is kept.
    void failWithError(const Error& error);
    // Keys (of any object) that held a value of another type than asked for.
    const QStringList& mismatchedKeys() const { return m_mismatchedKeys; }

    static Error corruptError(const QString& reason);

private:
    void noteMismatch(const QString& key);
    Value typed(const QString& key, Value::Kind kind);

    struct State;
    std::unique_ptr<State> m_state;
    std::optional<Error> m_error;
    QStringList m_mismatchedKeys;
    friend class KeyedUnarchiverReader;
};

// A deep copy made by archiving and unarchiving (what copies of style sheets and prototype views use).
Result<Value> copyByArchiving(const Value& value, const ClassRegistry& registry = ClassRegistry::shared());

} // namespace qv

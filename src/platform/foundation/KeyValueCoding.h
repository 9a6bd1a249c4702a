#pragma once

// Key-value coding: reading and writing an object's properties by name.
//
// `valueForKey` finds the key in the object's key table and calls its getter; a key the table does not
// hold goes to `valueForUndefinedKey`, which raises "NSUnknownKeyException" unless a class overrides it
// (classes that keep loose values by key do). `setValueForKey` works the same way with the setter and
// `setValueForUndefinedKey`; a null value for a key whose setter takes a number or bool goes to
// `setNilValueForKey`, which raises "NSInvalidArgumentException". A read-only key counts as undefined
// for setting.
//
// Key paths join keys with dots ("mainWindow.windowController.document"): each key is read from the
// value before it. A null on the way answers null; an array on the way answers the array of each
// element's value; a dictionary answers its entry; "@count" on an array answers its size. Setting a key
// path sets the last key on the object the rest of the path reaches and does nothing when that is null.
//
// `validateValueForKey` runs the key's validator (which may replace the value) and answers false with
// an Error when the value is refused; keys without a validator accept everything.
//
// Declaring keys: each class answers `keyTable()` with a table built once from its base class's table:
//
//     const qv::KeyTable& Person::keyTable() const
//     {
//         static const qv::KeyTable table = qv::KeyTableBuilder<Person>(Base::keyTable())
//             .property("name", &Person::name, &Person::setName)
//             .readOnly("fullName", &Person::fullName)
//             .affectedBy("fullName", { "name", "title" })
//             .build();
//         return table;
//     }
//
// Getters and setters are member functions or lambdas (`(const Person&) -> Value`,
// `(Person&, const Value&)`). Setters notify observers themselves (see KeyValueObserving.h), so a
// change made through KVC and one made by calling the setter are observed alike.
//
// The key names are declared once, as constants beside the table (`Person::Key::name`), and the table,
// the setters' change notices and callers all use them. The table is the class's whole list of keys: a
// key answered by an override of `valueForKey` is still listed (`declared(key)`). In builds with debug
// assertions a change notice or an observation of a key the table does not list aborts with the class
// and key named. Classes whose keys are open-ended (preferences, RDF resources, loose value bags) say so
// with `openEnded()` and are not checked.

#include "platform/foundation/Error.h"
#include "platform/foundation/Exception.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"

#include <QHash>
#include <QStringList>

#include <functional>
#include <type_traits>

namespace qv {

struct KeyAccessor {
    std::function<Value(const Object&)> get;
    std::function<void(Object&, const Value&)> set;
    std::function<bool(const Object&, Value&, Error*)> validate;
    QStringList affectingKeyPaths;
};

class KeyTable {
public:
    KeyTable() = default;

    const KeyAccessor* find(const QString& key) const
    {
        auto it = m_accessors.constFind(key);
        return it == m_accessors.constEnd() ? nullptr : &it.value();
    }
    QStringList keys() const { return m_accessors.keys(); }
    KeyAccessor& entry(const QString& key) { return m_accessors[key]; }

    // Whether `key` may be notified and observed on the class.
    bool knows(const QString& key) const { return m_openEnded || m_accessors.contains(key); }
    bool isOpenEnded() const { return m_openEnded; }
    void setOpenEnded() { m_openEnded = true; }

private:
    QHash<QString, KeyAccessor> m_accessors;
    bool m_openEnded { false };
};

namespace detail {
template<typename P>
struct Pointee;
template<typename T>
struct Pointee<RefPtr<T>> {
    using type = T;
};
template<typename T>
struct Pointee<WeakPtr<T>> {
    using type = T;
};
}

// Converts a value to the argument type of a typed setter. Objects convert by dynamic cast (null when
// the class differs); other types take the Value reader's answer.
template<typename T>
T valueAs(const Value& value)
{
    using U = std::remove_cvref_t<T>;
    if constexpr (std::is_same_v<U, Value>)
        return value;
    else if constexpr (std::is_same_v<U, bool>)
        return value.toBool();
    else if constexpr (std::is_integral_v<U> || std::is_enum_v<U>)
        return static_cast<U>(value.toInteger());
    else if constexpr (std::is_floating_point_v<U>)
        return static_cast<U>(value.toDouble());
    else if constexpr (std::is_same_v<U, QString>)
        return value.toString();
    else if constexpr (std::is_same_v<U, QByteArray>)
        return value.toData();
    else if constexpr (std::is_same_v<U, QDateTime>)
        return value.toDate();
    else if constexpr (std::is_same_v<U, QUrl>)
        return value.toUrl();
    else if constexpr (std::is_same_v<U, Range>)
        return value.toRange();
    else if constexpr (std::is_same_v<U, QPointF>)
        return value.toPoint();
    else if constexpr (std::is_same_v<U, QSizeF>)
        return value.toSize();
    else if constexpr (std::is_same_v<U, QRectF>)
        return value.toRect();
    else if constexpr (std::is_same_v<U, ValueArray>)
        return value.toArray();
    else if constexpr (std::is_same_v<U, ValueDictionary>)
        return value.toDictionary();
    else if constexpr (std::is_pointer_v<U>)
        return value.object<std::remove_pointer_t<U>>();
    else
        return U(value.object<typename detail::Pointee<U>::type>());
}

namespace detail {
template<typename M>
struct SetterArgument;
template<typename R, typename C, typename A>
struct SetterArgument<R (C::*)(A)> {
    using type = A;
};
template<typename R, typename C, typename A>
struct SetterArgument<R (C::*)(A) noexcept> {
    using type = A;
};

// A getter's answer as a Value; raw object pointers become object values, not bools.
template<typename R>
Value toValue(R&& result)
{
    if constexpr (std::is_pointer_v<std::remove_cvref_t<R>>)
        return Value(RefPtr<Object>(const_cast<std::remove_cv_t<std::remove_pointer_t<std::remove_cvref_t<R>>>*>(result)));
    else if constexpr (std::is_enum_v<std::remove_cvref_t<R>>)
        return Value(qint64(result));
    else
        return Value(std::forward<R>(result));
}
}

template<typename T>
class KeyTableBuilder {
public:
    explicit KeyTableBuilder(const KeyTable& base)
        : m_table(base) { }

    template<typename Getter, typename Setter>
    KeyTableBuilder& property(const QString& key, Getter getter, Setter setter)
    {
        readOnly(key, getter);
        m_table.entry(key).set = makeSetter(key, setter);
        return *this;
    }

    template<typename Getter>
    KeyTableBuilder& readOnly(const QString& key, Getter getter)
    {
        m_table.entry(key).get = [getter](const Object& object) -> Value {
            return detail::toValue(std::invoke(getter, static_cast<const T&>(object)));
        };
        return *this;
    }

    // `validator` is `(const T&, Value&, Error*) -> bool`.
    template<typename Validator>
    KeyTableBuilder& validator(const QString& key, Validator validator)
    {
        m_table.entry(key).validate = [validator](const Object& object, Value& value, Error* error) {
            return std::invoke(validator, static_cast<const T&>(object), value, error);
        };
        return *this;
    }

    // A key the class answers through its own `valueForKey`/`setValueForKey` overrides or notifies
    // without a getter here (to-many keys edited in place).
    KeyTableBuilder& declared(const QString& key)
    {
        m_table.entry(key);
        return *this;
    }

    // The class takes keys nobody can list in advance: its notices and observations are not checked.
    KeyTableBuilder& openEnded()
    {
        m_table.setOpenEnded();
        return *this;
    }

    // `key` changes whenever a value at one of `keyPaths` changes.
    KeyTableBuilder& affectedBy(const QString& key, const QStringList& keyPaths)
    {
        m_table.entry(key).affectingKeyPaths += keyPaths;
        return *this;
    }

    KeyTable build() const { return m_table; }

private:
    template<typename Setter>
    static std::function<void(Object&, const Value&)> makeSetter(const QString& key, Setter setter)
    {
        if constexpr (std::is_invocable_v<Setter, T&, const Value&>) {
            return [setter](Object& object, const Value& value) { std::invoke(setter, static_cast<T&>(object), value); };
        } else {
            using Argument = std::remove_cvref_t<typename detail::SetterArgument<Setter>::type>;
            return [setter, key](Object& object, const Value& value) {
                if constexpr (std::is_arithmetic_v<Argument> || std::is_enum_v<Argument>) {
                    if (value.isNull()) {
                        object.setNilValueForKey(key);
                        return;
                    }
                }
                std::invoke(setter, static_cast<T&>(object), valueAs<Argument>(value));
            };
        }
    }

    KeyTable m_table;
};

} // namespace qv

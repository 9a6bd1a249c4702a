#pragma once

// The one variant for attribute values, property values and archived values.
//
// Colours, fonts, paragraph styles and every other object travel as `Object` values; they compare
// with the object's `isEqual`. Arrays and dictionaries are immutable shared trees: copying a Value is
// cheap, changing one means building a new one. Dictionaries keep their keys sorted so that output
// built from them is deterministic.

#include "platform/foundation/Object.h"
#include "platform/foundation/Range.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QUrl>

#include <memory>
#include <variant>

namespace qv {

class Value;
using ValueArray = QList<Value>;
using ValueDictionary = QMap<QString, Value>;

class Value {
public:
    enum class Kind { Null,
        Bool,
        Integer,
        Double,
        String,
        Data,
        Date,
        Url,
        Range,
        Point,
        Size,
        Rect,
        Object,
        Array,
        Dictionary };

    Value() = default;
    Value(std::nullptr_t) { }
    Value(bool b)
        : m_data(b), m_numberType('c') { }
    Value(short i)
        : m_data(qint64(i)), m_numberType('s') { }
    Value(int i)
        : m_data(qint64(i)), m_numberType('i') { }
    Value(qint64 i)
        : m_data(i), m_numberType('q') { }
    Value(float f)
        : m_data(double(f)), m_numberType('f') { }
    Value(double d)
        : m_data(d), m_numberType('d') { }
    Value(const char* s)
        : m_data(QString::fromUtf8(s)) { }
    Value(QString s)
        : m_data(std::move(s)) { }
    Value(QByteArray d)
        : m_data(std::move(d)) { }
    Value(QDateTime d)
        : m_data(std::move(d)) { }
    Value(QUrl u)
        : m_data(std::move(u)) { }
    Value(qv::Range r)
        : m_data(r) { }
    Value(QPointF p)
        : m_data(p) { }
    Value(QSizeF s)
        : m_data(s) { }
    Value(QRectF r)
        : m_data(r) { }
    Value(RefPtr<qv::Object> o);
    template<typename T>
    Value(const Ref<T>& o)
        : Value(RefPtr<qv::Object>(o.ptr()))
    {
    }
    template<typename T>
    Value(const RefPtr<T>& o)
        : Value(RefPtr<qv::Object>(o.get()))
    {
    }
    Value(ValueArray a);
    Value(ValueDictionary d);

    Kind kind() const { return static_cast<Kind>(m_data.index()); }
    bool isNull() const { return kind() == Kind::Null; }
    bool isNumber() const { return kind() == Kind::Bool || kind() == Kind::Integer || kind() == Kind::Double; }
    // The C type a number was made from, as its type code: 'c' (bool), 's' (short), 'i' (int), 'q' (64-bit
    // integer), 'f' (float), 'd' (double); 0 for other kinds. Numbers compare by value whatever their type;
    // writers whose format names the type (the text format's settings) read it.
    char numberType() const { return isNumber() ? m_numberType : 0; }

    // Typed readers answer the type's empty value (false, 0, "", ...) when the kind differs; numbers
    // convert among bool, integer and double.
    bool toBool() const;
    qint64 toInteger() const;
    double toDouble() const;
    QString toString() const;
    QByteArray toData() const;
    QDateTime toDate() const;
    QUrl toUrl() const;
    qv::Range toRange() const;
    QPointF toPoint() const;
    QSizeF toSize() const;
    QRectF toRect() const;
    RefPtr<qv::Object> toObject() const;
    // The object without taking a reference: valid while this value holds it.
    qv::Object* objectPointer() const
    {
        const auto* held = std::get_if<RefPtr<qv::Object>>(&m_data);
        return held ? held->get() : nullptr;
    }
    const ValueArray& toArray() const;
    const ValueDictionary& toDictionary() const;

    // The object, when this is an object of class T.
    template<typename T>
    T* object() const
    {
        return dynamic_cast<T*>(objectPointer());
    }

    bool operator==(const Value& other) const;
    size_t hash() const;

    // A readable form for logs and tests, not a storage format.
    QString debugString() const;

private:
    std::variant<std::monostate, bool, qint64, double, QString, QByteArray, QDateTime, QUrl, qv::Range, QPointF, QSizeF, QRectF,
        RefPtr<qv::Object>, std::shared_ptr<const ValueArray>, std::shared_ptr<const ValueDictionary>>
        m_data;
    char m_numberType { 0 };
};

} // namespace qv

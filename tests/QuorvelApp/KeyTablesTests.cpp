// Walks the key table of every class in the class registry: every writable key set through key-value
// coding must send its observers exactly one notice. Lives with the application's tests so that every
// library's classes are registered.

#include "platform/foundation/ClassRegistry.h"
#include "platform/foundation/KeyValueCoding.h"
#include "platform/foundation/KeyValueObserving.h"

#include <gtest/gtest.h>

#include <QPointF>
#include <QRectF>
#include <QSizeF>

namespace {

// A value of the same kind as `current` that differs from it where one can be made without knowing the
// class; otherwise the value itself (a setter must announce a change even to an equal value).
qv::Value anotherValue(const qv::Value& current)
{
    using Kind = qv::Value::Kind;
    switch (current.kind()) {
    case Kind::Bool: return !current.toBool();
    case Kind::Integer: return current.toInteger() + 1;
    case Kind::Double: return current.toDouble() + 1.5;
    case Kind::String: return current.toString() + QStringLiteral("x");
    case Kind::Data: return current.toData() + QByteArray("x");
    case Kind::Date: return current.toDate().addSecs(1);
    case Kind::Point: return current.toPoint() + QPointF(1, 1);
    case Kind::Size: return current.toSize() + QSizeF(1, 1);
    case Kind::Rect: return current.toRect().adjusted(0, 0, 1, 1);
    case Kind::Range: return qv::Range(current.toRange().location, current.toRange().length + 1);
    case Kind::Dictionary: {
        qv::ValueDictionary dictionary = current.toDictionary();
        dictionary.insert(QStringLiteral("added"), true);
        return dictionary;
    }
    default: return current;
    }
}

TEST(KeyTables, EveryWritableKeySetThroughKeyValueCodingSendsOneNotice)
{
    const QStringList names = qv::ClassRegistry::shared().classNames();
    ASSERT_GE(names.size(), 20) << "the libraries' classes are registered";
    int checkedKeys = 0;
    for (const QString& name : names) {
        qv::RefPtr<qv::Object> object = qv::ClassRegistry::shared().create(name);
        ASSERT_TRUE(object) << qPrintable(name);
        const qv::KeyTable& table = object->keyTable();
        if (table.isOpenEnded())
            continue;
        for (const QString& key : table.keys()) {
            const qv::KeyAccessor* accessor = table.find(key);
            if (!accessor->set)
                continue;
            SCOPED_TRACE(qPrintable(name + QLatin1Char('.') + key));
            int notices = 0;
            qv::KeyValueObservation observation = object->observe(key, 0, [&](qv::Object&, const qv::KeyValueChange&) { ++notices; });
            try {
                object->setValueForKey(anotherValue(object->valueForKey(key)), key);
            } catch (const std::exception& e) {
                ADD_FAILURE() << "setting raised " << e.what();
            }
            EXPECT_EQ(notices, 1);
            ++checkedKeys;
        }
    }
    EXPECT_GE(checkedKeys, 60) << "the style, page layout and style sheet keys are walked";
}

} // namespace

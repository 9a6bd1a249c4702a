/*
 * Builds a keyed archive as a property-list tree in memory and serializes it on request. Each
 * encode call turns its value into a node and stores it under the key in the current keys
 * dictionary: the top level, or that of the object whose encodeWithCoder is running. Objects,
 * containers and geometry become records in one flat list and are referred to by index, while
 * plain values stay inline. A value that cannot be stored leaves an error in the shared state;
 * encoding goes on, and encodedData answers that error instead of data.
 */
#include "platform/foundation/KeyedArchiver.h"

#include "platform/foundation/Coding.h"
#include "platform/foundation/Exception.h"
#include "platform/foundation/KeyedArchiveFormat.h"
#include "platform/foundation/PropertyListNodes.h"

#include <QHash>

#include <vector>

namespace qv {

namespace Format = KeyedArchiveFormat;

// `top` and `objects` own their trees. Nodes put into a dictionary or array belong to it from then
// on, so the raw plist_t pointers here are borrowed and stay good as long as the tree does.
struct KeyedArchiver::State {
    plist::Node top { plist_new_dict() };
    plist::Node objects { plist_new_array() };
    // The keys dictionary that `encode...` writes into: the top level, or the object being encoded.
    plist_t currentKeys { nullptr };
    // Maps an object's address to its record number, so that a second meeting answers the number
    // and writes nothing.
    QHash<const Object*, uint64_t> references;
    std::vector<RefPtr<Object>> keptAlive; // so no address is reused while the archive is written
    std::optional<Error> error;

    State()
    {
        currentKeys = top.get();
        // Takes index 0 for the null record, which is why plist_new_uid(0) means null throughout
        // and real records start at 1.
        plist_t null = plist_new_dict();
        plist_dict_set_item(null, Format::KindKey, plist_new_string(Format::NullKind));
        plist_array_append_item(objects.get(), null);
    }

    void fail(const QString& reason)
    {
        // Later errors are dropped, so the caller hears of the first cause.
        if (!error)
            error = plist::writeError(reason);
    }

    // Appends a record and answers its reference number and the record itself.
    std::pair<uint64_t, plist_t> newRecord()
    {
        // The size before appending is the index the new record gets.
        uint64_t index = plist_array_get_size(objects.get());
        plist_t record = plist_new_dict();
        plist_array_append_item(objects.get(), record);
        return { index, record };
    }

    // Takes ownership of `value`. These records are not shared: equal points encoded twice give
    // two records.
    plist_t valueRecord(const char* kind, plist_t value)
    {
        auto [index, record] = newRecord();
        plist_dict_set_item(record, Format::KindKey, plist_new_string(kind));
        plist_dict_set_item(record, Format::ValueKey, value);
        return plist_new_uid(index);
    }

    static plist_t numbers(std::initializer_list<double> values)
    {
        plist_t array = plist_new_array();
        for (double v : values)
            plist_array_append_item(array, plist_new_real(v));
        return array;
    }

    plist_t string(const QString& value)
    {
        // plist_new_string reads up to the first NUL and would cut the text short, so the archive
        // is failed instead. A node is still returned to let encoding continue.
        if (value.contains(QChar(0)))
            fail(QStringLiteral("a string with a NUL character"));
        return plist_new_string(value.toUtf8().constData());
    }

    // Answers a reference to the object's record, writing the record at the first meeting.
    plist_t object(const RefPtr<Object>& object, KeyedArchiver& archiver)
    {
        if (!object)
            return plist_new_uid(0);
        auto known = references.constFind(object.get());
        if (known != references.cend())
            return plist_new_uid(*known);
        // Tested before a record is made, so an object that is refused leaves no half-written
        // entry in the list.
        auto* coding = dynamic_cast<const Coding*>(object.get());
        if (!coding)
            raise(QString::fromLatin1(ExceptionName::InvalidArgument),
                QStringLiteral("%1 does not support keyed archiving").arg(object->className()));
        auto [index, record] = newRecord();
        // Must come before encodeWithCoder: an object that reaches itself through a cycle then
        // finds its number here, where it would otherwise recurse without end.
        references.insert(object.get(), index);
        keptAlive.push_back(object);
        plist_dict_set_item(record, Format::ClassKey, string(object->className()));
        plist_t keys = plist_new_dict();
        plist_dict_set_item(record, Format::KeysKey, keys);
        // Redirects the encode calls made by the object to its own dictionary. The outer one is
        // put back afterwards, so nested objects of any depth return to the right place.
        plist_t outer = std::exchange(currentKeys, keys);
        coding->encodeWithCoder(archiver);
        currentKeys = outer;
        return plist_new_uid(index);
    }

    // Answers a node that is not yet part of the tree; the caller has to store it. For an array
    // holding the same object twice, the array becomes record 1 and the object record 2, and the
    // items are two references to 2.
    plist_t item(const Value& value, KeyedArchiver& archiver)
    {
        switch (value.kind()) {
        case Value::Kind::Null:
            return plist_new_uid(0);
        case Value::Kind::Bool:
            return plist_new_bool(value.toBool());
        case Value::Kind::Integer:
            return plist::newInteger(value.toInteger());
        case Value::Kind::Double:
            return plist_new_real(value.toDouble());
        case Value::Kind::String:
            return string(value.toString());
        case Value::Kind::Data: {
            QByteArray data = value.toData();
            return plist_new_data(data.constData(), static_cast<uint64_t>(data.size()));
        }
        case Value::Kind::Date: {
            auto date = plist::newDate(value.toDate());
            // The null reference fills the place of a date that cannot be stored; the error makes
            // encodedData refuse the archive, so it is not written out.
            if (!date) {
                fail(date.error().localizedFailureReason());
                return plist_new_uid(0);
            }
            return *date;
        }
        case Value::Kind::Url:
            return valueRecord(Format::UrlKind, string(value.toUrl().toString()));
        // Location and length are stored as integers, whereas points, sizes and rects use reals.
        case Value::Kind::Range: {
            Range r = value.toRange();
            plist_t pair = plist_new_array();
            plist_array_append_item(pair, plist::newInteger(r.location));
            plist_array_append_item(pair, plist::newInteger(r.length));
            return valueRecord(Format::RangeKind, pair);
        }
        case Value::Kind::Point:
            return valueRecord(Format::PointKind, numbers({ value.toPoint().x(), value.toPoint().y() }));
        case Value::Kind::Size:
            return valueRecord(Format::SizeKind, numbers({ value.toSize().width(), value.toSize().height() }));
        case Value::Kind::Rect: {
            QRectF r = value.toRect();
            return valueRecord(Format::RectKind, numbers({ r.x(), r.y(), r.width(), r.height() }));
        }
        case Value::Kind::Object:
            return object(value.toObject(), archiver);
        case Value::Kind::Array: {
            // The record is reserved before the elements are encoded, so a container has a lower
            // number than the records first made for its contents.
            auto [index, record] = newRecord();
            plist_dict_set_item(record, Format::KindKey, plist_new_string(Format::ArrayKind));
            plist_t items = plist_new_array();
            plist_dict_set_item(record, Format::ItemsKey, items);
            for (const Value& element : value.toArray())
                plist_array_append_item(items, item(element, archiver));
            return plist_new_uid(index);
        }
        case Value::Kind::Dictionary: {
            auto [index, record] = newRecord();
            plist_dict_set_item(record, Format::KindKey, plist_new_string(Format::DictionaryKind));
            plist_t entries = plist_new_dict();
            plist_dict_set_item(record, Format::EntriesKey, entries);
            const ValueDictionary& dictionary = value.toDictionary();
            for (auto it = dictionary.begin(); it != dictionary.end(); ++it) {
                plist_t encoded = item(it.value(), archiver);
                plist_dict_set_item(entries, it.key().toUtf8().constData(), encoded);
            }
            return plist_new_uid(index);
        }
        }
        return plist_new_uid(0);
    }

    // Reads currentKeys when called, so the node must be finished by then: encoding it may have
    // switched the dictionary and put it back.
    void set(const QString& key, plist_t node) { plist_dict_set_item(currentKeys, key.toUtf8().constData(), node); }
};

KeyedArchiver::KeyedArchiver()
    : m_state(std::make_unique<State>()) { }
// Defined here, where State is a complete type, as the unique_ptr needs in order to delete it.
KeyedArchiver::~KeyedArchiver() = default;

Result<QByteArray> KeyedArchiver::archivedDataWithRootObject(const Value& root, PropertyListFormat format)
{
    KeyedArchiver archiver;
    archiver.encodeValue(root, QString::fromLatin1(Format::RootKey));
    return archiver.encodedData(format);
}

void KeyedArchiver::encodeBool(bool value, const QString& key) { m_state->set(key, plist_new_bool(value)); }
void KeyedArchiver::encodeInteger(qint64 value, const QString& key) { m_state->set(key, plist::newInteger(value)); }
// Gives the same kind of node as encodeInteger; the 32-bit width is not recorded in the archive.
void KeyedArchiver::encodeInt32(qint32 value, const QString& key) { m_state->set(key, plist::newInteger(value)); }
void KeyedArchiver::encodeDouble(double value, const QString& key) { m_state->set(key, plist_new_real(value)); }
// Goes through State::string for the NUL test.
void KeyedArchiver::encodeString(const QString& value, const QString& key) { m_state->set(key, m_state->string(value)); }
void KeyedArchiver::encodeData(const QByteArray& value, const QString& key) { encodeValue(value, key); }
void KeyedArchiver::encodeDate(const QDateTime& value, const QString& key) { encodeValue(value, key); }
void KeyedArchiver::encodeRange(Range value, const QString& key) { encodeValue(value, key); }
void KeyedArchiver::encodePoint(QPointF value, const QString& key) { encodeValue(value, key); }
void KeyedArchiver::encodeSize(QSizeF value, const QString& key) { encodeValue(value, key); }
void KeyedArchiver::encodeRect(QRectF value, const QString& key) { encodeValue(value, key); }
void KeyedArchiver::encodeObject(const RefPtr<Object>& object, const QString& key) { m_state->set(key, m_state->object(object, *this)); }

void KeyedArchiver::encodeValue(const Value& value, const QString& key)
{
    // Encode first: the item may add records, and `currentKeys` is the same before and after.
    plist_t item = m_state->item(value, *this);
    m_state->set(key, item);
}

Result<QByteArray> KeyedArchiver::encodedData(PropertyListFormat format) const
{
    if (m_state->error)
        return failure(*m_state->error);
    plist::Node archive(plist_new_dict());
    plist_dict_set_item(archive.get(), Format::ArchiverKey, plist_new_string(Format::ArchiverName));
    plist_dict_set_item(archive.get(), Format::VersionKey, plist::newInteger(Format::Version));
    // Copied because the new dictionary takes ownership of what it is given. The state stays
    // intact, so more can be encoded and this method called again.
    plist_dict_set_item(archive.get(), Format::TopKey, plist_copy(m_state->top.get()));
    plist_dict_set_item(archive.get(), Format::ObjectsKey, plist_copy(m_state->objects.get()));
    return plist::serialize(archive.get(), format);
}

} // namespace qv

/*
 * Converts between Value trees and libplist node trees with a pair of recursive functions that
 * mirror each other. Reading parses the bytes into an owned node tree, then walks it from depth 0
 * and builds the Value; writing builds a node tree from the Value and hands it to the serializer.
 * A failure at any level abandons the whole conversion, so the caller gets a complete result or an
 * Error. No state is kept between calls.
 */
#include "platform/foundation/PropertyListSerialization.h"

#include "platform/foundation/PropertyListNodes.h"

namespace qv::PropertyListSerialization {

namespace {

// The node is borrowed: the tree stays owned by the caller's root, so nothing is freed here. Depth
// counts enclosing containers, so a node inside 512 of them is still accepted and one inside 513
// is refused.
Result<Value> toValue(plist_t node, int depth)
{
    if (!node)
        return failure(plist::readError(QStringLiteral("dictionary key without a value")));
    if (depth > plist::MaximumDepth)
        return failure(plist::readError(QStringLiteral("property list nested too deeply")));
    switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN: {
        uint8_t value = 0;
        plist_get_bool_val(node, &value);
        return Value(value != 0);
    }
    case PLIST_UINT:
        return Value(plist::integerValue(node));
    case PLIST_REAL: {
        double value = 0;
        plist_get_real_val(node, &value);
        return Value(value);
    }
    case PLIST_STRING:
        return Value(plist::stringValue(node));
    case PLIST_DATE:
        return Value(plist::dateValue(node));
    case PLIST_DATA:
        return Value(plist::dataValue(node));
    case PLIST_ARRAY: {
        ValueArray array;
        uint32_t count = plist_array_get_size(node);
        array.reserve(count);
        for (uint32_t i = 0; i < count; ++i) {
            auto item = toValue(plist_array_get_item(node, i), depth + 1);
            if (!item)
                return item;
            array.append(std::move(*item));
        }
        return Value(std::move(array));
    }
    case PLIST_DICT: {
        ValueDictionary dictionary;
        // The visitor cannot return from this function, so it parks the error here and answers
        // false to end the walk; the check after the walk turns it into the result.
        std::optional<Error> failed;
        plist::forEachEntry(node, [&](const QString& name, plist_t item) {
            auto value = toValue(item, depth + 1);
            if (!value)
                failed = std::move(value.error());
            else
                dictionary.insert(name, std::move(*value));
            return !failed;
        });
        if (failed)
            return failure(std::move(*failed));
        return Value(std::move(dictionary));
    }
    // Node types with no Value counterpart end here, such as the UID nodes that keyed archives
    // use.
    default:
        return failure(plist::readError(QStringLiteral("unsupported property list element")));
    }
}

// The result owns its whole subtree, so an early return on a bad item also frees the siblings
// already attached.
Result<plist::Node> toNode(const Value& value, int depth)
{
    if (depth > plist::MaximumDepth)
        return failure(plist::writeError(QStringLiteral("property list nested too deeply")));
    switch (value.kind()) {
    case Value::Kind::Bool:
        return plist::Node(plist_new_bool(value.toBool()));
    case Value::Kind::Integer:
        return plist::Node(plist::newInteger(value.toInteger()));
    case Value::Kind::Double:
        return plist::Node(plist_new_real(value.toDouble()));
    case Value::Kind::String:
        // libplist takes a C string, which ends at the first NUL: "a\0b" would be stored as "a".
        // Refusing it avoids silent truncation.
        if (value.toString().contains(QChar(0)))
            return failure(plist::writeError(QStringLiteral("string with a NUL character")));
        return plist::Node(plist_new_string(value.toString().toUtf8().constData()));
    case Value::Kind::Data: {
        QByteArray data = value.toData();
        return plist::Node(plist_new_data(data.constData(), static_cast<uint64_t>(data.size())));
    }
    case Value::Kind::Date: {
        auto date = plist::newDate(value.toDate());
        if (!date)
            return failure(date.error());
        return plist::Node(*date);
    }
    case Value::Kind::Array: {
        plist::Node array(plist_new_array());
        for (const Value& item : value.toArray()) {
            auto node = toNode(item, depth + 1);
            if (!node)
                return node;
            // The array takes ownership of the item, so the handle must let go of it; otherwise
            // the item would be freed twice.
            plist_array_append_item(array.get(), node->release());
        }
        return array;
    }
    case Value::Kind::Dictionary: {
        plist::Node dictionary(plist_new_dict());
        const ValueDictionary& entries = value.toDictionary();
        for (auto it = entries.begin(); it != entries.end(); ++it) {
            auto node = toNode(it.value(), depth + 1);
            if (!node)
                return node;
            plist_dict_set_item(dictionary.get(), it.key().toUtf8().constData(), node->release());
        }
        return dictionary;
    }
    default:
        return failure(plist::writeError(QStringLiteral("a value of this kind has no property-list form: %1").arg(value.debugString())));
    }
}

} // namespace

Result<Value> propertyListWithData(const QByteArray& data, PropertyListFormat* format)
{
    auto root = plist::parse(data, format);
    if (!root)
        return failure(root.error());
    return toValue(root->get(), 0);
}

Result<QByteArray> dataWithPropertyList(const Value& propertyList, PropertyListFormat format)
{
    auto root = toNode(propertyList, 0);
    if (!root)
        return failure(root.error());
    return plist::serialize(root->get(), format);
}

// Runs the real conversion and discards the tree, so the answer follows the same rules as writing,
// date range and depth included. It costs as much as building the nodes.
bool propertyListIsValid(const Value& propertyList)
{
    return toNode(propertyList, 0).has_value();
}

} // namespace qv::PropertyListSerialization

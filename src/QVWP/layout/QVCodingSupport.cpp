/*
 * Writes optional values and platform objects into keyed archives and reads them back. The
 * encoders for text, fonts and text lists pass a null object, or one that implements qv::Coding,
 * to encodeObject, and otherwise fall back to a plain string or dictionary. Their decoders tell
 * the two forms apart by the kind of the stored value, so the archive carries no extra flag. An
 * encoder and its decoder therefore have to change together.
 */
#include "QVWP/layout/QVCodingSupport.h"

#include "platform/foundation/Coding.h"

namespace QVCoding {

namespace {

// These are the dictionary keys of the plain forms, shared by encoders and decoders; after
// renaming one, entries already archived under the old name would no longer be found.
const QString FontNameKey = QStringLiteral("fontName");
const QString PointSizeKey = QStringLiteral("pointSize");
const QString MarkerFormatKey = QStringLiteral("markerFormat");
const QString ListOptionsKey = QStringLiteral("listOptions");

bool archivesItself(const qv::Object& object)
{
    return dynamic_cast<const qv::Coding*>(&object) != nullptr;
}

} // namespace

// The test is isNull, not isEmpty, so an empty but present string is still written as a string.
void encodeOptionalString(qv::KeyedArchiver& coder, const QString& value, const QString& key)
{
    coder.encodeValue(value.isNull() ? qv::Value() : qv::Value(value), key);
}

QString decodeOptionalString(qv::KeyedUnarchiver& coder, const QString& key)
{
    const qv::Value value = coder.decodeValueForKey(key);
    return value.kind() == qv::Value::Kind::String ? value.toString() : QString();
}

void encodeOptionalDictionary(qv::KeyedArchiver& coder, const std::optional<qv::ValueDictionary>& value, const QString& key)
{
    coder.encodeValue(value ? qv::Value(*value) : qv::Value(), key);
}

std::optional<qv::ValueDictionary> decodeOptionalDictionary(qv::KeyedUnarchiver& coder, const QString& key)
{
    const qv::Value value = coder.decodeValueForKey(key);
    // Any other kind, null included, counts as absent, while an empty dictionary comes back
    // present and empty.
    if (value.kind() != qv::Value::Kind::Dictionary)
        return std::nullopt;
    return value.toDictionary();
}

void encodeText(qv::KeyedArchiver& coder, const qv::RefPtr<qv::AttributedString>& text, const QString& key)
{
    // The null test has to come first, since archivesItself takes a reference.
    if (!text || archivesItself(*text))
        coder.encodeObject(text, key);
    else
        coder.encodeString(text->string(), key);
}

qv::RefPtr<qv::AttributedString> decodeText(qv::KeyedUnarchiver& coder, const QString& key)
{
    const qv::Value value = coder.decodeValueForKey(key);
    if (value.kind() == qv::Value::Kind::String)
        return qv::AttributedString::create(value.toString());
    return qv::RefPtr<qv::AttributedString>(value.object<qv::AttributedString>());
}

void encodeFont(qv::KeyedArchiver& coder, const qv::RefPtr<qv::Font>& font, const QString& key)
{
    if (!font || archivesItself(*font))
        coder.encodeObject(font, key);
    else
        coder.encodeValue(qv::ValueDictionary { { FontNameKey, font->fontName() }, { PointSizeKey, font->pointSize() } }, key);
}

qv::RefPtr<qv::Font> decodeFont(qv::KeyedUnarchiver& coder, const QString& key)
{
    const qv::Value value = coder.decodeValueForKey(key);
    if (value.kind() == qv::Value::Kind::Dictionary) {
        const qv::ValueDictionary plain = value.toDictionary();
        const QString name = plain.value(FontNameKey).toString();
        // An empty name means no font and skips the lookup.
        return name.isEmpty() ? nullptr : qv::Font::fontWithName(name, plain.value(PointSizeKey).toDouble());
    }
    return qv::RefPtr<qv::Font>(value.object<qv::Font>());
}

void encodeTextList(qv::KeyedArchiver& coder, const qv::RefPtr<qv::TextList>& list, const QString& key)
{
    if (!list || archivesItself(*list))
        coder.encodeObject(list, key);
    else
        coder.encodeValue(qv::ValueDictionary { { MarkerFormatKey, list->markerFormat() }, { ListOptionsKey, qint64(list->listOptions()) } }, key);
}

qv::RefPtr<qv::TextList> decodeTextList(qv::KeyedUnarchiver& coder, const QString& key)
{
    const qv::Value value = coder.decodeValueForKey(key);
    if (value.kind() == qv::Value::Kind::Dictionary) {
        const qv::ValueDictionary plain = value.toDictionary();
        // The options were stored as qint64 and are cast back to quint64 here, so even a set top
        // bit keeps its meaning.
        return qv::TextList::create(plain.value(MarkerFormatKey).toString(), quint64(plain.value(ListOptionsKey).toInteger()));
    }
    return qv::RefPtr<qv::TextList>(value.object<qv::TextList>());
}

} // namespace QVCoding

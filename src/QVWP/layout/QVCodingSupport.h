#pragma once

// Small helpers shared by the archived forms of style sheets, list styles, page layouts, master pages
// and fonts.
//
// Absent strings and dictionaries are written as the null value, so that they come back absent rather
// than empty. Platform objects that cannot travel through archives themselves yet (attributed strings,
// fonts, text lists) are written in a plain form: an attributed string as its characters, a font as its
// PostScript name and size, a text list as its marker format and options. Once such a class archives
// itself, it is written as an object and read back either way.

#include "platform/foundation/KeyedArchiver.h"
#include "platform/foundation/KeyedUnarchiver.h"
#include "platform/text/AttributedString.h"
#include "platform/text/Font.h"
#include "platform/text/TextList.h"

#include <optional>

namespace QVCoding {

void encodeOptionalString(qv::KeyedArchiver& coder, const QString& value, const QString& key);
QString decodeOptionalString(qv::KeyedUnarchiver& coder, const QString& key);

void encodeOptionalDictionary(qv::KeyedArchiver& coder, const std::optional<qv::ValueDictionary>& value, const QString& key);
std::optional<qv::ValueDictionary> decodeOptionalDictionary(qv::KeyedUnarchiver& coder, const QString& key);

void encodeText(qv::KeyedArchiver& coder, const qv::RefPtr<qv::AttributedString>& text, const QString& key);
qv::RefPtr<qv::AttributedString> decodeText(qv::KeyedUnarchiver& coder, const QString& key);

void encodeFont(qv::KeyedArchiver& coder, const qv::RefPtr<qv::Font>& font, const QString& key);
// A font named in the plain form that is not installed here comes back absent.
qv::RefPtr<qv::Font> decodeFont(qv::KeyedUnarchiver& coder, const QString& key);

void encodeTextList(qv::KeyedArchiver& coder, const qv::RefPtr<qv::TextList>& list, const QString& key);
qv::RefPtr<qv::TextList> decodeTextList(qv::KeyedUnarchiver& coder, const QString& key);

// Lists of objects as archive arrays and back; members of another class are left out.
template<typename T>
qv::ValueArray arrayOfObjects(const QList<qv::Ref<T>>& objects)
{
    qv::ValueArray array;
    for (const qv::Ref<T>& object : objects)
        array.append(qv::Value(object));
    return array;
}

template<typename T>
QList<qv::Ref<T>> objectsOfArray(const qv::ValueArray& array)
{
    QList<qv::Ref<T>> objects;
    for (const qv::Value& value : array) {
        if (T* object = value.object<T>())
            objects.append(qv::Ref<T>(*object));
    }
    return objects;
}

} // namespace QVCoding

/*
 * Moves sheet objects to and from the pasteboard and answers the text view about edits and
 * selection around them. Incoming bytes are parsed into a property list, which is checked before
 * the constructor runs, since the constructor itself checks nothing. Outgoing bytes start from
 * dictionaryValue unless a subclass supplies another property list. Failures on the way in share
 * one error code and differ in their reason.
 */
#include "QVWP/textobjects/QXSheetObject.h"

#include "QVWP/textobjects/QVTextViewInterface.h"
#include "platform/foundation/PropertyListSerialization.h"
#include "platform/text/AttributeNames.h"
#include "platform/text/Font.h"
#include "platform/text/ParagraphStyle.h"

#include <QDebug>

namespace {

const QString TypeKey = QStringLiteral("type");
const QString IsBlockKey = QStringLiteral("isBlock");

qv::Error pasteboardError(const QString& reason)
{
    return qv::Error(qv::ErrorDomain::Cocoa, qv::PropertyListSerialization::ReadCorruptError,
        QStringLiteral("The sheet object on the pasteboard could not be read."), reason);
}

} // namespace

QXSheetObject::QXSheetObject(const qv::ValueDictionary& dictionary)
    : m_type(dictionary.value(TypeKey).toString()) { }

qv::Result<qv::Ref<QXSheetObject>> QXSheetObject::createWithPasteboardPropertyList(const qv::Value& propertyList, const QString& type)
{
    if (type != QXSheetObjectPasteboardType)
        return qv::failure(pasteboardError(QStringLiteral("the pasteboard type %1 is not a sheet object's").arg(type)));
    if (propertyList.kind() != qv::Value::Kind::Dictionary)
        return qv::failure(pasteboardError(QStringLiteral("the property list is not a dictionary")));
    const qv::Value objectType = propertyList.toDictionary().value(TypeKey);
    // A type absent from this list is refused on paste, so a new sheet object type has to be added
    // here as well.
    static const QStringList knownTypes { QXSheetObjectTypeTextField, QXSheetObjectTypeTokenField, QXSheetObjectTypePropertyList };
    if (objectType.kind() != qv::Value::Kind::String || !knownTypes.contains(objectType.toString()))
        return qv::failure(pasteboardError(QStringLiteral("the sheet object's type is missing or unknown")));
    return qv::make<QXSheetObject>(propertyList.toDictionary());
}

qv::Result<qv::Ref<QXSheetObject>> QXSheetObject::createWithPasteboardData(const QByteArray& data, const QString& type)
{
    auto propertyList = qv::PropertyListSerialization::propertyListWithData(data);
    if (!propertyList)
        return qv::failure(pasteboardError(propertyList.error().message()));
    return createWithPasteboardPropertyList(*propertyList, type);
}

qv::Result<QByteArray> QXSheetObject::pasteboardDataForType(const QString& type) const
{
    // The property list comes from a virtual call, so a subclass that overrides it changes what is
    // written here.
    return qv::PropertyListSerialization::dataWithPropertyList(pasteboardPropertyListForType(type), qv::PropertyListFormat::Xml);
}

qv::ValueDictionary QXSheetObject::dictionaryValue() const
{
    return { { TypeKey, m_type }, { IsBlockKey, m_isBlock } };
}

qv::Ref<qv::AttributedString> QXSheetObject::attributedString() const
{
    return qv::AttributedString::create(m_type,
        { { qv::FontAttributeName, qv::Font::userFontOfSize(12.0) }, { qv::ParagraphStyleAttributeName, qv::ParagraphStyle::defaultParagraphStyle() } });
}

// For an object at {10, 5}, a change of {10, 5} or an insertion at 10 is allowed. An insertion at
// 15 is refused because 15 is already outside, and {12, 4} is refused because it ends at 16.
bool QXSheetObject::textViewShouldChangeTextInRange(QVTextViewInterface&, qv::Range change, const std::optional<QString>&, qv::Range objectRange)
{
    return objectRange.location <= change.location && change.location < objectRange.end() && change.end() <= objectRange.end();
}

QRectF QXSheetObject::selectionFrameForRange(qv::Range range, const QVTextViewInterface& textView) const
{
    // A range without a rectangle counts as an empty one at 0, 0, so the result is then a 4 by 4
    // square around the container origin.
    QRectF glyphs = textView.boundingRectForCharacterRange(range).value_or(QRectF());
    return glyphs.adjusted(-2.0, -2.0, 2.0, 2.0).translated(textView.textContainerOrigin());
}

void QXSheetObject::setNeedsUpdate(bool needsUpdate)
{
    qInfo().noquote() << QStringLiteral("0x%1 needsUpdate:%2").arg(reinterpret_cast<quintptr>(this), 0, 16).arg(needsUpdate ? 1 : 0);
    m_needsUpdate = needsUpdate;
}

#pragma once

// An object embedded in the flowed text of a story sheet (a text field, a token field, a property list of
// the sheet's item): the value of QXSheetObjectAttributeName over the text that renders it. This base
// knows its type and whether it stands as a paragraph of its own, gives placeholder text, answers the
// text view's questions about edits inside its range, and travels on the pasteboard as a property list
// {"type": ..., "isBlock": ...} of type QXSheetObjectPasteboardType. The story sheets subclass it.

#include "platform/foundation/Error.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Range.h"
#include "platform/foundation/Value.h"
#include "platform/text/AttributedString.h"
#include "platform/text/Forward.h"

#include <QRectF>
#include <QStringList>

class QVTextViewInterface;

inline const QString QXSheetObjectTypeTextField = QStringLiteral("QXSheetObjectTypeTextField");
inline const QString QXSheetObjectTypeTokenField = QStringLiteral("QXSheetObjectTypeTokenField");
inline const QString QXSheetObjectTypePropertyList = QStringLiteral("QXSheetObjectTypePropertyList");
inline const QString QXSheetObjectPasteboardType = QStringLiteral("com.quorvel.quorvel.pboard.sheet-object");

class QXSheetObject : public qv::Object {
public:
    // How pasteboard data of a type is to be read.
    enum class PasteboardReading { AsData,
        AsString,
        AsPropertyList };

    QXSheetObject() = default;
    // `type` from the "type" entry; `isBlock` is NO whatever the dictionary holds.
    explicit QXSheetObject(const qv::ValueDictionary& dictionary);

    static QStringList readableTypesForPasteboard() { return { QXSheetObjectPasteboardType }; }
    virtual QStringList writableTypesForPasteboard() const { return { QXSheetObjectPasteboardType }; }
    static PasteboardReading readingOptionsForType(const QString& type) { return PasteboardReading::AsPropertyList; }

    // The object from a pasteboard property list: it must be a dictionary whose "type" is one of the
    // three sheet-object types; anything else is an Error and makes no object.
    static qv::Result<qv::Ref<QXSheetObject>> createWithPasteboardPropertyList(const qv::Value& propertyList, const QString& type);
    // The same from the pasteboard's data (a property list in either form).
    static qv::Result<qv::Ref<QXSheetObject>> createWithPasteboardData(const QByteArray& data, const QString& type);
    virtual qv::Value pasteboardPropertyListForType(const QString& type) const { return dictionaryValue(); }
    qv::Result<QByteArray> pasteboardDataForType(const QString& type) const;

    qv::ValueDictionary dictionaryValue() const;

    // The text that represents the object in the flow; here the type in the 12-point user font with the
    // default paragraph style.
    virtual qv::Ref<qv::AttributedString> attributedString() const;

    // Hooks by which an owner asks the object to refresh its text in place; nothing in the base.
    virtual void updateRange(qv::Range range, QVTextViewInterface& textView) { }
    virtual void textStorageDidChangeTextInRange(qv::TextStorage& storage, qv::Range changedRange, qv::Range objectRange) { }

    // A change C may happen when it starts inside the object O and does not run past its end:
    // O.location <= C.location < end of O and end of C <= end of O.
    virtual bool textViewShouldChangeTextInRange(QVTextViewInterface& textView, qv::Range change, const std::optional<QString>& replacement,
        qv::Range objectRange);
    // The object does not handle Return itself.
    virtual bool insertNewlineInRange(qv::Range range, QVTextViewInterface& textView) { return false; }

    // The glyph rectangle of the range grown by 2 points on every side, in the view's coordinates.
    virtual QRectF selectionFrameForRange(qv::Range range, const QVTextViewInterface& textView) const;

    bool needsUpdate() const { return m_needsUpdate; }
    // Logs "<address> needsUpdate:<flag>", then sets the flag.
    void setNeedsUpdate(bool needsUpdate);
    qint64 internalUpdate() const { return m_internalUpdate; }
    void setInternalUpdate(qint64 value) { m_internalUpdate = value; }
    const qv::Value& objectValue() const { return m_objectValue; }
    void setObjectValue(const qv::Value& value) { m_objectValue = value; }
    const QString& type() const { return m_type; }
    void setType(const QString& type) { m_type = type; }
    bool isBlock() const { return m_isBlock; }
    void setIsBlock(bool isBlock) { m_isBlock = isBlock; }

    QString className() const override { return QStringLiteral("QXSheetObject"); }

private:
    bool m_needsUpdate { false };
    qint64 m_internalUpdate { 0 };
    qv::Value m_objectValue;
    QString m_type;
    bool m_isBlock { false };
};

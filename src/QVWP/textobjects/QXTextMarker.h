#pragma once

// A text marker: the value of QXTextMarkerAttributeName over the text it marks (a reference mark of the
// native format, a comment, a bookmark or a scene marker). The markers of a text also travel beside it
// in the references document attribute, keyed by identifier.
//
// A point marker (read with an empty range) is placed over one character: at the start of a text it
// covers the first character with location 1 (icon before), anywhere else the character before its
// point with location 2 (icon after).
//
// Archived keys: "range" (range string), "imageSize", "textMarkerType" and "textMarkerLocation" (32-bit),
// "canDelete", "identifier", "representedObject", "date". A copy shares identifier and date and holds a
// deep copy of the represented object.

#include "platform/foundation/Coding.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Range.h"
#include "platform/foundation/Value.h"

#include <QDateTime>
#include <QSizeF>

class QXTextMarker : public qv::Object, public qv::Coding {
public:
    enum Type : quint64 { ReferenceMark = 0,
        Comment = 1,
        Bookmark = 2,
        Scene = 3 };
    enum Location : quint64 { CoversRange = 0,
        IconBefore = 1,
        IconAfter = 2 };

    QXTextMarker() = default;
    explicit QXTextMarker(qv::Range range);

    static qv::Ref<QXTextMarker> textMarkerWithIdentifier(const QString& identifier, qv::Range range);

    // Where a point marker at `point` goes in a text of `textLength` characters (at least 1): the
    // character it covers and its location, as described above. A point past the end counts as the end.
    struct PointPlacement {
        qv::Range range;
        Location location;
    };
    static PointPlacement placementForPoint(qint64 point, qint64 textLength);

    // A copy for the pasteboard and for undo.
    qv::Ref<QXTextMarker> copy() const;

    // A marker read back from pasteboard data (its keyed archive): only this class is made, and the
    // marker's range must lie inside a text of `textLength` characters; anything else is an Error.
    static qv::Result<qv::Ref<QXTextMarker>> markerFromPasteboardData(const QByteArray& data, qint64 textLength);
    qv::Result<QByteArray> pasteboardData() const;

    qv::Range range() const { return m_range; }
    void setRange(qv::Range range) { m_range = range; }
    QSizeF imageSize() const { return m_imageSize; }
    void setImageSize(QSizeF size) { m_imageSize = size; }
    // The comment's text, the bookmark's name or the scene's property dictionary.
    const qv::Value& representedObject() const { return m_representedObject; }
    void setRepresentedObject(const qv::Value& object) { m_representedObject = object; }
    const QString& identifier() const { return m_identifier; }
    void setIdentifier(const QString& identifier) { m_identifier = identifier; }
    const QDateTime& date() const { return m_date; }
    void setDate(const QDateTime& date) { m_date = date; }
    bool canDelete() const { return m_canDelete; }
    void setCanDelete(bool canDelete) { m_canDelete = canDelete; }
    quint64 textMarkerType() const { return m_textMarkerType; }
    void setTextMarkerType(quint64 type) { m_textMarkerType = type; }
    quint64 textMarkerLocation() const { return m_textMarkerLocation; }
    void setTextMarkerLocation(quint64 location) { m_textMarkerLocation = location; }

    void encodeWithCoder(qv::KeyedArchiver& coder) const override;
    void initWithCoder(qv::KeyedUnarchiver& coder) override;

    QString className() const override { return QStringLiteral("QXTextMarker"); }
    // The base description, then the identifier and the range string.
    QString description() const override;

private:
    qv::Range m_range;
    QSizeF m_imageSize { 12.0, 12.0 };
    qv::Value m_representedObject;
    QString m_identifier;
    QDateTime m_date;
    bool m_canDelete { false };
    quint64 m_textMarkerType { ReferenceMark };
    quint64 m_textMarkerLocation { CoversRange };
};

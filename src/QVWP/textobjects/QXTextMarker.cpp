/*
 * Creates, copies, archives and restores text markers. A marker leaves as a keyed archive through
 * pasteboardData and encodeWithCoder, and returns through markerFromPasteboardData, which tests
 * the restored range against the receiving text. The methods copy, encodeWithCoder and
 * initWithCoder each list the fields by hand, so a new field needs a line in all three to survive
 * copying and archiving.
 */
#include "QVWP/textobjects/QXTextMarker.h"

#include "QVWP/layout/QVCodingSupport.h"
#include "QVWP/textobjects/QVTextObjectCopies.h"
#include "QVWP/textobjects/QVTextObjectRanges.h"
#include "platform/foundation/ClassRegistry.h"
#include "platform/foundation/KeyedArchiver.h"
#include "platform/foundation/KeyedUnarchiver.h"

#include <algorithm>

// Registers the class during static initialisation, under the same string that className returns
// and markerFromPasteboardData permits; keep the three alike.
static const qv::ClassRegistration<QXTextMarker> QXTextMarkerRegistration(QStringLiteral("QXTextMarker"));

QXTextMarker::QXTextMarker(qv::Range range)
    : m_range(range) { }

qv::Ref<QXTextMarker> QXTextMarker::textMarkerWithIdentifier(const QString& identifier, qv::Range range)
{
    auto marker = qv::make<QXTextMarker>(range);
    marker->setIdentifier(identifier);
    return marker;
}

QXTextMarker::PointPlacement QXTextMarker::placementForPoint(qint64 point, qint64 textLength)
{
    // In a text of 5 characters, point 0 gives {0, 1} with the icon before, point 3 gives {2, 1}
    // with the icon after, and points 5 and 9 both give {4, 1}. Negative points count as 0.
    const qint64 location = std::clamp<qint64>(point, 0, textLength);
    if (location == 0)
        return { qv::Range { 0, 1 }, IconBefore };
    return { qv::Range { location - 1, 1 }, IconAfter };
}

qv::Ref<QXTextMarker> QXTextMarker::copy() const
{
    auto marker = qv::make<QXTextMarker>(m_range);
    marker->m_imageSize = m_imageSize;
    marker->m_textMarkerType = m_textMarkerType;
    marker->m_textMarkerLocation = m_textMarkerLocation;
    marker->m_canDelete = m_canDelete;
    marker->m_identifier = m_identifier;
    marker->m_date = m_date;
    // The copy is deep so that changing a nested value in one marker leaves the other alone.
    marker->m_representedObject = QVTextObjectCopies::deepCopy(m_representedObject);
    return marker;
}

void QXTextMarker::encodeWithCoder(qv::KeyedArchiver& coder) const
{
    coder.encodeString(m_range.toString(), QStringLiteral("range"));
    coder.encodeSize(m_imageSize, QStringLiteral("imageSize"));
    coder.encodeInt32(static_cast<qint32>(m_textMarkerType), QStringLiteral("textMarkerType"));
    coder.encodeInt32(static_cast<qint32>(m_textMarkerLocation), QStringLiteral("textMarkerLocation"));
    coder.encodeBool(m_canDelete, QStringLiteral("canDelete"));
    QVCoding::encodeOptionalString(coder, m_identifier, QStringLiteral("identifier"));
    coder.encodeValue(m_representedObject, QStringLiteral("representedObject"));
    // An invalid date is stored as an empty value, so the key is written either way.
    if (m_date.isValid())
        coder.encodeDate(m_date, QStringLiteral("date"));
    else
        coder.encodeValue(qv::Value(), QStringLiteral("date"));
}

void QXTextMarker::initWithCoder(qv::KeyedUnarchiver& coder)
{
    m_range = QVTextObjectRanges::decodedRange(coder.decodeStringForKey(QStringLiteral("range")));
    m_imageSize = coder.decodeSizeForKey(QStringLiteral("imageSize"));
    // Stored as 32 bits and read back sign-extended, as the stored form has always been.
    m_textMarkerType = static_cast<quint64>(static_cast<qint64>(coder.decodeInt32ForKey(QStringLiteral("textMarkerType"))));
    // A stored -1 comes back as 0xFFFFFFFFFFFFFFFF, while 2 stays 2.
    m_textMarkerLocation = static_cast<quint64>(static_cast<qint64>(coder.decodeInt32ForKey(QStringLiteral("textMarkerLocation"))));
    m_canDelete = coder.decodeBoolForKey(QStringLiteral("canDelete"));
    m_identifier = QVCoding::decodeOptionalString(coder, QStringLiteral("identifier"));
    m_representedObject = coder.decodeValueForKey(QStringLiteral("representedObject"));
    m_date = coder.decodeDateForKey(QStringLiteral("date"));
}

qv::Result<QByteArray> QXTextMarker::pasteboardData() const
{
    // The reference takes a non-const marker, hence the cast; encodeWithCoder is const and leaves
    // the fields as they are.
    return qv::KeyedArchiver::archivedDataWithRootObject(qv::Value(qv::Ref<QXTextMarker>(const_cast<QXTextMarker&>(*this))));
}

qv::Result<qv::Ref<QXTextMarker>> QXTextMarker::markerFromPasteboardData(const QByteArray& data, qint64 textLength)
{
    // Represented objects are plain values (a comment's text, a bookmark's name, a scene's dictionary), so
    // the marker is the only class the data may make.
    auto marker = qv::KeyedUnarchiver::unarchivedObjectOfClass<QXTextMarker>(data, { QStringLiteral("QXTextMarker") });
    if (!marker)
        return qv::failure(marker.error());
    // Decoding can succeed and still yield no object, so this test has to come before the range is
    // read and before releaseNonNull.
    if (!*marker)
        return qv::failure(qv::KeyedUnarchiver::corruptError(QStringLiteral("the pasteboard holds no text marker")));
    // The text length is not known to initWithCoder, so the bounds are tested here.
    if (!QVTextObjectRanges::fitsText((*marker)->range(), textLength))
        return qv::failure(qv::KeyedUnarchiver::corruptError(
            QStringLiteral("the text marker's range %1 lies outside the text").arg((*marker)->range().toString())));
    return marker->releaseNonNull();
}

QString QXTextMarker::description() const
{
    // One arg call fills all three places together, so a percent sequence inside the identifier is
    // not taken for a place to fill.
    return QStringLiteral("%1 %2 %3").arg(qv::Object::description(), m_identifier, m_range.toString());
}

/*
 * Archives, restores and describes an outline entry. The two coder methods mirror each other key
 * by key, so a key or integer width changed in one must change in the other.
 */
#include "QVWP/textobjects/QVOutline.h"

#include "QVWP/layout/QVCodingSupport.h"
#include "QVWP/textobjects/QVTextObjectRanges.h"
#include "platform/foundation/ClassRegistry.h"

static const qv::ClassRegistration<QVOutline> QVOutlineRegistration(QStringLiteral("QVOutline"));

QVOutline::QVOutline(qv::Range range, qint64 level)
    : m_range(range), m_level(level) { }

void QVOutline::encodeWithCoder(qv::KeyedArchiver& coder) const
{
    QVCoding::encodeOptionalString(coder, m_identifier, QStringLiteral("identifier"));
    coder.encodeString(m_range.toString(), QStringLiteral("range"));
    coder.encodeInteger(m_level, QStringLiteral("level"));
    QVCoding::encodeOptionalString(coder, m_title, QStringLiteral("title"));
    QVCoding::encodeText(coder, m_attributedString, QStringLiteral("attributedString"));
    // The narrowing keeps values only within the 32-bit range; the level above is written at full
    // width.
    coder.encodeInt32(static_cast<qint32>(m_wordCount), QStringLiteral("wordCount"));
    coder.encodeInt32(static_cast<qint32>(m_wordCountIncludingChildren), QStringLiteral("wordCountIncludingChildren"));
    coder.encodeInt32(static_cast<qint32>(m_textTransform), QStringLiteral("textTransform"));
}

void QVOutline::initWithCoder(qv::KeyedUnarchiver& coder)
{
    m_identifier = QVCoding::decodeOptionalString(coder, QStringLiteral("identifier"));
    m_range = QVTextObjectRanges::decodedRange(coder.decodeStringForKey(QStringLiteral("range")));
    m_level = coder.decodeIntegerForKey(QStringLiteral("level"));
    m_title = QVCoding::decodeOptionalString(coder, QStringLiteral("title"));
    m_attributedString = QVCoding::decodeText(coder, QStringLiteral("attributedString"));
    m_wordCount = coder.decodeInt32ForKey(QStringLiteral("wordCount"));
    m_wordCountIncludingChildren = coder.decodeInt32ForKey(QStringLiteral("wordCountIncludingChildren"));
    m_textTransform = coder.decodeInt32ForKey(QStringLiteral("textTransform"));
    // The flag itself is not archived, so the decoded counts serve only until the next recount.
    m_wordCountNeedsUpdate = true;
}

QString QVOutline::description() const
{
    // The first call fills %1 and %2 in one pass, and the later ones each fill the lowest marker
    // left. The title goes last, so a "%1" inside it is not taken for a marker.
    return QStringLiteral("%1 %2 (%3) - \"%4\"")
        .arg(QStringLiteral("0x%1").arg(reinterpret_cast<quintptr>(this), 0, 16), m_range.toString())
        .arg(m_level)
        .arg(m_title);
}

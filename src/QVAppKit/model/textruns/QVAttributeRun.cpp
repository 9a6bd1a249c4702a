/*
 * Archives an attribute run under two keys and describes it for debugging.
 */
#include "QVAppKit/model/textruns/QVAttributeRun.h"

#include "platform/foundation/ClassRegistry.h"
#include "platform/foundation/KeyedArchiver.h"
#include "platform/foundation/KeyedUnarchiver.h"

static const qv::ClassRegistration<QVAttributeRun> registration(QStringLiteral("QVAttributeRun"));

void QVAttributeRun::encodeWithCoder(qv::KeyedArchiver& coder) const
{
    coder.encodeString(m_range.toString(), QStringLiteral("range"));
    coder.encodeValue(m_object, QStringLiteral("object"));
}

// The keys and the range's string form must match `encodeWithCoder`, or existing archives no
// longer read back.
void QVAttributeRun::initWithCoder(qv::KeyedUnarchiver& coder)
{
    m_range = qv::Range::fromString(coder.decodeStringForKey(QStringLiteral("range")));
    m_object = coder.decodeValueForKey(QStringLiteral("object"));
}

// Includes the object's address in hexadecimal, which tells apart runs over equal ranges.
QString QVAttributeRun::description() const
{
    return QStringLiteral("<%1 %2> %3")
        .arg(className(), QStringLiteral("0x%1").arg(quintptr(this), 0, 16), m_range.toString());
}

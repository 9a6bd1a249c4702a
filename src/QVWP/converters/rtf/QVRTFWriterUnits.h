#pragma once

// The numbers the RTF writer puts after its control words, shared by the body and the document header.

#include <QByteArray>

#include <algorithm>

namespace QVRTFWriterUnits {

inline QByteArray number(qint64 value)
{
    return QByteArray::number(value);
}

// Lengths in twips, cut toward zero; the 16-bit words keep their values in 16 bits.
inline qint64 twips(double points)
{
    return qint64(points * 20.0);
}

inline qint64 twips16(double points)
{
    return std::clamp<qint64>(twips(points), -32768, 32767);
}

} // namespace QVRTFWriterUnits

#pragma once

// RTF's numbers: what the writer puts after its control words, and lengths in twips both ways.

#include <QByteArray>

#include <algorithm>

namespace QVRTFUnits {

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

// A length read in twips, in points.
inline double pointsFromTwips(qint64 twips)
{
    return double(twips) / 20.0;
}

} // namespace QVRTFUnits

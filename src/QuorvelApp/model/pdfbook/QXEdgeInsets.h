#pragma once

// Edge insets (top, left, bottom, right, in points) and the two string forms book editions store
// geometry in: insets as "{top,left,bottom,right}" (plain decimals, no spaces, at most three fraction
// digits) and sizes as "{width, height}".

#include <QSizeF>
#include <QString>

struct QXEdgeInsets {
    double top { 0 };
    double left { 0 };
    double bottom { 0 };
    double right { 0 };

    bool operator==(const QXEdgeInsets&) const = default;
};

namespace QXEdgeInsetsForms {

// "{72,54,72,54.5}".
QString stringFromEdgeInsets(const QXEdgeInsets& insets);
// The insets of such a string. A missing string, one of 5 characters or fewer, or one that does not split
// into exactly four parts gives zero insets; a part without a leading number reads as 0.
QXEdgeInsets edgeInsetsFromString(const QString& string);

// "{612, 792}".
QString stringFromSize(const QSizeF& size);
// The size of such a string; an unreadable one gives the zero size, a missing number 0.
QSizeF sizeFromString(const QString& string);

} // namespace QXEdgeInsetsForms

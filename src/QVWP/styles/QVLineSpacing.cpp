/*
 * Folds a line height multiple, a minimum and a maximum into one mode plus a number, and unfolds
 * them again. A nonzero multiple decides alone; the two heights count only when it is 0.
 */
#include "QVWP/styles/QVLineSpacing.h"

namespace QVLineSpacing {

quint64 modeForValues(const Values& values, qv::Value* info)
{
    const double mult = values.lineHeightMultiple;
    const double min = values.minimumLineHeight;
    const double max = values.maximumLineHeight;
    auto answer = [info](quint64 mode, qv::Value value = {}) {
        if (info)
            *info = value;
        return mode;
    };
    if (mult == 1.0)
        return answer(Single);
    if (mult == 1.5)
        return answer(OneAndAHalf);
    if (mult == 2.0)
        return answer(Double);
    if (mult != 0.0) // NaN included
        return answer(Multiple, mult);
    if (min == 0.0 && max == 0.0)
        return answer(Single);
    if (min > 0.0 && min == max)
        return answer(Exactly, min);
    // A minimum of 0 with a maximum of 20 passes this test too and ends as AtLeast with 0.
    if (min < 0.0)
        return answer(Single);
    return answer(AtLeast, min);
}

Values valuesForMode(quint64 mode, const qv::Value& info)
{
    const double number = info.toDouble();
    switch (mode) {
    case OneAndAHalf: return { 1.5, 0.0, 0.0 };
    case Double: return { 2.0, 0.0, 0.0 };
    case AtLeast: return { 0.0, number, 0.0 };
    case Exactly: return { 0.0, number, number };
    // Multiple with 1.5 is read back by modeForValues as OneAndAHalf.
    case Multiple: return { number, 0.0, 0.0 };
    default: return { 1.0, 0.0, 0.0 };
    }
}

} // namespace QVLineSpacing

/*
 * Turns card frames into their stored text and back, and gives access to a card's entries in the
 * view state. A frame read from text passes through boundedFrame, while stringFromFrame writes
 * what it is given, so bounding before storing is up to the caller.
 */
#include "QuorvelApp/editors/storyboard/QXStoryboardItemStates.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace QXStoryboardItemStates {

QRectF boundedFrame(const QRectF& frame)
{
    // The finiteness test comes first because clamping would leave a NaN as it is; infinity
    // becomes 0 too, whereas 250000 becomes 100000.
    const auto boundedCoordinate = [](double value) { return std::isfinite(value) ? std::clamp(value, -MaximumStackOrigin, MaximumStackOrigin) : 0.0; };
    return { QPointF(boundedCoordinate(frame.x()), boundedCoordinate(frame.y())), QXPictureSize::bounded(frame.size(), MaximumStackSide) };
}

QString stringFromFrame(const QRectF& frame)
{
    // arg() writes a double with six significant digits, so 12345.67 comes back as 12345.7.
    return QStringLiteral("{{%1, %2}, {%3, %4}}").arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height());
}

std::optional<QRectF> frameFromString(const QString& text)
{
    // Most cards have no frame stored: nothing to match.
    if (text.isEmpty())
        return std::nullopt;
    static const QRegularExpression pattern(QStringLiteral(
        "^\\s*\\{\\s*\\{\\s*([-+0-9.eE]+)\\s*,\\s*([-+0-9.eE]+)\\s*\\}\\s*,\\s*\\{\\s*([-+0-9.eE]+)\\s*,\\s*([-+0-9.eE]+)\\s*\\}\\s*\\}\\s*$"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    double values[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        values[i] = match.captured(i + 1).toDouble(&ok);
        if (!ok || !std::isfinite(values[i]))
            return std::nullopt;
    }
    // A negative size voids the whole frame, while a distant origin is merely pulled in.
    if (values[2] < 0 || values[3] < 0)
        return std::nullopt;
    return boundedFrame(QRectF(values[0], values[1], values[2], values[3]));
}

qv::ValueDictionary itemState(const QXViewState& state, const QString& identifier)
{
    return state.itemStateForIdentifier(identifier);
}

void setItemValue(QXViewState& state, const QString& identifier, const QString& key, const qv::Value& value)
{
    state.setItemStateValue(identifier, key, value);
}

} // namespace QXStoryboardItemStates

#pragma once

// A storyboard's card states inside an item's view state: one dictionary per card ("identifier",
// "representation", "frame", "zOrder"), found by the card's URI. Frames are kept unscaled in the form
// "{{x, y}, {w, h}}"; a frame that does not parse counts as none.

#include "QuorvelApp/document/QXViewState.h"

#include <QRectF>

#include <optional>

namespace QXStoryboardItemStates {

inline const QString IdentifierKey = QStringLiteral("identifier");
inline const QString RepresentationKey = QStringLiteral("representation");
inline const QString FrameKey = QStringLiteral("frame");
inline const QString ZOrderKey = QStringLiteral("zOrder");

QString stringFromFrame(const QRectF& frame);
std::optional<QRectF> frameFromString(const QString& text);

// The card's state; the later of two with one identifier wins. Empty when there is none.
qv::ValueDictionary itemState(const QXViewState& state, const QString& identifier);
// Sets one key of the card's state, making the state when it has none.
void setItemValue(QXViewState& state, const QString& identifier, const QString& key, const qv::Value& value);

} // namespace QXStoryboardItemStates

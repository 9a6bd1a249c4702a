#pragma once

// A storyboard's card states inside an item's view state: one dictionary per card ("identifier",
// "representation", "frame", "zOrder"), found by the card's URI. Frames are kept unscaled in the form
// "{{x, y}, {w, h}}"; a frame that does not parse counts as none. A card is pictured at its size, so sizes
// are bounded, proportions kept, both when stored and when read from a project.

#include "QuorvelApp/model/document/QXViewState.h"

#include "QVAppKit/views/controls/QXPictureSize.h"

#include <QRectF>

#include <optional>

namespace QXStoryboardItemStates {

// Posted by a storyboard with the view state it changed (a card's kind, place or size): the other
// storyboards of that state show it again.
inline const QString DidChangeNotification = QStringLiteral("QXStoryboardItemStatesDidChangeNotification");

inline const QString IdentifierKey = QStringLiteral("identifier");
inline const QString RepresentationKey = QStringLiteral("representation");
inline const QString FrameKey = QStringLiteral("frame");
inline const QString ZOrderKey = QStringLiteral("zOrder");

// The largest side, in points, of a card: one pixel per point up to this, like any picture.
inline constexpr double MaximumStackSide = QXPictureSize::FullDensitySide;

// How far from the board's corner, in points, a card may lie: far beyond any board a writer fills, and
// near enough that the board's size stays a widget's size at every zoom.
inline constexpr double MaximumStackOrigin = 100000;

// The frame with its place bounded to the board and its size to the largest card.
QRectF boundedFrame(const QRectF& frame);
QString stringFromFrame(const QRectF& frame);
// The stored frame, bounded.
std::optional<QRectF> frameFromString(const QString& text);

// The card's state; the later of two with one identifier wins. Empty when there is none.
qv::ValueDictionary itemState(const QXViewState& state, const QString& identifier);
// Sets one key of the card's state, making the state when it has none.
void setItemValue(QXViewState& state, const QString& identifier, const QString& key, const qv::Value& value);

} // namespace QXStoryboardItemStates

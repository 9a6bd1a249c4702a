#pragma once

// Names of the layout engine's types for headers that only point or refer to them (see
// platform/foundation/Forward.h).

#include "platform/text/Forward.h"

namespace qv {

class LayoutManager;
class LayoutManagerDelegate;
class TextContainer;
struct RulerMarker;

enum class LineSweepDirection;
enum class LineMovementDirection;

} // namespace qv

#pragma once

// The stored form of a workspace ("settings/current-workspace.plist", and each entry of the named list):
// one dictionary per window under "windows", each with its frame ("x y w h"), its main split's state and
// its parts' nodes found by "identifier" among nested "subviews". These readers take the file as outside
// input and hold no window, so the program and its fuzz target read a workspace alike.

#include "platform/foundation/Value.h"

#include <QRectF>

#include <optional>

namespace SavedWorkspace {

inline const QString WindowsKey = QStringLiteral("windows");
inline const QString FrameKey = QStringLiteral("frame");
inline const QString SubviewsKey = QStringLiteral("subviews");
inline const QString IdentifierKey = QStringLiteral("identifier");

// The program opens one window per item the writer took into a window of its own; a damaged or crafted
// file may list thousands, and each one is a full window (menus, panes, editors).
inline constexpr qsizetype MaximumWindows = 8;

// The workspace in the file's data; nothing when it is no property list holding a dictionary. Older
// projects kept the one window's dictionary itself: it comes back as the only window.
std::optional<qv::ValueDictionary> read(const QByteArray& data);

// The saved window dictionaries, at most `MaximumWindows` (the rest dropped with a warning); entries that
// are no dictionaries are skipped.
QList<qv::ValueDictionary> windows(const qv::ValueArray& saved);

QString frameString(const QRectF& frame);
// A frame as `frameString` writes it: four finite numbers, a positive width and height; else nothing.
std::optional<QRectF> frameFromString(const QString& string);

// The node with the identifier: the given one or the first found depth-first among its "subviews".
const qv::ValueDictionary* itemWithIdentifier(const QString& identifier, const qv::ValueDictionary& node);

} // namespace SavedWorkspace

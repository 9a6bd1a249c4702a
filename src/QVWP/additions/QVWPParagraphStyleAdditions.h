#pragma once

// Small additions to the platform's paragraph records, text lists and text views that editors,
// inspectors, readers and writers share.
//
// Line-spacing modes are those of QVLineSpacing (0 single, 1 one and a half, 2 double, 3 at least,
// 4 exactly, 5 multiple), read from and written to a bare paragraph record.
//
// List geometry: one list level is 36 points deep. A paragraph at list depth n with first-line indent f
// has its text at n × 36 + f and its marker's tab at (n − 1) × 36 + f + 11.

#include "platform/foundation/Value.h"
#include "platform/text/ParagraphStyle.h"
#include "platform/text/TextList.h"

#include <optional>

class QVTextViewInterface;

namespace QVWPExtensions {

// The mode of the record's line heights and multiple; `info`, when given, always receives the mode's
// value (none for modes 0, 1 and 2).
quint64 lineSpacingModeWithInfo(const qv::ParagraphStyle& style, qv::Value* info = nullptr);

} // namespace QVWPExtensions

namespace QVWPAdditions {

inline constexpr double ListLevelIndent = 36.0;
inline constexpr double ListMarkerOffset = 11.0;

// Sets the multiple and both line heights of a mode; `info` is read as a double (none reads 0); modes
// outside 1 to 5 set single spacing.
void setLineSpacingMode(qv::MutableParagraphStyle& style, quint64 mode, const qv::Value& info);

// Makes the record a list paragraph in `lists` (head indent and the marker and text tab stops), or a
// plain paragraph when given none (restoring the default tab stops that the list's indent hid).
void applyLists(qv::MutableParagraphStyle& style, const std::optional<qv::TextListList>& lists);

// True when the list's keyword (between the first "{" and the "}" after it, blanks and tabs trimmed) is
// a numbering one: decimal, roman, alphabetic, latin, octal or hexadecimal.
bool isOrderedList(const qv::TextList& list);

// The range a comment added at the view's selection should cover: the range for a user change, widened
// over the runs of text markers that touch it on either side.
qv::Range rangeForUserCommentChange(const QVTextViewInterface& textView);

} // namespace QVWPAdditions

#pragma once

// Title case for headings and selected words, driven by the rules of IATitlecaseRegularExpressionManager.
//
// Case mappings may change a text's length ("ß" uppercases to "SS", "İ" lowercases to "i" plus a
// combining dot). Such a transform is applied as it is, and the ranges of the groups and matches that
// follow it are moved by the change, so title casing ordinary text never stops half way.

#include "platform/foundation/Error.h"
#include "platform/foundation/RegularExpression.h"

#include <QMap>
#include <QString>

#include <functional>

namespace QVWPAdditions {

// Takes the text of one capture group and returns its replacement. It may set `groupIndex` to 6 to end
// the handling of the current match (the title-case expression has at most six groups).
using TitlecaseTransform = std::function<QString(const QString& text, qsizetype& groupIndex)>;

// The string in title case. When the rules are unavailable, or a rule takes too long on this text, the
// string comes back unchanged and `error` says why.
QString titlecaseString(const QString& string, qv::Error* error = nullptr);

// The string with its first composed character sequence (a base character with its combining marks)
// uppercased and the rest unchanged.
QString firstCharacterCapitalizedString(const QString& string);

// For every match of `expression` in `string`, first to last, and every capture group k of it that took
// part and has a transform: replaces the group's text by the transform's result. The matches are those
// of the string as it was on entry; edits that change a length move what follows them. Fails, with the
// string as it was on entry, when the expression takes too long on the text (its time limit).
qv::Result<void> replaceMatchesForRegularExpression(QString& string, const qv::RegularExpression& expression,
    const QMap<qsizetype, TitlecaseTransform>& transforms);

} // namespace QVWPAdditions

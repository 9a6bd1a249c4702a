#pragma once

// Regular expressions in ICU syntax (the syntax the program's patterns are written in), with a time
// limit on every match so that a pathological pattern or text stops with an error instead of hanging.
//
// A RegularExpression is immutable once created and cheap to copy; every operation matches on its own
// clone of the compiled pattern, so a callback may use the same expression again. Positions and lengths
// are UTF-16 code units. A failing match (time limit, ICU stack limit) answers an Error; nothing is
// matched partially behind the caller's back.

#include "platform/foundation/Error.h"
#include "platform/foundation/IcuErrorDomain.h"
#include "platform/foundation/Range.h"
#include "platform/foundation/TextCheckingResult.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

struct URegularExpression;

namespace qv {

class RegularExpression {
public:
    enum Option : unsigned {
        CaseInsensitive = 1 << 0,
        AllowCommentsAndWhitespace = 1 << 1,
        IgnoreMetacharacters = 1 << 2,
        DotMatchesLineSeparators = 1 << 3,
        AnchorsMatchLines = 1 << 4,
        UseUnixLineSeparators = 1 << 5,
        UseUnicodeWordBoundaries = 1 << 6,
    };
    using Options = unsigned;

    enum MatchingOption : unsigned {
        // Each match must begin where the search range (or the previous match) ends.
        Anchored = 1 << 2,
        // Look-around and \b may see text outside the search range.
        WithTransparentBounds = 1 << 3,
        // ^ and $ do not match at the edges of the search range, only at the edges of the text.
        WithoutAnchoringBounds = 1 << 4,
    };
    using MatchingOptions = unsigned;

    // The limit is in ticks of ICU's match engine (a tick is some thousands of steps, roughly a
    // millisecond); it bounds every single search, not a whole enumeration, and counts steps, not time,
    // so a busy machine never makes a match fail. 0 means no limit (only for patterns and texts we wrote).
    static constexpr int DefaultTimeLimit = 2000;

    // Error codes: an invalid pattern is NSCocoaErrorDomain 2048 (as callers of the platform expect);
    // match failures are IcuErrorDomain with ICU's code, the time limit being U_REGEX_TIME_OUT.
    static constexpr qint64 InvalidPatternErrorCode = 2048;
    static constexpr qint64 TimeLimitExceededErrorCode = 66322;

    static Result<RegularExpression> create(const QString& pattern, Options options = 0, int timeLimit = DefaultTimeLimit);

    const QString& pattern() const { return m_pattern; }
    Options options() const { return m_options; }
    int timeLimit() const { return m_timeLimit; }
    qint64 numberOfCaptureGroups() const { return m_groupCount; }
    // The number of a named group ("(?<name>...)"), or -1.
    qint64 groupNumberForName(const QString& name) const;

    // `range` defaults to the whole text; it is clipped to the text.
    Result<QList<TextCheckingResult>> matchesInString(const QString& text, std::optional<Range> range = {}, MatchingOptions options = 0) const;
    Result<std::optional<TextCheckingResult>> firstMatchInString(const QString& text, std::optional<Range> range = {}, MatchingOptions options = 0) const;
    // (NotFound, 0) when nothing matches.
    Result<Range> rangeOfFirstMatchInString(const QString& text, std::optional<Range> range = {}, MatchingOptions options = 0) const;
    Result<qint64> numberOfMatchesInString(const QString& text, std::optional<Range> range = {}, MatchingOptions options = 0) const;
    // Calls `block` for each match in order; setting `stop` ends the enumeration.
    using MatchBlock = std::function<void(const TextCheckingResult& match, bool& stop)>;
    Result<void> enumerateMatchesInString(const QString& text, std::optional<Range> range, MatchingOptions options, const MatchBlock& block) const;

    // The text with every match inside `range` replaced by the expanded template; text outside the
    // range is kept. Templates: "$n" is group n (the longest run of digits naming an existing group),
    // "${name}" a named group, "\" takes the next character literally.
    Result<QString> stringByReplacingMatchesInString(const QString& text, std::optional<Range> range, const QString& templ, MatchingOptions options = 0) const;
    QString replacementStringForResult(const TextCheckingResult& result, const QString& text, const QString& templ) const;

    // A pattern that matches `text` literally, and a template that inserts it literally.
    static QString escapedPatternForString(const QString& text);
    static QString escapedTemplateForString(const QString& text);

private:
    RegularExpression() = default;
    friend class RegexMatcher;

    std::shared_ptr<URegularExpression> m_compiled;
    QString m_pattern;
    Options m_options { 0 };
    int m_timeLimit { DefaultTimeLimit };
    qint64 m_groupCount { 0 };
};

} // namespace qv

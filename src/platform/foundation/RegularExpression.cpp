/*
 * Compiles ICU patterns and uses them to search text, replace matches and expand templates. Copies
 * of an expression share one compiled pattern, which is never matched directly: each operation
 * clones it into a matcher that binds the text and the clipped range and yields one match per
 * request. Collecting, counting and replacing are built on the enumeration, while first-match
 * lookups ask a matcher once. Errors from setting up a matcher are held in it and surface when a
 * match is requested.
 */
#include "platform/foundation/RegularExpression.h"

#include "platform/foundation/IcuSupport.h"

#include <unicode/uregex.h>

namespace qv {

// The header spells the code as a plain number so that it need not include ICU; this stops the
// build if the two ever differ.
static_assert(RegularExpression::TimeLimitExceededErrorCode == U_REGEX_TIME_OUT);

// Outside the anonymous namespace: RegexMatcher, a friend of the header's class, holds one.
struct RegexCloser {
    void operator()(URegularExpression* regex) const { uregex_close(regex); }
};
using RegexHandle = std::unique_ptr<URegularExpression, RegexCloser>;

namespace {

// The option bits are the class's own and differ from ICU's, so they are translated one by one.
// Bits that match no option are dropped.
uint32_t icuFlags(RegularExpression::Options options)
{
    uint32_t flags = 0;
    if (options & RegularExpression::CaseInsensitive)
        flags |= UREGEX_CASE_INSENSITIVE;
    if (options & RegularExpression::AllowCommentsAndWhitespace)
        flags |= UREGEX_COMMENTS;
    if (options & RegularExpression::IgnoreMetacharacters)
        flags |= UREGEX_LITERAL;
    if (options & RegularExpression::DotMatchesLineSeparators)
        flags |= UREGEX_DOTALL;
    if (options & RegularExpression::AnchorsMatchLines)
        flags |= UREGEX_MULTILINE;
    if (options & RegularExpression::UseUnixLineSeparators)
        flags |= UREGEX_UNIX_LINES;
    if (options & RegularExpression::UseUnicodeWordBoundaries)
        flags |= UREGEX_UWORD;
    return flags;
}

// Without a range the whole text is searched. Clipping keeps the bounds given to ICU inside the
// text, so a range starting past the end becomes an empty search at the end, where a pattern such
// as $ can still match.
Range clip(std::optional<Range> range, qint64 length)
{
    return range ? range->clippedToLength(length) : Range { 0, length };
}

} // namespace

// One matching pass over a text: a private clone of the compiled pattern set up for the search range.
class RegexMatcher {
public:
    // The ICU calls share one status and do nothing once it holds a failure, so the first error
    // survives to the end and is kept for next().
    RegexMatcher(const RegularExpression& expression, const QString& text, Range range, RegularExpression::MatchingOptions options)
        : m_text(text)
        , m_range(range)
        , m_anchored(options & RegularExpression::Anchored)
        , m_expected(range.location)
        , m_timeLimit(expression.m_timeLimit)
    {
        UErrorCode status = U_ZERO_ERROR;
        m_regex.reset(uregex_clone(expression.m_compiled.get(), &status));
        // ICU reads this buffer in place and does not copy it. The text must be set before the
        // region, because setting a text resets the region to the whole of it.
        uregex_setText(m_regex.get(), icu::chars(m_text), icu::length(m_text), &status);
        uregex_setRegion64(m_regex.get(), range.location, range.end(), &status);
        uregex_useTransparentBounds(m_regex.get(), (options & RegularExpression::WithTransparentBounds) != 0, &status);
        uregex_useAnchoringBounds(m_regex.get(), (options & RegularExpression::WithoutAnchoringBounds) == 0, &status);
        // ICU's own time limit counts the steps of every search made through one matcher together, so a
        // long text with many matches would run out; each search gets its own budget of ticks instead.
        if (expression.m_timeLimit > 0)
            uregex_setMatchCallback(m_regex.get(), &RegexMatcher::tick, this, &status);
        m_status = status;
    }

    RegexMatcher(const RegexMatcher&) = delete; // ICU holds its address
    RegexMatcher& operator=(const RegexMatcher&) = delete;

    // The next match, none at the end, or the error that stopped the search.
    Result<std::optional<TextCheckingResult>> next()
    {
        if (U_FAILURE(m_status))
            return failure(icu::error(m_status, QStringLiteral("The regular expression could not be prepared.")));
        if (m_done)
            return std::nullopt;
        UErrorCode status = U_ZERO_ERROR;
        // A fresh count gives this search its full budget, however many matches came before it.
        m_ticks = 0;
        bool found = uregex_findNext(m_regex.get(), &status);
        // The tick callback is what stops a search here, so its stop code is reported as the
        // time-out that callers compare with TimeLimitExceededErrorCode.
        if (status == U_REGEX_STOPPED_BY_CALLER)
            status = U_REGEX_TIME_OUT;
        if (U_FAILURE(status)) {
            // After a failed search the matcher is finished: a further call answers "no match" and
            // does not search again.
            m_done = true;
            return failure(icu::error(status, status == U_REGEX_TIME_OUT ? QStringLiteral("The regular expression took too long to match.") : QStringLiteral("The regular expression could not be matched.")));
        }
        if (!found) {
            m_done = true;
            return std::nullopt;
        }
        int32_t groups = uregex_groupCount(m_regex.get(), &status);
        QList<Range> ranges;
        ranges.reserve(groups + 1);
        for (int32_t group = 0; group <= groups; ++group) {
            int64_t start = uregex_start64(m_regex.get(), group, &status);
            int64_t end = uregex_end64(m_regex.get(), group, &status);
            // ICU gives -1 for a group that took no part in the match, as group 2 in "(a)|(b)"
            // matching "a". It still gets an entry, so list positions stay equal to group numbers.
            ranges.append(start < 0 ? Range { NotFound, 0 } : Range { start, end - start });
        }
        // Anchoring is checked after an ordinary search: a match that starts later than expected
        // ends the pass. With \d+ on "12ab34" the first match ends at 2 and the next begins at 4,
        // so only "12" is returned.
        if (m_anchored) {
            if (ranges[0].location != m_expected) {
                m_done = true;
                return std::nullopt;
            }
            m_expected = ranges[0].end();
        }
        return TextCheckingResult(std::move(ranges));
    }

private:
    // Called by ICU every few thousand steps of a search; false stops the search. The first tick of a
    // search may carry steps of the one before, so a search may run up to one tick more than its limit.
    static UBool U_CALLCONV tick(const void* context, int32_t)
    {
        auto* matcher = static_cast<RegexMatcher*>(const_cast<void*>(context));
        // With a limit of 2, ticks 1 and 2 let the search go on and tick 3 stops it.
        return ++matcher->m_ticks <= matcher->m_timeLimit;
    }

    // Declared before the regex handle so that it is destroyed after it; the clone never outlives
    // the buffer it points into.
    QString m_text; // keeps the UTF-16 buffer ICU reads alive
    Range m_range;
    RegexHandle m_regex;
    UErrorCode m_status { U_ZERO_ERROR };
    bool m_anchored;
    qint64 m_expected;
    bool m_done { false };
    int m_timeLimit;
    int m_ticks { 0 };
};

Result<RegularExpression> RegularExpression::create(const QString& pattern, Options options, int timeLimit)
{
    UParseError parseError {};
    UErrorCode status = U_ZERO_ERROR;
    RegexHandle regex(uregex_open(icu::chars(pattern), icu::length(pattern), icuFlags(options), &parseError, &status));
    if (U_FAILURE(status)) {
        return failure(Error(ErrorDomain::Cocoa, InvalidPatternErrorCode,
            QStringLiteral("The value \u201C%1\u201D is invalid.").arg(pattern),
            QStringLiteral("%1 at offset %2").arg(QString::fromLatin1(u_errorName(status))).arg(parseError.offset)));
    }
    RegularExpression expression;
    expression.m_groupCount = uregex_groupCount(regex.get(), &status);
    // Copies of the expression share this pattern, and the last one to go closes it.
    expression.m_compiled = std::shared_ptr<URegularExpression>(regex.release(), RegexCloser());
    expression.m_pattern = pattern;
    expression.m_options = options;
    // A negative limit becomes 0, which means no limit, because the matcher installs its callback
    // only for a positive one.
    expression.m_timeLimit = std::max(timeLimit, 0);
    return expression;
}

qint64 RegularExpression::groupNumberForName(const QString& name) const
{
    UErrorCode status = U_ZERO_ERROR;
    int32_t number = uregex_groupNumberFromName(m_compiled.get(), icu::chars(name), icu::length(name), &status);
    // An unknown name is an ICU error; -1 lets template expansion tell it from a real group.
    return U_FAILURE(status) ? -1 : number;
}

// Matches are delivered as they are found, so the block may already have seen some when a later
// search fails. The stop flag is looked at after the block returns, before another search is
// started.
Result<void> RegularExpression::enumerateMatchesInString(const QString& text, std::optional<Range> range, MatchingOptions options, const MatchBlock& block) const
{
    RegexMatcher matcher(*this, text, clip(range, text.size()), options);
    bool stop = false;
    while (!stop) {
        auto match = matcher.next();
        if (!match)
            return failure(match.error());
        if (!*match)
            break;
        block(**match, stop);
    }
    return {};
}

// On failure the matches gathered so far are dropped and the error alone is returned.
Result<QList<TextCheckingResult>> RegularExpression::matchesInString(const QString& text, std::optional<Range> range, MatchingOptions options) const
{
    QList<TextCheckingResult> matches;
    auto done = enumerateMatchesInString(text, range, options, [&](const TextCheckingResult& match, bool&) { matches.append(match); });
    if (!done)
        return failure(done.error());
    return matches;
}

Result<std::optional<TextCheckingResult>> RegularExpression::firstMatchInString(const QString& text, std::optional<Range> range, MatchingOptions options) const
{
    RegexMatcher matcher(*this, text, clip(range, text.size()), options);
    return matcher.next();
}

Result<Range> RegularExpression::rangeOfFirstMatchInString(const QString& text, std::optional<Range> range, MatchingOptions options) const
{
    auto match = firstMatchInString(text, range, options);
    if (!match)
        return failure(match.error());
    return *match ? (*match)->range() : Range { NotFound, 0 };
}

Result<qint64> RegularExpression::numberOfMatchesInString(const QString& text, std::optional<Range> range, MatchingOptions options) const
{
    qint64 count = 0;
    auto done = enumerateMatchesInString(text, range, options, [&](const TextCheckingResult&, bool&) { ++count; });
    if (!done)
        return failure(done.error());
    return count;
}

Result<QString> RegularExpression::stringByReplacingMatchesInString(const QString& text, std::optional<Range> range, const QString& templ, MatchingOptions options) const
{
    QString result;
    // Marks how far the source has been copied. It starts at 0, not at the range's start, so text
    // before the range is kept. Replacing \d by "#" in "a1b2" appends "a#", then "b#", and the
    // tail after the loop is empty.
    qint64 copied = 0;
    auto done = enumerateMatchesInString(text, range, options, [&](const TextCheckingResult& match, bool&) {
        result += QStringView(text).mid(copied, match.range().location - copied);
        result += replacementStringForResult(match, text, templ);
        copied = match.range().end();
    });
    if (!done)
        return failure(done.error());
    result += QStringView(text).mid(copied);
    return result;
}

// Scans the template once, left to right; inserted group text is not scanned again, so a "$1"
// inside a captured group stays as it is. A backslash or dollar sign that ends the template is
// copied literally.
QString RegularExpression::replacementStringForResult(const TextCheckingResult& result, const QString& text, const QString& templ) const
{
    auto group = [&](qint64 number) {
        Range r = result.rangeAtIndex(number);
        // A group that took no part in the match expands to nothing.
        return r.location == NotFound ? QStringView() : QStringView(text).mid(r.location, r.length);
    };
    QString out;
    for (qsizetype i = 0; i < templ.size(); ++i) {
        QChar c = templ[i];
        if (c == QLatin1Char('\\') && i + 1 < templ.size()) {
            out += templ[++i];
        } else if (c == QLatin1Char('$') && i + 1 < templ.size() && templ[i + 1].isDigit() && templ[i + 1].unicode() < 128) {
            qint64 number = templ[++i].digitValue();
            // A further digit is taken only while the number still names a group. With 12 groups,
            // "$123" reads 1, then 12, and stops because 123 is too large, giving group 12
            // followed by "3".
            while (i + 1 < templ.size() && templ[i + 1].isDigit() && templ[i + 1].unicode() < 128
                && number * 10 + templ[i + 1].digitValue() <= m_groupCount)
                number = number * 10 + templ[++i].digitValue();
            out += group(number);
        } else if (c == QLatin1Char('$') && i + 1 < templ.size() && templ[i + 1] == QLatin1Char('{')) {
            qsizetype close = templ.indexOf(QLatin1Char('}'), i + 2);
            qint64 number = close < 0 ? -1 : groupNumberForName(templ.mid(i + 2, close - i - 2));
            // With no closing brace or an unknown name, just the dollar sign is written; the brace
            // and what follows go through the loop as ordinary template text.
            if (number < 0) {
                out += c;
                continue;
            }
            out += group(number);
            // Leaves the index on the closing brace, which the loop's increment then steps over.
            i = close;
        } else {
            out += c;
        }
    }
    return out;
}

// Letters and digits must stay bare, since a backslash would give many of them a meaning, as in
// \d. "a.b" becomes "a\.b". Spaces and # are escaped as well, so the result stays literal even
// with AllowCommentsAndWhitespace.
QString RegularExpression::escapedPatternForString(const QString& text)
{
    QString out;
    out.reserve(text.size() * 2);
    for (QChar c : text) {
        // A backslash before any ASCII character that is not a letter or digit makes it literal in ICU.
        if (c.unicode() < 128 && !c.isLetterOrNumber() && c != QLatin1Char('_'))
            out += QLatin1Char('\\');
        out += c;
    }
    return out;
}

// These two characters are the ones that start something special in a template, so "$1" becomes
// "\$1" and expands back to "$1". A brace matters only after a dollar sign and needs no escape.
QString RegularExpression::escapedTemplateForString(const QString& text)
{
    QString out;
    for (QChar c : text) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('$'))
            out += QLatin1Char('\\');
        out += c;
    }
    return out;
}

} // namespace qv

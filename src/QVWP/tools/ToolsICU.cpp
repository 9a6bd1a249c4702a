/*
 * Puts ICU's regular expressions, case mapping and character breaks behind QString and qv::Range.
 * A pattern is compiled once into a shared const Regex, and each search makes its own matcher from
 * it, with a time limit. Compile and search failures come back as error values, while the group
 * count and the character length fall back to a plain number. Text is copied into ICU strings on
 * the way in.
 */
#include "QVWP/tools/ToolsICU.h"

#include <unicode/brkiter.h>
#include <unicode/regex.h>
#include <unicode/unistr.h>

#include <limits>

namespace qv::toolsicu {

namespace {

// Engine steps a single search may take (ICU counts in units of about ten thousand steps, roughly a
// millisecond each): ample for any sane pattern over a long text, short enough that a runaway pattern
// gives up at once.
constexpr int32_t MatchTimeLimit = 1000;

icu::UnicodeString toICU(const QString& text)
{
    // Both string types count UTF-16 units, so ICU's offsets serve as QString offsets without
    // conversion.
    return icu::UnicodeString(reinterpret_cast<const char16_t*>(text.utf16()), int32_t(text.size()));
}

QString fromICU(const icu::UnicodeString& text)
{
    return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

qv::Error searchError(const QString& reason)
{
    return qv::Error(qv::ErrorDomain::Cocoa, 2048, QStringLiteral("The text could not be searched."), reason);
}

} // namespace

Regex::Regex(QString pattern, uint32_t options, std::unique_ptr<icu::RegexPattern> compiled)
    : m_pattern(std::move(pattern))
    , m_options(options)
    , m_compiled(std::move(compiled))
{
}

// Deleting the pattern through unique_ptr needs the complete ICU type, which is included here.
Regex::~Regex() = default;

std::expected<std::shared_ptr<const Regex>, QString> Regex::compile(const QString& pattern, uint32_t options)
{
    UErrorCode status = U_ZERO_ERROR;
    UParseError where {};
    std::unique_ptr<icu::RegexPattern> compiled(icu::RegexPattern::compile(toICU(pattern), options, where, status));
    if (U_FAILURE(status))
        return std::unexpected(QStringLiteral("%1 at line %2, offset %3").arg(QString::fromLatin1(u_errorName(status))).arg(where.line).arg(where.offset));
    return std::shared_ptr<const Regex>(new Regex(pattern, options, std::move(compiled)));
}

int Regex::numberOfCaptureGroups() const
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> matcher(m_compiled->matcher(status));
    // Group 0, the whole match, is not counted: "(a)(b)" gives 2, while matchesInString lists 3
    // ranges per match.
    return U_SUCCESS(status) ? matcher->groupCount() : 0;
}

qv::Result<QList<RegexMatch>> Regex::matchesInString(const QString& text) const
{
    return matchesInString(text, qv::Range { 0, text.size() });
}

qv::Result<QList<RegexMatch>> Regex::matchesInString(const QString& text, qv::Range range) const
{
    if (text.size() > std::numeric_limits<int32_t>::max())
        return qv::failure(searchError(QStringLiteral("The text is too long.")));
    // An empty range at the very end of the text passes this check.
    if (range.location < 0 || range.length < 0 || range.end() > text.size())
        return qv::failure(searchError(QStringLiteral("The range %1 lies outside the text.").arg(range.toString())));

    // The matcher refers to this string instead of copying it, so the string must outlive the
    // matcher.
    const icu::UnicodeString input = toICU(text);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> matcher(m_compiled->matcher(input, status));
    // ICU by default treats the region's bounds as anchors: "^" matches at range.location even in
    // the middle of the text. Reported offsets still count from the start of the whole text.
    matcher->region(int32_t(range.location), int32_t(range.end()), status);
    matcher->setTimeLimit(MatchTimeLimit, status);
    if (U_FAILURE(status))
        return qv::failure(searchError(QString::fromLatin1(u_errorName(status))));

    QList<RegexMatch> matches;
    const int32_t groups = matcher->groupCount();
    while (matcher->find(status)) {
        RegexMatch match;
        match.ranges.reserve(groups + 1);
        for (int32_t group = 0; group <= groups; ++group) {
            const int32_t start = matcher->start(group, status);
            // A group that took no part has start -1; its placeholder keeps list index and group
            // number equal.
            if (start < 0)
                match.ranges.append(qv::Range { qv::NotFound, 0 });
            else
                match.ranges.append(qv::Range { start, matcher->end(group, status) - start });
        }
        matches.append(std::move(match));
    }
    // The search loop also ends on an error, so the status decides; matches found before a
    // time-out are dropped.
    if (status == U_REGEX_TIME_OUT)
        return qv::failure(searchError(QStringLiteral("The regular expression took too long on this text.")));
    if (U_FAILURE(status))
        return qv::failure(searchError(QString::fromLatin1(u_errorName(status))));
    return matches;
}

QString uppercase(const QString& text)
{
    icu::UnicodeString mapped = toICU(text);
    // Uses ICU's default locale, and the result may be longer than the input.
    return fromICU(mapped.toUpper());
}

QString lowercase(const QString& text)
{
    icu::UnicodeString mapped = toICU(text);
    return fromICU(mapped.toLower());
}

qsizetype firstComposedCharacterLength(const QString& text)
{
    if (text.isEmpty())
        return 0;
    // Making a break iterator is costly next to one step of it; each thread keeps one.
    thread_local std::unique_ptr<icu::BreakIterator> characters = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::BreakIterator> iterator(icu::BreakIterator::createCharacterInstance(icu::Locale::getDefault(), status));
        // A null iterator is kept for the thread as well, so creation is not retried.
        return U_SUCCESS(status) ? std::move(iterator) : nullptr;
    }();
    if (!characters)
        return text.at(0).isHighSurrogate() && text.size() > 1 ? 2 : 1;
    const icu::UnicodeString input = toICU(text);
    characters->setText(input);
    // setText put the kept iterator back at the start, so this is the end of the first character:
    // 2 for "e", U+0301, "a".
    const int32_t end = characters->next();
    return end == icu::BreakIterator::DONE ? text.size() : end;
}

} // namespace qv::toolsicu

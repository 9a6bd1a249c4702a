#pragma once

// Private to the text tools: the few ICU services they need (regular expressions with a time limit, case
// mapping, composed character sequences), kept in one place so that the platform's general ICU helpers
// can take their place without touching the tools.

#include "platform/foundation/Error.h"
#include "platform/foundation/Range.h"

#include <QList>
#include <QString>

#include <unicode/uversion.h>

#include <cstdint>
#include <expected>
#include <memory>

U_NAMESPACE_BEGIN
class RegexPattern;
U_NAMESPACE_END

namespace qv::toolsicu {

// Option bits of a regular expression; the values are ICU's own flags.
enum RegexOption : uint32_t {
    CaseInsensitive = 2,
    AllowCommentsAndWhitespace = 4,
    AnchorsMatchLines = 8,
    DotMatchesLineSeparators = 32,
};

// One match: ranges[0] is the whole match, ranges[k] capture group k; a group that took no part in the
// match has the location NotFound.
struct RegexMatch {
    QList<qv::Range> ranges;
};

// A compiled ICU regular expression. Immutable once made, so one instance may serve every thread.
class Regex {
public:
    // The compiled pattern, or the compiler's description of the error.
    static std::expected<std::shared_ptr<const Regex>, QString> compile(const QString& pattern, uint32_t options);
    ~Regex();

    const QString& pattern() const { return m_pattern; }
    uint32_t options() const { return m_options; }
    int numberOfCaptureGroups() const;

    // Every match in `range` of `text` (the whole text when range is absent), first to last. Each search
    // runs with a time limit, so a pattern that backtracks without end on crafted text fails instead of
    // hanging; the failure says so.
    qv::Result<QList<RegexMatch>> matchesInString(const QString& text) const;
    qv::Result<QList<RegexMatch>> matchesInString(const QString& text, qv::Range range) const;

private:
    Regex(QString pattern, uint32_t options, std::unique_ptr<icu::RegexPattern> compiled);

    QString m_pattern;
    uint32_t m_options;
    std::unique_ptr<icu::RegexPattern> m_compiled;
};

// Unicode case mappings of the current locale (full mappings: the length may change, "ß" → "SS").
QString uppercase(const QString& text);
QString lowercase(const QString& text);

// The length in UTF-16 units of the first user-perceived character (a base with its combining marks).
qsizetype firstComposedCharacterLength(const QString& text);

} // namespace qv::toolsicu

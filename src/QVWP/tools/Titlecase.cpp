/*
 * Title-cases a string by running a fixed series of regular expressions over it, each step working
 * on the text the step before left. Within a step, a table maps capture groups to small
 * transforms, and their results are spliced into the string. A step finds its matches before its
 * first edit, so a list of length changes translates their positions into the edited text. The
 * steps work on a copy, which lets the input be handed back when one fails.
 */
#include "QVWP/tools/Titlecase.h"

#include "QVWP/tools/IATitlecaseRegularExpressionManager.h"

#include "platform/foundation/CaseMapping.h"

#include <QDebug>
#include <QLocale>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <vector>

namespace QVWPAdditions {

namespace {

// Case mappings follow the current locale, as title casing the user's text should.
QString uppercase(const QString& text)
{
    return qv::CaseMapping::uppercase(text, QLocale().name());
}

QString lowercase(const QString& text)
{
    return qv::CaseMapping::lowercase(text, QLocale().name());
}

// A replacement that changed the length of the text: where it was in the text on entry, and by how much
// it moved what follows. Replacements that keep the length move nothing and are not recorded.
struct LengthChange {
    qint64 start;
    qint64 end;
    qint64 delta;
};

// Where a position of the text on entry lies now. A position inside a changed replacement keeps its
// offset into it, cut to the replacement's new length.
qint64 currentPosition(qint64 position, const std::vector<LengthChange>& changes)
{
    qint64 shifted = position;
    // With one change covering 0 to 5 and a delta of -3, position 7 becomes 4. Position 4 lies
    // inside and is cut to 2, the replacement's new length, while position 1 stays.
    for (const LengthChange& change : changes) {
        if (change.end <= position)
            shifted += change.delta;
        else if (change.start < position)
            shifted += std::min<qint64>(0, (change.end - change.start + change.delta) - (position - change.start));
    }
    return shifted;
}

constexpr qsizetype LastTitlecaseGroup = 6;

const TitlecaseTransform keep = [](const QString& text, qsizetype&) { return text; };
const TitlecaseTransform lower = [](const QString& text, qsizetype&) { return lowercase(text); };
// Lowercasing first flattens the rest of the word: "mcDONALD" becomes "Mcdonald" here but
// "McDONALD" with upperFirst.
const TitlecaseTransform capitalise = [](const QString& text, qsizetype&) { return firstCharacterCapitalizedString(lowercase(text)); };
const TitlecaseTransform upperFirst = [](const QString& text, qsizetype&) { return firstCharacterCapitalizedString(text); };

TitlecaseTransform andStop(TitlecaseTransform transform)
{
    return [transform = std::move(transform)](const QString& text, qsizetype& groupIndex) {
        QString result = transform(text, groupIndex);
        groupIndex = LastTitlecaseGroup;
        return result;
    };
}

} // namespace

qv::Result<void> replaceMatchesForRegularExpression(QString& string, const qv::RegularExpression& expression,
    const QMap<qsizetype, TitlecaseTransform>& transforms)
{
    // Matching comes before any edit, so a failure here leaves the string untouched.
    auto matches = expression.matchesInString(string);
    if (!matches)
        return qv::failure(matches.error());

    std::vector<LengthChange> changes;
    for (const auto& match : *matches) {
        for (qsizetype group = 0; group < match.numberOfRanges(); ++group) {
            const qv::Range range = match.rangeAtIndex(group);
            const auto transform = transforms.find(group);
            if (range.location == qv::NotFound || transform == transforms.end())
                continue;
            const qint64 start = std::clamp<qint64>(currentPosition(range.location, changes), 0, string.size());
            const qint64 end = std::clamp<qint64>(currentPosition(range.end(), changes), start, string.size());
            qsizetype next = group;
            const QString replacement = (*transform)(string.sliced(start, end - start), next);
            string.replace(start, end - start, replacement);
            // The bounds are stored as positions of the text on entry, since currentPosition
            // compares them with such positions. If "ß" at 0 became "SS", the record {0, 1, 1}
            // moves a group starting at 2 to 3.
            if (replacement.size() != end - start)
                changes.push_back({ range.location, range.end(), qint64(replacement.size()) - (end - start) });
            // After a transform set 6, the loop's increment gives 7, past the last group, so the
            // rest of the match is skipped.
            group = next;
        }
    }
    return {};
}

QString titlecaseString(const QString& string, qv::Error* error)
{
    const auto manager = IATitlecaseRegularExpressionManager::sharedManager();
    // Only the main expression is required; the other four are skipped below when missing.
    if (!manager || !manager->titlecaseExpression()) {
        qv::setError(error, qv::Error(qv::ErrorDomain::Cocoa, qv::CocoaError::Formatting, QStringLiteral("The title-case rules are not available.")));
        return string;
    }

    // Text wholly in capitals is lowered before the rules run: "THE END" starts as "the end",
    // while "NASA news" goes in as it is.
    QString result = uppercase(string) == string ? lowercase(string) : string;
    const std::pair<IARegularExpressionManager::Expression, QMap<qsizetype, TitlecaseTransform>> steps[] = {
        { manager->titlecaseExpression(), { { 1, keep }, { 2, andStop(keep) }, { 3, andStop(lower) }, { 4, andStop(capitalise) }, { 5, keep }, { 6, keep } } },
        { manager->startExceptionExpression(), { { 1, keep }, { 2, capitalise } } },
        { manager->endExceptionExpression(), { { 1, capitalise } } },
        { manager->startHyphenatedCompoundExpression(), { { 1, capitalise } } },
        { manager->endHyphenatedCompoundExpression(), { { 1, keep }, { 2, upperFirst } } },
    };
    for (const auto& [expression, transforms] : steps) {
        if (!expression)
            continue;
        if (auto done = replaceMatchesForRegularExpression(result, *expression, transforms); !done) {
            qWarning().noquote() << QStringLiteral("WARNING: title case left the text unchanged: %1").arg(done.error().message());
            qv::setError(error, done.error());
            return string;
        }
    }
    return result;
}

QString firstCharacterCapitalizedString(const QString& string)
{
    if (string.isEmpty())
        return string;
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, string);
    // The floor of 1 covers the -1 that toNextBoundary gives when it finds no boundary. For "e"
    // followed by U+0301 the result is 2, so the accent stays with its letter.
    const qsizetype first = std::max<qsizetype>(graphemes.toNextBoundary(), 1);
    return uppercase(string.first(first)) + string.sliced(first);
}

} // namespace QVWPAdditions

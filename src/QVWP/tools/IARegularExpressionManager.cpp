/*
 * Turns a definition text into named, compiled expressions. The constructor has
 * dictionaryWithRegularExpressionString scan out the bodies and fill in references, then compiles
 * those whose names are among the property names; expressionForKey looks the results up. Scanning
 * and compiling both take the caller's options, so these also affect how definitions are
 * recognised. A failed scan logs a warning and counts as no matches, whereas a property that does
 * not compile raises an assertion failure.
 */
#include "QVWP/tools/IARegularExpressionManager.h"

#include <QDebug>
#include <QFile>

using qv::RegularExpression;

namespace {

// How the definition text itself is scanned: anchors at line breaks, the dot across them, blanks and
// comments in these two patterns ignored (their literal blanks are escaped).
constexpr RegularExpression::Options ScanOptions
    = RegularExpression::AnchorsMatchLines | RegularExpression::DotMatchesLineSeparators | RegularExpression::AllowCommentsAndWhitespace;

// Group 1 is the name and group 2 the body. The lazy body ends at the first following line that
// holds only a closing brace, and it needs at least one line, which may be empty.
const char16_t DefinitionPattern[] = uR"(^([a-zA-Z0-9]{3,})\ ?=\ ?\{\n(.*?)\n^\}$)";
// The characters around a reference are looked at but not consumed, so one blank can separate two
// references, as in "$abc $def".
const char16_t ReferencePattern[] = uR"((?<= ^|\ |\( )\$([a-zA-Z0-9]{3,})(?= $|\ |\) ))";

QList<qv::TextCheckingResult> scan(const char16_t* pattern, RegularExpression::Options options, const QString& text)
{
    auto regex = RegularExpression::create(QString::fromUtf16(pattern), ScanOptions | options);
    if (!regex) {
        qWarning().noquote() << QStringLiteral("WARNING: the definition scanner does not compile with these options: %1").arg(regex.error().message());
        return {};
    }
    auto matches = regex->matchesInString(text, std::nullopt, RegularExpression::WithoutAnchoringBounds);
    if (!matches) {
        qWarning().noquote() << QStringLiteral("WARNING: the definitions could not be read: %1").arg(matches.error().message());
        return {};
    }
    return *matches;
}

QString trimBlanksAndTabs(const QString& text)
{
    const auto isBlank = [](QChar c) { return c == u' ' || c == u'\t'; };
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isBlank(text.at(start)))
        ++start;
    while (end > start && isBlank(text.at(end - 1)))
        --end;
    return text.sliced(start, end - start);
}

QString substring(const QString& text, qv::Range range)
{
    return text.sliced(range.location, range.length);
}

} // namespace

// Without property names nothing is compiled, so expressionForKey finds nothing.
IARegularExpressionManager::IARegularExpressionManager(const QString& definitions, RegularExpression::Options options)
    : IARegularExpressionManager(definitions, options, {})
{
}

IARegularExpressionManager::IARegularExpressionManager(const QString& definitions, RegularExpression::Options options, QStringList propertyNames)
    : m_propertyNames(std::move(propertyNames))
{
    const QMap<QString, QString> bodies = dictionaryWithRegularExpressionString(definitions, options);
    for (auto it = bodies.cbegin(); it != bodies.cend(); ++it) {
        if (!m_propertyNames.contains(it.key()) || m_expressions.contains(it.key()))
            continue;
        auto compiled = RegularExpression::create(it.value(), options | RegularExpression::AllowCommentsAndWhitespace);
        // The move below relies on failAssertion not returning, since a failed result holds no
        // expression.
        if (!compiled)
            qv::failAssertion(QStringLiteral("Error in regular expression %1: %2.").arg(it.key(), compiled.error().message()), __FILE__, __LINE__);
        m_expressions.emplace(it.key(), std::move(*compiled));
    }
}

QMap<QString, QString> IARegularExpressionManager::dictionaryWithRegularExpressionString(const QString& definitions, RegularExpression::Options options)
{
    QMap<QString, QString> bodies;
    for (const auto& match : scan(DefinitionPattern, options, definitions)) {
        QString body = substring(definitions, match.rangeAtIndex(2));
        // Only the outer ends of the whole body are trimmed, not each line; a body of one line
        // keeps its blanks.
        if (body.contains(u'\n'))
            body = trimBlanksAndTabs(body);
        bodies.insert(substring(definitions, match.rangeAtIndex(1)), body);
    }

    // One pass: a reference takes the body its definition has at that moment, resolved or not.
    const QStringList names = bodies.keys();
    // Names come in ascending key order. If aaa uses $bbb and bbb uses $ccc, aaa receives the body
    // of bbb with $ccc still in it. If bbb uses $aaa instead, it receives the finished body of
    // aaa.
    for (const QString& name : names) {
        QString body = bodies.value(name);
        const auto references = scan(ReferencePattern, options, body);
        // The last reference goes first, because a replacement shifts only the text after it and
        // the earlier ranges stay valid.
        for (auto reference = references.crbegin(); reference != references.crend(); ++reference) {
            const QString referenced = substring(body, reference->rangeAtIndex(1));
            if (bodies.contains(referenced))
                body.replace(reference->range().location, reference->range().length, bodies.value(referenced));
        }
        bodies.insert(name, body);
    }
    return bodies;
}

IARegularExpressionManager::Expression IARegularExpressionManager::expressionForKey(const QString& name) const
{
    const auto found = m_expressions.find(name);
    if (found == m_expressions.end())
        return std::nullopt;
    return found->second;
}

QString IARegularExpressionManager::resourceText(const QString& fileName)
{
    QFile file(QStringLiteral(":/QVWP/") + fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        // The caller gets an empty text, which holds no definitions, so a manager built from it
        // exists but has no expressions.
        qWarning().noquote() << QStringLiteral("WARNING: the definition resource %1 is missing: %2").arg(fileName, file.errorString());
        return {};
    }
    return QString::fromUtf8(file.readAll());
}

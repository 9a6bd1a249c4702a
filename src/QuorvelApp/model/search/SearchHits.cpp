/*
 * Finds a pattern in texts and turns the first matches into result rows that show a trimmed piece
 * of the line. addMatches counts a match, and while there is room contextForMatch cuts the line
 * around it and works out where the match lies in the shown text. The counts and kept rows add up
 * over several addMatches calls, so one limit covers the texts together. results() turns the
 * surplus into a closing row.
 */
#include "QuorvelApp/model/search/SearchHits.h"

#include "platform/foundation/LocalizedString.h"

#include <QLocale>

#include <algorithm>

namespace {

const QString Ellipsis = QStringLiteral("...");

bool isLineEnd(QChar c)
{
    return c == u'\n' || c == u'\r' || c == QChar(0x2028) || c == QChar(0x2029) || c == QChar(0x0085);
}

// The shown text of `line` in `text`: "..." marks a side where the line goes on.
QString shownText(const QString& text, qv::Range line, bool cutBefore, bool cutAfter)
{
    QString shown;
    shown.reserve(line.length + (cutBefore ? Ellipsis.size() : 0) + (cutAfter ? Ellipsis.size() : 0));
    if (cutBefore)
        shown += Ellipsis;
    shown += QStringView(text).mid(line.location, line.length);
    if (cutAfter)
        shown += Ellipsis;
    return shown;
}

// The part of the line around `match` a hit keeps, never splitting a surrogate pair at a cut.
qv::Range keptLineRange(const QString& text, qv::Range match, bool& cutBefore, bool& cutAfter)
{
    // A match at 500 of length 3, deep inside one long line, gives 400 to 703, cut on both sides.
    qv::Range line = SearchHits::lineRangeForRange(text, match, SearchHits::ShownBeforeMatch, SearchHits::ShownAfterMatch);
    qsizetype start = line.location;
    qsizetype end = line.end();
    cutBefore = start > 0 && !isLineEnd(text[start - 1]);
    // The range includes the terminator when it reaches one, so a last character that is no line
    // end means the line goes on.
    cutAfter = end < text.size() && !isLineEnd(text[end - 1]);
    if (cutBefore && start < match.location && text[start].isLowSurrogate())
        ++start;
    if (cutAfter && end > match.end() && text[end - 1].isHighSurrogate())
        --end;
    return { start, end - start };
}

} // namespace

SearchHits::Context SearchHits::contextForMatch(const QString& text, qv::Range match)
{
    bool cutBefore = false;
    bool cutAfter = false;
    const qv::Range line = keptLineRange(text, match, cutBefore, cutAfter);
    // The leading dots push the match to the right: at 500 in a line cut at 400 it lands at 500 -
    // 400 + 3 = 103.
    return { shownText(text, line, cutBefore, cutAfter),
        { match.location - line.location + (cutBefore ? Ellipsis.size() : 0), match.length } };
}

qv::Range SearchHits::lineRangeForRange(const QString& text, qv::Range range, qsizetype before, qsizetype after)
{
    const qsizetype location = std::clamp<qsizetype>(range.location, 0, text.size());
    // Taking the smaller distance keeps the huge default of `before` from giving a negative
    // position; `latest` below avoids overflow in the same way.
    const qsizetype earliest = location - std::min(before, location);
    qsizetype start = location;
    while (start > earliest && !isLineEnd(text[start - 1]))
        --start;
    qsizetype end = std::clamp<qsizetype>(range.end(), start, text.size());
    // The range already ends with a terminator, and scanning on would take in the next line.
    if (range.length > 0 && end > start && isLineEnd(text[end - 1]))
        return { start, end - start };
    const qsizetype latest = end + std::min(after, text.size() - end);
    while (end < latest && !isLineEnd(text[end]))
        ++end;
    // The terminator is taken even when `after` is used up, so a line ending right at the limit
    // does not count as cut.
    if (end < text.size() && isLineEnd(text[end])) {
        const bool crlf = text[end] == u'\r' && end + 1 < text.size() && text[end + 1] == u'\n';
        end += crlf ? 2 : 1;
    }
    return { start, end - start };
}

qv::Ref<QVSearchResult> SearchHits::moreMatchesResult(qsizetype more)
{
    auto result = qv::make<QVSearchResult>();
    const QString format = more == 1 ? qv::localizedString(QStringLiteral("%1 more match")) : qv::localizedString(QStringLiteral("%1 more matches"));
    result->setPropertyValue(format.arg(QLocale().toString(qint64(more))));
    return result;
}

void SearchHits::addMatches(const QString& text, const QString& propertyName, const std::function<QUrl(qv::Range)>& urlForMatch)
{
    if (m_pattern.isEmpty())
        return;
    // Hits in one line kept whole share its text.
    QString lastShown;
    for (qsizetype from = 0; from <= text.size();) {
        const qsizetype at = text.indexOf(m_pattern, from, Qt::CaseInsensitive);
        if (at < 0)
            break;
        const qv::Range match { at, m_pattern.size() };
        from = match.end();
        ++m_found;
        if (kept() >= m_limit)
            continue;
        Context context = contextForMatch(text, match);
        if (context.text != lastShown)
            lastShown = std::move(context.text);
        auto result = qv::make<QVSearchResult>();
        result->setPropertyName(propertyName);
        result->setPropertyValue(lastShown);
        result->setUrl(urlForMatch(match));
        result->setRange(context.match);
        m_results.append(result);
    }
}

QList<qv::Ref<QVSearchResult>> SearchHits::results() const
{
    // The closing row goes into a copy, so m_results holds only hits and kept() stays right for
    // later calls.
    QList<qv::Ref<QVSearchResult>> results = m_results;
    if (m_found > kept())
        results.append(moreMatchesResult(m_found - kept()));
    return results;
}

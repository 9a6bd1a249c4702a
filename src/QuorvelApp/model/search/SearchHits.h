#pragma once

// The hits of one searched item, bounded: the matches of a pattern in the item's texts, ignoring case, in
// turn (the next search starting after the previous match). Up to `limit` of them become hits, each with
// the part of its line a result row can show; the matches past the limit are only counted and end the
// list as one row saying how many more there are. Each match costs the same however long its text or
// line is, so a common letter in a long text neither stalls the search nor fills memory.

#include "QVAppKit/views/search/QVSearchResult.h"

#include "platform/foundation/Object.h"
#include "platform/foundation/Range.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <functional>
#include <limits>

class SearchHits {
public:
    // A hit keeps at most this many characters of its line before and after its match; a line cut
    // shorter shows "..." where it was cut. A result row never shows more (it keeps 12 characters before
    // a match that does not fit).
    static constexpr qsizetype ShownBeforeMatch = 100;
    static constexpr qsizetype ShownAfterMatch = 200;

    // The text a hit shows for `match` in `text` and the match's range within it.
    struct Context {
        QString text;
        qv::Range match;
    };
    static Context contextForMatch(const QString& text, qv::Range match);

    // The line around a range with its terminator (LF, CR, CRLF, U+2028, U+2029, U+0085), taking at most
    // `before` characters before the range's start and `after` after its end.
    static qv::Range lineRangeForRange(const QString& text, qv::Range range,
        qsizetype before = std::numeric_limits<qsizetype>::max(), qsizetype after = std::numeric_limits<qsizetype>::max());

    // The row that ends a list of hits when `more` matches were only counted.
    static qv::Ref<QVSearchResult> moreMatchesResult(qsizetype more);

    SearchHits(const QString& pattern, qsizetype limit)
        : m_pattern(pattern), m_limit(limit) { }

    // Adds the matches in `text`. A kept hit gets `propertyName` and the URL `urlForMatch` gives for the
    // match's range in `text`.
    void addMatches(const QString& text, const QString& propertyName, const std::function<QUrl(qv::Range)>& urlForMatch);

    qsizetype kept() const { return m_results.size(); }
    qsizetype found() const { return m_found; }
    // The kept hits in order, followed by the row of the matches past the limit, if any.
    QList<qv::Ref<QVSearchResult>> results() const;

private:
    QString m_pattern;
    qsizetype m_limit;
    qsizetype m_found = 0;
    QList<qv::Ref<QVSearchResult>> m_results;
};

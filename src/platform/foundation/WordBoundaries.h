#pragma once

// Words of a text by Unicode word segmentation (ICU's word break iterator, optionally for a locale).
// A word is a segment that ICU classes as a letter, number, kana or ideograph run; blanks and
// punctuation between words are not words. Positions are UTF-16 code units.
//
// The iterator reads the text in place (QString copies share their buffer) and only looks near the
// positions asked about, so a query on a long text costs what the nearby words cost. Opening an ICU
// iterator costs far more than a query, so iterators are kept per thread and locale and handed to the
// next set of boundaries, which only points them at its text. One thread at a time.

#include "platform/foundation/Range.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>

struct UBreakIterator;

namespace qv {

class WordBoundaries {
public:
    // `locale` is an ICU locale id; empty means ICU's default locale.
    explicit WordBoundaries(QString text, const QString& locale = {});
    ~WordBoundaries();
    WordBoundaries(const WordBoundaries&) = delete;
    WordBoundaries& operator=(const WordBoundaries&) = delete;

    const QString& text() const { return m_text; }

    // Every word that overlaps `range` (clipped to the text), whole, in text order. An empty range
    // inside a word yields that word.
    QList<Range> wordsInRange(Range range) const;
    // How many words `wordsInRange` would give, without making the list. Lines of plain text (letters,
    // digits, blanks and common punctuation, whose rules are asked of the iterator once per locale) are
    // counted without the iterator, the others by its walk; the count is the same.
    qint64 countWordsInRange(Range range) const;
    // Off: every count walks the iterator (for tests that compare the two).
    static inline thread_local bool usesPlainCounting = true;
    // Lines counted without the iterator on this thread (for tests).
    static inline thread_local qint64 plainLinesCounted = 0;
    // The word containing `index` (start <= index < end), or (NotFound, 0).
    Range wordAtIndex(qint64 index) const;

    // The stretch around `range` from just after the blank or line end before it (or the text's start) to
    // the blank or line end after it (or the text's end), each looked for at most `reach` characters
    // away. No word of this locale holds a blank or line end, so no word crosses the stretch's ends, and
    // an edit inside `range` changes only the words inside it. Nothing when either end is farther, or when
    // the locale's words may hold blanks.
    std::optional<Range> blankBoundedRange(Range range, qint64 reach) const;

    // Forward: the end of the word that contains or follows `index`; NotFound when there is none.
    // Backward: the start of the word before `index`, where a word containing `index` or ending exactly
    // at it counts as before it; 0 when there is none.
    qint64 nextWordFromIndex(qint64 index, bool forward) const;

private:
    struct Segment {
        qint64 start;
        qint64 end;
        bool isWord;
    };
    Segment segmentAt(qint64 index) const; // 0 <= index < length
    Segment segmentStartingAt(qint64 start) const; // start is a boundary
    Segment nextSegment(qint64 start) const; // start is the iterator's current boundary
    // Calls `visit` with each word overlapping `range`, in order.
    template<typename Visit>
    void forEachWordInRange(Range range, Visit&& visit) const;

    QString m_text;
    QString m_locale;
    UBreakIterator* m_iterator { nullptr };
};

} // namespace qv

#pragma once

// The texts of a shown sheet's word-count and page-count placards, and when a placard must grow. Each
// placard is first sized for a sample count, so only counts beyond that sample widen it.

#include "platform/foundation/Range.h"
#include "platform/text/Forward.h"

#include <QString>

namespace qvsheets {

inline constexpr qint64 WordCountPlacardSample = 100000;
inline constexpr qint64 PageCountPlacardSample = 1000;

// "%1 Word" for one, "%1 Words" otherwise, the number grouped in the current locale.
QString wordCountPlacardTitle(qint64 count);
inline bool wordCountPlacardNeedsResize(qint64 count) { return count > WordCountPlacardSample; }

// The count the word placard shows: the words of the selection when it holds part of the text (not none,
// not all), else the text's running count.
qint64 placardWordCount(const qv::AttributedString& text, qv::Range selection, qint64 wordCount);

// In the page modes "%1 Page" for one, "%1 Pages" otherwise; scrolling only estimates: "~ %1 Pages".
QString pageCountPlacardTitle(qint64 pages, bool hasMultiplePages);
inline bool pageCountPlacardNeedsResize(qint64 pages) { return pages > PageCountPlacardSample; }

} // namespace qvsheets

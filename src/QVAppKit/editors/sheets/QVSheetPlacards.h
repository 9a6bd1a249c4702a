#pragma once

// The texts of a shown sheet's word-count and page-count placards. Each placard is first sized for a
// sample count, so that ordinary counts fit the room it has.

#include "QVAppKit/editors/sheets/QVSheetFieldKind.h"

#include "platform/foundation/Range.h"
#include "platform/text/Forward.h"

#include <QString>

namespace qvsheets {

inline constexpr qint64 WordCountPlacardSample = 100000;
inline constexpr qint64 PageCountPlacardSample = 1000;

// "%1 Word" for one, "%1 Words" otherwise, the number grouped in the current locale.
QString wordCountPlacardTitle(qint64 count);

// The count the word placard shows: the words of the selection when it holds part of the text (not none,
// not all), else the text's running count.
qint64 placardWordCount(const qv::AttributedString& text, qv::Range selection, qint64 wordCount);

// In the page modes "%1 Page" for one, "%1 Pages" otherwise; scrolling only estimates: "~ %1 Pages".
QString pageCountPlacardTitle(qint64 pages, bool hasMultiplePages);

// What Tab and Return do at the selection and what the selection is in, for the shortcuts and selection
// placards.
struct ShortcutTexts {
    QString tab;
    QString ret;
    QString selection;
    bool operator==(const ShortcutTexts&) const = default;
};
// Where the selection is, as the placards tell it apart.
enum class SelectionPlace {
    NoView, // no text view to ask
    NoSelection, // the view has no selection
    Field, // in an element of that field kind (`kind`)
    SheetLabel, // in fixed text (a text node)
    Other,
};
ShortcutTexts shortcutTexts(SelectionPlace place, QVSheetFieldKind kind = QVSheetFieldKind::Other);
// "⇥ tab   ↵ return" (three spaces between).
QString shortcutsPlacardTitle(const ShortcutTexts& texts);

} // namespace qvsheets

/*
 * Words the placard titles and picks the number of words to show.
 */
#include "QVAppKit/sheets/QVSheetPlacards.h"

#include "QVWP/storage/QVWPWordAdditions.h"

#include "platform/foundation/LocalizedString.h"
#include "platform/text/AttributedString.h"

#include <QLocale>

namespace qvsheets {

QString wordCountPlacardTitle(qint64 count)
{
    // The pattern is localized before the number goes in, so a translation can place the number
    // freely: 0 gives "0 Words", 1 gives "1 Word".
    return qv::localizedString(count == 1 ? QStringLiteral("%1 Word") : QStringLiteral("%1 Words")).arg(QLocale().toString(count));
}

qint64 placardWordCount(const qv::AttributedString& text, qv::Range selection, qint64 wordCount)
{
    // In a text of 20 characters a selection of 5 is counted; one of 0 or 20 shows the count
    // passed in.
    const bool selectsPart = selection.location != qv::NotFound && selection.length > 0 && selection.length < text.length();
    return selectsPart ? QVWPAdditions::wordsInRange(text, selection) : wordCount;
}

QString pageCountPlacardTitle(qint64 pages, bool hasMultiplePages)
{
    // An estimate has no singular: one page reads "~ 1 Pages".
    if (!hasMultiplePages)
        return qv::localizedString(QStringLiteral("~ %1 Pages")).arg(pages);
    return qv::localizedString(pages == 1 ? QStringLiteral("%1 Page") : QStringLiteral("%1 Pages")).arg(pages);
}

} // namespace qvsheets

/*
 * Turns counts, page modes and selection places into the localized texts that a sheet's placards
 * show. The functions hold no state and depend only on their arguments and the current locale and
 * localization, so they can be called in any order. The texts from shortcutTexts feed
 * shortcutsPlacardTitle, which uses the Tab and Return parts and leaves the selection part to the
 * caller.
 */
#include "QVAppKit/editors/sheets/QVSheetPlacards.h"

#include "QVWP/storage/QVWPWordAdditions.h"

#include "platform/foundation/LocalizedString.h"
#include "platform/text/AttributedString.h"

#include <QLocale>

namespace qvsheets {

QString wordCountPlacardTitle(qint64 count)
{
    // The number is formatted before it goes into the text, because arg on a plain integer would
    // not group it: 1200 becomes "1,200" in a US English locale. Zero takes the plural.
    return qv::localizedString(count == 1 ? QStringLiteral("%1 Word") : QStringLiteral("%1 Words")).arg(QLocale().toString(count));
}

qint64 placardWordCount(const qv::AttributedString& text, qv::Range selection, qint64 wordCount)
{
    // In a text of 10 characters, the range {0, 9} is counted afresh, while {0, 10} and an empty
    // range fall back to the running count and cost no counting.
    const bool selectsPart = selection.location != qv::NotFound && selection.length > 0 && selection.length < text.length();
    return selectsPart ? QVWPAdditions::wordsInRange(text, selection) : wordCount;
}

QString pageCountPlacardTitle(qint64 pages, bool hasMultiplePages)
{
    if (!hasMultiplePages)
        return qv::localizedString(QStringLiteral("~ %1 Pages")).arg(pages);
    return qv::localizedString(pages == 1 ? QStringLiteral("%1 Page") : QStringLiteral("%1 Pages")).arg(pages);
}

ShortcutTexts shortcutTexts(SelectionPlace place, QVSheetFieldKind kind)
{
    const auto text = [](const char* english) { return english[0] ? qv::localizedString(QString::fromUtf8(english)) : QString(); };
    const auto texts = [&](const char* tab, const char* ret, const char* selection) { return ShortcutTexts { text(tab), text(ret), text(selection) }; };
    switch (place) {
    case SelectionPlace::NoView:
        return texts("Not Available", "Insert Return", "");
    case SelectionPlace::NoSelection:
        return texts("Not Available", "Not Available", "No Selection");
    case SelectionPlace::SheetLabel:
        return texts("Not Available", "Insert Return", "Sheet Label");
    // Leaves the switch for the texts at the end, which field kinds without a case of their own
    // get too.
    case SelectionPlace::Other:
        break;
    case SelectionPlace::Field:
        switch (kind) {
        case QVSheetFieldKind::PropertyField:
            return texts("Next Field", "Insert Return", "Text Field");
        case QVSheetFieldKind::TitleTextArea:
            return texts("Next Field", "Select Field", "Text Area");
        case QVSheetFieldKind::TextArea:
            return texts("Insert Tab", "Insert Return", "Text Area");
        case QVSheetFieldKind::ImageWell:
            return texts("Not Available", "Insert Return", "Image");
        case QVSheetFieldKind::Other:
            break;
        }
        break;
    }
    return texts("Not Available", "Insert Return", "");
}

QString shortcutsPlacardTitle(const ShortcutTexts& texts)
{
    // A single arg call with all four values fills the places in one pass, so a percent sign in a
    // translated text is not taken for a place.
    return QStringLiteral("%1 %2   %3 %4").arg(QChar(0x21E5), texts.tab, QChar(0x21B5), texts.ret);
}

} // namespace qvsheets

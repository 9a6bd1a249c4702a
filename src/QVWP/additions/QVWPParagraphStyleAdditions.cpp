/*
 * Translates between higher-level paragraph settings and the plain fields of the platform's
 * records: line-spacing modes become three height values, and list depth becomes indents and tab
 * stops. The functions hold no state of their own. Those that change something write straight into
 * the mutable record they are given, while the others only read. The spacing arithmetic is left to
 * QVLineSpacing, so both directions share one set of rules.
 */
#include "QVWP/additions/QVWPParagraphStyleAdditions.h"

#include "QVWP/styles/QVLineSpacing.h"
#include "QVWP/text/QVAttributeNames.h"
#include "QVWP/textobjects/QVTextViewInterface.h"

#include <QStringList>

namespace QVWPExtensions {

quint64 lineSpacingModeWithInfo(const qv::ParagraphStyle& style, qv::Value* info)
{
    return QVLineSpacing::modeForValues({ style.lineHeightMultiple(), style.minimumLineHeight(), style.maximumLineHeight() }, info);
}

} // namespace QVWPExtensions

namespace QVWPAdditions {

void setLineSpacingMode(qv::MutableParagraphStyle& style, quint64 mode, const qv::Value& info)
{
    // All three fields are written for every mode, so a minimum height left by an earlier "at
    // least" mode cannot linger beside a new multiple.
    const QVLineSpacing::Values values = QVLineSpacing::valuesForMode(mode, info);
    style.setLineHeightMultiple(values.lineHeightMultiple);
    style.setMinimumLineHeight(values.minimumLineHeight);
    style.setMaximumLineHeight(values.maximumLineHeight);
}

void applyLists(qv::MutableParagraphStyle& style, const std::optional<qv::TextListList>& lists)
{
    // The old depth comes from the record's present lists, so it has to be read before
    // setTextLists replaces them at the end. Going from depth 2 to depth 1 with a first-line
    // indent of 0 gives an old indent of 72, a new one of 36 and a limit of 72.
    const double firstLine = style.firstLineHeadIndent();
    const qsizetype oldDepth = style.textLists().size();
    const qsizetype newDepth = lists ? lists->size() : 0;
    const double oldIndent = oldDepth > 0 ? oldDepth * ListLevelIndent + firstLine : 0.0;
    const double newIndent = lists ? newDepth * ListLevelIndent + firstLine : 0.0;
    const double limit = std::max(newIndent, oldIndent);

    // The loop stops at the first tab beyond the limit, so it relies on tab stops being sorted by
    // location.
    qv::TextTabList tabs = style.tabStops();
    while (!tabs.isEmpty() && tabs.first()->location() <= limit)
        tabs.removeFirst();
    style.setTabStops(tabs);
    if (lists) {
        style.addTabStop(qv::TextTab::create(qv::TextTab::Left, (newDepth - 1) * ListLevelIndent + firstLine + ListMarkerOffset));
        style.addTabStop(qv::TextTab::create(qv::TextTab::Left, newIndent));
    }
    // A shallower paragraph gets back the default left tabs strictly between the two indents. The
    // tab at the new indent itself was added above when there is a list.
    if (newIndent < oldIndent) {
        for (const auto& tab : qv::ParagraphStyle::defaultTabStops()) {
            if (tab->tabStopType() == qv::TextTab::Left && tab->location() > newIndent && tab->location() < oldIndent)
                style.addTabStop(tab);
        }
    }
    style.setHeadIndent(newIndent);
    style.setTextLists(lists.value_or(qv::TextListList {}));
}

bool isOrderedList(const qv::TextList& list)
{
    static const QStringList ordered { QStringLiteral("decimal"), QStringLiteral("upper-roman"), QStringLiteral("lower-roman"),
        QStringLiteral("upper-alpha"), QStringLiteral("upper-latin"), QStringLiteral("lower-alpha"), QStringLiteral("lower-latin"),
        QStringLiteral("octal"), QStringLiteral("upper-hexadecimal"), QStringLiteral("lower-hexadecimal") };
    // Only the first placeholder counts: "{ decimal }." yields "decimal". A format without a
    // complete pair of braces is not ordered, and the keyword comparison is case-sensitive.
    const QString& format = list.markerFormat();
    const qsizetype open = format.indexOf(u'{');
    if (open < 0)
        return false;
    const qsizetype close = format.indexOf(u'}', open + 1);
    if (close < 0)
        return false;
    qsizetype start = open + 1;
    qsizetype end = close;
    auto blank = [&](qsizetype i) { return format.at(i) == u' ' || format.at(i) == u'\t'; };
    while (start < end && blank(start))
        ++start;
    while (end > start && blank(end - 1))
        --end;
    return ordered.contains(format.mid(start, end - start));
}

qv::Range rangeForUserCommentChange(const QVTextViewInterface& textView)
{
    qv::Range range = textView.rangeForUserTextChange();
    const qv::TextStorage* storage = textView.textStorage();
    if (range.location == qv::NotFound || !storage || range.end() > storage->length())
        return range;
    // A marker's run is measured only where there is a marker: the run of its absence could span the text.
    if (range.location > 0 && !storage->attribute(QXTextMarkerAttributeName, range.location - 1).isNull()) {
        qv::Range marker;
        storage->attribute(QXTextMarkerAttributeName, range.location - 1, &marker, { 0, range.location });
        range = qv::Range::unionOf(range, marker);
    }
    // With an insertion point at 10 and markers over 7 to 10 and 10 to 12, the first step gives 7
    // to 10 and this one 7 to 12. The first step moves only the start, so the end tested here is
    // still that of the user's range.
    const qint64 length = storage->length();
    if (range.end() < length && !storage->attribute(QXTextMarkerAttributeName, range.end()).isNull()) {
        qv::Range marker;
        storage->attribute(QXTextMarkerAttributeName, range.end(), &marker, { range.end(), length - range.end() });
        range = qv::Range::unionOf(range, marker);
    }
    return range;
}

} // namespace QVWPAdditions

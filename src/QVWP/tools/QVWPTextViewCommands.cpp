/*
 * Runs text tools on what is selected in a text view. Each command passes its tool to
 * runOnSelection, which picks the storage and range, calls the tool and logs a failure. The
 * commands return nothing, so their callers are not told when a tool fails.
 */
#include "QVWP/tools/QVWPTextViewCommands.h"

#include "QVWP/tools/QXTextTools.h"

#include <QDebug>

namespace QVWPAdditions {

namespace {

using Tool = bool (*)(qv::Range, qv::TextStorage&, QVTextViewInterface*, qv::Error*);

// The tools share one signature, so a further command needs only another function pointer of that
// type.
void runOnSelection(QVTextViewInterface& view, Tool tool)
{
    qv::TextStorage* storage = view.textStorage();
    if (!storage)
        return;
    qv::Range range = view.rangeForUserTextChange();
    // A bare insertion point thus means the whole text: with 200 characters, the range {40, 0}
    // becomes {0, 200}.
    if (range.length == 0)
        range = { 0, storage->length() };
    qv::Error error;
    // Changes made before the tool stopped are not undone here.
    if (!tool(range, *storage, &view, &error))
        qWarning().noquote() << QStringLiteral("WARNING: a text tool stopped early: %1").arg(error.message());
}

} // namespace

void convertToSmartQuotes(QVTextViewInterface& view, const qv::Object*)
{
    runOnSelection(view, &QXTextTools::changeToSmartQuotesInRange);
}

void convertToStraightQuotes(QVTextViewInterface& view, const qv::Object*)
{
    runOnSelection(view, &QXTextTools::changeToStraightQuotesInRange);
}

void convertItalicsToUnderline(QVTextViewInterface& view, const qv::Object*)
{
    runOnSelection(view, &QXTextTools::changeToUnderlineInRange);
}

void convertUnderlineToItalics(QVTextViewInterface& view, const qv::Object*)
{
    runOnSelection(view, &QXTextTools::changeToItalicsInRange);
}

void convertMarkdownToBoldAndItalics(QVTextViewInterface& view, const qv::Object*)
{
    runOnSelection(view, &QXTextTools::convertFromMarkdownSyntaxInRange);
}

void addLeadingTabs(QVTextViewInterface& view, const qv::Object*)
{
    runOnSelection(view, &QXTextTools::addLeadingTabsInRange);
}

void removeLeadingTabs(QVTextViewInterface& view, const qv::Object*)
{
    runOnSelection(view, &QXTextTools::removeLeadingTabsInRange);
}

} // namespace QVWPAdditions

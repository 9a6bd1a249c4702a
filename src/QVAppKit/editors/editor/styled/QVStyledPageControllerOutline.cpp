// The outline entries of a styled text: finding, measuring, removing and re-inserting them, sections split
// at scene headings, heading levels, and the consistency check.

#include "QVAppKit/editors/editor/styled/QVStyledPageController.h"
// The page controller hands out its scroll view through a guarded pointer, which needs the whole class.
#include "QVAppKit/editors/pages/textpages/QXScalingScrollView.h"

#include "QVAppKit/model/textruns/QVUndoAddAttribute.h"

#include "QVWP/layout/QVLayoutManager.h"
#include "QVWP/storage/QVWPWordAdditions.h"
#include "QVWP/styles/QVStyle.h"
#include "QVWP/text/QVAttributeNames.h"
#include "QVWP/textobjects/QVOutline.h"

#include "platform/foundation/Exception.h"
#include "platform/foundation/UndoManager.h"
#include "platform/text/AttributeNames.h"
#include "platform/text/ParagraphStyle.h"
#include "platform/text/TextStorage.h"
#include "platform/ui/textview/TextView.h"

#include <QDebug>
#include <QSet>

namespace {

// The entry at `index` and, in `run`, the longest stretch of the whole text that carries it (or that
// carries none).
QVOutline* entryAtIndex(const qv::AttributedString& text, qint64 index, qv::Range& run)
{
    return text.attribute(QVOutlineElementAttributeName, index, &run, { 0, text.length() }).object<QVOutline>();
}

qint64 headerLevelAtIndex(const qv::AttributedString& text, qint64 index)
{
    const auto* style = text.attribute(qv::ParagraphStyleAttributeName, index).object<qv::ParagraphStyle>();
    return style ? style->headerLevel() : 0;
}

} // namespace

void QVStyledPageController::updateEntryToHaveWordCount(QVOutline& entry, qint64 count)
{
    // Clearing the flag along with storing the count stops entriesInRange from counting the same
    // words again until something sets the flag.
    entry.setWordCount(count);
    entry.setWordCountNeedsUpdate(false);
}

QList<qv::Ref<QVOutline>> QVStyledPageController::entriesInRange(qv::Range range)
{
    // Entries come back with their full runs even where the range cuts through them: for {5, 10}
    // over runs {0, 8} and {8, 12}, the walk goes from 5 to 8 to 20 and returns both entries
    // whole.
    const qv::TextStorage& text = textStorage();
    const qint64 end = std::min(range.end(), text.length());
    QList<qv::Ref<QVOutline>> entries;
    for (qint64 index = std::max<qint64>(range.location, 0); index < end;) {
        qv::Range run;
        QVOutline* entry = entryAtIndex(text, index, run);
        if (entry) {
            // Recording the run here is what keeps stored ranges current; rangeOfEntry and
            // removeEntry depend on this side effect.
            entry->setRange(run);
            if (entry->wordCountNeedsUpdate())
                updateEntryToHaveWordCount(*entry, QVWPAdditions::wordsInRange(text, run));
            entries.append(qv::Ref<QVOutline>(*entry));
        }
        index = run.end();
    }
    return entries;
}

QList<qv::Ref<QVOutline>> QVStyledPageController::outlineItems() { return entriesInRange({ 0, textStorage().length() }); }

// The list is discarded; the walk is made only to refresh each entry's stored range and any
// outdated word count.
void QVStyledPageController::ensureEntryRanges() { (void)outlineItems(); }

qv::RefPtr<QVOutline> QVStyledPageController::outlineForIdentifier(const QString& identifier)
{
    // The walk stops at the first match, so entries up to and including it get fresh ranges while
    // later ones keep what they had.
    const qv::TextStorage& text = textStorage();
    for (qint64 index = 0; index < text.length();) {
        qv::Range run;
        QVOutline* entry = entryAtIndex(text, index, run);
        if (entry) {
            entry->setRange(run);
            if (entry->identifier() == identifier)
                return qv::RefPtr<QVOutline>(entry);
        }
        index = run.end();
    }
    return nullptr;
}

qv::Range QVStyledPageController::rangeOfEntry(QVOutline& entry)
{
    // An entry of level 0 has no subordinate entries, and its stored range is returned without a
    // refresh.
    if (entry.level() == 0)
        return entry.range();
    qv::Range section = entry.range();
    bool afterEntry = false;
    // A heading's section runs up to the next heading of the same or a lower level number. With
    // levels 1, 0, 2, 0, 1 the first entry covers the first four, and the third covers itself and
    // the fourth.
    for (const qv::Ref<QVOutline>& item : outlineItems()) {
        if (item.ptr() == &entry) {
            afterEntry = true;
            // Building the list has just refreshed the ranges, so the value read before the loop
            // may be out of date. That earlier value stands only if the entry is not found in the
            // text.
            section = entry.range();
            continue;
        }
        if (!afterEntry)
            continue;
        // Level 0 entries never close a section; they belong to the heading above them.
        if (item->level() > 0 && item->level() <= entry.level())
            break;
        section = qv::Range::unionOf(section, item->range());
    }
    return section;
}

void QVStyledPageController::removeEntry(QVOutline& entry)
{
    // Ranges must be fresh before measuring, because rangeOfEntry trusts the stored range of a
    // level 0 entry.
    ensureEntryRanges();
    qv::TextStorage& text = textStorage();
    const qv::Range section = rangeOfEntry(entry).clippedToLength(text.length());
    // The text is copied into the entry before it is deleted, since insertEntry later puts back
    // exactly this copy, subordinate entries included.
    entry.setAttributedString(text.attributedSubstringFromRange(section));
    text.deleteCharactersInRange(section);
}

void QVStyledPageController::insertEntry(QVOutline& entry, qint64 location)
{
    qv::TextStorage& text = textStorage();
    // A location equal to the length is allowed and appends. The entry gives up its copy
    // afterwards, so a second call inserts nothing until removeEntry fills it again.
    if (entry.attributedString() && location >= 0 && location <= text.length())
        text.insertAttributedString(*entry.attributedString(), location);
    entry.setAttributedString(nullptr);
}

qv::RefPtr<QVOutline> QVStyledPageController::outlineElementAtIndex(qint64 index, qv::TextView& view)
{
    const qv::TextStorage* text = view.textStorage();
    if (!text || index < 0 || index >= text->length())
        return nullptr;
    qv::Range run;
    QVOutline* entry = entryAtIndex(*text, index, run);
    // The stored range should match the run in the text. A mismatch is logged and corrected, so
    // the caller still gets the entry; a stretch without an entry gives null.
    if (!entry || entry->range() != run) {
        qWarning().noquote() << QStringLiteral("WARNING: internal inconsistency in outline element at index %1").arg(index);
        if (!entry)
            return nullptr;
        entry->setRange(run);
    }
    return qv::RefPtr<QVOutline>(entry);
}

qv::RefPtr<QVOutline> QVStyledPageController::previousHeadingToOutlineElement(QVOutline& entry, qv::TextView& view)
{
    const qv::TextStorage* text = view.textStorage();
    if (!text)
        return nullptr;
    // The search steps backwards a run at a time, passing over level 0 entries: for an entry at 30
    // after a level 0 run {20, 10}, it looks at 29, then at 19. It starts from the entry's stored
    // range, which is not refreshed here.
    for (qint64 index = std::min(entry.range().location, text->length()) - 1; index >= 1;) {
        qv::Range run;
        QVOutline* found = entryAtIndex(*text, index, run);
        if (found && found->level() > 0)
            return qv::RefPtr<QVOutline>(found);
        index = run.location - 1;
    }
    return nullptr;
}

// Sections ------------------------------------------------------------------------------------------------

qv::RefPtr<QVOutline> QVStyledPageController::splitSectionAtIndex(qint64 index)
{
    qv::TextStorage& text = textStorage();
    // Only ordinary paragraphs can start a split; a paragraph with a heading level gives null, as
    // does an index outside the text.
    if (index < 0 || index >= text.length() || headerLevelAtIndex(text, index) != 0)
        return nullptr;
    qv::Range run;
    QVOutline* current = entryAtIndex(text, index, run);
    // The run already begins here, so there is nothing to split and the existing entry is
    // returned, or null if the run has none.
    if (run.location == index)
        return qv::RefPtr<QVOutline>(current);
    // The new entry takes the rest of the run: splitting {10, 30} at 25 gives it {25, 15}, and the
    // old entry keeps the text from 10 to 25.
    const qv::Range range { index, run.end() - index };
    qv::Ref<QVOutline> entry = entryWithRange(range, 0);
    auto change = qv::make<QVUndoAddAttribute>(QVOutlineElementAttributeName, qv::Value(entry), range,
        qv::Ref<qv::LayoutManager>(layoutManager()), undoManager());
    // The first application goes through redo as well, so making the split and repeating it share
    // one path.
    change->redo();
    return entry;
}

// Heading levels and the consistency check ----------------------------------------------------------------

void QVStyledPageController::applyLevel(qint64 level, qv::Range range)
{
    qv::TextStorage& text = textStorage();
    range = range.clippedToLength(text.length());
    if (range.length == 0)
        return;
    text.beginEditing();
    for (qint64 index = range.location; index < range.end();) {
        qv::Range run;
        // Limiting the lookup to the range keeps the change from spilling over: a style running
        // from 0 to 50 with range {10, 5} yields the run {10, 5}. Each run is changed on its own
        // copy, which keeps its other paragraph settings and leaves the original style object
        // untouched.
        const auto* style = text.attribute(qv::ParagraphStyleAttributeName, index, &run, range).object<qv::ParagraphStyle>();
        // A stretch without a platform paragraph style starts from the default one.
        qv::Ref<qv::MutableParagraphStyle> changed = style ? style->mutableCopy() : qv::ParagraphStyle::defaultParagraphStyle()->mutableCopy();
        changed->setHeaderLevel(level);
        text.addAttribute(qv::ParagraphStyleAttributeName, qv::Value(changed), run);
        index = run.end();
    }
    text.endEditing();
}

void QVStyledPageController::verifyEntries()
{
    // Every stretch of text must carry an entry, no entry may appear in two separate runs, and
    // each stored range must equal its run. Nothing is refreshed here, as that would hide the
    // outdated ranges the last check looks for. An empty text passes.
    const qv::TextStorage& text = textStorage();
    QSet<const QVOutline*> seen;
    for (qint64 index = 0; index < text.length();) {
        qv::Range run;
        const QVOutline* entry = entryAtIndex(text, index, run);
        QV_ASSERT(entry, QStringLiteral("No entry at %1").arg(run.toString()));
        QV_ASSERT(!seen.contains(entry), QStringLiteral("entry already in the tree!"));
        QV_ASSERT(entry->range() == run, QStringLiteral("Incorrect entry"));
        seen.insert(entry);
        index = run.end();
    }
}

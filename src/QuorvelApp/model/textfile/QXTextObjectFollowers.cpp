/*
 * Keeps selections, markers, outline and word counts in step with the text, one stage for each.
 * Temporary markers move as soon as a character edit is recorded, while the other stages act once
 * the storage has processed it. The outline stage tries the cheapest update first: a single entry
 * for a simple keystroke, then a single body entry for a paragraph edit, and otherwise a full sync
 * through the text object. A sync that falls within an undo or redo is noted in m_needsSync and
 * carried out by undoStepWillEnd or didUndoRedo. The outline stage must run before the word count
 * stage, because it works from the difference between the old and new counts.
 */
#include "QuorvelApp/model/textfile/QXTextObjectFollowers.h"

#include "QuorvelApp/model/textfile/QXStyledTextObject.h"

#include "QVRDF/RDFResource.h"
#include "QVWP/storage/QVStyledTextStorage.h"
#include "QVWP/styles/QVStyle.h"
#include "QVWP/text/QVAttributeNames.h"
#include "QVWP/textobjects/QVOutline.h"
#include "QVWP/textobjects/QXTextMarker.h"

#include "platform/foundation/CaseMapping.h"
#include "platform/text/AttributeNames.h"
#include "platform/text/ParagraphStyle.h"

#include <QDateTime>

// ---- Selections ----

void QXSelectionKeeping::charactersEdited(QVXMLStorage& storage, qv::Range range, qint64 changeInLength)
{
    // The markers are moved one by one through the same mapping, each from its present range, so a
    // run of edits adds up only if every edit is passed on in order.
    for (const auto& marker : m_object.temporaryMarkers())
        marker->setRange(QXStyledTextObject::temporaryMarkerRangeAfterEdit(marker->range(), marker->canDelete(), range, changeInLength, storage.length()));
}

// ---- Markers ----

void QXMarkerMirror::didProcessEditing(const QXProcessedEdit& edit)
{
    m_object.updateMarkersInRange(edit.editedRange);
}

// ---- Outline ----

void QXOutlineMirror::didProcessEditing(const QXProcessedEdit& edit)
{
    qv::RefPtr<QVOutline> entry;
    // While a rebuild is owed the entries may not match the text, so neither shortcut is taken.
    if (!m_needsSync && isSimpleEdit(edit, &entry)) {
        fastUpdateEntry(*entry, edit.editedRange, edit.storage.wordCount());
        return;
    }
    // Asked before the entries are fixed as well as after: a character deleted cannot be asked about
    // afterwards, and the entries on both sides of it were one before it went.
    const qv::RefPtr<QVOutline> bodyEntry = m_needsSync || !m_mirrorsWholeText ? nullptr : bodyEntryAroundParagraphEdit(edit);
    // Entry runs are repaired before anything is synced, as the sync should see the corrected
    // entries.
    if (const qv::RefPtr<QVOutlineController>& controller = m_object.outlineController())
        controller->fixEntriesInRange(edit.editedRange, edit.storage);
    if (m_object.isUndoManagerActive())
        m_needsSync = true;
    else if (bodyEntry && bodyEntryAroundParagraphEdit(edit).get() == bodyEntry.get())
        fastUpdateEntry(*bodyEntry, edit.editedRange, edit.storage.wordCount());
    else
        m_object.syncOutline();
}

bool QXOutlineMirror::mayDeleteStaleItems() const
{
    switch (m_undoStep) {
    case UndoStep::None:
        return !m_object.isUndoManagerActive();
    case UndoStep::Ending:
        return true;
    case UndoStep::Closed:
        return false;
    }
    return false;
}

void QXOutlineMirror::undoStepWillEnd()
{
    rebuildOwed(UndoStep::Ending);
}

void QXOutlineMirror::didUndoRedo()
{
    // Does nothing if undoStepWillEnd has already done the rebuild and nothing has asked for
    // another since.
    rebuildOwed(UndoStep::Closed);
}

void QXOutlineMirror::rebuildOwed(UndoStep step)
{
    if (!m_needsSync)
        return;
    // Cleared first: what the rebuild deletes may ask for another (a text view typing in a deleted
    // entry), which must outlive it.
    m_needsSync = false;
    // Tells mayDeleteStaleItems, for the length of the sync, which side of the step's closing the
    // rebuild is on.
    m_undoStep = step;
    m_object.syncOutline();
    m_undoStep = UndoStep::None;
}

// Accepts an insertion only when the new character and its neighbours all carry the same entry, so
// no entry boundary is near.
bool QXOutlineMirror::isSimpleEdit(const QXProcessedEdit& edit, qv::RefPtr<QVOutline>* entry) const
{
    *entry = nullptr;
    const qv::Range range = edit.editedRange;
    const QVStyledTextStorage& text = edit.storage;
    // Replacing one character by another also edits one character, but its change in length is 0,
    // so it is refused. The end check keeps the character lookup inside the text.
    if (range.length != 1 || edit.changeInLength != 1 || range.end() > text.length())
        return false;
    const char16_t character = text.string().at(range.location).unicode();
    // Code points of line feed, vertical tab, carriage return, the number sign and next line.
    // Typing one of these takes the longer route.
    if (character == 10 || character == 11 || character == 13 || character == 35 || character == 133)
        return false;
    const qint64 length = text.length();
    // The probe reaches one character to either side, cut at the ends of the text. Typing at 7 in
    // a text now 20 long probes (6, 3); typing at 0 probes (0, 2).
    const qint64 start = range.location > 0 ? range.location - 1 : range.location;
    const qint64 end = range.end() < length ? range.end() + 1 : range.end();
    const qv::Range probe(start, end - start);
    qv::Range run;
    const qv::Value value = text.attribute(QVOutlineElementAttributeName, probe.location, &run, probe);
    auto* found = value.object<QVOutline>();
    // The run is limited to the probe, so it equals the probe only if one entry spans all of it.
    if (!found || run != probe)
        return false;
    *entry = qv::RefPtr<QVOutline>(found);
    return true;
}

qv::RefPtr<QVOutline> QXOutlineMirror::bodyEntryAroundParagraphEdit(const QXProcessedEdit& edit) const
{
    const qv::Range range = edit.editedRange;
    const QVStyledTextStorage& text = edit.storage;
    const qint64 length = text.length();
    const bool returnTyped = range.length == 1 && edit.changeInLength == 1 && range.end() <= length && text.string().at(range.location) == u'\n';
    const bool oneDeleted = range.length == 0 && edit.changeInLength == -1;
    // A deletion at the very end leaves no character at the edit position to ask about, so it is
    // refused as well.
    if ((!returnTyped && !oneDeleted) || length == 0 || range.location >= length)
        return nullptr;
    // A deletion at a paragraph's start may have taken a paragraph of its own entry with it.
    const qv::Range edited = text.paragraphRangeForRange(qv::Range(range.location, 0));
    if (oneDeleted && edited.location == range.location)
        return nullptr;
    // The paragraphs the entries are fixed over: those holding the edit and a character either side.
    const qint64 from = std::max<qint64>(range.location - 1, 0);
    // A Return typed at 10 in a text of 30 asks for the paragraphs touching (9, 3), which takes in
    // both halves of the split paragraph.
    const qv::Range around = text.paragraphRangeForRange(qv::Range(from, std::min(range.end() + 1, length) - from));
    qv::Range run;
    auto* entry = text.attribute(QVOutlineElementAttributeName, around.location, &run, around).object<QVOutline>();
    // One level 0 entry must fill all these paragraphs, and it needs a resource, since the
    // shortcut writes its new count there.
    if (!entry || run != around || entry->level() != 0 || !m_object.resourceForIdentifier(entry->identifier()))
        return nullptr;
    // Headings and section marks make, end or name entries: their paragraphs go the full way.
    for (qint64 start = around.location; start < around.end();) {
        const qv::Range paragraph = text.paragraphRangeForRange(qv::Range(start, 0));
        const auto* paragraphStyle = text.attribute(qv::ParagraphStyleAttributeName, start).object<qv::ParagraphStyle>();
        const auto* style = text.attribute(QVParagraphStyleAttributeName, start).object<QVStyle>();
        if ((paragraphStyle && paragraphStyle->headerLevel() != 0) || m_object.styleStartsSection(style)
            || m_object.paragraphEndsSection(paragraph, style))
            return nullptr;
        // `start` lies inside the text, so its paragraph holds at least one character and the loop
        // moves on.
        start = paragraph.end();
    }
    return qv::RefPtr<QVOutline>(entry);
}

// Applies the change in the whole text's count to one entry, without recounting it, then renames
// the entry if the edited paragraph gives it its title. Going from 120 to 121 words takes an entry
// of 40 to 41, and its parents also gain 1.
void QXOutlineMirror::fastUpdateEntry(QVOutline& entry, qv::Range editRange, qint64 newWordCount)
{
    // The word counts stage runs after this one: the object's count is still the one before the edit.
    const qint64 previousWordCount = m_object.wordCount();
    if (newWordCount != previousWordCount) {
        const qint64 delta = newWordCount - previousWordCount;
        entry.setWordCount(entry.wordCount() + delta);
        // The adjusted count is current, so no recount is needed.
        entry.setWordCountNeedsUpdate(false);
        if (auto resource = m_object.resourceForIdentifier(entry.identifier())) {
            // Only a leaf stores the entry's own count here; the parents are given the difference
            // instead.
            if (resource->isLeaf())
                resource->setValueForKey(QString::number(entry.wordCount()), QStringLiteral("wordCount"));
            m_object.addWordCountToParentsOfResource(delta, *resource);
        }
    }
    const qv::RefPtr<QVStyledTextStorage>& text = m_object.textStorage();
    qint64 start = 0, end = 0, contentsEnd = 0;
    text->getParagraphStart(&start, &end, &contentsEnd, qv::Range(editRange.location, 0));
    const auto* style = text->attribute(QVParagraphStyleAttributeName, start).object<QVStyle>();
    const auto* paragraphStyle = text->attribute(qv::ParagraphStyleAttributeName, start).object<qv::ParagraphStyle>();
    const bool heading = paragraphStyle && paragraphStyle->headerLevel() != 0;
    // Body text doesn't name an entry, so the title stays as it is.
    if (!heading && !m_object.styleStartsSection(style))
        return;
    // Ends at contentsEnd, which leaves the paragraph separator out of the title.
    QString title = text->string().mid(start, contentsEnd - start);
    // The title follows the text as displayed, so it is uppercased before the comparison too.
    if (style && style->textTransform() == 2)
        title = qv::CaseMapping::uppercase(title);
    const qv::RefPtr<QVOutlineController>& controller = m_object.outlineController();
    if (title != entry.title() && controller && m_object.shouldSetTitleOfEntry(*controller, entry, title))
        entry.setTitle(title);
}

// ---- Word counts ----

void QXWordCounts::didProcessEditing(const QXProcessedEdit& edit)
{
    const qint64 newWordCount = edit.storage.wordCount();
    auto file = m_object.textFileResource();
    m_object.setWordCount(newWordCount, file.get());
    const auto& updateProjectWordCount = m_object.document().updateProjectWordCount;
    // The project receives only the difference: with 500 in m_wordCount and 503 now, it gets 3.
    if (m_object.includeInProjectWordCount() && newWordCount != m_wordCount && updateProjectWordCount)
        updateProjectWordCount(newWordCount - m_wordCount);
    // Updated even when the file is left out of the project count, so words typed meanwhile aren't
    // reported in one lump once it is included.
    m_wordCount = newWordCount;
    // The date changes even if the word count didn't.
    if (file && !m_object.disableModificationDateChanges())
        file->setValueForKey(QDateTime::currentDateTimeUtc(), QStringLiteral("modificationDate"));
}

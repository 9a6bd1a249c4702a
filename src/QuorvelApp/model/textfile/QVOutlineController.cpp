/*
 * Keeps outline entries laid over a text as an attribute: one entry for each heading paragraph and
 * one for each run of body text. After an edit textStorageDidProcessEditing runs
 * fixEntriesInRange, which walks the paragraphs around the edit and reuses, extends or replaces
 * entries, then tells observers. rangeOfBodyTextAtIndex decides how far a body section goes, and
 * addEntry makes each change undoable. During a pass m_internalUpdate blocks nested passes and
 * m_editedRange tells the section rules what was edited. A text storage must be set before the
 * heading and range queries are used.
 */
#include "QuorvelApp/model/textfile/QVOutlineController.h"

#include "QVWP/styles/QVStyle.h"
#include "QVWP/text/QVAttributeNames.h"
#include "QVWP/textobjects/QVOutline.h"

#include "platform/foundation/CaseMapping.h"
#include "platform/foundation/Exception.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/text/AttributeNames.h"
#include "platform/text/ParagraphStyle.h"

#include <QDebug>

namespace {

// An index outside the text gives null and an empty run, so callers can ask for index - 1 at the
// start or for the position after the last character. The returned pointer is borrowed from the
// text: take a Ref before changing the attribute.
QVOutline* entryAt(const qv::AttributedString& text, qint64 index, qv::Range* run = nullptr)
{
    if (index < 0 || index >= text.length()) {
        if (run)
            *run = qv::Range(index, 0);
        return nullptr;
    }
    qv::Range effective;
    const qv::Value value = text.attribute(QVOutlineElementAttributeName, index, &effective, qv::Range(0, text.length()));
    if (run)
        *run = effective;
    return value.object<QVOutline>();
}

// The entry and its run limited to `limit`.
QVOutline* entryAt(const qv::AttributedString& text, qint64 index, qv::Range limit, qv::Range* run)
{
    qv::Range effective;
    const qv::Value value = text.attribute(QVOutlineElementAttributeName, index, &effective, limit);
    *run = effective;
    return value.object<QVOutline>();
}

// Reads the program's own style object. The header level comes from a different attribute, the
// platform paragraph style that isHeadingAt looks at.
const QVStyle* programStyleAt(const qv::AttributedString& text, qint64 index)
{
    if (index < 0 || index >= text.length())
        return nullptr;
    return text.attribute(QVParagraphStyleAttributeName, index).object<QVStyle>();
}

// Whether one body section ends and another begins at `index`.
bool bodySectionsMeetAt(const qv::AttributedString& text, qint64 index)
{
    const QVOutline* before = entryAt(text, index - 1);
    const QVOutline* after = entryAt(text, index);
    // Sections are told apart by the identity of their entry objects. At either end of the text
    // one side is null, so no sections meet there.
    return before && after && before != after && before->level() == 0 && after->level() == 0;
}

} // namespace

QVOutlineController::~QVOutlineController() = default;

void QVOutlineController::setTextStorage(const qv::RefPtr<qv::TextStorage>& storage)
{
    // Has to be set before the pass below, which works on m_textStorage and not on its argument.
    m_textStorage = storage;
    // An entry on the first character is taken as a sign that the text already carries its
    // outline, and the entries are left as they are.
    if (!storage || storage->length() == 0 || entryAt(*storage, 0))
        return;
    storage->beginEditing();
    fixEntriesInRange(qv::Range(0, storage->length()), *storage);
    storage->endEditing();
}

bool QVOutlineController::isHeadingAt(qint64 index) const
{
    if (index < 0 || index >= m_textStorage->length())
        return false;
    const auto* style = m_textStorage->attribute(qv::ParagraphStyleAttributeName, index).object<qv::ParagraphStyle>();
    return style && style->headerLevel() > 0;
}

bool QVOutlineController::keepsSectionBreakAt(qint64 index) const
{
    if (!bodySectionsMeetAt(*m_textStorage, index))
        return false;
    // A section the writer split off stays its own. Where the edit being repaired reaches the meeting
    // (a heading between the two deleted or restyled), the two become one again, unless the edit is the
    // split itself: the new section's entry laid over exactly the edited range.
    if (!m_editedRange || index < m_editedRange->location || index > m_editedRange->end())
        return true;
    qv::Range run;
    entryAt(*m_textStorage, index, &run);
    return m_editedRange->location == index && run == *m_editedRange;
}

qv::Range QVOutlineController::rangeOfBodyTextAtIndex(qint64 index) const
{
    const qv::TextStorage& text = *m_textStorage;
    const qint64 length = text.length();
    // Only the start of a paragraph can start a section. If this holds, the backward walk is
    // skipped, since it would run on into the section before.
    const bool startsSectionAt = index < length && text.paragraphRangeForRange(qv::Range(index, 0)).location == index
        && ((m_delegate && m_delegate->styleStartsSection(programStyleAt(text, index))) || keepsSectionBreakAt(index));

    qint64 start = 0;
    if (index > 0 && !startsSectionAt) {
        qint64 j = index;
        while (true) {
            // `j` is the start of what is already known to belong to the section, so j - 1 lies in
            // the paragraph to test next. With a heading at {0, 10} and body up to 50, index 30
            // walks back to 10 and the result is {10, 40}.
            const qv::Range paragraph = text.paragraphRangeForRange(qv::Range(j - 1, 0));
            const QVStyle* style = programStyleAt(text, paragraph.location);
            // A heading or a paragraph that ends a section belongs to what comes before, so the
            // section starts after it. A paragraph that starts a section, tested next, is part of
            // it.
            if (isHeadingAt(paragraph.location) || (m_delegate && m_delegate->paragraphEndsSection(paragraph, style))) {
                start = j;
                break;
            }
            if ((m_delegate && m_delegate->styleStartsSection(style)) || keepsSectionBreakAt(paragraph.location)) {
                start = paragraph.location;
                break;
            }
            j = paragraph.location;
            if (j == 0) {
                start = 0;
                break;
            }
        }
    } else {
        start = index;
    }

    qint64 end = index;
    if (index < length) {
        qint64 k = index;
        while (true) {
            const qv::Range paragraph = text.paragraphRangeForRange(qv::Range(k, 0));
            const QVStyle* style = programStyleAt(text, paragraph.location);
            if (isHeadingAt(k)) {
                end = k;
                break;
            }
            // The ending paragraph is the last one of its section, so its own end is used and not
            // `k`.
            if (m_delegate && m_delegate->paragraphEndsSection(paragraph, style)) {
                end = paragraph.end();
                break;
            }
            // Without the test against `index` the paragraph that opens this section would also
            // end it, leaving it empty.
            if (paragraph.location > index && ((m_delegate && m_delegate->styleStartsSection(style)) || keepsSectionBreakAt(paragraph.location))) {
                end = k;
                break;
            }
            k = paragraph.end();
            // An empty paragraph would leave `k` where it is and the loop would not finish.
            if (k >= length || paragraph.length == 0) {
                end = std::min(k, length);
                break;
            }
        }
    }
    return qv::Range(start, end - start);
}

void QVOutlineController::fixEntriesInRange(qv::Range range, qv::TextStorage& storage)
{
    // Laying entries changes the text's attributes, and a call arriving from that must not start a
    // second pass inside the first.
    if (m_internalUpdate != 0) {
        qInfo() << "internal update";
        return;
    }
    if (!m_textStorage)
        return;
    qv::TextStorage& text = *m_textStorage;
    const qint64 length = text.length();
    // Undo and redo bring the old attributes back themselves through setAttributeRuns. A pass
    // during a replay therefore lays no entries and only refreshes titles and word counts.
    const bool replaying = m_undoManager && (m_undoManager->isUndoing() || m_undoManager->isRedoing());
    ++m_internalUpdate;
    m_didBeginUndoGrouping = false;
    m_editedRange = range;

    // One character more on each side brings in the neighbouring paragraphs, whose entries may
    // have to be joined or split. An edit of {10, 5} looks at the paragraphs touching 9 to 16.
    qint64 from = range.location > 0 ? range.location - 1 : 0;
    qint64 to = range.end() + 1;
    from = std::clamp<qint64>(from, 0, length);
    to = std::clamp<qint64>(to, from, length);
    const qv::Range widened = text.paragraphRangeForRange(qv::Range(from, to - from));
    qint64 p = widened.location;
    qint64 end = widened.end();
    // Held by reference, because the pass may replace this entry in the text while `previous` is
    // still compared by address.
    qv::RefPtr<QVOutline> previous = p > 0 ? qv::RefPtr<QVOutline>(entryAt(text, p - 1)) : nullptr;

    while (p < end && p < length) {
        qint64 paragraphStart = 0, paragraphEnd = 0, contentsEnd = 0;
        text.getParagraphStart(&paragraphStart, &paragraphEnd, &contentsEnd, qv::Range(p, 0));
        if (paragraphStart != p)
            qv::failAssertion(QStringLiteral("Invalid assumption"), __FILE__, __LINE__);
        const auto* paragraphStyle = text.attribute(qv::ParagraphStyleAttributeName, p).object<qv::ParagraphStyle>();
        const qint64 level = paragraphStyle ? paragraphStyle->headerLevel() : 0;
        qv::Range entryRun;
        qv::RefPtr<QVOutline> entry(entryAt(text, p, &entryRun));
        qv::RefPtr<QVOutline> current = entry;
        qint64 newEnd = end;

        if (level > 0) {
            if (entryRun.location > paragraphStart)
                qv::failAssertion(QStringLiteral("Invalid entry assumption"), __FILE__, __LINE__);
            const qv::Range paragraph(paragraphStart, paragraphEnd - paragraphStart);
            // The heading shares its entry with the paragraph before, as when one heading is split
            // in two, or neither has one. It needs an entry of its own.
            if (entry.get() == previous.get()) {
                if (!replaying) {
                    auto made = newEntry(paragraph, level);
                    addEntry(made, paragraph);
                    current = made;
                }
            } else if (entry && entry->level() == level) {
                if (!replaying && entryRun.end() < paragraphEnd)
                    current = fixHeadingAttributesInRange(paragraph, level);
            } else if (!replaying) {
                current = fixHeadingAttributesInRange(paragraph, level);
            }
            // The old entry may reach past the range being checked, and what is left of it must be
            // looked at too. If the first ten characters of a body run {10, 40} become a heading,
            // the pass goes on to 50.
            newEnd = std::max(end, entryRun.end());
            if (current)
                setTitleFromParagraph(*current, p);
            p = paragraphEnd;
        } else {
            const qv::Range body = rangeOfBodyTextAtIndex(p);
            // A section is in order only if its level 0 entry covers exactly the computed range;
            // otherwise it is laid again.
            if (!(entry && entry->level() == 0 && entryRun == body)) {
                if (!replaying)
                    current = fixBodyTextAttributesInRange(body);
                newEnd = std::max(end, entryRun.end());
            }
            if (current && m_delegate && m_delegate->styleStartsSection(programStyleAt(text, p)))
                setTitleFromParagraph(*current, p);
            // A body section always moves the pass on, also when it is empty at the end of the text.
            p = std::max(body.end(), paragraphEnd);
        }
        if (current)
            current->setWordCountNeedsUpdate(true);
        previous = current;
        end = newEnd;
    }

    // Closes the group that addEntry opened at its first change, so the changes of one pass form
    // one group.
    if (m_didBeginUndoGrouping && m_undoManager)
        m_undoManager->endUndoGrouping();
    m_didBeginUndoGrouping = false;
    m_editedRange.reset();
    --m_internalUpdate;
}

qv::Ref<QVOutline> QVOutlineController::fixHeadingAttributesInRange(qv::Range range, qint64 level)
{
    qv::TextStorage& text = *m_textStorage;
    qv::Range run;
    QVOutline* entry = entryAt(text, range.location, range, &run);
    // `run` is limited to `range`, so reaching its end means that the entry covers the whole
    // paragraph.
    if (entry && entry->level() == level) {
        if (run.end() >= range.end())
            return qv::Ref<QVOutline>(*entry);
        qv::Ref<QVOutline> kept(*entry);
        addEntry(kept, range);
        return kept;
    }
    // The paragraph may start with a piece of another entry, as when text is joined in front of a
    // heading. The heading's entry found behind it is kept, so the heading does not turn into a
    // new object. Only the next run is looked at.
    if (run.end() < range.end()) {
        qv::Range next;
        QVOutline* following = entryAt(text, run.end(), range, &next);
        if (following && following->level() == level) {
            qv::Ref<QVOutline> kept(*following);
            addEntry(kept, range);
            return kept;
        }
    }
    auto made = newEntry(range, level);
    addEntry(made, range);
    return made;
}

qv::Ref<QVOutline> QVOutlineController::fixBodyTextAttributesInRange(qv::Range range)
{
    qv::TextStorage& text = *m_textStorage;
    qv::Range run;
    QVOutline* entry = entryAt(text, range.location, &run);
    // The section still starts where its entry does, so the entry stays and is laid only over the
    // part it lacks. A run {10, 20} in a range {10, 50} adds {30, 30}.
    if (entry && entry->level() == 0 && run.location == range.location) {
        qv::Ref<QVOutline> kept(*entry);
        if (run.end() < range.end())
            addEntry(kept, qv::Range(run.end(), range.end() - run.end()));
        return kept;
    }
    if (entry && entry->level() == 0 && run.location < range.location) {
        // A new section was cut out of an existing one.
        const qv::Range cut(range.location, run.end() - range.location);
        auto made = newEntry(cut, 0);
        addEntry(made, cut);
        return made;
    }
    if (run.end() < range.end()) {
        QVOutline* following = entryAt(text, run.end());
        // The start holds a heading's entry or none, as when a heading becomes body text. The
        // entry of the body text after it is stretched back over it, so that section stays the
        // same object.
        if (following && following->level() == 0) {
            qv::Ref<QVOutline> kept(*following);
            addEntry(kept, range);
            return kept;
        }
    }
    auto made = newEntry(range, 0);
    addEntry(made, range);
    return made;
}

qv::Ref<QVOutline> QVOutlineController::newEntry(qv::Range range, qint64 level)
{
    // The delegate, when there is one, makes the entry and so decides which kind of object goes
    // into the text.
    return m_delegate ? m_delegate->entryWithRange(range, level) : QVOutline::entryWithRange(range, level);
}

void QVOutlineController::addEntry(const qv::Ref<QVOutline>& entry, qv::Range range)
{
    if (range.length <= 0)
        return;
    if (m_undoManager && m_undoManager->isUndoRegistrationEnabled()) {
        if (!m_didBeginUndoGrouping) {
            m_undoManager->beginUndoGrouping();
            m_didBeginUndoGrouping = true;
        }
        // Must come before the attribute is added, since it records the attributes as they are at
        // that moment.
        registerRestore(range);
    }
    m_textStorage->addAttribute(QVOutlineElementAttributeName, entry, range);
}

QList<QVOutlineController::AttributeRun> QVOutlineController::attributeRunsInRange(qv::Range range) const
{
    QList<AttributeRun> runs;
    // Takes the full attributes of each run and not just the outline entry, because
    // setAttributeRuns puts them back with setAttributes, which replaces the whole set.
    m_textStorage->enumerateAttributesInRange(range, 0, [&](const qv::ValueDictionary& attributes, qv::Range run, bool&) {
        runs.append(AttributeRun { attributes, run });
    });
    return runs;
}

void QVOutlineController::registerRestore(qv::Range range)
{
    auto runs = attributeRunsInRange(range);
    // Undo actions hold their target weakly: the controller holds the undo manager, and a strong
    // reference back would keep both alive for ever.
    m_undoManager->registerUndo(this, [weakSelf = qv::WeakPtr<QVOutlineController>(this), runs, range] {
        if (const qv::RefPtr<QVOutlineController> self = weakSelf.strong())
            self->setAttributeRuns(runs, range);
    });
}

void QVOutlineController::setAttributeRuns(const QList<AttributeRun>& runs, qv::Range range)
{
    // The recorded ranges fit only a text at least this long; on a shorter one nothing is
    // restored.
    if (!m_textStorage || range.end() > m_textStorage->length())
        return;
    // Records the present state before it is overwritten. When this runs as an undo action, that
    // record becomes the redo.
    if (m_undoManager)
        registerRestore(range);
    m_textStorage->beginEditing();
    for (const auto& run : runs)
        m_textStorage->setAttributes(run.attributes, run.range);
    m_textStorage->endEditing();
}

void QVOutlineController::setTitleFromParagraph(QVOutline& entry, qint64 index)
{
    qint64 start = 0, end = 0, contentsEnd = 0;
    m_textStorage->getParagraphStart(&start, &end, &contentsEnd, qv::Range(index, 0));
    // contentsEnd lies before the paragraph's terminator, so the title has no line break.
    QString title = m_textStorage->string().mid(start, contentsEnd - start);
    const QVStyle* style = programStyleAt(*m_textStorage, start);
    if (style && style->textTransform() == 2)
        title = qv::CaseMapping::uppercase(title);
    // Compared after the case change, so an unchanged title neither reaches the delegate nor is
    // set again. The delegate can refuse a new one.
    if (entry.title() == title)
        return;
    if (!m_delegate || m_delegate->shouldSetTitleOfEntry(*this, entry, title))
        entry.setTitle(title);
}

QList<qv::Ref<QVOutline>> QVOutlineController::outlineItems() const
{
    return m_textStorage ? outlineItemsOfText(*m_textStorage) : QList<qv::Ref<QVOutline>>();
}

QList<qv::Ref<QVOutline>> QVOutlineController::outlineItemsOfText(const qv::AttributedString& text)
{
    QList<qv::Ref<QVOutline>> items;
    text.enumerateAttribute(QVOutlineElementAttributeName, qv::Range(0, text.length()), 0,
        [&](const qv::Value& value, qv::Range run, bool&) {
            if (auto* entry = value.object<QVOutline>()) {
                // An entry's own range is brought up to date here from its run in the text, so it
                // is only as fresh as the last listing.
                entry->setRange(run);
                items.append(qv::Ref<QVOutline>(*entry));
            }
        });
    return items;
}

void QVOutlineController::textStorageDidProcessEditing(qv::TextStorage& storage, quint64, qv::Range, qint64)
{
    if (&storage != m_textStorage.get())
        return;
    fixEntriesInRange(storage.editedRange(), storage);
    // Posted after the repair, so observers that ask for the outline see the entries already
    // fixed.
    qv::NotificationCenter::defaultCenter().post(QVDidUpdateOutlineNotification, this);
}

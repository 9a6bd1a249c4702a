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
    if (!m_needsSync && isSimpleEdit(edit, &entry)) {
        fastUpdateEntry(*entry, edit.editedRange, edit.storage.wordCount());
        return;
    }
    if (const qv::RefPtr<QVOutlineController>& controller = m_object.outlineController())
        controller->fixEntriesInRange(edit.editedRange, edit.storage);
    if (m_object.isUndoManagerActive())
        m_needsSync = true;
    else
        m_object.syncOutline();
}

void QXOutlineMirror::didUndoRedo()
{
    if (!m_needsSync)
        return;
    m_rebuildingAfterUndo = true;
    m_object.syncOutline();
    m_rebuildingAfterUndo = false;
    m_needsSync = false;
}

bool QXOutlineMirror::isSimpleEdit(const QXProcessedEdit& edit, qv::RefPtr<QVOutline>* entry) const
{
    *entry = nullptr;
    const qv::Range range = edit.editedRange;
    const QVStyledTextStorage& text = edit.storage;
    if (range.length != 1 || edit.changeInLength != 1 || range.end() > text.length())
        return false;
    const char16_t character = text.string().at(range.location).unicode();
    if (character == 10 || character == 11 || character == 13 || character == 35 || character == 133)
        return false;
    const qint64 length = text.length();
    const qint64 start = range.location > 0 ? range.location - 1 : range.location;
    const qint64 end = range.end() < length ? range.end() + 1 : range.end();
    const qv::Range probe(start, end - start);
    qv::Range run;
    const qv::Value value = text.attribute(QVOutlineElementAttributeName, probe.location, &run, probe);
    auto* found = value.object<QVOutline>();
    if (!found || run != probe)
        return false;
    *entry = qv::RefPtr<QVOutline>(found);
    return true;
}

void QXOutlineMirror::fastUpdateEntry(QVOutline& entry, qv::Range editRange, qint64 newWordCount)
{
    // The word counts stage runs after this one: the object's count is still the one before the edit.
    const qint64 previousWordCount = m_object.wordCount();
    if (newWordCount != previousWordCount) {
        const qint64 delta = newWordCount - previousWordCount;
        entry.setWordCount(entry.wordCount() + delta);
        entry.setWordCountNeedsUpdate(false);
        if (auto resource = m_object.resourceForIdentifier(entry.identifier())) {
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
    if (!heading && !m_object.styleStartsSection(style))
        return;
    QString title = text->string().mid(start, contentsEnd - start);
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
    if (m_object.includeInProjectWordCount() && newWordCount != m_wordCount && updateProjectWordCount)
        updateProjectWordCount(newWordCount - m_wordCount);
    m_wordCount = newWordCount;
    if (file && !m_object.disableModificationDateChanges())
        file->setValueForKey(QDateTime::currentDateTimeUtc(), QStringLiteral("modificationDate"));
}

#pragma once

// The stages of a text object's edit pipeline, in the order the object declares them:
//   1. QXSelectionKeeping: temporary markers (recorded selections) move with every character edit;
//   2. QXMarkerMirror: markers take in text typed inside them, and their resources follow;
//   3. QXOutlineMirror: the outline entries and their story-model resources follow the text (one
//      entry's count and title for a plain keystroke inside it, else the entry runs are repaired and the
//      mirror rebuilt, after an undo or redo only once it has ended);
//   4. QXWordCounts: the file's word count, the project's (through the document) and the file's
//      modification date. It runs last: the outline mirror reads the count from before the edit.
// Each holds a reference to its text object, which owns it.

#include "QuorvelApp/model/textfile/QXTextEditPipeline.h"

#include "platform/foundation/Object.h"

class QVOutline;
class QXStyledTextObject;

class QXSelectionKeeping final : public QXTextEditStage {
public:
    explicit QXSelectionKeeping(QXStyledTextObject& object)
        : m_object(object) { }
    void charactersEdited(QVXMLStorage& storage, qv::Range range, qint64 changeInLength) override;

private:
    QXStyledTextObject& m_object;
};

class QXMarkerMirror final : public QXTextEditStage {
public:
    explicit QXMarkerMirror(QXStyledTextObject& object)
        : m_object(object) { }
    void didProcessEditing(const QXProcessedEdit& edit) override;

private:
    QXStyledTextObject& m_object;
};

class QXOutlineMirror final : public QXTextEditStage {
public:
    explicit QXOutlineMirror(QXStyledTextObject& object)
        : m_object(object) { }

    // A batch of outline changes (`beginEditing`/`endEditing`) rebuilds once, at its end.
    QXReentryGuard& batch() { return m_batch; }
    const QXReentryGuard& batch() const { return m_batch; }
    // A title being mirrored between text and model is not mirrored back.
    QXReentryGuard& titles() { return m_titles; }
    const QXReentryGuard& titles() const { return m_titles; }
    // The rebuild waits for the end of an undo or redo.
    bool needsSync() const { return m_needsSync; }
    void setNeedsSync(bool needsSync) { m_needsSync = needsSync; }
    // True during the rebuild that follows an undo or redo: it deletes nothing, so the redo stack stays.
    bool rebuildingAfterUndo() const { return m_rebuildingAfterUndo; }
    // Set by a rebuild, which gives every entry its resource; cleared when the storage or the map of
    // resources changes otherwise. Only then may a Return or a deletion leave the rebuild out.
    void setMirrorsWholeText(bool mirrors) { m_mirrorsWholeText = mirrors; }

    void didProcessEditing(const QXProcessedEdit& edit) override;
    void didUndoRedo();

private:
    QXStyledTextObject& m_object;
    QXReentryGuard m_batch;
    QXReentryGuard m_titles;
    bool m_needsSync { false };
    bool m_rebuildingAfterUndo { false };
    bool m_mirrorsWholeText { false };

    // Exactly one character inserted inside one entry, not a paragraph or section mark.
    bool isSimpleEdit(const QXProcessedEdit& edit, qv::RefPtr<QVOutline>* entry) const;
    // A Return, or one character deleted, among body paragraphs that all lie in one body entry and hold
    // no heading or section mark: the outline keeps its entries, only that entry's words change.
    qv::RefPtr<QVOutline> bodyEntryAroundParagraphEdit(const QXProcessedEdit& edit) const;
    void fastUpdateEntry(QVOutline& entry, qv::Range editRange, qint64 newWordCount);
};

class QXWordCounts final : public QXTextEditStage {
public:
    explicit QXWordCounts(QXStyledTextObject& object)
        : m_object(object) { }

    // The text's word count as last followed.
    qint64 wordCount() const { return m_wordCount; }
    void setWordCount(qint64 count) { m_wordCount = count; }

    void didProcessEditing(const QXProcessedEdit& edit) override;

private:
    QXStyledTextObject& m_object;
    qint64 m_wordCount { 0 };
};

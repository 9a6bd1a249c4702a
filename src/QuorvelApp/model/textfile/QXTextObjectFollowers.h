#pragma once

// The stages of a text object's edit pipeline, in the order the object declares them:
//   1. QXSelectionKeeping: temporary markers (recorded selections) move with every character edit;
//   2. QXMarkerMirror: markers take in text typed inside them, and their resources follow;
//   3. QXOutlineMirror: the outline entries and their story-model resources follow the text (one
//      entry's count and title for a plain keystroke inside it, else the entry runs are repaired and the
//      mirror rebuilt, during an undo or redo only once all of it is replayed);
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
    // Whether a rebuild now may delete the items that left the outline: one after a plain edit may, and
    // so may the one that ends an undo or redo, whose deletions join that step (the other direction
    // brings them back as they were). One while the step is still replaying may not, nor one after the
    // step has closed: its deletions would start a new step and drop the redo stack.
    bool mayDeleteStaleItems() const;
    // Set by a rebuild, which gives every entry its resource; cleared when the storage or the map of
    // resources changes otherwise. Only then may a Return or a deletion leave the rebuild out.
    void setMirrorsWholeText(bool mirrors) { m_mirrorsWholeText = mirrors; }

    void didProcessEditing(const QXProcessedEdit& edit) override;
    // An undo or redo has replayed all it holds, its step still open: the rebuild it waited for.
    void undoStepWillEnd();
    // After the step has closed: only a rebuild still owed (it deletes nothing).
    void didUndoRedo();

private:
    QXStyledTextObject& m_object;
    QXReentryGuard m_batch;
    QXReentryGuard m_titles;
    bool m_needsSync { false };
    // Which rebuild is under way, as far as an undo or redo goes.
    enum class UndoStep { None,
        Ending,
        Closed };
    UndoStep m_undoStep { UndoStep::None };
    bool m_mirrorsWholeText { false };

    // Exactly one character inserted inside one entry, not a paragraph or section mark.
    bool isSimpleEdit(const QXProcessedEdit& edit, qv::RefPtr<QVOutline>* entry) const;
    // A Return, or one character deleted, among body paragraphs that all lie in one body entry and hold
    // no heading or section mark: the outline keeps its entries, only that entry's words change.
    qv::RefPtr<QVOutline> bodyEntryAroundParagraphEdit(const QXProcessedEdit& edit) const;
    void fastUpdateEntry(QVOutline& entry, qv::Range editRange, qint64 newWordCount);
    // The rebuild an undo or redo put off, if it is still owed.
    void rebuildOwed(UndoStep step);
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

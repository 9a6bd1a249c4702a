#pragma once

// Keeps the outline-entry runs of a styled text consistent after edits.
//
// Every character of a styled text carries an outline entry (QVOutline) under
// QVOutlineElementAttributeName: a heading paragraph has an entry of its own with the heading's level,
// the body text between headings (or between section breaks) shares one level-0 entry. A repair pass
// (`fixEntriesInRange`) re-reads the paragraphs around an edited range and splits, merges, extends or
// replaces the entry runs there, retitles entries from their heading text and marks their word counts
// stale. It makes no entries itself: its delegate (the text's model) gives each new entry its identity.
//
// Every attribute change of a pass is registered on the undo manager, inside one undo group per pass.
// While the undo manager undoes or redoes, a pass makes no new entries and changes no runs (the undo
// restores them itself); it still retitles and marks counts.

#include "platform/foundation/Object.h"
#include "platform/foundation/Range.h"
#include "platform/foundation/UndoManager.h"
#include "platform/text/TextStorage.h"

#include <optional>

class QVOutline;
class QVOutlineController;

// Posted by a controller that serves as a storage's delegate after each repair pass, with itself as
// object.
inline const QString QVDidUpdateOutlineNotification = QStringLiteral("QVDidUpdateOutline");
class QVStyle;

class QVOutlineControllerDelegate {
public:
    virtual ~QVOutlineControllerDelegate() = default;
    virtual qv::Ref<QVOutline> entryWithRange(qv::Range range, qint64 level) = 0;
    virtual bool styleStartsSection(const QVStyle* style) = 0;
    // `paragraphRange` includes the paragraph's terminator.
    virtual bool paragraphEndsSection(qv::Range paragraphRange, const QVStyle* style) = 0;
    // Asked before an entry takes a new title from its heading; the title is set only on true.
    virtual bool shouldSetTitleOfEntry(QVOutlineController& controller, QVOutline& entry, const QString& title) { return true; }
};

class QVOutlineController : public qv::Object, public qv::TextStorageDelegate {
public:
    QVOutlineController() = default;
    ~QVOutlineController() override;

    // The delegate is not owned.
    QVOutlineControllerDelegate* delegate() const { return m_delegate; }
    void setDelegate(QVOutlineControllerDelegate* delegate) { m_delegate = delegate; }
    const qv::RefPtr<qv::TextStorage>& textStorage() const { return m_textStorage; }
    // A text with characters whose first character carries no entry is repaired whole, in one batch.
    void setTextStorage(const qv::RefPtr<qv::TextStorage>& storage);
    const qv::RefPtr<qv::UndoManager>& undoManager() const { return m_undoManager; }
    void setUndoManager(const qv::RefPtr<qv::UndoManager>& undoManager) { m_undoManager = undoManager; }

    // The repair pass over an edited range. It reads and changes the controller's own storage (callers
    // pass that same storage). A pass asked for while one runs is refused with the log line
    // "internal update".
    void fixEntriesInRange(qv::Range range, qv::TextStorage& storage);

    // One element per entry run of the whole text, in text order, each with its `range` set to the run.
    QList<qv::Ref<QVOutline>> outlineItems() const;
    // The same for any text: its entries in text order, each with its range refreshed.
    static QList<qv::Ref<QVOutline>> outlineItemsOfText(const qv::AttributedString& text);

    // As a storage's delegate (the text model calls `fixEntriesInRange` itself instead): one repair
    // pass over the storage's edited range per processed edit, then QVDidUpdateOutlineNotification.
    void textStorageDidProcessEditing(qv::TextStorage& storage, quint64 editedMask, qv::Range editedRange, qint64 changeInLength) override;

    // The body section around an index.
    qv::Range rangeOfBodyTextAtIndex(qint64 index) const;

    QString className() const override { return QStringLiteral("QVOutlineController"); }

private:
    struct AttributeRun {
        qv::ValueDictionary attributes;
        qv::Range range;
    };

    qv::Ref<QVOutline> fixBodyTextAttributesInRange(qv::Range range);
    qv::Ref<QVOutline> fixHeadingAttributesInRange(qv::Range range, qint64 level);
    void addEntry(const qv::Ref<QVOutline>& entry, qv::Range range);
    qv::Ref<QVOutline> newEntry(qv::Range range, qint64 level);
    QList<AttributeRun> attributeRunsInRange(qv::Range range) const;
    void registerRestore(qv::Range range);
    void setAttributeRuns(const QList<AttributeRun>& runs, qv::Range range);
    void setTitleFromParagraph(QVOutline& entry, qint64 index);
    bool isHeadingAt(qint64 index) const;
    // Two body sections meet at `index` and the edit being repaired did not join them there.
    bool keepsSectionBreakAt(qint64 index) const;

    QVOutlineControllerDelegate* m_delegate { nullptr };
    qv::RefPtr<qv::TextStorage> m_textStorage;
    qv::RefPtr<qv::UndoManager> m_undoManager;
    bool m_didBeginUndoGrouping { false };
    // The range the pass being run repairs.
    std::optional<qv::Range> m_editedRange;
    int m_internalUpdate { 0 };
};

#pragma once

// The controller of one editor of a style-sheet-driven text: a page controller that also offers the
// text's named styles, applies a paragraph style to the selection as one undoable change ("Style
// Change"), shows each style's text transform at display time (QVGlyphGenerator in front of the layout
// manager's generator), and keeps the screenplay completion lists and outline template of the text's
// document attributes.
//
// Order of calls: the owner makes the controller (empty QVStyledTextStorage, default screenplay style
// sheet), hands it the text with `replaceTextStorage` or `setTextStorage`, then the text's document
// attributes with `setDocumentAttributes`, and sets `undoManager` (its document's) when it has one.
//
// Styled edits are deferred text commands: the change is recorded first (`prepareTextCommandWithTarget`),
// offered to the text view (`shouldChangeTextInRange`), run only when the view agrees
// (`invokeTextCommand`), and closed with `didChangeText`. The selection is recorded for undo before and
// after, so undo and redo restore it on both sides of the change.
//
// The controller is the delegate of its text views; every view of the editor registers its undo with the
// page controller's `undoManager` (the owner sets the document's).
//
// The Return and Tab shortcuts, outline entries and sections, completion, the placards, pasteboard data and
// key commands are filled in by the operations marked below as hooks; here they do the least the rest
// needs. Main thread only.

#include "QVAppKit/textpages/QVPageController.h"

#include "platform/foundation/KeyValueObserving.h"
#include "platform/foundation/Value.h"

#include <QUrl>
#include <QtCore/qnamespace.h>

#include <memory>

class QMimeData;
class QTimer;
class QVCommandInvocation;
class QVCompletionController;
class QVOutline;
class QVStyle;
class QVStylesheet;

namespace qv {
class ArrayController;
class MutableAttributedString;
class UndoManager;
struct SortDescriptor;
}

// The user defaults the editor follows (key paths of the shared defaults controller).
inline const QString QVReturnStyleShortcutEnabledKeyPath = QStringLiteral("values.QVReturnStyleShortcutEnabled");
inline const QString QVTabStyleShortcutEnabledKeyPath = QStringLiteral("values.QVTabStyleShortcutEnabled");
inline const QString QVTypewriterScrollingEnabledKeyPath = QStringLiteral("values.QVTypewriterScrollingEnabled");
// Posted by the application when it quits: every editor closes its placard popover.
inline const QString QVCloseTemplatePickersNotification = QStringLiteral("CloseTemplatePickers");
// Document attributes read besides the style sheet.
inline const QString QVTextCompletionsDocumentAttribute = QStringLiteral("QVTextCompletions");

class QVStyledPageController : public QVPageController {
public:
    // Bold (1), italic (2) and underline (4) of the runs survive a style change unless Alt is held.
    static constexpr quint64 PreservedTraits = 7;

    QVStyledPageController();
    ~QVStyledPageController() override;

    // Text system ---------------------------------------------------------------------------------------
    void setTextStorage(qv::Ref<qv::TextStorage> storage) override;
    // Then outlines the text (`parseScreenplay`) and puts the insertion point at the start.
    void replaceTextStorage(qv::RefPtr<qv::TextStorage> storage) override;
    qv::TextStorage& styledStorage() const { return textStorage(); }
    // The first outline level's default style, else the sheet's default paragraph style, applied to the
    // base's attributes.
    qv::ValueDictionary defaultTypingAttributes() const override;
    quint64 wordCount() const { return m_wordCount; }
    // A changed count shows in the word-count placard while nothing is selected.
    void setWordCount(quint64 count);
    // The shared undo manager is undoing or redoing.
    bool isUndoManagerActive() const;

    // Document attributes, style sheet and style list ---------------------------------------------------
    // The style sheet ("QVStylesheet", only when present), the completion lists ("QVTextCompletions", else
    // "settings.documentSettings.completions") and the outline template
    // ("settings.outlineSettings.outlineLevelSettings"), then the base's page layout.
    void setDocumentAttributes(const qv::ValueDictionary& attributes) override;
    QVStylesheet* stylesheet() const { return m_stylesheet.get(); }
    void setStylesheet(qv::RefPtr<QVStylesheet> stylesheet);
    // The styles of the sheet sorted by `styleSortDescriptors`; its selection follows the paragraph styles
    // of the selection.
    qv::ArrayController& styleController() const { return *m_styleController; }
    void setStyleController(qv::Ref<qv::ArrayController> controller);
    // Outline level, then the default style after the others, then display name; all ascending.
    static QList<qv::SortDescriptor> styleSortDescriptors();
    const qv::ValueArray& outlineTemplate() const { return m_outlineTemplate; }
    void setOutlineTemplate(const qv::ValueArray& outlineTemplate) { m_outlineTemplate = outlineTemplate; }
    QVCompletionController& completionController() const { return *m_completionController; }
    void setCompletionController(qv::Ref<QVCompletionController> controller);

    // Styles of the text --------------------------------------------------------------------------------
    // The style at `index` (at the end of a non-empty text: the last character's); null for an empty text
    // or an index beyond the end.
    QVStyle* styleAtIndex(qint64 index) const;
    // The storage's styles of `range` when it lies inside the text, else the style of the view's typing
    // attributes (none when they have none).
    QList<qv::Ref<QVStyle>> stylesInRange(qv::Range range, const qv::TextStorage& storage, const qv::TextView& view) const;
    // A body style named "Scene_20_Heading" or "Section_20_Title".
    virtual bool styleStartsSection(const QVStyle& style) const;
    // The paragraph is a section break: the two characters "#\n".
    virtual bool paragraphEndsSection(qv::Range paragraphRange, const QVStyle* style) const;
    QVStyle& tabStyleForStyle(QVStyle& style) const;
    // A finished paragraph teaches the completion lists.
    void processParagraphContentInRange(qv::Range range, QVStyle* style, qv::TextView& view);

    // Applying styles -----------------------------------------------------------------------------------
    // To the view's paragraphs (one undoable "Style Change"), or to its typing attributes when the
    // insertion point stands after the last paragraph.
    void applyStyle(QVStyle& style, qv::TextView& view);
    // The recorded change: `_applyStyle`, then the range scrolled into view.
    void applyStyle(QVStyle& style, qv::Range range, qv::TextView& view);
    // Changes the paragraphs of `range` to `style` in one editing batch, splitting the outline section
    // where the style starts or ends one; `preservingTraits` as `PreservedTraits`, or 0.
    void _applyStyle(QVStyle& style, qv::Range range, qv::TextView& view);
    // To the active text view; nothing without one. A null style is a programming error.
    void doApplyStyle(QVStyle* style);
    // Undoable: the view's typing attributes, then the style list and status follow them.
    void setTypingAttributes(const qv::ValueDictionary& attributes, qv::TextView& view);
    // Undoable: the view's selection.
    void setSelection(qv::Range range, qv::TextView& view);
    // The traits kept by a style change made with these keys held.
    static quint64 preservedTraitsForModifiers(Qt::KeyboardModifiers modifiers);

    // Deferred text commands ----------------------------------------------------------------------------
    // A new pending command for `target`; a command still pending is replaced (with a warning).
    QVCommandInvocation& prepareTextCommandWithTarget(qv::Object& target);
    QVCommandInvocation* textCommand() const { return m_textCommand.get(); }
    // Runs the pending command and drops it.
    void invokeTextCommand();
    // Drops the pending command; a subclass may keep it for a later confirmation.
    virtual void conditionallyReleaseTextCommand();

    // Settings ------------------------------------------------------------------------------------------
    virtual bool stylePickerEnabled() const { return m_stylePickerEnabled; }
    void setStylePickerEnabled(bool enabled) { m_stylePickerEnabled = enabled; }
    virtual bool tabStyleShortcutEnabled() const { return m_tabStyleShortcutEnabled; }
    void setTabStyleShortcutEnabled(bool enabled) { m_tabStyleShortcutEnabled = enabled; }
    bool typewriterScrollingEnabled() const { return m_typewriterScrollingEnabled; }
    void setTypewriterScrollingEnabled(bool enabled) { m_typewriterScrollingEnabled = enabled; }
    bool isCompleting() const { return m_isCompleting; }
    void setIsCompleting(bool completing) { m_isCompleting = completing; }
    const QUrl& baseURL() const { return m_baseURL; }
    void setBaseURL(const QUrl& url) { m_baseURL = url; }
    const QString& status() const { return m_status; }
    void setStatus(const QString& status) { m_status = status; }
    qint64 nextInsertionIndex() const { return m_nextInsertionIndex; }
    void setNextInsertionIndex(qint64 index) { m_nextInsertionIndex = index; }

    // Identifiers of outline entries: "id" and the 32 hexadecimal digits of a new UUID.
    static QString uniqueID();
    // Logs the text storage.
    void dumpTextStorage();
    // The application quits: the placard popover closes.
    void appWillQuit();

    // The text views' delegate.
    void textViewDidChangeSelection(qv::TextView& view) override;

    // Hooks the later operations of the editor fill in ----------------------------------------------------
    // The style list selection follows the view's selection, then the status placard its attributes.
    virtual void updateStuff(qv::TextView& view);
    // The placards (nothing yet).
    virtual void updateStylePlacard() { }
    virtual void updateWordCountPlacard(quint64 count) { }
    virtual void updateStatusForTextView(qv::TextView& view, const qv::ValueDictionary& attributes) { }
    virtual void closePopover() { }
    // Outline entries: a new entry of `level` over `range` with a new identifier.
    virtual qv::Ref<QVOutline> entryWithRange(qv::Range range, qint64 level);
    // Starts a new body entry at `index` (one undoable attribute change) and returns it; the entry that
    // already starts there; null outside the text or in a heading paragraph.
    virtual qv::RefPtr<QVOutline> splitSectionAtIndex(qint64 index);
    // Splits the body sections at every run of scene-heading paragraphs. Nothing of it is undoable: it
    // outlines a text being opened.
    virtual void parseScreenplay();
    // Completion learning: a finished scene heading or character cue (`range`: its contents) teaches the
    // completion lists; other styles teach nothing.
    virtual void updateCompletionCandidatesForStyle(QVStyle& style, qv::Range range);

    // Completion while typing (QVStyledPageControllerCompletion.cpp) --------------------------------------
    // A keystroke that a candidate can continue starts a 0.25-second timer; when it fires, the text view's
    // completion list opens with the candidates of the paragraph's style that begin with the word being
    // typed. Any other edit, and any selection change away from the keystroke's insertion point, stops it.
    static constexpr int CompletionDelayMilliseconds = 250;
    // Scene headings: "Scene_20_Heading" or pagination Scene Heading; character cues: "Character" or
    // pagination Character.
    static bool isSceneHeadingStyle(const QVStyle& style);
    static bool isCharacterStyle(const QVStyle& style);
    // The candidates at `range` in a paragraph of `style`: in a scene heading the times after "- ", the
    // locations after ". ", else the scene intros and locations; in a character cue the characters and
    // extensions; none (nullopt) where a switched-off list applies; empty for other styles.
    std::optional<QStringList> completionCandidatesForStyle(const QVStyle& style, qv::Range range) const;
    // The word being typed at `index`: from after the last whitespace before it (or the text's start).
    qv::Range rangeOfWordBeingTypedAtIndex(qint64 index) const;
    // True for a one-character insertion into this controller's text, outside a completion, whose word
    // (with the character) begins a candidate of the typing attributes' style, ignoring case.
    virtual bool textViewShouldStartCompletionTimer(qv::TextView& view, qv::Range range, const QString& string);
    // Starts (restarts) the timer for `view`'s completion list; nothing while a completion is inserted.
    void startCompletionTimer(qv::TextView* view = nullptr);
    void stopCompletionTimer();
    bool isCompletionTimerPending() const;
    // The timer fired: opens the completion list of the view that started it (else the first text view).
    void doCompletion();
    // Shows the completion lists' editing sheet on the editor's window.
    void editCompletions();
    bool textViewShouldChangeTextInRanges(qv::TextView& view, const QList<qv::Range>& ranges, const std::optional<QStringList>& replacements) override;
    QList<qv::Range> textViewWillChangeSelection(qv::TextView& view, const QList<qv::Range>& old, const QList<qv::Range>& proposed) override;
    QStringList textViewCompletions(qv::TextView& view, const QStringList& words, qv::Range range, qint64* index) override;
    std::optional<qv::Range> rangeForUserCompletionForTextView(QXRolloverTextView& view) override;
    void qvTextViewDidInsertCompletion(QXRolloverTextView& view, const QString& word, qv::Range range, int movement, bool isFinal) override;

    // Outline entries, sections and heading moves (QVStyledPageControllerOutline.cpp,
    // QVStyledPageControllerHeadingMoves.cpp) ---------------------------------------------------------------
    // Every character of the text carries an entry (QVOutlineElementAttributeName); a run of the attribute
    // is one entry. The lookups refresh the `range` of each entry they pass to its run.

    // Stores the count and clears the entry's stale mark.
    virtual void updateEntryToHaveWordCount(QVOutline& entry, qint64 count);
    // Takes the entry's section out of the text and keeps it in the entry.
    virtual void removeEntry(QVOutline& entry);
    // Puts back the text `removeEntry` kept, at `location`, and clears it from the entry.
    void insertEntry(QVOutline& entry, qint64 location);
    // One entry per entry run meeting `range`, in text order, with fresh ranges and word counts.
    [[nodiscard]] QList<qv::Ref<QVOutline>> entriesInRange(qv::Range range);
    [[nodiscard]] QList<qv::Ref<QVOutline>> outlineItems();
    void ensureEntryRanges();
    [[nodiscard]] qv::RefPtr<QVOutline> outlineForIdentifier(const QString& identifier);
    // A body entry's own range; a heading's with the entries after it up to the next heading of the same
    // or a higher rank.
    [[nodiscard]] qv::Range rangeOfEntry(QVOutline& entry);
    // The entry at `index` of the view's text with its range refreshed; null (logged) where there is none.
    [[nodiscard]] qv::RefPtr<QVOutline> outlineElementAtIndex(qint64 index, qv::TextView& view);
    [[nodiscard]] qv::RefPtr<QVOutline> previousHeadingToOutlineElement(QVOutline& entry, qv::TextView& view);
    // Sets the header level of the platform paragraph styles over `range`.
    void applyLevel(qint64 level, qv::Range range);
    // Raises when a run has no entry, an entry has two runs or an entry's range is not its run.
    void verifyEntries();
    // The insertion point from heading to heading; a beep where there is nowhere to go.
    void moveToStartOfHeading(qv::TextView& view);
    void moveToEndOfHeading(qv::TextView& view);
    void moveToStartOfNextHeading(qv::TextView& view);
    void moveToStartOfBodyOrHeadingText(qv::TextView& view);
    void moveToEndOfBodyOrHeadingText(qv::TextView& view);
    void moveToStartOfNextBodyOrHeadingText(qv::TextView& view);
    // Runs the heading move named by its command ("moveToStartOfHeading:", ...); false for other commands.
    bool doHeadingMoveCommand(const QString& selector, qv::TextView& view);
    // A heading move found nowhere to go: the platform beep.
    virtual void headingMoveFailed(qv::TextView& view);
    // The heading move of an arrow key with Ctrl+Alt (Command-Option) or Meta+Alt (Control-Option).
    static QString headingMoveCommandForKey(int key, Qt::KeyboardModifiers modifiers);
    bool qvTextViewPerformKeyEquivalent(QXRolloverTextView& view, QKeyEvent* event) override;

    // Pasteboard (QVStyledPageControllerPasteboard.cpp) ------------------------------------------------------
    // A copy carries the named styles and the outline entries of the selection beside the view's own types
    // (QVStyledTextPasteboard.h); a paste of rich text puts them back by style name and identifier.
    QStringList customWritablePasteboardTypesForTextView(QXRolloverTextView& view) override;
    // Adds the style and outline runs of the view's selection; the view then writes its own types.
    bool qvTextViewWriteSelectionToPasteboard(QXRolloverTextView& view, QMimeData& data) override;
    // Rich text (the native fragment, else RTF from other programs) is pasted here, as one recorded text
    // command; anything else is left to the view.
    bool qvTextViewReadSelectionFromPasteboard(QXRolloverTextView& view, const QMimeData& data, qv::Range range) override;
    // The styles and entries of the pasteboard applied to the text about to be pasted.
    virtual void applyCustomTypesFromPasteboard(qv::TextView& view, const QMimeData& data, qv::MutableAttributedString& text);
    void addStyleRunsFromPasteboard(const QMimeData& data, qv::MutableAttributedString& text);
    void addOutlineRunsFromPasteboard(const QMimeData& data, qv::MutableAttributedString& text);

    // Return and Tab shortcuts and list items (QVStyledPageControllerShortcuts.cpp) -----------------------
    // Return: a new paragraph in the style's next style after the current one, the style pop-up in an
    // empty paragraph, the next item of a numbered list. True when handled (the view does nothing more).
    bool textViewDoInsertNewlineCommand(qv::TextView& view);
    // Tab: a blank paragraph's tab style ("()" for a parenthetical), the next placeholder, a snippet
    // whose shortcut was just typed, the next editable span. True when handled.
    bool textViewDoInsertTabCommand(qv::TextView& view);
    // The paragraph style at the index (the typing attributes' at the end of the text) has a tab stop.
    bool canInsertTabCharacterAtIndex(qint64 index, const qv::TextView& view) const;
    // The first character of `range` holding a placeholder token, as {index, 1}; (NotFound, 0) without.
    static qv::Range rangeOfTokenInRange(qv::Range range, const qv::TextStorage& storage);
    // The contents end of the last paragraph the range touches.
    qint64 endOfParagraphInRange(qv::Range range, const qv::TextView& view) const;
    // Return, Tab and Delete Backward go through the shortcuts; every other command to the base.
    bool textViewDoCommandBySelector(qv::TextView& view, const QString& selector) override;
    // A key with nothing to do.
    virtual void beep();

    QString className() const override { return QStringLiteral("QVStyledPageController"); }

protected:
    // Raised by a subclass around programmatic edits it pushes through a text view.
    qint32 internalUpdate { 0 };

private:
    void observeDefaults();
    void defaultsDidChange(const QString& keyPath);
    void storageDidProcessEditing();
    void styleSheetStylesDidChange();
    void applyStyleToTypingAttributes(QVStyle& style, qv::TextView& view, qv::Range range);
    void applyStyleToParagraphs(QVStyle& style, qv::TextView& view, qv::Range range);
    void splitSectionForStyle(QVStyle& style, qv::Range range, qv::TextStorage& storage);

    bool m_stylePickerEnabled { false };
    bool m_tabStyleShortcutEnabled { false };
    bool m_typewriterScrollingEnabled { false };
    bool m_isCompleting { false };
    QUrl m_baseURL;
    quint64 m_wordCount { 0 };
    qv::ValueArray m_outlineTemplate;
    qv::RefPtr<QVStylesheet> m_stylesheet;
    qv::RefPtr<qv::ArrayController> m_styleController;
    QString m_status;
    std::unique_ptr<QVCommandInvocation> m_textCommand;
    qv::RefPtr<QVCompletionController> m_completionController;
    qint64 m_nextInsertionIndex { qv::NotFound };
    std::vector<qv::KeyValueObservation> m_defaultsObservations;
    std::vector<qv::KeyValueObservation> m_styleControllerObservations;
    qv::KeyValueObservation m_stylesObservation;
    qv::NotificationCenter::Token m_storageObservation {};
    // Set while the view runs its own Delete Backward for the shortcuts.
    bool m_runningViewCommand { false };

    // Completion while typing.
    struct CompletionTimerDeleter {
        void operator()(QTimer* timer) const;
    };
    void registerCompletionCommands();
    std::unique_ptr<QTimer, CompletionTimerDeleter> m_completionTimer;
    QPointer<qv::TextView> m_completionView;
};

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
// Behaviours that stand apart (completion, heading moves, pasteboard data, the Return and Tab shortcuts,
// placards) are editor features in the page controller's list, asked in the order they were added; the
// controller adds its own in its constructor and an owner may add more. Each derives from the capabilities
// it takes part in (QVPageFeature.h, and the editor's own events, QVStyledEditorEvents.h) and is given the
// controller as its editor context (QVEditorContext.h), never the controller itself. Main thread only.

#include "QVAppKit/editors/editor/styled/QVEditorContext.h"
#include "QVAppKit/editors/editor/styled/QVStyledEditorEvents.h"
#include "QVAppKit/editors/pages/textpages/QVPageController.h"

#include "platform/foundation/KeyValueObserving.h"
#include "platform/foundation/Value.h"
#include "platform/ui/Forward.h"
#include "platform/ui/menu/Menu.h"

#include <QUrl>
#include <QtCore/qnamespace.h>

#include <memory>
#include <vector>

class QMenu;
class QMimeData;
class QMouseEvent;
class QTimer;
class QVCommandInvocation;
class QVCompletionController;
class QVCompletionFeature;
class QVOutline;
class QVStyle;
class QVStylesheet;

// The user defaults the editor follows (key paths of the shared defaults controller).
inline const QString QVReturnStyleShortcutEnabledKeyPath = QStringLiteral("values.QVReturnStyleShortcutEnabled");
inline const QString QVTabStyleShortcutEnabledKeyPath = QStringLiteral("values.QVTabStyleShortcutEnabled");
inline const QString QVTypewriterScrollingEnabledKeyPath = QStringLiteral("values.QVTypewriterScrollingEnabled");
// Document attributes read besides the style sheet.
inline const QString QVTextCompletionsDocumentAttribute = QStringLiteral("QVTextCompletions");

class QVStyledPageController : public QVPageController, public qv::MenuDelegate, public virtual QVEditorContext {
public:
    // Bold (1), italic (2) and underline (4) of the runs survive a style change unless Alt is held.
    static constexpr quint64 PreservedTraits = 7;

    QVStyledPageController();
    ~QVStyledPageController() override;

    // Text system ---------------------------------------------------------------------------------------
    void setTextStorage(qv::Ref<qv::TextStorage> storage) override;
    // Then tells the features (the outline upkeep splits its sections) and puts the insertion point at the
    // start.
    void replaceTextStorage(qv::RefPtr<qv::TextStorage> storage) override;
    qv::TextStorage& styledStorage() const { return textStorage(); }
    // The page controller's, as the features' context gives them.
    qv::TextStorage& textStorage() const override { return QVPageController::textStorage(); }
    qv::TextView* activeTextView() const override { return QVPageController::activeTextView(); }
    qv::TextView* firstTextView() const override { return QVPageController::firstTextView(); }
    QXScalingScrollView* scrollView() const override { return QVPageController::scrollView(); }
    qv::UndoManager& undoManager() const override { return QVPageController::undoManager(); }
    qv::ViewController& viewController() override { return *this; }
    void applyCustomTypesFromPasteboard(QXRolloverTextView& view, const QMimeData& data, qv::Range range, qv::MutableAttributedString& text) override
    {
        QVPageController::applyCustomTypesFromPasteboard(view, data, range, text);
    }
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
    QVStylesheet* stylesheet() const override { return m_stylesheet.get(); }
    void setStylesheet(qv::RefPtr<QVStylesheet> stylesheet);
    // The styles of the sheet sorted by `styleSortDescriptors`; its selection follows the paragraph styles
    // of the selection.
    qv::ArrayController& styleController() const override { return *m_styleController; }
    void setStyleController(qv::Ref<qv::ArrayController> controller);
    // Outline level, then the default style after the others, then display name; all ascending.
    static QList<qv::SortDescriptor> styleSortDescriptors();
    const qv::ValueArray& outlineTemplate() const { return m_outlineTemplate; }
    void setOutlineTemplate(const qv::ValueArray& outlineTemplate) { m_outlineTemplate = outlineTemplate; }
    // As the delegate of a menu: fills it with "Add <level name>" items ("addItem", to the first
    // responder, the level's dictionary as represented object), one per level of the outline template.
    void menuNeedsUpdate(qv::Menu& menu) override;

    // Styles of the text --------------------------------------------------------------------------------
    // The style at `index` (at the end of a non-empty text: the last character's); null for an empty text
    // or an index beyond the end.
    QVStyle* styleAtIndex(qint64 index) const override;
    // The storage's styles of `range` when it lies inside the text, else the style of the view's typing
    // attributes (none when they have none).
    QList<qv::Ref<QVStyle>> stylesInRange(qv::Range range, const qv::TextStorage& storage, const qv::TextView& view) const;
    QVStyle& tabStyleForStyle(QVStyle& style) const override;
    // A paragraph finished with Return: every feature hears of it (the completion lists learn from it).
    void processParagraphContentInRange(qv::Range range, QVStyle* style, qv::TextView& view) override;

    // Applying styles -----------------------------------------------------------------------------------
    // To the view's paragraphs (one undoable "Style Change"), or to its typing attributes when the
    // insertion point stands after the last paragraph.
    void applyStyle(QVStyle& style, qv::TextView& view);
    // The recorded change: `_applyStyle`, then the range scrolled into view.
    void applyStyle(QVStyle& style, qv::Range range, qv::TextView& view);
    // Changes the paragraphs of `range` to `style` in one editing batch, which the features see first
    // (`willApplyStyle`: the outline upkeep splits sections); traits kept as `PreservedTraits`, or 0.
    void _applyStyle(QVStyle& style, qv::Range range, qv::TextView& view);
    // To the active text view; nothing without one. A null style is a programming error.
    void doApplyStyle(QVStyle* style) override;
    // Undoable: the view's typing attributes, then the style list and status follow them.
    void setTypingAttributes(const qv::ValueDictionary& attributes, qv::TextView& view);
    // Undoable: the view's selection.
    void setSelection(qv::Range range, qv::TextView& view) override;
    // The paragraphs a change of paragraph attributes reaches: those of the selection, from the first
    // selected range to the last; (NotFound, 0) when the view cannot be edited.
    static qv::Range rangeForUserParagraphAttributeChange(const qv::TextView& view);
    // The traits kept by a style change made with these keys held.
    static quint64 preservedTraitsForModifiers(Qt::KeyboardModifiers modifiers);

    // Deferred text commands ----------------------------------------------------------------------------
    // A new pending command for `target`; a command still pending is replaced (with a warning).
    QVCommandInvocation& prepareTextCommandWithTarget(qv::Object& target) override;
    QVCommandInvocation* textCommand() const { return m_textCommand.get(); }
    // Runs the pending command and drops it.
    void invokeTextCommand() override;
    // Drops the pending command; a subclass may keep it for a later confirmation.
    void conditionallyReleaseTextCommand() override;

    // Settings ------------------------------------------------------------------------------------------
    bool stylePickerEnabled() const override { return m_stylePickerEnabled; }
    void setStylePickerEnabled(bool enabled) { m_stylePickerEnabled = enabled; }
    bool tabStyleShortcutEnabled() const override { return m_tabStyleShortcutEnabled; }
    void setTabStyleShortcutEnabled(bool enabled) { m_tabStyleShortcutEnabled = enabled; }
    bool typewriterScrollingEnabled() const { return m_typewriterScrollingEnabled; }
    void setTypewriterScrollingEnabled(bool enabled) { m_typewriterScrollingEnabled = enabled; }
    const QUrl& baseURL() const { return m_baseURL; }
    void setBaseURL(const QUrl& url) { m_baseURL = url; }
    const QString& status() const { return m_status; }
    void setStatus(const QString& status) { m_status = status; }

    // Identifiers of outline entries: "id" and the 32 hexadecimal digits of a new UUID.
    static QString uniqueID();
    // Logs the text storage.
    void dumpTextStorage();
    // The application quits: the placard popover closes.
    void appWillQuit();

    // Editor features (the page controller's list, QVPageFeature.h, QVStyledEditorEvents.h) ----------------
    // Completion while typing, which every styled editor has.
    QVCompletionFeature& completion() const { return *m_completion; }
    // Whether a keystroke starts the completion timer: a feature that completes words of its own
    // (`startsCompletion`), else the screenplay lists (QVCompletionFeature::shouldStartTimer).
    bool textViewShouldStartCompletionTimer(qv::TextView& view, qv::Range range, const QString& string) override;
    // The style list selection follows the view's selection, then the placards its attributes.
    void updateStuff(qv::TextView& view);
    // Calls `call` with each feature that takes the styled editor's own events, in order.
    template<class Call>
    void tellEditorFeatures(Call call)
    {
        tellFeatures<QVStyledEditorEvents>(call);
    }

    // Outline --------------------------------------------------------------------------------------------
    // Outline entries: a new entry of `level` over `range` with a new identifier.
    virtual qv::Ref<QVOutline> entryWithRange(qv::Range range, qint64 level);
    // Starts a new body entry at `index` (one undoable attribute change) and returns it; the entry that
    // already starts there; null outside the text or in a heading paragraph.
    qv::RefPtr<QVOutline> splitSectionAtIndex(qint64 index) override;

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
    [[nodiscard]] qv::RefPtr<QVOutline> outlineForIdentifier(const QString& identifier) override;
    // A body entry's own range; a heading's with the entries after it up to the next heading of the same
    // or a higher rank.
    [[nodiscard]] qv::Range rangeOfEntry(QVOutline& entry) override;
    // The entry at `index` of the view's text with its range refreshed; null (logged) where there is none.
    [[nodiscard]] qv::RefPtr<QVOutline> outlineElementAtIndex(qint64 index, qv::TextView& view) override;
    [[nodiscard]] qv::RefPtr<QVOutline> previousHeadingToOutlineElement(QVOutline& entry, qv::TextView& view) override;
    // Sets the header level of the platform paragraph styles over `range`.
    void applyLevel(qint64 level, qv::Range range) override;
    // Raises when a run has no entry, an entry has two runs or an entry's range is not its run.
    void verifyEntries();

    // Backtab in a span being edited: the span's (the editor's closing feature asks).
    bool insertBacktabInSpan(qv::TextView& view);
    // A key with nothing to do: the platform beep.
    void beep() override;

    // The style menu and the context menu (QVStyledPageControllerKeyCommands.cpp) ----------------------------
    // Fills `menu` with one "applyStyle" item per listed style that has a display name (represented
    // object: the style; target: `target`); the first nine get Ctrl+Meta+1 to 9.
    void updateStyleMenu(qv::Menu& menu, qv::Responder* target) override;
    // Ctrl or Meta with one digit: the item of the style menu with that key, triggered; false when none.
    bool performStyleKeyEquivalent(QKeyEvent* event);
    // "applyStyle" applies the sender's represented style; other actions are the page controller's.
    qv::ActionHandler handlerForAction(const QString& action) const override;
    // "applyStyle" items are enabled while they carry a style and an editable text view is active; the
    // style actions' items are validated by QVStyleActionsFeature.
    bool validateMenuItem(qv::MenuItem& item) override;
    // The view's context menu (the editor's first feature asks): "Remove Link" becomes "Remove a Link"; the
    // paragraph style commands follow the Font item (whose style panel and outline commands go), else
    // close the menu after a separator.
    void editContextMenu(QMenu& menu);
    // A "Paragraph Styles" item opening the style menu, both owned by `parent`.
    qv::MenuItem* makeStyleCommandsItem(QMenu& parent);
    // In the page modes Tab and Shift-Tab leave all the pages at once: the first view outside the scroll
    // view (pages, bars and rulers) that takes Tab focus. Null in the scrolling view (the view's own loop).
    QWidget* validKeyViewOutsidePages(QXRolloverTextView& view, bool forward) const;
    // Typewriter scrolling: after typing or a command the insertion point (not a selection, not in a
    // header or footer) is centred in the visible area.
    void typewriterScroll(QXRolloverTextView& view);

    QString className() const override { return QStringLiteral("QVStyledPageController"); }

private:
    // The editor's own behaviour, as the first and the closing feature (QVStyledPageControllerFeatures.cpp).
    class LeadingFeature;
    class ClosingFeature;
    void addOwnFeatures();
    void observeDefaults();
    void defaultsDidChange(const QString& keyPath);
    void storageDidProcessEditing();
    void styleSheetStylesDidChange();
    void applyStyleToTypingAttributes(QVStyle& style, qv::TextView& view, qv::Range range);
    void applyStyleToParagraphs(QVStyle& style, qv::TextView& view, qv::Range range);

    bool m_stylePickerEnabled { false };
    bool m_tabStyleShortcutEnabled { false };
    bool m_typewriterScrollingEnabled { false };
    // Set while this editor's view centres the selection, whose command ends in the editor again.
    bool m_centringSelection { false };
    QUrl m_baseURL;
    quint64 m_wordCount { 0 };
    qv::ValueArray m_outlineTemplate;
    qv::RefPtr<QVStylesheet> m_stylesheet;
    qv::RefPtr<qv::ArrayController> m_styleController;
    QString m_status;
    std::unique_ptr<QVCommandInvocation> m_textCommand;
    std::vector<qv::KeyValueObservation> m_defaultsObservations;
    qv::KeyValueObservation m_stylesObservation;
    qv::NotificationCenter::Token m_storageObservation {};
    QVCompletionFeature* m_completion { nullptr };
};

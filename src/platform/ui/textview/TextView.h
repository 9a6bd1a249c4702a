#pragma once

// The editor's text view: a scrolling widget that shows and edits a text storage through a layout
// manager and one text container (not Qt's own text widgets: the storage, the layout manager and the
// container are the model, shared with pages, spans and the document).
//
// Ownership: the view keeps references to its container, the container's layout manager and that
// manager's storage; made with no container it makes all three itself. Several views may show one
// storage (each with its own layout manager).
//
// Coordinates: "view" coordinates are those of the whole text (the document the scroll area scrolls);
// the container's origin lies at `textContainerOrigin()` in them. A view may show its text at a scale
// (`setScale`, the zoom of a page or of the scrolling text): view coordinates stay the unscaled points of
// the text, the scroll bars count them, and only the viewport's pixels are scaled. Only the lines the viewport shows are
// laid out and drawn; the scroll range is estimated from what is laid out until the layout reaches the
// end.
//
// Editing goes through one protocol: `shouldChangeTextInRanges` (asks the delegate; a veto leaves text,
// selection and undo as they were), the change itself, `didChangeText`. Every change so made is recorded
// with the undo manager (the document's, when one is set), typing coalesced into one step per run of
// typing: a run ends when the selection moves for another reason, a command other than typing runs, the
// user pauses longer than `typingPauseInterval`, or anything is undone.
//
// Commands are named by their selectors ("moveWordForward:", "deleteBackward:", ...) and reach the view
// through `doCommandBySelector`, which offers each to the delegate first; keys are bound to them by
// TextViewKeyBindings.
//
// The view is a link of the responder chain: an action that names one of its commands ("copy" for
// "copy:", "selectAll", "performFindPanelAction") reaches `doCommandBySelector` when the view has the
// focus, and the items that send it are validated here (cut, copy and delete need a selection, the
// editing ones an editable view, undo and redo something to undo and redo) (TextViewResponder.cpp).

#include "platform/foundation/Object.h"
#include "platform/foundation/Range.h"
#include "platform/foundation/Signal.h"
#include "platform/foundation/Value.h"
#include "platform/ui/responder/Responder.h"

#include <QAbstractScrollArea>
#include <QElapsedTimer>
#include <QList>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QKeyEvent;
class QMimeData;
class QMenu;

namespace qv {

class AttributedString;
class LayoutManager;
class MutableAttributedString;
class TextContainer;
class TextStorage;
class TextViewDelegate;
class TextChecker;
class FindBar;
class CompletionPopup;
class UndoManager;

enum class SelectionAffinity { Upstream,
    Downstream };
enum class SelectionGranularity { Character,
    Word,
    Paragraph };

class TextView : public QAbstractScrollArea, public Responder {
public:
    explicit TextView(QWidget* parent = nullptr);
    // Shows `container` (which must be in a layout manager's chain, whose storage it edits).
    explicit TextView(TextContainer& container, QWidget* parent = nullptr);
    ~TextView() override;

    // The model. Never null once made.
    virtual TextStorage* textStorage() const;
    LayoutManager* layoutManager() const;
    TextContainer* textContainer() const;
    // Shows another container (of another layout manager, possibly of another storage).
    void replaceTextContainer(TextContainer& container);
    QString string() const;
    // Replaces the whole text (no protocol, no undo), keeping the typing attributes.
    void setString(const QString& string);

    TextViewDelegate* delegate() const { return m_delegate; }
    void setDelegate(TextViewDelegate* delegate) { m_delegate = delegate; }

    // News of this view, for the parts that follow it (an inspector, a placard): connect with the listener
    // as owner and disconnect when it follows another view. Sent after the delegate heard the same.
    // After every settled change of the selection.
    Signal<TextView&>& selectionChanged() { return m_selectionChanged; }
    // After the typing attributes changed.
    Signal<TextView&>& typingAttributesChanged() { return m_typingAttributesChanged; }
    // After every change of the text made through the change protocol (typing, commands, undo).
    Signal<TextView&>& textChanged() { return m_textChanged; }

    bool isEditable() const { return m_editable; }
    void setEditable(bool editable);
    bool isSelectable() const { return m_selectable; }
    void setSelectable(bool selectable) { m_selectable = selectable; }
    // Plain-text views take and give plain text only.
    bool isRichText() const { return m_richText; }
    void setRichText(bool richText) { m_richText = richText; }
    bool importsGraphics() const { return m_importsGraphics; }
    void setImportsGraphics(bool importsGraphics) { m_importsGraphics = importsGraphics; }

    // Selection: one or more ranges, ascending and apart; a single empty range is the insertion point.
    QList<Range> selectedRanges() const { return m_selectedRanges; }
    Range selectedRange() const { return m_selectedRanges.first(); }
    void setSelectedRange(Range range);
    void setSelectedRanges(const QList<Range>& ranges) { setSelectedRanges(ranges, SelectionAffinity::Downstream, false); }
    virtual void setSelectedRanges(const QList<Range>& ranges, SelectionAffinity affinity, bool stillSelecting);
    SelectionAffinity selectionAffinity() const { return m_affinity; }
    // Text that flows through several containers (pages) has one selection: every view of the layout
    // manager shows it (TextViewContainers.cpp). The view of the container that holds `location`, this
    // one when it holds it itself or the holder has no view.
    TextView* viewHoldingLocation(qint64 location);
    SelectionGranularity selectionGranularity() const { return m_granularity; }
    void selectAll() { doCommandBySelector(QStringLiteral("selectAll:")); }

    // The attributes of the next typed text; they follow the selection.
    virtual ValueDictionary typingAttributes() const { return m_typingAttributes; }
    virtual void setTypingAttributes(const ValueDictionary& attributes);

    // The change protocol.
    virtual QList<Range> rangesForUserTextChange() const;
    Range rangeForUserTextChange() const;
    virtual bool shouldChangeTextInRanges(const QList<Range>& ranges, const std::optional<QStringList>& replacements);
    bool shouldChangeTextInRange(Range range, const std::optional<QString>& replacement);
    virtual void didChangeText();
    // The ranges the last change allowed by the protocol filled, in the text after it.
    QList<Range> lastChangedRanges() const { return m_lastChanges; }
    // Replaces characters directly: no protocol, no undo (for owners that run the protocol themselves).
    void replaceCharactersInRange(Range range, const QString& string);

    // What typing and the input method deliver: replaces the selection (or `replacementRange`) through
    // the protocol, in the typing attributes.
    virtual void insertText(const QString& text, Range replacementRange = { NotFound, 0 });
    // Whether a key press types its text (printable characters, neither Ctrl nor Meta held) rather than
    // running a command or a shortcut.
    static bool typesText(const QKeyEvent& key);
    // Inserts styled text (pasting, dropping) through the protocol, as one undo step named `actionName`.
    bool insertAttributedText(const AttributedString& text, Range range, const QString& actionName = {});
    // Runs a command: the delegate's first, then the view's own; an unknown one beeps.
    virtual void doCommandBySelector(const QString& selector);
    bool hasCommand(const QString& selector) const;

    // The responder chain: registered actions first, then the view's commands by action name.
    ActionHandler handlerForAction(const QString& action) const override;
    bool validateUserInterfaceItem(UserInterfaceItem& item) override;
    bool validateMenuItem(MenuItem& item) override;

    // Input-method text being composed; it lives in the storage, marked, until committed or cancelled.
    bool hasMarkedText() const { return m_markedRange.location != NotFound; }
    Range markedRange() const { return m_markedRange; }
    void setMarkedText(const QString& text, qint64 caretInText);
    void unmarkText();

    // Undo. The view records with the undo manager it is given (the document's); without one it keeps
    // its own.
    virtual UndoManager* undoManager() const;
    void setUndoManager(UndoManager* undoManager);
    bool allowsUndo() const { return m_allowsUndo; }
    void setAllowsUndo(bool allowsUndo) { m_allowsUndo = allowsUndo; }
    void breakUndoCoalescing();
    bool isCoalescingUndo() const { return bool(m_typingRun); }
    // Milliseconds without typing after which the next keystroke opens a new undo step.
    int typingPauseInterval() const { return m_typingPauseInterval; }
    void setTypingPauseInterval(int milliseconds) { m_typingPauseInterval = milliseconds; }

    // Geometry.
    // Whether the container takes the view's width (and an unbounded height) as the view resizes: on by
    // default; off for views over a fixed container, such as a page body.
    bool containerTracksView() const { return m_containerTracksView; }
    void setContainerTracksView(bool tracks) { m_containerTracksView = tracks; }
    QPointF textContainerOrigin() const;
    QSizeF textContainerInset() const { return m_textContainerInset; }
    void setTextContainerInset(QSizeF inset);
    // The glyphs of the range in the container's coordinates; none without layout.
    std::optional<QRectF> boundingRectForCharacterRange(Range range) const;
    // Where an insertion at a point of the view (view coordinates) would go.
    qint64 characterIndexForInsertionAtPoint(const QPointF& point) const;
    // The attachment character (a picture, an icon) drawn under a point of the view, or NotFound.
    qint64 attachmentIndexAtPoint(const QPointF& point) const;
    // The characters of the lines touching a rectangle of the view.
    Range characterRangeForRect(const QRectF& rect) const;
    Range visibleCharacterRange() const;
    // The part of the text the viewport shows, in view coordinates.
    QRectF visibleRect() const;
    // The insertion point's rectangle for a character index, in view coordinates.
    QRectF insertionRectForCharacterIndex(qint64 index) const;
    // Scrolls the range into sight; where another container's view holds it, that view shows it (and takes
    // the focus if this view had it). A view inside a larger scrolled document (a page) scrolls that.
    void scrollRangeToVisible(Range range);
    // Viewport coordinates <-> view coordinates (the scale applied).
    QPointF viewPointFromViewport(const QPointF& point) const;
    QPointF viewportPointFromView(const QPointF& point) const;
    QRectF viewportRectFromView(const QRectF& rect) const;
    // The factor from view points to viewport pixels (1 by default; limited to 0.05 ... 20). A container
    // that tracks the view takes the viewport's width divided by the scale.
    double scale() const { return m_scale; }
    void setScale(double scale);

    // Display-only attributes in the layout manager.
    void addTemporaryAttribute(const QString& name, const Value& value, Range range);
    void removeTemporaryAttribute(const QString& name, Range range);

    // A short highlight over a range (a found word), gone at the next selection change or after a while.
    void showFindIndicatorForRange(Range range);
    Range findIndicatorRange() const { return m_findIndicator; }

    bool isInsertionPointVisible() const { return m_caretOn; }

    // The find bar above the text (FindBar.h), made on first use.
    FindBar& findBar();
    void showFindBar();
    void hideFindBar();
    bool isFindBarVisible() const;

    // Completion (CompletionPopup.h): the partial word before the insertion point, the words that
    // complete it (the delegate's, by default words of the text around it that start with it), and the
    // insertion of the chosen one (`movement`: TextMovement; Cancel puts the partial word back).
    virtual Range rangeForUserCompletion() const;
    virtual QStringList completionsForPartialWordRange(Range range, qint64* index);
    virtual void insertCompletion(const QString& word, Range range, int movement, bool isFinal);
    void complete();
    CompletionPopup* completionPopup() const;

    // Spelling and substitutions (TextChecker.h); the view owns its checker.
    TextChecker& textChecker() const { return *m_checker; }

    // The pasteboard (TextViewPasteboard.cpp). Types are type identifiers; they travel as MIME types.
    virtual QStringList writablePasteboardTypes() const;
    virtual QStringList readablePasteboardTypes() const;
    // The types a drop may bring (the readable ones by default).
    virtual QStringList acceptableDragTypes() const { return readablePasteboardTypes(); }
    // Writes the selection in every writable type; false when nothing is selected.
    virtual bool writeSelectionToMimeData(QMimeData& data) const;
    // Inserts what the data holds in the best readable type (or as plain text) over `range`, with smart
    // insertion.
    virtual bool readSelectionFromMimeData(const QMimeData& data, Range range, bool plainOnly = false);
    // Smart insertion (with the checker's Smart Copy/Paste on): the blanks that keep `text`, put over
    // `range`, apart from the words beside it. A blank goes before when the character before the range
    // and the first of `text` are both neither white space nor punctuation (an opening bracket or quote
    // before the range needs none), and after likewise; none when the switch is off.
    struct SmartInsertion {
        QString before;
        QString after;
    };
    SmartInsertion smartInsertForString(const QString& text, Range range) const;
    // `text` with the smart-insertion blanks around it, in the typing attributes.
    Ref<AttributedString> textWithSmartInsertion(const AttributedString& text, Range range) const;
    // The selection as styled text (and its ranges, for several ranges joined by line feeds).
    Ref<AttributedString> selectedAttributedText() const;

    // The context menu for a click at a point of the viewport (the delegate may change it).
    virtual QMenu* menuForPoint(const QPoint& viewportPoint);

    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

    // The colour the view paints behind the text.
    QColor backgroundColor() const;
    // The colours of the insertion point and of the selection (an invalid colour: the palette's text and
    // highlight colours).
    QColor insertionPointColor() const;
    void setInsertionPointColor(const QColor& color);
    QColor selectedTextBackgroundColor() const;
    void setSelectedTextBackgroundColor(const QColor& color);

protected:
    // Paints behind the text (the base colour by default); `rect` in view coordinates.
    virtual void drawViewBackgroundInRect(QPainter& painter, const QRectF& rect);
    // A key press before the key bindings see it: true when it was handled.
    virtual bool performKeyEquivalent(QKeyEvent* event) { return false; }
    // Starts dragging the selection (a press inside it moved far enough): true when a drag ran.
    virtual bool dragSelection();

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    struct TypingRun;
    friend struct TextViewCommands;

    void setUp(TextContainer& container);
    void attachToContainer(TextContainer& container);
    void detachFromContainer();
    void layoutDisplayInvalidated(Range range);

    // Drawing (TextView.cpp).
    void drawSelection(QPainter& painter, Range visible);
    void drawUnderlines(QPainter& painter, Range visible);
    void drawInsertionPoint(QPainter& painter);
    void updateScrollRange();
    void placeFindBar();
    double estimatedTextHeight() const;
    void restartCaretBlink();

    // Editing (TextViewEditing.cpp).
    void typingReplace(Range range, const QString& text);
    bool continuesTypingRun(Range range, bool deleting) const;
    void registerReplacementUndo(const QList<Range>& newRanges, const QList<Ref<AttributedString>>& oldTexts);
    static void undoReplacement(const QPointer<TextView>& view, TextStorage& storage, const QList<Range>& ranges,
        const QList<Ref<AttributedString>>& texts, UndoManager* undo);
    void deleteRanges(const QList<Range>& ranges, const QString& actionName = {});
    void updateTypingAttributesFromSelection();
    ValueDictionary attributesForInsertionAt(qint64 index) const;

    // Several containers (TextViewContainers.cpp).
    void shareSelectionWithOtherViews();
    void takeSelectionFromOtherView();
    void scrollEnclosingDocumentToShow(const QRectF& viewRect);

    // Movement (TextViewCommands.cpp).
    qint64 selectionFocus() const;
    qint64 selectionAnchor() const;
    void moveInsertionTo(qint64 index, bool extend);
    Range selectionExtendedTo(qint64 focus) const;

    // Mouse and drags (TextViewMouse.cpp).
    Range rangeForGranularity(qint64 index, SelectionGranularity granularity) const;
    void extendMouseSelection(const QPointF& viewportPoint);
    bool acceptsDrop(const QMimeData& data) const;

    QPointer<QObject> m_self;
    RefPtr<TextContainer> m_container;
    RefPtr<LayoutManager> m_layoutManager;
    RefPtr<TextStorage> m_storage;
    TextViewDelegate* m_delegate { nullptr };
    Signal<TextView&> m_selectionChanged;
    Signal<TextView&> m_typingAttributesChanged;
    Signal<TextView&> m_textChanged;
    bool m_editable { true };
    bool m_selectable { true };
    bool m_richText { true };
    bool m_importsGraphics { false };
    QSizeF m_textContainerInset { 0, 4 };
    QColor m_insertionPointColor;
    QColor m_selectedTextBackgroundColor;
    bool m_containerTracksView { true };
    double m_scale { 1.0 };

    QList<Range> m_selectedRanges { Range { 0, 0 } };
    qint64 m_anchor { 0 };
    SelectionAffinity m_affinity { SelectionAffinity::Downstream };
    SelectionGranularity m_granularity { SelectionGranularity::Character };
    ValueDictionary m_typingAttributes;
    std::optional<double> m_goalX; // kept across consecutive moves up and down
    Range m_markedRange { NotFound, 0 };
    QList<Range> m_lastChanges;
    Range m_findIndicator { NotFound, 0 };

    RefPtr<UndoManager> m_undoManager;
    RefPtr<UndoManager> m_ownUndoManager;
    bool m_allowsUndo { true };
    std::shared_ptr<TypingRun> m_typingRun;
    bool m_inTypingChange { false };
    int m_typingPauseInterval { 2000 };
    QElapsedTimer m_lastTyping;

    int m_caretTimer { 0 };
    int m_findIndicatorTimer { 0 };
    bool m_caretOn { false };

    // Mouse tracking.
    bool m_mouseSelecting { false };
    bool m_mayDrag { false };
    bool m_pressedOnAttachment { false }; // a click on it leaves it selected
    QPoint m_pressPoint;
    Range m_mouseOrigin { 0, 0 };
    QList<Range> m_mouseKeptRanges;
    QElapsedTimer m_lastDoubleClick;
    qint64 m_dropIndex { NotFound };

    std::unique_ptr<TextChecker> m_checker;
    QPointer<FindBar> m_findBar;
    QPointer<CompletionPopup> m_completion;
};

} // namespace qv

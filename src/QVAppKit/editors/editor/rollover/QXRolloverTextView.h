#pragma once

// The text view of every editor. Beside the text view's own work it
// - tracks the mouse over the visible text spans and attachment cells (rollover rectangles), telling
//   their objects when the pointer enters and leaves them;
// - keeps typing attributes, selection changes, edits and pasting in line with the spans that own parts
//   of the text (a span edited in place takes what is typed at it, a span may refuse a change or widen
//   a selection);
// - adds commands (date and time, page number, image, link panel and link removal, title case) with
//   their validation through the responder chain, and routes the text-checking switches to the
//   application's delegate;
// - lets its owner take over clicks, pasteboard work, completion and more (QXRolloverTextViewDelegate).
//
// Rollover rectangles cover the visible characters only. Edits do not rebuild them: they mark them
// stale, and the next paint (or scroll, or resize) rebuilds them once.
//
// The view owns nothing of the text: storage, layout manager and container belong to whoever made it.

#include "QVAppKit/editors/editor/rollover/QVRolloverRect.h"
#include "QVWP/textobjects/QVTextViewInterface.h"
#include "platform/ui/responder/Responder.h"
#include "platform/ui/textview/TextView.h"

#include <QBrush>
#include <QPointer>

#include <optional>

class QVDateSpanDialogController;
class QXRolloverTextViewDelegate;

class QXRolloverTextView : public qv::TextView, public QVTextViewInterface {
public:
    explicit QXRolloverTextView(QWidget* parent = nullptr);
    explicit QXRolloverTextView(qv::TextContainer& container, QWidget* parent = nullptr);
    ~QXRolloverTextView() override;

    QXRolloverTextViewDelegate* rolloverDelegate() const;

    void setTextSpansCanHaveRollovers(bool on) { m_checkTextSpans = on; }
    bool isHeaderFooter() const { return m_isHeaderFooter; }
    void setIsHeaderFooter(bool headerFooter) { m_isHeaderFooter = headerFooter; }
    // The 0-based page whose text the view shows; -1 for none.
    qint64 pageNumber() const { return m_pageNumber; }
    void setPageNumber(qint64 pageNumber) { m_pageNumber = pageNumber; }
    QVDateSpanDialogController* dateSpanDialogController() const;

    // Rollover rectangles.
    const QList<qv::Ref<QVRolloverRect>>& rolloverRects() const { return m_rolloverRects; }
    void addRolloverRect(QRectF rect, const qv::Ref<qv::Object>& object, qv::Range characterRange);
    // Drops the first record of that object and range (the rectangle is not compared).
    void removeRolloverRect(QRectF rect, const qv::Object& object, qv::Range characterRange);
    void discardRolloverRects();
    // Rebuilds the records for the visible characters.
    void resetRolloverRects();
    // Rebuilds them when an edit left them stale.
    void resetCursorRects();
    bool needsResetCursorRects() const { return m_needsResetCursorRects; }

    // The selection to use for a proposed one, as the spans of the text decide.
    QList<qv::Range> willChangeSelectionFromCharacterRanges(const QList<qv::Range>& oldRanges, const QList<qv::Range>& newRanges);

    // The text view.
    qv::ValueDictionary typingAttributes() const override;
    void setTypingAttributes(const qv::ValueDictionary& attributes) override { TextView::setTypingAttributes(attributes); }
    bool shouldChangeTextInRanges(const QList<qv::Range>& ranges, const std::optional<QStringList>& replacements) override;
    void didChangeText() override;
    void insertText(const QString& text, qv::Range replacementRange = { qv::NotFound, 0 }) override;
    void doCommandBySelector(const QString& selector) override;
    // In the page modes the pages scroll, not the page's body: scrolling to the start or end of the text
    // (and moving the caret to its start or end) scrolls the enclosing scroll view. True when that was the
    // whole command; a caret move then moves the caret as in any view.
    bool scrollEnclosingDocument(const QString& selector);
    void setSelectedRanges(const QList<qv::Range>& ranges, qv::SelectionAffinity affinity, bool stillSelecting) override;
    using TextView::setSelectedRanges;
    QList<qv::Range> rangesForUserTextChange() const override;
    QStringList writablePasteboardTypes() const override;
    QStringList readablePasteboardTypes() const override;
    bool writeSelectionToMimeData(QMimeData& data) const override;
    bool readSelectionFromMimeData(const QMimeData& data, qv::Range range, bool plainOnly = false) override;
    qv::Range rangeForUserCompletion() const override;
    void insertCompletion(const QString& word, qv::Range range, int movement, bool isFinal) override;
    // The owner's undo manager when it names one (views of one text share it), else the view's own.
    qv::UndoManager* undoManager() const override;
    qv::TextStorage* textStorage() const override { return TextView::textStorage(); }

    // QVTextViewInterface (what spans and tools ask of the view).
    bool shouldChangeTextInRange(qv::Range range, const std::optional<QString>& replacement) override
    {
        return TextView::shouldChangeTextInRange(range, replacement);
    }
    qv::Range rangeForUserTextChange() const override { return TextView::rangeForUserTextChange(); }
    QList<qv::Range> selectedRanges() const override { return TextView::selectedRanges(); }
    void setSelectedRange(qv::Range range) override { TextView::setSelectedRange(range); }
    void addTemporaryAttribute(const QString& name, const qv::Value& value, qv::Range range) override
    {
        TextView::addTemporaryAttribute(name, value, range);
    }
    void removeTemporaryAttribute(const QString& name, qv::Range range) override { TextView::removeTemporaryAttribute(name, range); }
    std::optional<QRectF> boundingRectForCharacterRange(qv::Range range) const override
    {
        return TextView::boundingRectForCharacterRange(range);
    }
    QPointF textContainerOrigin() const override { return TextView::textContainerOrigin(); }

    // Commands (also the responder actions of the same names without the colon).
    void insertDateTime(QObject* sender = nullptr);
    void insertPageNumber(QObject* sender = nullptr);
    void insertImage(QObject* sender = nullptr);
    void orderFrontLinkPanel(QObject* sender = nullptr);
    void removeLink(QObject* sender = nullptr);
    void titlecaseWord(QObject* sender = nullptr);
    // Inserts `text` with the typing attributes as one fixed (uneditable) span over the range for user
    // change, through the change protocol; answers whether it did.
    bool insertFixedSpanText(const QString& text);
    // Inserts a page-number field in the given format ("1", "i", "I"; empty: decimal) for the view's page.
    bool insertPageNumberField(const QString& numberFormat);
    // Flips one of the eight text-checking switches ("toggleContinuousSpellChecking", ...).
    void toggleTextChecking(const QString& action);

    bool validateMenuItem(qv::MenuItem& item) override;

    // What the view paints behind its text (the paper of a theme: a colour or an image tiled); an empty
    // brush paints the palette's base colour.
    const QBrush& paperBrush() const { return m_paperBrush; }
    void setPaperBrush(const QBrush& brush);

    // Developer actions.
    QString dumpTextStorage() const;
    QString logLineFragmentRect() const;

protected:
    void drawViewBackgroundInRect(QPainter& painter, const QRectF& rect) override;
    bool performKeyEquivalent(QKeyEvent* event) override;
    bool dragSelection() override;
    void scrollContentsBy(int dx, int dy) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    // The menu a right click asks for, unless the owner answered that click itself (a sheet's own menu).
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    // The owner hears of a double click as of a click (the event's type tells them apart).
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void focusInEvent(QFocusEvent* event) override;
    // The delegate may refuse a drag wherever it hovers or drops.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;

private:
    bool delegateAcceptsDrop(const QMimeData& data, const QPointF& viewportPosition);
    // The delegate's drop action for the drag where it is now, or none when the view handles it.
    std::optional<Qt::DropAction> delegateDragAction(const QDropEvent& event);
    // Replaces the range for user change by `text` carrying `span` over the typing attributes, through the
    // change protocol, and puts the insertion point after it; answers whether it did.
    bool insertTextWithSpan(const QString& text, const qv::Value& span);
    void setUpRollover();
    void registerActions();
    void observeStorage();
    void trackPointer(const QPointF& viewPoint, const QEvent* event);
    void clearTrackingEffects();
    qv::Range fullRange() const;

    QList<qv::Ref<QVRolloverRect>> m_rolloverRects;
    qint64 m_nextTag { 1 };
    bool m_needsResetCursorRects { false };
    bool m_checkTextAttachments { true };
    bool m_checkTextSpans { false };
    bool m_isHeaderFooter { false };
    qint64 m_pageNumber { -1 };
    QPointer<QVDateSpanDialogController> m_dateSpanDialog;
    const qv::TextStorage* m_observedStorage { nullptr };
    QBrush m_paperBrush;
    QPoint m_pressPosition;
    // The owner took the last right click: the context menu event that follows it is its too.
    bool m_ownerTookRightClick { false };
    // The delegate's answer at the last move of the drag over the view (none: the view's drag).
    std::optional<Qt::DropAction> m_delegateDragAction;
};

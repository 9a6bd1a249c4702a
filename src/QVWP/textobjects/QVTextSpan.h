#pragma once

// A text span: the value of QVTextSpanAttributeName over a run of characters, which it turns into a
// field. A span can be selected as a whole, edited in place (tinted) when it is editable, left and
// entered with the arrow keys in two steps, reached from the neighbouring fields with Tab and Backtab,
// and highlighted while the mouse is over it.
//
// Spans do not watch the text. The rich text view drives them through the hooks below, each time with
// the span's current run (found from the attribute, by identity) and itself; the hooks work on that run,
// not on the `range` field, which is only the run as last found by the storage's span lookup.
//
// Selection states: 0 the selection is elsewhere; 1 the caret stands at the start of the run and the span
// is not being edited; 2 the same at its end; 4 the selection lies in or covers the span (an editable span
// is then normally being edited). Other values are never set and make the selection rules keep what they
// are given.
//
// Archived keys: "Delegate", "range", "editable", "flags.mouseOverDrawsBackground", "flags.isEditing",
// "flags.automaticallyUpdates", "SelectionState". `isBlock` and `allowMultipleLines` are not archived.
// The delegate is archived only when it can be (an archivable object); otherwise the archive holds none.

#include "QVWP/textobjects/QVTextViewInterface.h"
#include "QVWP/textobjects/QXRollover.h"
#include "platform/foundation/Coding.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"
#include "platform/text/Color.h"

#include <QList>

#include <optional>

class QVTextSpan;

// Told when a span's bound value changes and asked to find model objects for token spans.
class QVTextSpanDelegate {
public:
    virtual ~QVTextSpanDelegate() = default;
    // The span's value changed: arrange for its run to be rebuilt (`updateRange`). May come repeatedly
    // for one change.
    virtual void textSpanNeedsUpdate(QVTextSpan& span) = 0;
    // The model object titled `title`, or none.
    virtual qv::RefPtr<qv::Object> textSpanObjectForTitle(QVTextSpan& span, const QString& title) = 0;
    // The candidates for completing `prefix` among objects of `type`.
    virtual qv::ValueArray textSpanObjectsOfType(QVTextSpan& span, const qv::Value& type, const QString& prefix) = 0;
};

class QVTextSpan : public qv::Object, public qv::Coding, public QXRollover {
public:
    enum SelectionState : quint16 { SelectionElsewhere = 0,
        CaretAtStart = 1,
        CaretAtEnd = 2,
        SelectionInside = 4 };

    QVTextSpan() = default;
    ~QVTextSpan() override;

    void encodeWithCoder(qv::KeyedArchiver& coder) const override;
    void initWithCoder(qv::KeyedUnarchiver& coder) override;

    bool mouseOverDrawsBackground() const { return m_mouseOverDrawsBackground; }
    void setMouseOverDrawsBackground(bool draws) { m_mouseOverDrawsBackground = draws; }
    bool isEditing() const { return m_isEditing; }

    static qv::Ref<qv::Color> editingColor();
    static qv::Ref<qv::Color> mouseOverColor();

    // Extra typing attributes while the span is edited; none here.
    virtual std::optional<qv::ValueDictionary> editingAttributes() const { return std::nullopt; }

    // Where the run's content ends: before one trailing white-space or line-break character, else at the
    // run's end; NotFound for a run that was not found.
    qint64 endOfContentInSpanRange(qv::Range range, const QVTextViewInterface& textView) const;

    // Checks and commits what was typed; nothing here.
    virtual void validateEditingInRange(qv::Range range, QVTextViewInterface& textView) { }
    // Preconditions (programming errors): the span is editable ("Internal error") and the run was found
    // ("Error starting editing" / "Error ending editing").
    virtual void beginEditingAtLocation(qint64 location, qv::Range range, QVTextViewInterface& textView);
    void updateEditingAtLocation(qint64 location, qv::Range range, QVTextViewInterface& textView);
    virtual void endEditingInRange(qv::Range range, QVTextViewInterface& textView);

    // Whether the change of `affected` (with `replacement`, none for attributes only) may happen.
    virtual bool shouldChangeTextInRange(qv::Range affected, const std::optional<QString>& replacement, qv::Range range,
        QVTextViewInterface& textView);
    // Whether the span consumed a Return; never here.
    virtual bool insertNewlineInRange(qv::Range range, QVTextViewInterface& textView) { return false; }
    // Move to the next (previous) editable span of the text, wrapping around; true when moved.
    bool insertTabInRange(qv::Range range, QVTextViewInterface& textView);
    bool insertBacktabInRange(qv::Range range, QVTextViewInterface& textView);

    // True when the two overlap, or when the selection is a caret in the range or on either end of it.
    static bool selectionInsersectsRange(qv::Range selection, qv::Range range);
    // The union of a selection and the run when they share a character (state 4), else the selection.
    qv::Range expandPartialSelection(qv::Range selection, qv::Range range, QVTextViewInterface& textView);
    // The selection to use instead of `proposed`, moving the span's state (see the class comment).
    qv::Range willChangeSelectionToRange(qv::Range proposed, qv::Range range, QVTextViewInterface& textView);
    // The ranges to track for the mouse: the run itself here.
    virtual QList<qv::Range> rolloverRangesInRange(qv::Range range, const QVTextViewInterface& textView) const { return { range }; }

    // QXRollover.
    void mouseEntered(const QEvent* event, QRectF rect, qv::Range characterRange, QVTextViewInterface& view) override;
    void mouseExited(const QEvent* event, QRectF rect, qv::Range characterRange, QVTextViewInterface& view) override;
    void clearTrackingEffectsForCharacterRange(qv::Range characterRange, QVTextViewInterface& view) override { }
    QRectF boundingRectForCharacterRange(qv::Range characterRange, const QVTextViewInterface& view) const override;

    // The delegate is not owned; it is any object that adopts QVTextSpanDelegate.
    QVTextSpanDelegate* delegate() const;
    qv::Object* delegateObject() const { return m_delegate.get(); }
    void setDelegate(qv::Object* delegate) { m_delegate = delegate; }
    qv::Range range() const { return m_range; }
    void setRange(qv::Range range) { m_range = range; }
    bool isEditable() const { return m_editable; }
    void setEditable(bool editable) { m_editable = editable; }
    bool isBlock() const { return m_isBlock; }
    void setIsBlock(bool isBlock) { m_isBlock = isBlock; }
    bool allowMultipleLines() const { return m_allowMultipleLines; }
    void setAllowMultipleLines(bool allow) { m_allowMultipleLines = allow; }
    quint16 selectionState() const { return m_selectionState; }
    void setSelectionState(quint16 state) { m_selectionState = state; }

    QString className() const override { return QStringLiteral("QVTextSpan"); }

protected:
    // Bit 2 of the flags: the link span's `automaticallyUpdates`.
    bool automaticallyUpdatesFlag() const { return m_automaticallyUpdates; }
    void setAutomaticallyUpdatesFlag(bool flag) { m_automaticallyUpdates = flag; }

private:
    // The run of the first editable span other than this one among the spans of `range`, first or last.
    std::optional<qv::Range> editableSpanRun(const qv::TextStorage& storage, qv::Range range, bool last) const;
    bool moveToSpan(qv::Range range, QVTextViewInterface& textView, bool forward);
    qv::Range editableSelection(qv::Range proposed, qv::Range range, QVTextViewInterface& textView);
    qv::Range fixedSelection(qv::Range proposed, qv::Range range);

    bool m_isEditing { false };
    bool m_mouseOverDrawsBackground { false };
    bool m_automaticallyUpdates { false };
    bool m_editable { false };
    bool m_isBlock { false };
    bool m_allowMultipleLines { false };
    quint16 m_selectionState { SelectionElsewhere };
    qv::WeakPtr<qv::Object> m_delegate;
    qv::Range m_range;
};

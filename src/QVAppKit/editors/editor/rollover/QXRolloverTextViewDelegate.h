#pragma once

// What the owner of a rollover text view (a page controller) may take over, beside the text view
// delegate's own hooks. Every hook's default leaves the view's own behaviour in place.

#include "platform/foundation/Range.h"
#include "platform/foundation/Value.h"
#include "platform/ui/textview/TextViewDelegate.h"
#include "platform/foundation/Forward.h"

#include <QList>
#include <QStringList>

#include <optional>

class QKeyEvent;
class QMimeData;
class QMouseEvent;
class QObject;
class QWidget;
class QXRolloverTextView;

class QXRolloverTextViewDelegate : public qv::TextViewDelegate {
public:
    // The undo manager the view records its edits with; null leaves the view's own (or the one set on it).
    virtual qv::UndoManager* undoManagerForTextView(QXRolloverTextView& view) { return nullptr; }
    // The ranges the user may change (the view's by default); an empty list forbids the change.
    virtual QList<qv::Range> qvTextViewFilteredRangesForUserTextChange(QXRolloverTextView& view, const QList<qv::Range>& ranges)
    {
        return ranges;
    }
    // The next and previous views of the key-view loop; null leaves the view's own.
    virtual QWidget* previousValidKeyViewForTextView(QXRolloverTextView& view) { return nullptr; }
    virtual QWidget* nextValidKeyViewForTextView(QXRolloverTextView& view) { return nullptr; }

    // True: the click is handled and the view does nothing with it.
    virtual bool qvTextViewDoMouseDown(QXRolloverTextView& view, QMouseEvent* event) { return false; }
    // After the view has tracked a click to its end (with the press event), and after a double click.
    virtual void qvTextViewDoMouseUp(QXRolloverTextView& view, QMouseEvent* event) { }
    virtual bool qvTextViewDoRightMouseDown(QXRolloverTextView& view, QMouseEvent* event) { return false; }

    // A click (press and release in place) on a link: true when the delegate opened it. Unhandled links
    // to web and mail addresses go to the desktop; anything else stays closed.
    virtual bool qvTextViewClickedOnLink(QXRolloverTextView& view, const qv::Value& link, qint64 characterIndex) { return false; }

    // The delegate adds rollover rectangles of its own for the visible characters.
    virtual void qvTextViewResetRolloverRectsInRange(QXRolloverTextView& view, qv::Range range) { }
    // After typing and after every command.
    virtual void qvTextViewDidInsertTextOrDoCommand(QXRolloverTextView& view) { }
    // After every settled selection change.
    virtual void qvTextViewDidChangeSelection(QXRolloverTextView& view) { }

    // Dragging the selection: true when the delegate ran the drag itself.
    virtual bool qvTextViewDragSelection(QXRolloverTextView& view) { return false; }

    // Pasteboard: true when the delegate read (wrote) the data itself.
    virtual bool qvTextViewReadSelectionFromPasteboard(QXRolloverTextView& view, const QMimeData& data, qv::Range range) { return false; }
    virtual bool qvTextViewWriteSelectionToPasteboard(QXRolloverTextView& view, QMimeData& data) { return false; }
    // Types placed ahead of the view's own.
    virtual QStringList customReadablePasteboardTypesForTextView(QXRolloverTextView& view) { return {}; }
    virtual QStringList customWritablePasteboardTypesForTextView(QXRolloverTextView& view) { return {}; }
    // A drag over the view, at the insertion index under the mouse: false refuses it.
    virtual bool qvTextViewAcceptsDrop(QXRolloverTextView& view, const QMimeData& data, qint64 characterIndex) { return true; }
    // Drags the owner may take before the view sees them (a sheet element that takes pictures): told when
    // a drag enters; asked at every move, at the insertion index under the pointer, for the drop action
    // it chose (Qt::IgnoreAction refuses the drag there) or none to leave the drag to the view; told when
    // the drag leaves; asked to drop what it took (true: dropped).
    virtual void qvTextViewDragEntered(QXRolloverTextView& view) { }
    virtual std::optional<Qt::DropAction> qvTextViewDragUpdated(QXRolloverTextView& view, const QMimeData& data, qint64 characterIndex)
    {
        return std::nullopt;
    }
    virtual void qvTextViewDragExited(QXRolloverTextView& view) { }
    virtual bool qvTextViewPerformDrop(QXRolloverTextView& view, const QMimeData& data) { return false; }

    // Completion: the range to complete (none: the view's), whether the view inserts a chosen word, and
    // what follows every insertion (range: from the partial word's start, the word's length).
    virtual std::optional<qv::Range> rangeForUserCompletionForTextView(QXRolloverTextView& view) { return std::nullopt; }
    virtual bool qvTextViewShouldInsertCompletion(QXRolloverTextView& view, const QString& word, qv::Range range, int movement, bool isFinal)
    {
        return true;
    }
    virtual void qvTextViewDidInsertCompletion(QXRolloverTextView& view, const QString& word, qv::Range range, int movement, bool isFinal) { }

    // Image insertion: offered (and its menu item enabled) only when the delegate can insert images. The
    // view passed is the first text view of the layout manager.
    virtual bool qvTextViewCanInsertImage(QXRolloverTextView& view) { return false; }
    virtual void qvTextViewInsertImage(QXRolloverTextView& view, QObject* sender) { }

    // A key press with a modifier while focus is in the view: true when handled.
    virtual bool qvTextViewPerformKeyEquivalent(QXRolloverTextView& view, QKeyEvent* event) { return false; }
};

// What the application's delegate may take over of the eight text-checking switches, to set them for the
// whole application. Each answers true when it took the new value.
class QXApplicationTextChecking {
public:
    virtual ~QXApplicationTextChecking() = default;
    virtual bool setSmartQuoteSubstitutionEnabled(bool enabled) { return false; }
    virtual bool setAutomaticSpellingCorrectionEnabled(bool enabled) { return false; }
    virtual bool setAutomaticDashSubstitutionEnabled(bool enabled) { return false; }
    virtual bool setAutomaticTextReplacementEnabled(bool enabled) { return false; }
    virtual bool setAutomaticLinkDetectionEnabled(bool enabled) { return false; }
    virtual bool setGrammarCheckingEnabled(bool enabled) { return false; }
    virtual bool setContinuousSpellCheckingEnabled(bool enabled) { return false; }
    virtual bool setSmartInsertDeleteEnabled(bool enabled) { return false; }
};

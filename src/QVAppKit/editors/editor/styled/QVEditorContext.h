#pragma once

// What a feature of the styled editor is given of its editor, and no more: the text and the views the
// user works in, the style sheet and applying styles, the outline entries, recorded text commands.
// QVStyledPageController gives it; a feature takes it in its constructor and keeps it, so a feature never
// holds its controller. Main thread only.

#include "platform/foundation/Forward.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Range.h"
#include "platform/text/Forward.h"
#include "platform/ui/Forward.h"

#include <QString>

class QMimeData;
class QVCommandInvocation;
class QVOutline;
class QVStyle;
class QVStylesheet;
class QXRolloverTextView;
class QXScalingScrollView;

class QVEditorContext {
public:
    virtual ~QVEditorContext() = default;

    // The text and its views --------------------------------------------------------------------------------
    virtual qv::TextStorage& textStorage() const = 0;
    // The view the user works in (null without one), and the scrolling view or the first page's body.
    virtual qv::TextView* activeTextView() const = 0;
    virtual qv::TextView* firstTextView() const = 0;
    // The view of the pages (null before the editor has one): its window is where sheets open.
    virtual QXScalingScrollView* scrollView() const = 0;
    // The undo manager of every view of the text.
    virtual qv::UndoManager& undoManager() const = 0;
    // The editor as a responder and an object: the target of the menu items a feature makes for it and of
    // the undo actions it registers.
    virtual qv::ViewController& viewController() = 0;
    // What an undo action, a sheet or a pop-up holds to learn whether the editor, and so its features and
    // this context, still lives (an editor's features go only with it).
    qv::WeakPtr<qv::ViewController> weakEditor();
    // A key with nothing to do.
    virtual void beep() = 0;

    // Styles --------------------------------------------------------------------------------------------
    virtual QVStylesheet* stylesheet() const = 0;
    // The style list (its arranged objects are the styles the menus offer).
    virtual qv::ArrayController& styleController() const = 0;
    virtual QVStyle* styleAtIndex(qint64 index) const = 0;
    virtual QVStyle& tabStyleForStyle(QVStyle& style) const = 0;
    // To the paragraphs of the active text view, as one undoable change.
    virtual void doApplyStyle(QVStyle* style) = 0;
    virtual void applyLevel(qint64 level, qv::Range range) = 0;
    virtual void updateStyleMenu(qv::Menu& menu, qv::Responder* target) = 0;
    // The Return and Tab shortcuts of the text.
    virtual bool stylePickerEnabled() const = 0;
    virtual bool tabStyleShortcutEnabled() const = 0;

    // Edits ---------------------------------------------------------------------------------------------
    // Undoable: the view's selection.
    virtual void setSelection(qv::Range range, qv::TextView& view) = 0;
    // A paragraph finished with Return: every feature hears of it.
    virtual void processParagraphContentInRange(qv::Range range, QVStyle* style, qv::TextView& view) = 0;
    // A recorded text command (QVStyledPageController.h): prepared, run when the view agrees, released.
    virtual QVCommandInvocation& prepareTextCommandWithTarget(qv::Object& target) = 0;
    virtual void invokeTextCommand() = 0;
    virtual void conditionallyReleaseTextCommand() = 0;
    // Every feature puts back its own pasteboard data into rich text about to be pasted.
    virtual void applyCustomTypesFromPasteboard(QXRolloverTextView& view, const QMimeData& data, qv::Range range, qv::MutableAttributedString& text) = 0;
    // Whether a keystroke starts the completion timer (asked of every feature that completes words).
    virtual bool textViewShouldStartCompletionTimer(qv::TextView& view, qv::Range range, const QString& string) = 0;

    // Outline entries -----------------------------------------------------------------------------------
    virtual qv::RefPtr<QVOutline> outlineElementAtIndex(qint64 index, qv::TextView& view) = 0;
    virtual qv::RefPtr<QVOutline> previousHeadingToOutlineElement(QVOutline& entry, qv::TextView& view) = 0;
    virtual qv::Range rangeOfEntry(QVOutline& entry) = 0;
    virtual qv::RefPtr<QVOutline> outlineForIdentifier(const QString& identifier) = 0;
    // Starts a new body entry at `index` (QVStyledPageController::splitSectionAtIndex).
    virtual qv::RefPtr<QVOutline> splitSectionAtIndex(qint64 index) = 0;
};

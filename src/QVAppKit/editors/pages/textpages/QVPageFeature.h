#pragma once

// One behaviour of a page editor (the text editor, a story sheet), kept as an object its page controller
// owns. The page controller is the delegate of its text views and hands every delegate call to its
// features, in their order (QVPageController::addFeature): nothing below the page controller takes a
// delegate call another way.
//
// A feature takes part in what it derives from, one small capability each; every hook's default does
// nothing, so a feature overrides only the hooks it takes part in. How each capability's calls are asked:
//
//   QVKeyHandling         doCommand, performKeyEquivalent: the first feature that answers true takes the
//                         command or key; didInsertTextOrDoCommand goes to all; keyViewOutsidePages: the
//                         first view a feature names is the next (previous) view of the key-view loop;
//   QVClickHandling       clickedOnCell, clickedOnLink, mouseDown, rightMouseDown: the first feature that
//                         answers true takes the click (a link nobody takes goes to the desktop when it
//                         is a web or mail address); mouseUp goes to all;
//   QVEditChecking        shouldChangeText: any feature may refuse (the rest are not asked); then
//                         textChangeDecided tells each what was decided (not during the editor's own
//                         programmatic edits, QVPageController::InternalUpdate); filteredRangesForUserChange
//                         narrows the ranges a user change may touch, each feature the previous one's
//                         answer; textDidChange goes to all after every change;
//   QVSelectionFollowing  willChangeSelection: each feature the previous one's answer, the last answer is
//                         selected; selectionDidChange goes to all after the selection settled;
//   QVWordCompletion      startsCompletion: the first feature that answers true starts the completion timer;
//                         completions and rangeForUserCompletion from the first feature that answers; any
//                         feature may refuse shouldInsertCompletion; didInsertCompletion goes to all;
//   QVMenuHandling        addContextMenuItems of all, in order, on the view's context menu; canInsertImage:
//                         any feature that can; insertImage until one inserts;
//   QVPasteboardHandling  writable and readable pasteboard types are gathered from all; writeSelection is
//                         asked of all; readSelection until one pastes; applyCustomTypes of all on pasted
//                         rich text before it goes in;
//   QVDragHandling        acceptsDrop: any feature may refuse a drop; dragEntered and dragExited go to all;
//                         dragUpdated: the first feature that answers decides; performDrop until one drops.
//
// Main thread only.

#include "platform/foundation/Range.h"
#include "platform/foundation/Value.h"
#include "platform/text/Forward.h"
#include "platform/ui/Forward.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QtCore/qnamespace.h>

#include <optional>

class QKeyEvent;
class QMenu;
class QMimeData;
class QMouseEvent;
class QObject;
class QWidget;
class QXRolloverTextView;

// What every feature is: owned by its page controller, never copied.
class QVPageFeature {
public:
    QVPageFeature() = default;
    virtual ~QVPageFeature() = default;
    QVPageFeature(const QVPageFeature&) = delete;
    QVPageFeature& operator=(const QVPageFeature&) = delete;
};

// Commands and keys.
class QVKeyHandling : public virtual QVPageFeature {
public:
    // True when the feature handled the view's command or key (nothing else then sees it).
    virtual bool doCommand(qv::TextView&, const QString& /*selector*/) { return false; }
    virtual bool performKeyEquivalent(QXRolloverTextView&, QKeyEvent*) { return false; }
    // After typing and after every command.
    virtual void didInsertTextOrDoCommand(QXRolloverTextView&) { }
    // The view Tab (`forward`) or Shift-Tab goes to from the view; null leaves it to the next feature.
    virtual QWidget* keyViewOutsidePages(QXRolloverTextView&, bool /*forward*/) { return nullptr; }
};

// Clicks: true when the feature handled a click (`clicks` 1 or 2) on an attachment, a click on a link, the
// mouse press itself or a right press.
class QVClickHandling : public virtual QVPageFeature {
public:
    virtual bool clickedOnCell(qv::TextView&, qint64 /*characterIndex*/, int /*clicks*/) { return false; }
    virtual bool clickedOnLink(QXRolloverTextView&, const qv::Value& /*link*/, qint64 /*characterIndex*/) { return false; }
    virtual bool mouseDown(QXRolloverTextView&, QMouseEvent*) { return false; }
    // After the view tracked a click to its end (with the press event), and after a double click.
    virtual void mouseUp(QXRolloverTextView&, QMouseEvent*) { }
    virtual bool rightMouseDown(QXRolloverTextView&, QMouseEvent*) { return false; }
};

// Changes of the text.
class QVEditChecking : public virtual QVPageFeature {
public:
    // False refuses the change; then every feature learns the decision.
    virtual bool shouldChangeText(qv::TextView&, const QList<qv::Range>& /*ranges*/, const std::optional<QStringList>& /*replacements*/) { return true; }
    virtual void textChangeDecided(qv::TextView&, const QList<qv::Range>& /*ranges*/, const std::optional<QStringList>& /*replacements*/, bool /*allowed*/) { }
    // The ranges a user change may touch (an empty list forbids it).
    virtual QList<qv::Range> filteredRangesForUserChange(QXRolloverTextView&, const QList<qv::Range>& ranges) { return ranges; }
    // After every change made through the view's protocol.
    virtual void textDidChange(qv::TextView&) { }
};

// The selection.
class QVSelectionFollowing : public virtual QVPageFeature {
public:
    // What is selected instead of `proposed` (which the features before may have changed already).
    virtual QList<qv::Range> willChangeSelection(qv::TextView&, const QList<qv::Range>& /*old*/, const QList<qv::Range>& proposed) { return proposed; }
    virtual void selectionDidChange(qv::TextView&) { }
};

// Completion of words the feature knows: typing `string` over `range` starts it; its candidates for the
// word at `range` (none while it does not complete); the range to complete (none: the view's); false keeps
// what was typed over a highlighted candidate; a candidate went in (`isFinal` when the list closed).
class QVWordCompletion : public virtual QVPageFeature {
public:
    virtual bool startsCompletion(qv::TextView&, qv::Range /*range*/, const QString& /*string*/) { return false; }
    virtual std::optional<QStringList> completions(qv::TextView&, const QStringList& /*words*/, qv::Range /*range*/) { return std::nullopt; }
    virtual std::optional<qv::Range> rangeForUserCompletion(QXRolloverTextView&) { return std::nullopt; }
    virtual bool shouldInsertCompletion(QXRolloverTextView&, const QString& /*word*/, qv::Range /*range*/, int /*movement*/, bool /*isFinal*/) { return true; }
    virtual void didInsertCompletion(QXRolloverTextView&, const QString& /*word*/, qv::Range /*range*/, int /*movement*/, bool /*isFinal*/) { }
};

// The view's context menu and the menu commands the view sends its owner.
class QVMenuHandling : public virtual QVPageFeature {
public:
    virtual void addContextMenuItems(qv::TextView&, QMenu&, qint64 /*characterIndex*/) { }
    // Image insertion: offered (and its menu item enabled) while a feature can insert images.
    virtual bool canInsertImage(QXRolloverTextView&) { return false; }
    virtual bool insertImage(QXRolloverTextView&, QObject* /*sender*/) { return false; }
};

// The pasteboard: the types this feature adds to a copy, writing them, and pasting (true when pasted).
class QVPasteboardHandling : public virtual QVPageFeature {
public:
    virtual QStringList writablePasteboardTypes() const { return {}; }
    virtual void writeSelection(QXRolloverTextView&, QMimeData&) { }
    virtual bool readSelection(QXRolloverTextView&, const QMimeData&, qv::Range /*range*/) { return false; }
    // Types the feature reads besides the view's own (offered ahead of them, also for drops).
    virtual QStringList readablePasteboardTypes() const { return {}; }
    // Rich text read from the pasteboard, before it replaces `range` of the view's text: the feature puts
    // back what its own types carried.
    virtual void applyCustomTypes(QXRolloverTextView&, const QMimeData&, qv::Range /*range*/, qv::MutableAttributedString&) { }
};

// Drags over the view, at the insertion index under the mouse.
class QVDragHandling : public virtual QVPageFeature {
public:
    // False refuses the drop there.
    virtual bool acceptsDrop(QXRolloverTextView&, const QMimeData&, qint64 /*characterIndex*/) { return true; }
    // Drags the feature takes before the view sees them: told when a drag enters; asked at every move for
    // the drop action it chose (Qt::IgnoreAction refuses the drag there) or none to leave the drag to the
    // next feature and the view; told when the drag leaves; asked to drop what it took (true: dropped).
    virtual void dragEntered(QXRolloverTextView&) { }
    virtual std::optional<Qt::DropAction> dragUpdated(QXRolloverTextView&, const QMimeData&, qint64 /*characterIndex*/) { return std::nullopt; }
    virtual void dragExited(QXRolloverTextView&) { }
    virtual bool performDrop(QXRolloverTextView&, const QMimeData&) { return false; }
};

#pragma once

// One behaviour of the styled editor (completion, heading moves, pasteboard data, the Return and Tab
// shortcuts, placards), kept as an object the styled page controller owns. The controller asks its
// features in the order they were added, as the text views' delegate:
//
//   commands      doCommand, then performKeyEquivalent: the first feature that answers true takes the key;
//   clicks        clickedOnCell, clickedOnLink, mouseDown: the first feature that answers true takes the
//                 click (a link nobody takes goes to the page controller's links);
//   text changes  shouldChangeText: any feature may refuse (before the page controller's links see the
//                 change); then textChangeDecided tells each what was decided (not during the owner's
//                 programmatic edits, QVStyledPageController::InternalUpdate);
//   selection     selectionWillChange before, selectionDidChange after the view's selection moves;
//   the text      textStorageReplaced when the editor is handed a new text; willApplyStyle inside the
//                 editing batch of a style change to it, before the style goes on;
//   paragraphs    paragraphDidEnd when Return finishes one;
//   completion    startsCompletion: the first feature that answers true completes the word (else the
//                 screenplay lists may); completions from the first feature that answers; any feature may
//                 refuse shouldInsertCompletion; didInsertCompletion goes to all;
//   menus         addContextMenuItems after the controller's own items;
//   placards      updateWordCountPlacard, updateStatus, closePopover;
//   pasteboard    writable and readable pasteboard types are gathered from all; writeSelection is
//                 asked of all; readSelection until one pastes; applyCustomTypes of all on pasted rich
//                 text before it goes in; acceptsDrop: any feature may refuse a drop.
//
// Every hook has a default that does nothing, so a feature overrides only what it takes part in. Main
// thread only.

#include "platform/foundation/Range.h"
#include "platform/foundation/Value.h"
#include "platform/text/Forward.h"
#include "platform/ui/Forward.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class QKeyEvent;
class QMenu;
class QMouseEvent;
class QMimeData;
class QVStyle;
class QVStyledPageController;
class QXRolloverTextView;

class QVEditorFeature {
public:
    explicit QVEditorFeature(QVStyledPageController& controller)
        : m_controller(controller) { }
    virtual ~QVEditorFeature() = default;
    QVEditorFeature(const QVEditorFeature&) = delete;
    QVEditorFeature& operator=(const QVEditorFeature&) = delete;

    QVStyledPageController& controller() const { return m_controller; }

    // Commands: true when the feature handled the view's command or key (nothing else then sees it).
    virtual bool doCommand(qv::TextView&, const QString& /*selector*/) { return false; }
    virtual bool performKeyEquivalent(QXRolloverTextView&, QKeyEvent*) { return false; }

    // Clicks: true when the feature handled a click (`clicks` 1 or 2) on an attachment, a click on a link,
    // or the mouse press itself.
    virtual bool clickedOnCell(qv::TextView&, qint64 /*characterIndex*/, int /*clicks*/) { return false; }
    virtual bool clickedOnLink(QXRolloverTextView&, const qv::Value& /*link*/, qint64 /*characterIndex*/) { return false; }
    virtual bool mouseDown(QXRolloverTextView&, QMouseEvent*) { return false; }

    // Text changes: false refuses the change; then every feature learns the decision.
    virtual bool shouldChangeText(qv::TextView&, const QList<qv::Range>& /*ranges*/, const std::optional<QStringList>& /*replacements*/) { return true; }
    virtual void textChangeDecided(qv::TextView&, const QList<qv::Range>& /*ranges*/, const std::optional<QStringList>& /*replacements*/, bool /*allowed*/) { }

    // Selection.
    virtual void selectionWillChange(qv::TextView&, const QList<qv::Range>& /*proposed*/) { }
    virtual void selectionDidChange(qv::TextView&) { }

    // The editor's text.
    virtual void textStorageReplaced() { }
    virtual void willApplyStyle(QVStyle&, qv::Range /*range*/, qv::TextStorage&) { }

    // A paragraph was finished with Return; `range` is its contents.
    virtual void paragraphDidEnd(QVStyle&, qv::Range /*range*/) { }

    // Completion of words the feature knows: typing `string` over `range` starts it; its candidates for
    // the word at `range` (none while it does not complete); false keeps what was typed over a highlighted
    // candidate; a candidate went in (`isFinal` when the list closed).
    virtual bool startsCompletion(qv::TextView&, qv::Range /*range*/, const QString& /*string*/) { return false; }
    virtual std::optional<QStringList> completions(qv::TextView&, const QStringList& /*words*/, qv::Range /*range*/) { return std::nullopt; }
    virtual bool shouldInsertCompletion(QXRolloverTextView&, const QString& /*word*/, qv::Range /*range*/, int /*movement*/, bool /*isFinal*/) { return true; }
    virtual void didInsertCompletion(QXRolloverTextView&, const QString& /*word*/, qv::Range /*range*/, int /*movement*/, bool /*isFinal*/) { }

    // The view's context menu, after the controller's own items.
    virtual void addContextMenuItems(qv::TextView&, QMenu&, qint64 /*characterIndex*/) { }

    // Placards.
    virtual void updateWordCountPlacard(quint64 /*count*/) { }
    virtual void updateStatus(qv::TextView&, const qv::ValueDictionary& /*typingAttributes*/) { }
    virtual void closePopover() { }

    // Pasteboard: the types this feature adds to a copy, writing them, and pasting (true when pasted).
    virtual QStringList writablePasteboardTypes() const { return {}; }
    virtual void writeSelection(QXRolloverTextView&, QMimeData&) { }
    virtual bool readSelection(QXRolloverTextView&, const QMimeData&, qv::Range /*range*/) { return false; }
    // Types the feature reads besides the view's own (offered ahead of them, also for drops).
    virtual QStringList readablePasteboardTypes() const { return {}; }
    // Rich text read from the pasteboard, before it replaces `range` of the view's text: the feature puts
    // back what its own types carried (the styled editor's style and outline runs come first).
    virtual void applyCustomTypes(QXRolloverTextView&, const QMimeData&, qv::Range /*range*/, qv::MutableAttributedString&) { }
    // A drag over the view at `characterIndex` (the insertion index under the mouse): false refuses it.
    virtual bool acceptsDrop(QXRolloverTextView&, const QMimeData&, qint64 /*characterIndex*/) { return true; }

private:
    QVStyledPageController& m_controller;
};

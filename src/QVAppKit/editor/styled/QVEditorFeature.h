#pragma once

// One behaviour of the styled editor (completion, heading moves, pasteboard data, the Return and Tab
// shortcuts, placards), kept as an object the styled page controller owns. The controller asks its
// features in the order they were added, as the text views' delegate:
//
//   commands      doCommand, then performKeyEquivalent: the first feature that answers true takes the key;
//   text changes  shouldChangeText: any feature may refuse; then textChangeDecided tells each what was
//                 decided (not while the owner runs its own programmatic edits);
//   selection     selectionWillChange before, selectionDidChange after the view's selection moves;
//   the text      textStorageReplaced when the editor is handed a new text; willApplyStyle inside the
//                 editing batch of a style change to it, before the style goes on;
//   paragraphs    paragraphDidEnd when Return finishes one;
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

#pragma once

// A feature of the styled editor (completion, heading moves, pasteboard data, the Return and Tab
// shortcuts, placards): a page feature (QVPageFeature.h, where the text views' delegate calls are handed
// out) that may take part in every capability, and in the styled editor's own events besides:
//
//   the text      textStorageReplaced when the editor is handed a new text; willApplyStyle inside the
//                 editing batch of a style change to it, before the style goes on;
//   paragraphs    paragraphDidEnd when Return finishes one;
//   placards      updateWordCountPlacard, updateStatus, closePopover.
//
// The styled page controller asks its features in the order they were added; its own behaviour comes
// first (the context menu's paragraph styles, the style list following the selection) and last (Backtab
// in spans, the style keys, the screenplay completion lists, the key-view loop, typewriter scrolling),
// the page's links after it. Every hook has a default that does nothing, so a feature overrides only what
// it takes part in. Main thread only.

#include "QVAppKit/editors/pages/textpages/QVPageFeature.h"

class QVStyle;
class QVStyledPageController;

// The styled editor's own events.
class QVStyledEditorEvents : public virtual QVPageFeature {
public:
    // The editor's text.
    virtual void textStorageReplaced() { }
    virtual void willApplyStyle(QVStyle&, qv::Range /*range*/, qv::TextStorage&) { }
    // A paragraph was finished with Return; `range` is its contents.
    virtual void paragraphDidEnd(QVStyle&, qv::Range /*range*/) { }
    // Placards.
    virtual void updateWordCountPlacard(quint64 /*count*/) { }
    virtual void updateStatus(qv::TextView&, const qv::ValueDictionary& /*typingAttributes*/) { }
    virtual void closePopover() { }
};

class QVEditorFeature : public QVKeyHandling,
                        public QVClickHandling,
                        public QVEditChecking,
                        public QVSelectionFollowing,
                        public QVWordCompletion,
                        public QVMenuHandling,
                        public QVPasteboardHandling,
                        public QVDragHandling,
                        public QVStyledEditorEvents {
public:
    explicit QVEditorFeature(QVStyledPageController& controller)
        : m_controller(controller) { }

    QVStyledPageController& controller() const { return m_controller; }

private:
    QVStyledPageController& m_controller;
};

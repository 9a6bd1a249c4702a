#pragma once

// The styled editor's own events, a capability beside those of QVPageFeature.h that a feature of the
// styled editor derives from when it takes part in them (QVStyledPageController::tellEditorFeatures):
//
//   the text      textStorageReplaced when the editor is handed a new text; willApplyStyle inside the
//                 editing batch of a style change to it, before the style goes on;
//   paragraphs    paragraphDidEnd when Return finishes one;
//   placards      updateWordCountPlacard, updateStatus, closePopover.
//
// Every hook has a default that does nothing. Main thread only.

#include "QVAppKit/editors/pages/textpages/QVPageFeature.h"

class QVStyle;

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

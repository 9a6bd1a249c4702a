#pragma once

// The base of every content controller (text pages, outlines, storyboards, PDF views, folders, editor
// panes): the two hooks through which a window's workspace saves and restores what each pane shows,
// and the full-screen flag. The widget a controller shows comes with the interface layer, which
// derives its controllers from this class; the model side here needs no widgets.

#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"

// Keys of the workspace dictionaries of content controllers.
inline const QString QXWorkspaceScrollPointKey = QStringLiteral("scrollPoint"); // a point's string form
inline const QString QXWorkspaceSelectedRangeKey = QStringLiteral("selectedRange"); // a range's string form

class QXViewController : public qv::Object {
public:
    // Writes the controller's view state into the pane's workspace dictionary. Nothing here, so that
    // controllers without view state need not override it.
    virtual void encodeWorkspace(qv::ValueDictionary& workspace);
    // Restores the view state from the pane's workspace dictionary. Nothing here.
    virtual void decodeWorkspace(const qv::ValueDictionary& workspace);

    bool isInFullScreenMode() const { return m_isInFullScreenMode; }
    virtual void setIsInFullScreenMode(bool inFullScreen) { m_isInFullScreenMode = inFullScreen; }

    QString className() const override { return QStringLiteral("QXViewController"); }

private:
    bool m_isInFullScreenMode { false };
};

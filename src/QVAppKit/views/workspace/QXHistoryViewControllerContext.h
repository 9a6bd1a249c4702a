#pragma once

// What an editor pane asks of the window it sits in (the main window controller is the context of every
// pane): the window-wide display settings its content controllers read through the pane, the sidebar,
// and the window's saved state.

#include "platform/foundation/Value.h"

class QXHistoryViewControllerContext {
public:
    virtual ~QXHistoryViewControllerContext() = default;

    // Selects the object in the sidebar's project outline.
    virtual void revealObjectInProjectPane(const qv::Value& object) = 0;
    virtual bool pageGuidesVisible() const = 0;
    virtual bool isRulerVisible() const = 0;
    // 0 none, 1 fit page, 2 fit width.
    virtual quint64 zoomMode() const = 0;
    virtual double zoomFactor() const = 0;
    virtual void setZoomFactor(double factor) = 0;
    // The window's board zoom; panes keep their own and never ask.
    virtual double gridZoomFactor() const = 0;
    virtual void setGridZoomFactor(double factor) = 0;
    // The window's state (the item each pane shows) changed and should be saved again.
    virtual void invalidateRestorableState() = 0;
};

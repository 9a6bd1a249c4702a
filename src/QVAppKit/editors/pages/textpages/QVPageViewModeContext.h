#pragma once

// A pane context (the project window) that keeps one page view mode for all its panes: the text pages
// shown next in any of its panes come up in it (QVPageController::windowSettingsOfPane). Without one,
// each pane's own mode is shown.

#include <QtGlobal>

class QVPageViewModeContext {
public:
    virtual ~QVPageViewModeContext() = default;
    // 0 one scrolling text view, 1 pages one-up, 2 pages two-up.
    virtual quint64 pageViewMode() const = 0;
};

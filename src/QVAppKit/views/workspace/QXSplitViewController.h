#pragma once

// The split view controller of every split in a project window (the window's columns, the sidebar's
// outline over the trash, every node of the editing area). On top of the desktop's split controller it
// reads and writes the items' sizes and collapsed flags as one line that workspace files keep under
// "splitView": the item count, then per item its extent along the split axis ("%g"), with "H" right after
// the size of a collapsed item ("2 300 499.5H").

#include "platform/ui/views/SplitViewController.h"

class QXSplitViewController : public qv::SplitViewController {
public:
    // Items side by side (dividers are vertical lines) or one above the other.
    bool isVertical();
    void setVertical(bool vertical);

    QString stringWithSavedState();
    // Applies a saved line: collapsed flags first, then the dividers from the last to the first. False,
    // and nothing changes, when the line is empty, its count is not the number of items, or it does not
    // hold one size per item.
    bool setStateFromString(const QString& state);

    QString className() const override { return QStringLiteral("QXSplitViewController"); }
};

#pragma once

// Shows a pane's item afresh when it gains or loses its children (a text whose outline is turned on, a
// section that gets sub-sections): the kind of editor that suits it may have changed, and the pane keeps
// the editor it made for each item. The editor that owns the watcher is dropped from the pane's history
// once the change has run its course, and the pane asks for the item's editor again.

#include "QVAppKit/views/workspace/QXViewController.h"

#include "platform/foundation/KeyValueObserving.h"

#include <vector>

class QXHistoryViewController;

class PaneItemLeafWatcher {
public:
    // Follows "isLeaf" and "items" of the item `editor` represents (a section has no leaf flag of its
    // own: its sub-sections decide); keys the item does not know are not followed. Replaces any earlier
    // watch. The editor owns the watcher.
    void watch(QXViewController& editor, QXHistoryViewController& pane);
    void stop() { m_observations.clear(); }

    // Drops `editor` from the pane's history and shows the pane's item again, when the pane shows it.
    static void showAgainWithout(QXViewController& editor, QXHistoryViewController& pane);

private:
    std::vector<qv::KeyValueObservation> m_observations;
};

/*
 * Observes an item's child-related keys and has the pane make a new editor when they change. A
 * notice queues showAgainWithout on the event loop, holding the editor and pane weakly so either
 * may go first.
 */
#include "QuorvelApp/editors/factory/PaneItemLeafWatcher.h"

#include "QVAppKit/views/workspace/QXHistoryItem.h"
#include "QVAppKit/views/workspace/QXHistoryViewController.h"

#include "platform/foundation/KeyValueCoding.h"

#include <QTimer>

void PaneItemLeafWatcher::watch(QXViewController& editor, QXHistoryViewController& pane)
{
    // Comes before the item check, so an editor without an item still ends the earlier watch.
    stop();
    qv::Object* item = editor.representedObject().objectPointer();
    if (!item)
        return;
    const auto changed = [weakEditor = qv::WeakPtr<QXViewController>(&editor), weakPane = qv::WeakPtr<QXHistoryViewController>(&pane)](qv::Object&, const qv::KeyValueChange&) {
        // After the change has run its course: the editor may be released by showing the item again. The
        // watch itself ends with the editor, never inside its own notice.
        QTimer::singleShot(0, [weakEditor, weakPane] {
            qv::RefPtr<QXViewController> editor = weakEditor.strong();
            qv::RefPtr<QXHistoryViewController> pane = weakPane.strong();
            if (editor && pane)
                showAgainWithout(*editor, *pane);
        });
    };
    for (const QString& key : { QStringLiteral("isLeaf"), QStringLiteral("items") })
        if (item->keyTable().knows(key))
            m_observations.push_back(item->observe(key, {}, changed));
}

void PaneItemLeafWatcher::showAgainWithout(QXViewController& editor, QXHistoryViewController& pane)
{
    // The pane may have moved on since the notice. When both keys change, two calls are queued,
    // and the second stops here once the first has replaced the editor.
    if (pane.selectedViewController() != &editor)
        return;
    const quint64 mode = pane.historyViewMode();
    // Several history items may hold this editor, so each is cleared.
    for (const auto& item : pane.arrangedObjects())
        if (item->controllerForMode(mode) == &editor)
            item->setController(nullptr, mode);
    pane.setSelectedIndex(pane.selectedIndex());
}

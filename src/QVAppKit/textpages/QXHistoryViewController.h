#pragma once

// What the text pages ask of the editor pane that shows them (a view controller with a history of the
// items it showed). The pane is a link of the responder chain that also derives from this class; the page
// controller finds the nearest one around its scroll view.

class QObject;

class QXHistoryViewController {
public:
    virtual ~QXHistoryViewController() = default;
    // Shows the container of the item the pane shows now.
    virtual void goToEnclosingGroup(QObject* sender) = 0;
};

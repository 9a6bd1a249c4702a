#pragma once

// What an editor pane asks of the content controllers it shows (QXViewControllers, whose represented
// object the pane sets to the item shown). The view and nothing else is required; every other hook has a default that means "not answered", so the pane never
// asks whether a controller implements one: a controller without `initialFirstResponder` never receives
// the focus from the pane, one without `primaryNavObject` is marked in the navigation bar by the item it
// represents.

#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"

#include <optional>

class QWidget;
class QXHistoryItem;
class QXHistoryViewController;
class RDFResource;

class QXHistoryViewControllerClient {
public:
    virtual ~QXHistoryViewControllerClient() = default;

    // The view the pane places in its content area; made on first call.
    virtual QWidget* historyContentView() = 0;

    // The view that takes the keyboard focus when the pane gives it to the controller.
    virtual QWidget* initialFirstResponder() { return nullptr; }
    // After going to the enclosing group: select the item the pane came from.
    virtual void selectItems(const qv::ValueArray& items, bool byExtendingSelection) { }
    // Before the view is placed: apply the item's state and selected URL, take the pane's display values.
    virtual void historyViewControllerWillNavigateToItem(QXHistoryViewController& pane, QXHistoryItem& item) { }
    // After the view is placed and the controller became the pane's selected controller.
    virtual void historyViewControllerDidNavigateToItem(QXHistoryViewController& pane, QXHistoryItem& item) { }
    // The pane leaves the item: write what is needed to come back into its state and selected URL.
    virtual void historyViewControllerUpdateStateForItem(QXHistoryViewController& pane, QXHistoryItem& item) { }
    // The pane became or stopped being the active pane of its window.
    virtual void historyViewControllerDidChangeActiveState(QXHistoryViewController& pane) { }
    // Copy pane-wide values (zoom factors) into the pane.
    virtual void updateStateForHistoryViewController(QXHistoryViewController& pane) { }

    // The object the project item menu marks; nothing: the represented object.
    virtual std::optional<qv::Value> primaryNavObject() const { return std::nullopt; }
    // The object selected inside the controller, or null.
    virtual qv::Value selectedObject() const { return {}; }
    // The container whose items make the outline menu, or null.
    virtual qv::RefPtr<RDFResource> outlineResource() const;
    virtual bool shouldShowOutlineInNavBar() const { return false; }
};

// The view a pane shows for a content controller: a client's content view, else a view controller's
// loaded view (null when not loaded).
QWidget* QXContentViewOfController(qv::Object* controller);
// The window a view sits in; a view without a parent is in none.
QWidget* QXWindowOfView(const QWidget* view);

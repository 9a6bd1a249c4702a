#pragma once

// What an editor pane asks of its project (the project document is every pane's delegate): the items by
// URI, the content controller of an item in the pane's view mode, and the roots of the project tree.

#include "platform/foundation/Object.h"

#include <QString>

class QIcon;
class QXHistoryViewController;
class QXViewController;
class RDFResource;

class QXHistoryViewControllerDelegate {
public:
    virtual ~QXHistoryViewControllerDelegate() = default;

    // False drops a navigation without a trace (the item's file is missing from the working copy).
    virtual bool canCreateViewControllerWithResource(RDFResource& resource, QXHistoryViewController& pane) = 0;
    // The controller of the item in the pane's `historyViewMode`; never null (a placeholder when no
    // editor fits).
    virtual qv::Ref<QXViewController> viewControllerWithResource(RDFResource& resource, QXHistoryViewController& pane) = 0;
    // One object per URI, or null.
    virtual qv::RefPtr<RDFResource> resourceForIdentifier(const QString& uri) = 0;
    // A heading inside a text (a URI with a fragment); false for null.
    virtual bool resourceIsStyledTextFragment(const RDFResource* resource) = 0;
    // A text file of the project; false for null.
    virtual bool resourceIsStyledTextObject(const RDFResource* resource) = 0;
    // Whether the item has an editor of its own in the mode. A text entered at a heading switches to the
    // heading's storyboard only when the heading has one; otherwise the text's own shows.
    virtual bool hasEditorForResourceInMode(const RDFResource&, quint64 /*mode*/) { return true; }
    // The item's icon (any size), or a null icon.
    virtual QIcon imageForResource(const RDFResource& resource) = 0;
    virtual qv::RefPtr<RDFResource> projectContainer() = 0;
    virtual qv::RefPtr<RDFResource> trashContainer() = 0;
    // The project's working copy: file URLs below it name project files.
    virtual QString temporaryDirectory() = 0;
};

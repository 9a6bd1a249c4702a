/*
 * Picks the icon for a link target: notes go through the pane's project when there is one, and
 * items of other types take the icon of their type.
 */
#include "QuorvelApp/editors/LinkItemImages.h"

#include "QuorvelApp/editors/ProjectItemIcons.h"

#include "QVAppKit/window/workspace/QXHistoryViewController.h"
#include "QVAppKit/window/workspace/QXHistoryViewControllerDelegate.h"

#include "QVRDF/RDFConstants.h"
#include "QVRDF/RDFResource.h"

std::optional<QIcon> linkImageForResource(const RDFResource& resource, QXHistoryViewController* pane)
{
    const QString type = resource.resourceType();
    QIcon icon;
    if (type == QVNoteClass) {
        QXHistoryViewControllerDelegate* project = pane ? pane->delegate() : nullptr;
        icon = project ? project->imageForResource(resource) : ProjectItemIcons::shared().iconForResource(resource, true, false);
    } else {
        icon = ProjectItemIcons::shared().iconForType(type);
    }
    // A null icon becomes no value, so callers have one test for a missing image.
    if (icon.isNull())
        return std::nullopt;
    return icon;
}

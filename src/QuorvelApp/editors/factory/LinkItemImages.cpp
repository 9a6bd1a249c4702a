/*
 * Chooses the icon by resource type. Only a note depends on the pane, whose delegate supplies its
 * image; without a pane or delegate the shared icons serve instead.
 */
#include "QuorvelApp/editors/factory/LinkItemImages.h"

#include "QuorvelApp/model/resources/ProjectItemIcons.h"

#include "QVAppKit/views/workspace/QXHistoryViewController.h"
#include "QVAppKit/views/workspace/QXHistoryViewControllerDelegate.h"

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
    // QIcon has its own null state, which is turned into an empty optional here.
    if (icon.isNull())
        return std::nullopt;
    return icon;
}

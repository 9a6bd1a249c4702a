/*
 * Passes an editor pane's questions about project items on to the document's editor factory, item
 * types and icons. The document is held weakly, so each method that needs it fetches it afresh and
 * tests it before use. Once it is gone the answers are no, null, an empty string or the
 * unsupported-item controller, while questions that depend on the item alone are still answered.
 */
#include "QuorvelApp/editors/factory/ProjectPaneDelegate.h"

#include "QuorvelApp/model/document/QuorvelDocument.h"
#include "QuorvelApp/editors/factory/ProjectEditors.h"
#include "QuorvelApp/model/resources/ProjectItemIcons.h"
#include "QuorvelApp/editors/factory/QXUnsupportedResourceController.h"
#include "QuorvelApp/model/items/ProjectItemTypes.h"

#include "QVAppKit/views/workspace/QXHistoryViewController.h"
#include "QVRDF/RDFResource.h"

#include <QIcon>

#include <algorithm>

ProjectPaneDelegate::ProjectPaneDelegate(QuorvelDocument& document)
    : m_document(document)
{
}

bool ProjectPaneDelegate::canCreateViewControllerWithResource(RDFResource& resource, QXHistoryViewController&)
{
    QuorvelDocument* document = m_document.get();
    return document && ProjectEditors::of(*document).canCreateViewController(resource);
}

qv::Ref<QXViewController> ProjectPaneDelegate::viewControllerWithResource(RDFResource& resource, QXHistoryViewController& pane)
{
    if (QuorvelDocument* document = m_document.get())
        return ProjectEditors::of(*document).viewControllerWithResource(resource, qint64(pane.historyViewMode()), &pane);
    // The return type cannot be null, so a pane that outlives its document gets the placeholder,
    // which has no message set and shows its default text.
    return qv::make<QXUnsupportedResourceController>();
}

// Works out the editor kind for the mode, then asks whether a maker is registered for it. No
// editor is made here.
bool ProjectPaneDelegate::hasEditorForResourceInMode(const RDFResource& resource, quint64 mode)
{
    QuorvelDocument* document = m_document.get();
    if (!document)
        return false;
    const ProjectEditors& editors = ProjectEditors::of(*document);
    // A heading's storyboard shows its sub-headings as cards: a heading with only its body text below
    // has none, so a text entered there shows its own storyboard.
    if (mode == 2 && ProjectItemTypes::of(*document).resourceIsStyledTextFragment(&resource)) {
        const RDFResourceList below = resource.items();
        // One child with items of its own is enough to go on to the maker check. Two leaf children
        // give no, and so does an empty list, because none_of is true for an empty range.
        if (std::none_of(below.cbegin(), below.cend(), [](const auto& item) { return !item->isLeaf(); }))
            return false;
    }
    return editors.hasMaker(editors.editorKindForResource(resource, qint64(mode)));
}

qv::RefPtr<RDFResource> ProjectPaneDelegate::resourceForIdentifier(const QString& uri)
{
    QuorvelDocument* document = m_document.get();
    return document ? ProjectEditors::of(*document).resourceForIdentifier(uri) : nullptr;
}

bool ProjectPaneDelegate::resourceIsStyledTextFragment(const RDFResource* resource)
{
    QuorvelDocument* document = m_document.get();
    return document && resource && ProjectItemTypes::of(*document).resourceIsStyledTextFragment(resource);
}

bool ProjectPaneDelegate::resourceIsStyledTextObject(const RDFResource* resource)
{
    return ProjectItemTypes::resourceIsStyledTextObject(resource);
}

QIcon ProjectPaneDelegate::imageForResource(const RDFResource& resource)
{
    QuorvelDocument* document = m_document.get();
    // Without a document the item counts as no text fragment, and the icon is still looked up from
    // the item itself.
    const bool isTextFragment = document && ProjectItemTypes::of(*document).resourceIsStyledTextFragment(&resource);
    return ProjectItemIcons::shared().iconForResource(resource, ProjectItemTypes::resourceIsStyledTextObject(&resource), isTextFragment);
}

qv::RefPtr<RDFResource> ProjectPaneDelegate::projectContainer()
{
    QuorvelDocument* document = m_document.get();
    return document ? ProjectEditors::of(*document).projectContainer() : nullptr;
}

qv::RefPtr<RDFResource> ProjectPaneDelegate::trashContainer()
{
    QuorvelDocument* document = m_document.get();
    return document ? ProjectEditors::of(*document).trashContainer() : nullptr;
}

QString ProjectPaneDelegate::temporaryDirectory()
{
    QuorvelDocument* document = m_document.get();
    return document ? document->temporaryDirectory() : QString();
}

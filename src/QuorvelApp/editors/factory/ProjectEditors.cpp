// The editor factory and the item look-ups editor panes share.

#include "QuorvelApp/editors/factory/ProjectEditors.h"

#include "QuorvelApp/model/document/DocumentServices.h"
#include "QuorvelApp/model/document/QuorvelDocument.h"
#include "QuorvelApp/model/document/TextStartReading.h"
#include "QuorvelApp/editors/factory/QXUnsupportedResourceController.h"
#include "QuorvelApp/editors/factory/TextStartPreview.h"
#include "QuorvelApp/model/items/ProjectItemEdits.h"
#include "QuorvelApp/model/items/ProjectItemTypes.h"
#include "QuorvelApp/model/items/TextFileSheets.h"
#include "QuorvelApp/model/plugins/ProjectPlugins.h"
#include "QuorvelApp/editors/texteditor/QXTextEditorMakers.h"
#include "QuorvelApp/model/textfile/QXStyledTextObject.h"

#include "QVAppKit/editors/plugins/QVPlugin.h"
#include "QVRDF/RDFConstants.h"
#include "QVRDF/RDFModel.h"
#include "platform/foundation/Exception.h"
#include "platform/foundation/LocalizedString.h"

#include <QFileInfo>

ProjectEditors& ProjectEditors::of(QuorvelDocument& document)
{
    // The document knows nothing of editors: the factory joins it when a pane first asks. It takes no
    // part in opening or saving, so joining late changes no step.
    if (ProjectEditors* editors = document.component<ProjectEditors>())
        return *editors;
    auto made = std::make_unique<ProjectEditors>(document);
    ProjectEditors& editors = *made;
    document.addComponent(std::move(made));
    return editors;
}

bool ProjectEditors::hasMaker(QXEditorKind kind) const
{
    return m_document.services().editorMaker(kind) != nullptr;
}

bool ProjectEditors::canCreateViewController(const RDFResource& resource) const
{
    const QUrl url = resource.URL();
    if (!url.isLocalFile() || !m_document.containsURL(url))
        return true;
    return QFileInfo::exists(url.toLocalFile());
}

QXEditorKind ProjectEditors::editorKindForResource(const RDFResource& resource, qint64 mode) const
{
    const ProjectItemTypes& types = ProjectItemTypes::of(m_document);
    const bool isText = ProjectItemTypes::resourceIsStyledTextObject(&resource) || types.resourceIsStyledTextFragment(&resource);
    const QString type = resource.resourceType();
    if (mode == 0) {
        if (isText)
            return QXEditorKind::TextEditor;
        if (type == RDFSeqClass)
            return QXEditorKind::FolderView;
        if (type == QVBookClass)
            return QXEditorKind::PDFEditionEditor;
        if (type == QVImageClass)
            return QXEditorKind::ImageViewer;
        if (resource.URL().isLocalFile())
            return QXEditorKind::TextEditor;
        return QXEditorKind::SheetEditor;
    }
    if (mode == 1)
        return QXEditorKind::OutlineEditor;
    // A section without sub-sections is a leaf of the outline, though it could hold some.
    const bool isLastSection = types.resourceIsStyledTextFragment(&resource) && resource.itemCount() == 0;
    if (resource.isLeaf() || isLastSection)
        return type == QVBookClass ? QXEditorKind::Unsupported : QXEditorKind::ResourceStoryboard;
    if (isText)
        return QXEditorKind::TextStoryboard;
    return QXEditorKind::Storyboard;
}

qv::Ref<QXViewController> ProjectEditors::viewControllerWithResource(RDFResource& resource, qint64 mode, QXHistoryViewController* pane)
{
    QXEditorRequest request { m_document, qv::Ref<RDFResource>(resource), mode, editorKindForResource(resource, mode), nullptr, nullptr, QUrl(), pane };
    bool ready = request.kind != QXEditorKind::Unsupported;
    std::optional<qv::Error> unreadable;
    // The start of a long text is shown first in a pane that shows it from its top (TextStartPreview.h).
    qv::RefPtr<QXStyledTextObject> start;
    if (request.kind == QXEditorKind::TextEditor || request.kind == QXEditorKind::TextStoryboard) {
        // A text editor without a text shows nothing; a storyboard of headings shows an empty board.
        const bool fromTop = request.kind == QXEditorKind::TextEditor && TextStartPreview::paneShowsTextFromTop(pane);
        qv::Result<qv::Ref<QXStyledTextObject>> text = [&]() -> qv::Result<qv::Ref<QXStyledTextObject>> {
            if (!fromTop)
                return m_document.textObjects().openStyledTextObject(resource.URL());
            qv::Result<TextStartReading::TextStart> read = TextStartReading::openTextStart(m_document, resource.URL(), TextStartPreview::StartLength, m_textStartMinimumFileSize);
            if (!read)
                return qv::failure(read.error());
            if (!read->isWhole)
                start = qv::RefPtr<QXStyledTextObject>(read->object.ptr());
            return read->object;
        }();
        if (text) {
            request.textObject = *text;
            // A sheet kept as a text file shows its item's values as they are now (the whole text, once in).
            if (request.kind == QXEditorKind::TextEditor && !start)
                TextFileSheets::of(m_document).rebuildSheetText(resource, **text);
        } else {
            unreadable = text.error();
        }
        ready = request.textObject || request.kind == QXEditorKind::TextStoryboard;
    } else if (request.kind == QXEditorKind::SheetEditor) {
        const ProjectPlugins* plugins = m_document.component<ProjectPlugins>();
        request.plugin = plugins ? plugins->pluginForType(resource.resourceType()) : nullptr;
        if (request.plugin)
            request.sheetURL = request.plugin->urlForResource(resource);
        ready = static_cast<bool>(request.plugin);
    }

    if (ready) {
        if (const Maker* maker = m_document.services().editorMaker(request.kind)) {
            qv::RefPtr<QXViewController> controller = (*maker)(request);
            if (controller && start && !TextStartPreview::begin(*controller, qv::Ref<QXStyledTextObject>(*start), m_document, resource)) {
                // Only the program's text editor swaps a start for the whole text: any other is given it now.
                request.textObject = nullptr;
                if (qv::RefPtr<QXStyledTextObject> whole = m_document.textObjects().styledTextObjectForURL(resource.URL())) {
                    TextFileSheets::of(m_document).rebuildSheetText(resource, *whole);
                    request.textObject = whole;
                    controller = (*maker)(request);
                } else {
                    controller = nullptr;
                }
            }
            if (controller)
                return *controller;
        } else if (request.kind == QXEditorKind::SheetEditor) {
            if (qv::RefPtr<QXViewController> sheet = sheetControllerForRequest(request))
                return *sheet;
        }
    }
    qv::Ref<QXUnsupportedResourceController> placeholder = qv::make<QXUnsupportedResourceController>();
    placeholder->setDocument(&m_document);
    if (mode != 0 && mode != 1 && resource.isLeaf() && resource.resourceType() == QVBookClass)
        placeholder->setMessage(qv::localizedString(QStringLiteral("A storyboard editor is not available for this item.")));
    else if (request.kind == QXEditorKind::TextEditor && unreadable) {
        // The pane says which file and why; the user is told once the pane is shown.
        placeholder->setMessage(QXTextEditorMakers::unreadableTextMessage(resource.URL(), *unreadable));
        m_document.presentErrorLater(*unreadable);
    }
    return placeholder;
}

qv::RefPtr<QXViewController> ProjectEditors::sheetControllerForRequest(const QXEditorRequest& request)
{
    // The plug-in of the item's type makes the controller of its sheet page.
    if (!request.plugin || request.sheetURL.isEmpty())
        return nullptr;
    const qv::RefPtr<QVXMLPageController> controller = request.plugin->controllerForURL(request.sheetURL);
    if (!controller)
        return nullptr;
    if (controller->representedObject().isNull())
        controller->setRepresentedObject(qv::Value(request.resource));
    return controller;
}

qv::RefPtr<RDFResource> ProjectEditors::resourceForIdentifier(const QString& uri) const
{
    return m_document.model() && !uri.isEmpty() ? m_document.model()->findResource(uri) : nullptr;
}

qv::RefPtr<RDFResource> ProjectEditors::projectContainer() const
{
    return ProjectItemEdits::of(m_document).projectRoot();
}

qv::RefPtr<RDFResource> ProjectEditors::trashContainer() const
{
    qv::RefPtr<RDFResource> trash = ProjectItemEdits::of(m_document).trash();
    if (trash && trash->title().isEmpty())
        trash->setTitle(qv::localizedString(QStringLiteral("Project Trash")));
    return trash;
}

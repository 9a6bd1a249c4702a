/*
 * Answers which action registry, presenter, text importer and editor maker the application uses.
 * Most lookups prefer what was set on this object and otherwise fall back: to the shared action
 * registry, the logging presenter or the built-in editors. Text importers have no fallback here,
 * so an unknown type gives null. Passing an empty function to a setter takes the entry out again.
 */
#include "QuorvelApp/document/ApplicationServices.h"

#include "QuorvelApp/document/QuorvelDocumentComponent.h"
#include "QuorvelApp/document/QuorvelDocumentPresenter.h"
#include "QuorvelApp/folderview/QXFolderViewMakers.h"
#include "QuorvelApp/imageviewer/QXImageViewerMakers.h"
#include "QuorvelApp/outlineeditor/QXOutlineEditorMaker.h"
#include "QuorvelApp/texteditor/QXTextEditorMakers.h"

#include "QVAppKit/window/workspace/QXViewController.h"
#include "QVWP/actions/QVActionRegistry.h"
#include "QVWP/converters/QVConverterRegistry.h"

ApplicationServices::ApplicationServices()
    : m_loggingPresenter(std::make_unique<QuorvelDocumentPresenter>())
    , m_converters(&QVConverterRegistry::shared())
{
}

ApplicationServices::~ApplicationServices() = default;

QVActionRegistry& ApplicationServices::actions() const
{
    return m_actions ? *m_actions : QVActionRegistry::sharedInstance();
}

void ApplicationServices::addComponentMaker(ComponentMaker maker)
{
    if (maker)
        m_componentMakers.push_back(std::move(maker));
}

void ApplicationServices::setDefaultPresenter(std::shared_ptr<QuorvelDocumentPresenter> presenter)
{
    m_defaultPresenter = std::move(presenter);
}

// The reference may be to the shared presenter, so it must not be kept across a call to
// setDefaultPresenter.
QuorvelDocumentPresenter& ApplicationServices::defaultPresenter() const
{
    return m_defaultPresenter ? *m_defaultPresenter : *m_loggingPresenter;
}

// Removing an entry does not disable the editor: editorMaker then finds the built-in one again.
void ApplicationServices::setEditorMaker(QXEditorKind kind, ProjectEditors::Maker maker)
{
    if (maker)
        m_editorMakers.insert(int(kind), std::move(maker));
    else
        m_editorMakers.remove(int(kind));
}

void ApplicationServices::setTextImporter(const QString& type, ProjectTextObjects::TextImporter importer)
{
    if (importer)
        m_textImporters.insert(type, std::move(importer));
    else
        m_textImporters.remove(type);
}

// The pointer leads into the table itself, so use it before the importers change.
const ProjectTextObjects::TextImporter* ApplicationServices::textImporter(const QString& type) const
{
    const auto found = m_textImporters.constFind(type);
    return found != m_textImporters.cend() ? &*found : nullptr;
}

const ProjectEditors::Maker* ApplicationServices::editorMaker(QXEditorKind kind) const
{
    // The program's own editors: a table of plain functions nobody changes.
    static const QHash<int, ProjectEditors::Maker> builtIn {
        { int(QXEditorKind::TextEditor), &QXTextEditorMakers::makeTextEditor },
        { int(QXEditorKind::ImageViewer), &QXImageViewerMakers::makeImageViewer },
        { int(QXEditorKind::OutlineEditor), &QXOutlineEditorMaker::makeOutlineEditor },
        { int(QXEditorKind::FolderView), &QXFolderViewMakers::makeFolderView },
    };
    // Looked up before the built-in table, so a maker set for a kind replaces the program's own.
    if (const auto set = m_editorMakers.constFind(int(kind)); set != m_editorMakers.cend())
        return &*set;
    const auto own = builtIn.constFind(int(kind));
    return own != builtIn.cend() ? &*own : nullptr;
}

/*
 * Keeps what project documents are made with and answers lookups by falling back from what was set
 * here to a default. Presenters and editor makers are owned or shared, while the two registries
 * are plain pointers. An importer has no fallback here: a type without one yields null.
 */
#include "QuorvelApp/model/document/DocumentServices.h"

#include "QuorvelApp/model/document/QuorvelDocumentComponent.h"
#include "QuorvelApp/model/document/QuorvelDocumentPresenter.h"
#include "QVWP/actions/QVActionRegistry.h"
#include "QVWP/converters/QVConverterRegistry.h"

DocumentServices::DocumentServices()
    : m_loggingPresenter(std::make_unique<QuorvelDocumentPresenter>())
    , m_converters(&QVConverterRegistry::shared())
{
}

DocumentServices::~DocumentServices() = default;

QVActionRegistry& DocumentServices::actions() const
{
    return m_actions ? *m_actions : QVActionRegistry::sharedInstance();
}

void DocumentServices::addComponentMaker(ComponentMaker maker)
{
    // Calling an empty std::function throws, so none gets into the list.
    if (maker)
        m_componentMakers.push_back(std::move(maker));
}

void DocumentServices::setDefaultPresenter(std::shared_ptr<QuorvelDocumentPresenter> presenter)
{
    m_defaultPresenter = std::move(presenter);
}

QuorvelDocumentPresenter& DocumentServices::defaultPresenter() const
{
    // The logging presenter exists from construction on, so there is always an object to refer to.
    return m_defaultPresenter ? *m_defaultPresenter : *m_loggingPresenter;
}

namespace {

std::shared_ptr<const EditorMakers>& standardEditorMakerSlot()
{
    // One slot serves all services, and as a local static it is ready at the first call, whatever
    // the order of static initialization.
    static std::shared_ptr<const EditorMakers> makers;
    return makers;
}

} // namespace

void DocumentServices::setStandardEditorMakers(std::shared_ptr<const EditorMakers> makers)
{
    standardEditorMakerSlot() = std::move(makers);
}

std::shared_ptr<const EditorMakers> DocumentServices::standardEditorMakers()
{
    return standardEditorMakerSlot();
}

void DocumentServices::setEditorMaker(QXEditorKind kind, EditorMakers::Maker maker)
{
    if (maker)
        m_editorMakerOverrides.insert(int(kind), std::move(maker));
    else
        m_editorMakerOverrides.remove(int(kind));
}

void DocumentServices::setTextImporter(const QString& type, ProjectTextObjects::TextImporter importer)
{
    if (importer)
        m_textImporters.insert(type, std::move(importer));
    else
        m_textImporters.remove(type);
}

const ProjectTextObjects::TextImporter* DocumentServices::textImporter(const QString& type) const
{
    const auto found = m_textImporters.constFind(type);
    // The pointer leads into the hash, so it should not be kept across a change to the importers.
    return found != m_textImporters.cend() ? &*found : nullptr;
}

const EditorMakers::Maker* DocumentServices::editorMaker(QXEditorKind kind) const
{
    if (const auto set = m_editorMakerOverrides.constFind(int(kind)); set != m_editorMakerOverrides.cend())
        return &*set;
    // The standard makers are looked up at each call: services made before the shell handed them over
    // still find them.
    const EditorMakers* makers = m_editorMakers ? m_editorMakers.get() : standardEditorMakerSlot().get();
    // Makers set on these services replace the standard ones entirely: if they return null for a
    // kind, the standard ones are not asked.
    return makers ? makers->editorMaker(kind) : nullptr;
}

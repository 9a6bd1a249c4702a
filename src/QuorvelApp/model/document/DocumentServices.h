#pragma once

// What the application hands every project document it makes: the facets each document adds after its
// standard ones, where a document without a presenter of its own tells the user, who makes its editors,
// the converter registry open texts read with, and the action registry whose importers bring files into a
// project.
// The program's are `ApplicationServices` (shell/), which `main` makes, fills and registers the project
// document types with; a document made without services gets plain ones of its own (no added facets, a
// presenter that logs, the standard editor makers, the shared converters), so tests that need more build
// their own and hand them over. Main thread only.

#include "QuorvelApp/model/document/EditorMakers.h"
#include "QuorvelApp/model/document/ProjectTextObjects.h"

#include <QHash>

#include <functional>
#include <memory>
#include <vector>

class QuorvelDocument;
class QuorvelDocumentComponent;
class QuorvelDocumentPresenter;
class QVActionRegistry;
class QVConverterRegistry;

class DocumentServices {
public:
    using ComponentMaker = std::function<std::unique_ptr<QuorvelDocumentComponent>(QuorvelDocument& document)>;

    DocumentServices();
    virtual ~DocumentServices();
    DocumentServices(const DocumentServices&) = delete;
    DocumentServices& operator=(const DocumentServices&) = delete;

    // Makers of the components every document made with these services adds after the standard ones, in
    // the order added (the application's: upgrades, backups, search). An empty maker is ignored.
    void addComponentMaker(ComponentMaker maker);
    const std::vector<ComponentMaker>& componentMakers() const { return m_componentMakers; }

    // The presenter of documents without one of their own; one that only logs while none is set (or
    // after null is set).
    void setDefaultPresenter(std::shared_ptr<QuorvelDocumentPresenter> presenter);
    QuorvelDocumentPresenter& defaultPresenter() const;

    // The editor makers of services that were given none: the program's, which the shell hands over at
    // start-up (`ProgramEditorMakers::install`); none until then.
    static void setStandardEditorMakers(std::shared_ptr<const EditorMakers> makers);
    static std::shared_ptr<const EditorMakers> standardEditorMakers();
    // The makers of these services' editors; null goes back to the standard ones.
    void setEditorMakers(std::shared_ptr<const EditorMakers> makers) { m_editorMakers = std::move(makers); }
    // The maker of one kind of editor in place of the makers' own (the text editor's,
    // QXTextEditorMakers.h); an empty function removes it, and the makers' own serves again.
    void setEditorMaker(QXEditorKind kind, EditorMakers::Maker maker);
    // The maker set for the kind, else the one of these services' makers (or of the standard ones), else
    // null.
    const EditorMakers::Maker* editorMaker(QXEditorKind kind) const;

    // The readers of other formats (the shared registry unless another is set; it must outlive these
    // services).
    QVConverterRegistry& converters() const { return *m_converters; }
    void setConverters(QVConverterRegistry& converters) { m_converters = &converters; }
    // The importers files brought into a project go through: per type the one chosen in the converter
    // preferences (the shared action registry unless another is set; it must outlive these services or
    // be unset with null first).
    QVActionRegistry& actions() const;
    void setActions(QVActionRegistry* actions) { m_actions = actions; }
    // An importer that takes the place of the converters' reader for a file type (e.g.
    // "com.quoteunquoteapps.fountain"); an empty function removes it.
    void setTextImporter(const QString& type, ProjectTextObjects::TextImporter importer);
    const ProjectTextObjects::TextImporter* textImporter(const QString& type) const;

private:
    std::vector<ComponentMaker> m_componentMakers;
    std::shared_ptr<QuorvelDocumentPresenter> m_defaultPresenter;
    std::unique_ptr<QuorvelDocumentPresenter> m_loggingPresenter;
    QHash<int, EditorMakers::Maker> m_editorMakerOverrides;
    std::shared_ptr<const EditorMakers> m_editorMakers;
    QHash<QString, ProjectTextObjects::TextImporter> m_textImporters;
    QVConverterRegistry* m_converters;
    QVActionRegistry* m_actions { nullptr };
};

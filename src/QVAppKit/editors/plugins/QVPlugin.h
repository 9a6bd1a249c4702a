#pragma once

// The base of the story-sheet plug-ins (manuscript, plot, character, setting). A project document makes
// one of each, keeps them under their lower-case names and routes items to them by RDF type: the plug-in
// of an item's type gives the URL of the sheet page that shows the item (`urlForResource`) and the
// sheet's page controller for that URL (`controllerForURL`). The base gives each plug-in its name, a weak link
// to its document, an icon, the table of sheet pages by type, and undoable deletion of resources.
//
// Plug-ins are made through the class registry by class name (the document's plug-in registry knows the
// order), then given their document (`initWithDocument`). Main thread only.

#include "QVAppKit/editors/sheets/QVXMLPageController.h"

#include "QVRDF/RDFStatement.h"
#include "platform/foundation/Object.h"
#include "platform/ui/document/Document.h"
#include "platform/ui/Forward.h"

#include <QHash>
#include <QImage>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

class RDFResource;

class QVPlugin : public qv::Object {
public:
    QVPlugin();
    ~QVPlugin() override;

    // The plug-in's name ("Plot"); the base has none. Its lower-case form names the plug-in in the
    // document and is the package of the sheet URLs the base builds.
    virtual QString name() const { return {}; }
    // Plain initialisation, then the document (held weakly: a plug-in never keeps a closed project).
    void initWithDocument(qv::Document& document);

    qv::Document* document() const { return m_document.get(); }
    void setDocument(qv::Document* document) { m_document = document; }
    const QImage& resourceImage() const { return m_resourceImage; }
    void setResourceImage(const QImage& image) { m_resourceImage = image; }
    // RDF type URI → URL string of the sheet page that shows items of that type.
    const QHash<QString, QString>& sheetURLs() const { return m_sheetURLs; }
    void setSheetURLs(const QHash<QString, QString>& urls) { m_sheetURLs = urls; }

    // The page of the resource's type ("chrome:/<name>/content/<Class label>.html" when the table has
    // none) with the query "id=<URI>".
    virtual QUrl urlForResource(const RDFResource& resource) const;
    // The sheet controller for a URL the plug-in owns; the base has none.
    virtual qv::RefPtr<QVXMLPageController> controllerForURL(const QUrl&) { return nullptr; }
    // The root container new items go into ("urn:quorvel:plot"); the base has none.
    virtual QString rootContainerURI() const { return {}; }
    // The document's undo manager, or null without a document.
    qv::UndoManager* undoManager() const;

    // Removes every statement about the resource; undo puts them back, redo removes them again.
    void deleteResource(RDFResource& resource);
    void undeleteResource(RDFResource& resource, const RDFStatementList& statements);

    // What the plug-ins add: the RDF types they serve (none: the plug-in serves no type), whether they
    // make new items (and making one, inserted into their root when asked), and the note that the
    // document's model was read or replaced.
    virtual std::optional<QStringList> registeredRDFTypes() const { return std::nullopt; }
    virtual bool makesResources() const { return false; }
    virtual qv::RefPtr<RDFResource> makeResourceOfType(const QString& type, bool insert);
    virtual void noteDocumentUpdated() { }

    QString className() const override { return QStringLiteral("QVPlugin"); }

private:
    qv::WeakPtr<qv::Document> m_document;
    QImage m_resourceImage;
    QHash<QString, QString> m_sheetURLs;
};

#pragma once

// A set of statements with a vocabulary: the store behind a project's manifest, preferences and story.
//
// Statements live with their subjects (RDFResource keeps its values and items); the model keeps one
// resource object per URI (an identity map) and indexes by predicate, by type and by referring subject
// (backlinks), so that finding a resource, its backlinks or the resources of a type costs no scan.
//
// URIs: an absolute URI is used as given. A relative URI given to find or create resolves against the
// base URL. Files are RDF/XML: written with URIs relative to the base URL, read against the URL they are
// read with (or the base the caller names), so a model moved with its folder resolves into the new one.
// Reading never touches the network or the file system beyond the one file, and refuses external entities.
//
// Main thread only.

#include "QVRDF/RDFItem.h"
#include "QVRDF/RDFReferrerCounts.h"
#include "QVRDF/RDFResource.h"
#include "QVRDF/RDFStatement.h"
#include "QVRDF/RDFVocabulary.h"

#include "platform/foundation/Error.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QUrl>

class RDFModel : public qv::Object {
public:
    explicit RDFModel(const QUrl& baseURL = {}, qv::RefPtr<RDFVocabulary> vocabulary = {});
    ~RDFModel() override;

    // Reading: the file's URL is the base of relative URIs. `arguments` may hold RDFModelVocabularyKey.
    static qv::Result<qv::Ref<RDFModel>> modelWithContentsOfURL(const QUrl& url);
    static qv::Result<qv::Ref<RDFModel>> create(const QUrl& url, const qv::ValueDictionary& arguments);
    static qv::Result<qv::Ref<RDFModel>> modelWithData(const QByteArray& data, const QUrl& baseURL,
        qv::RefPtr<RDFVocabulary> vocabulary = {});
    // Writing: RDF/XML, URIs relative to the base URL (or to `url` when no base is set), written
    // atomically. Transient resources and statements naming them are left out. No options are defined.
    qv::Result<void> writeToURL(const QUrl& url, int options = 0) const;
    qv::Result<QByteArray> dataRepresentation(const QUrl& baseURL = {}) const;

    const QUrl& baseURL() const { return m_baseURL; }
    void setBaseURL(const QUrl& url) { m_baseURL = url; }
    RDFVocabulary& vocabulary() const { return *m_vocabulary; }
    void setVocabulary(RDFVocabulary& vocabulary);

    // Resources. A null URI makes a fresh one (RDFResource::uniqueIDForType).
    qv::RefPtr<RDFResource> findResource(const QString& uri) const;
    qv::Ref<RDFResource> createResource(const QString& uri = {});
    // The resource with that URI; when absent, made as the type's kind with one type statement. An
    // existing resource is returned unchanged.
    qv::Ref<RDFResource> createResource(const QString& uri, const QString& type);
    // A new resource with the source's type and property values (not its items).
    qv::Ref<RDFResource> createResource(const QString& uri, const RDFResource& source);
    qv::Ref<RDFLiteral> createLiteral(const QString& value) const;
    qv::Ref<RDFLiteral> createLiteral(const QString& value, const QString& language, const QString& type) const;

    // Removes every statement naming the resource as subject or object, container memberships with their
    // positions included, and returns them; observers of the resource hear willDeleteResource first. The
    // object stays the resource of its URI, so putting the statements back revives it.
    RDFStatementList deleteResource(RDFResource& resource);
    // Puts statements back: a membership (rdf:_n) goes back at position n of its container.
    void addStatements(const RDFStatementList& statements);
    void addStatement(const RDFStatement& statement);
    // Drops every statement that names the URI as subject, predicate or object, and forgets the resource.
    void shredURI(const QString& uri);
    // Gives the resource of `from` the URI `to` (a fresh one when null); its statements follow. Null when
    // `from` is unknown or `to` names a resource that has statements.
    qv::RefPtr<RDFResource> moveResourceWithURI(const QString& from, const QString& to = {});
    // A new object of the type's kind takes the place (and the statements) of the resource, with the type
    // replaced. The old object is detached from the model; statement observers move to the new one.
    qv::Ref<RDFResource> convertResource(RDFResource& resource, const QString& type);

    RDFResourceList resourcesOfType(const QString& type) const;
    RDFResourceList resourcesOfType(const QString& type, const QString& title) const;
    // Every resource that is the subject of a statement, in the order they came into the model.
    RDFResourceList subjects() const;
    qint64 statementCount() const { return m_statementCount; }
    // Memberships a read left out because they closed a cycle (a container holding itself, directly or
    // through others): each item keeps the first place a walk from the top containers meets it.
    const RDFStatementList& membershipsLeftOut() const { return m_membershipsLeftOut; }
    bool isEmpty() const { return m_statementCount == 0; }

    QString resolveURI(const QString& uri) const;

    QString className() const override { return QStringLiteral("RDFModel"); }

private:
    friend class RDFResource;
    friend class RDFContainer;
    friend class RDFModelLoader;

    qv::Ref<RDFResource> makeResource(const QString& uri, const QString& type);
    void registerResource(RDFResource& resource);
    RDFItem& adopt(RDFItem& item);
    void revive(RDFResource& resource);

    // The primitive edits: they keep the indexes and tell the observers.
    void addValue(RDFResource& subject, const QString& predicate, RDFItem& object, qsizetype at = -1);
    bool removeValue(RDFResource& subject, const QString& predicate, const RDFItem& object);
    void replaceValue(RDFResource& subject, const QString& predicate, const RDFItem* oldValue, RDFItem* newValue);
    // The item edits refuse (false, nothing changed, a warning) what would make a resource hold itself.
    bool insertItem(RDFResource& container, RDFResource& item, qsizetype index);
    void removeItemAt(RDFResource& container, qsizetype index);
    bool replaceItemAt(RDFResource& container, qsizetype index, RDFResource& item);
    bool setItems(RDFResource& container, const RDFResourceList& items);

    // Index upkeep without notification (also used by bulk loading).
    void indexValue(RDFResource& subject, const QString& predicate, RDFItem& object, int delta);
    void indexItem(RDFResource& container, RDFResource& item, int delta);
    void countReferrer(const RDFResource& object, RDFResource& referrer, int delta);
    void notifyStatement(RDFResource& subject, const RDFStatement* oldStatement, const RDFStatement* newStatement);
    // Key-value observing hooks: a key of a resource, and the "items" list by index.
    void willChangeKey(RDFResource& subject, const QString& key);
    void didChangeKey(RDFResource& subject, const QString& key);
    struct PropertyChange;
    enum class ItemChange { Setting = 1,
        Insertion = 2,
        Removal = 3,
        Replacement = 4 };
    void willChangeItems(RDFResource& container, ItemChange kind, qsizetype index);
    void didChangeItems(RDFResource& container, ItemChange kind, qsizetype index);

    QUrl m_baseURL;
    qv::Ref<RDFVocabulary> m_vocabulary;
    QHash<QString, qv::Ref<RDFResource>> m_resources;
    QHash<const RDFResource*, RDFReferrerCounts> m_referrers;
    QHash<QString, QHash<RDFResource*, int>> m_subjectsByPredicate;
    QHash<QString, QSet<RDFResource*>> m_resourcesByType;
    qint64 m_statementCount { 0 };
    RDFStatementList m_membershipsLeftOut;
    quint64 m_nextSequence { 1 };
    int m_quiet { 0 }; // while above 0 nobody is told of edits (an object being replaced)
};

#pragma once

// The binder of a Scrivener package (its ".scrivx" XML file), both ways.
//
// Import: parses the binder of a package, makes one story-model resource per item (folders and items
// with sub-items as sequences, texts, images, PDF and media files at the file URL of their content in the
// package), records each item's Scrivener identity on its resource and says where its side files lie.
// Items are read from outside: an identifier or extension that is not a plain name, or a path that would
// leave the package, gives no resource and is listed in `problems`.
//
// Export: a binder made empty is filled from a tree of QXScrivenerBinderItem, numbers the items and gives
// their files matching names, and serialises itself as the binder file of a new package.
//
// The binder keeps its libxml2 tree for its whole life and remembers each item's element by identifier,
// so that an update rewrites the same elements.

#include "QXScrivenerBinderItem.h"
#include "QXScrivenerXML.h"

#include "platform/foundation/DateFormatter.h"

#include <QHash>
#include <QSet>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class RDFModel;
class RDFResource;

// Keys of the Scrivener identity recorded on every imported resource.
inline const QString ScrivBinderFileIdKey = QStringLiteral("_scrivFileId");
inline const QString ScrivBinderUUIDKey = QStringLiteral("_scrivUUID");
inline const QString ScrivBinderTypeKey = QStringLiteral("_scrivType");
inline const QString ScrivBinderCreationDateKey = QStringLiteral("_scrivCreationDate");
inline const QString ScrivBinderModificationDateKey = QStringLiteral("_scrivModificationDate");
inline const QString ScrivBinderFileExtensionKey = QStringLiteral("_scrivFileExtension");
// True on a text in script mode.
inline const QString ScrivBinderScreenplayKey = QStringLiteral("isScreenplay");

class QXScrivenerBinder {
public:
    // A binder for export: root "ScrivenerProject" (version "1.5") with an empty "Binder".
    QXScrivenerBinder();
    ~QXScrivenerBinder();
    QXScrivenerBinder(const QXScrivenerBinder&) = delete;
    QXScrivenerBinder& operator=(const QXScrivenerBinder&) = delete;

    // A binder for import from the package folder, or none when the data is not well-formed XML.
    static std::unique_ptr<QXScrivenerBinder> create(const QByteArray& data, RDFModel& model, const QUrl& baseURL);

    // The top-level resources in binder order (empty when the root has no "Binder").
    QList<qv::Ref<RDFResource>> binderResources();

    // Every resource of the trees of `resources`, depth first and each before its members, in binder
    // order; a resource met a second time (two items naming one file) is passed over. The visitor answers
    // false to stop the walk.
    static void walkResources(const QList<qv::Ref<RDFResource>>& resources, const std::function<bool(RDFResource&)>& visit);
    // The first resource of that walk with this binder identifier or UUID (compared without case, as
    // link URLs carry them in lower case), or null.
    qv::RefPtr<RDFResource> resourceForBinderItemID(const QString& identifier, const QList<qv::Ref<RDFResource>>& resources) const;
    qv::RefPtr<RDFResource> resourceForBinderItemUUID(const QString& uuid, const QList<qv::Ref<RDFResource>>& resources) const;

    QString binderIDForResource(const RDFResource& resource) const;
    QString binderUUIDForResource(const RDFResource& resource) const;
    QString binderTypeForResource(const RDFResource& resource) const;

    // Side files (none where the package's format has none).
    QUrl stylesheetURL() const;
    QUrl synopsisURLForResource(const RDFResource& resource) const;
    QUrl styleURLForResource(const RDFResource& resource) const;
    QUrl commentsURLForResource(const RDFResource& resource) const;

    bool hasScripts() const { return m_hasScripts; }
    bool isV15OrLater() const { return m_isV15OrLater; }
    bool isV2OrLater() const { return m_isV2OrLater; }
    const QString& fileDocsPath() const { return m_fileDocsPath; }
    const QUrl& baseURL() const { return m_baseURL; }
    // What the import left out and why, one line each.
    const QStringList& problems() const { return m_problems; }

    QString uniqueBinderItemId();
    // Rewrites the "Binder" element from the root item's children (export).
    void updateBinderFromBinderItem(QXScrivenerBinderItem& root);
    // The binder file: "Modified" set to now and a new "ModID"; empty when nothing was produced.
    QByteArray serializedRepresentation();

    _xmlNode* binderElement() const;
    // Versions compared by their digit runs ("1.10" after "1.9").
    static int compareVersions(const QString& a, const QString& b);

private:
    struct Patch {
        _xmlNode* node;
        qv::Ref<RDFResource> container;
    };

    void setVersion(const QString& version);
    qv::RefPtr<RDFResource> parseBinderItem(_xmlNode* element, int depth);
    qv::RefPtr<RDFResource> parseLeafItem(_xmlNode* element, const QString& type, const QString& title, const QString& fileId, const QString& extension);
    void setIdentity(RDFResource& resource, const QString& fileId, const QString& uuid, const QString& type, const std::optional<QDateTime>& created, const std::optional<QDateTime>& modified, const QString& extension) const;
    void patch(const Patch& patch);
    static qv::RefPtr<RDFResource> firstResource(const QList<qv::Ref<RDFResource>>& resources, const std::function<bool(const RDFResource&)>& matches);
    struct EncodedItem;
    void encodeBinderItem(_xmlNode* element, const QXScrivenerBinderItem& item);
    void encodeBinderItem(_xmlNode* element, const RDFResource& resource);
    void encodeBinderItem(_xmlNode* element, const EncodedItem& item);
    void appendItem(_xmlNode* parent, QXScrivenerBinderItem& item);
    std::optional<QDateTime> dateFromString(const QString& text) const;
    QString stringFromDate(const QDateTime& date) const;
    const qv::DateFormatter* dateFormatter() const;
    void left(const QString& problem);

    QXScrivenerXML::DocumentPtr m_document;
    QUrl m_baseURL;
    RDFModel* m_model { nullptr };
    bool m_isV15OrLater { false };
    bool m_isV2OrLater { false };
    QString m_fileDocsPath { QStringLiteral("Files/Docs") };
    bool m_hasScripts { false };
    mutable std::optional<qv::DateFormatter> m_dateFormatter;
    QDateTime m_creationDate;
    QHash<QString, _xmlNode*> m_binderItemsByIdentifier;
    QHash<QString, _xmlNode*> m_binderItemsToDelete;
    QList<Patch> m_binderItemsToPatch;
    std::optional<QSet<qint64>> m_binderItemIdsInUse;
    QStringList m_problems;
};

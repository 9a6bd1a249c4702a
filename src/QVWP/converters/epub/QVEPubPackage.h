#pragma once

// The documents that describe an ePub 2 publication, and the state they are made from: the container
// file ("META-INF/container.xml"), the OPF 2.0 package document (metadata, manifest, spine, guide), the
// NCX 2005-1 navigation document and, for Kindle converters, the contents page "toc-content.xhtml".
//
// The ePub writer writes the content files, fills the ordered table-of-contents list while doing so, and
// then has these documents written; the manifest lists whatever the OPS folder holds at that moment.
// Manifest identifiers are made from hrefs in the order they are first asked for, and are kept for the
// life of the package (one package per publication).
//
// Every document is a libxml2 tree, so every title, name and path is escaped when it is serialised.

#include "platform/foundation/Error.h"
#include "platform/foundation/Value.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>
#include <utility>

// Document attributes of a publication (beside the title, author and comment of the text converters).
inline const QString QXAuthorsDocumentAttribute = QStringLiteral("QXAuthors");
inline const QString QXDCDescriptionDocumentAttribute = QStringLiteral("QXDCDescription");
inline const QString QXDCSubjectsDocumentAttribute = QStringLiteral("QXDCSubjects");
inline const QString QXDCPublisherDocumentAttribute = QStringLiteral("QXDCPublisher");
inline const QString QXDCTypeDocumentAttribute = QStringLiteral("QXDCType");
inline const QString QXDCFormatDocumentAttribute = QStringLiteral("QXDCFormat");
inline const QString QXDCSourceDocumentAttribute = QStringLiteral("QXDCSource");
inline const QString QXDCLanguagesDocumentAttribute = QStringLiteral("QXDCLanguages");
inline const QString QXDCRelationDocumentAttribute = QStringLiteral("QXDCRelation");
inline const QString QXDCRightsDocumentAttribute = QStringLiteral("QXDCRights");
inline const QString QXDCTitleDocumentAttribute = QStringLiteral("QXDCTitle");
inline const QString QXDCCreatorsDocumentAttribute = QStringLiteral("QXDCCreators");
inline const QString QXDCContributorsDocumentAttribute = QStringLiteral("QXDCContributors");
inline const QString QXDCIdentifiersDocumentAttribute = QStringLiteral("QXDCIdentifiers");
inline const QString QXDCCoverageDocumentAttribute = QStringLiteral("QXDCCoverage");

// One entry of the table of contents, in reading order.
struct QVEPubTOCItem {
    QString title;
    QString cssClass; // "cover", "toc", "chapter" or the lower-cased role of an image page
    QString identifier; // the NCX navPoint id
    QString source; // OPS-relative path, optionally "#fragment"
    qint64 level { 1 };
};

class QVEPubPackage {
public:
    QVEPubPackage();

    const QList<QVEPubTOCItem>& tocItems() const { return m_tocItems; }
    void addTOCItem(QVEPubTOCItem item) { m_tocItems.append(std::move(item)); }
    void insertTOCItem(qsizetype position, QVEPubTOCItem item) { m_tocItems.insert(position, std::move(item)); }
    // The first item when its class is "cover".
    std::optional<QVEPubTOCItem> coverTOCItem() const;

    // The manifest identifier of an href (null for a null href); made on first request.
    QString identifierForHref(const QString& href);
    // The publication UUID (canonical hyphenated form), made on first request.
    const QString& UUID();

    const QString& coverImagePath() const { return m_coverImagePath; }
    void setCoverImagePath(const QString& path) { m_coverImagePath = path; }
    bool useKindleProfile() const { return m_useKindleProfile; }
    void setUseKindleProfile(bool use) { m_useKindleProfile = use; }
    const qv::ValueDictionary& documentAttributes() const { return m_documentAttributes; }
    void setDocumentAttributes(const qv::ValueDictionary& attributes) { m_documentAttributes = attributes; }

    // Derived from the document attributes: title ("Untitled"), author ("Anonymous"), description.
    QString title() const;
    QString author() const;
    QString DCDescription() const;

    // Document attribute -> Dublin Core element name, in the order the elements are written.
    static const QList<std::pair<QString, QString>>& optionalMetadataElements();

    // Writes "META-INF/container.xml" in the working folder naming the package path (relative to it).
    [[nodiscard]] bool encodeMetaInf(const QString& workingDirectory, const QString& packagePath, qv::Error* error);
    // The package document at `path`; its manifest lists the folder the path lies in.
    [[nodiscard]] bool encodeOPF(const QString& path, qv::Error* error);
    [[nodiscard]] bool encodeNCX(const QString& path, qv::Error* error);
    // The contents page for Kindle converters.
    [[nodiscard]] bool encodeTOC(const QString& path, qv::Error* error);

private:
    QList<QVEPubTOCItem> m_tocItems;
    QHash<QString, QString> m_identifiersByHref;
    QHash<QString, QString> m_hrefsByIdentifier;
    QString m_UUID;
    QString m_coverImagePath;
    bool m_useKindleProfile { false };
    qv::ValueDictionary m_documentAttributes;
};

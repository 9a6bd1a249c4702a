/*
 * Turns the collected contents entries and document attributes into the XML files that describe a
 * publication. Each encode method builds a libxml2 tree with the small helpers at the top,
 * serialises it and hands the bytes to writeFile. The methods share the entry list, the UUID,
 * which ties the package document to the NCX, and the identifier maps, which tie cover, manifest
 * and spine together. The NCX and the contents page have to be in the folder before encodeOPF
 * runs, or its manifest does not list them.
 */
#include "QVWP/converters/epub/QVEPubPackage.h"

#include "QVWP/converters/QVConverterDocumentAttributes.h"
#include "QVWP/converters/epub/QVEPubFiles.h"
#include "QVWP/converters/epub/QVEPubWriter.h"
#include "QVWP/util/QVWPStringAdditions.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QUrl>

#include <libxml/tree.h>

#include <memory>

using QVEPubFiles::stringValue;

namespace {

// Namespace names are compared as plain strings by XML readers and are never fetched, so they must
// stay exactly as they are.
const char* const opfNamespace = "http://www.idpf.org/2007/opf";
const char* const dcNamespace = "http://purl.org/dc/elements/1.1/";
const char* const ncxNamespace = "http://www.daisy.org/z3986/2005/ncx/";
const char* const containerNamespace = "urn:oasis:names:tc:opendocument:xmlns:container";
const char* const xhtmlNamespace = "http://www.w3.org/1999/xhtml";

const xmlChar* xml(const char* text)
{
    return reinterpret_cast<const xmlChar*>(text);
}

// Freeing the document frees its whole tree, so the raw node and namespace pointers used below are
// valid only while their Document lives.
struct DocumentDeleter {
    void operator()(xmlDoc* document) const { xmlFreeDoc(document); }
};
using Document = std::unique_ptr<xmlDoc, DocumentDeleter>;

Document newDocument()
{
    return Document(xmlNewDoc(xml("1.0")));
}

// Adds the text as a text node, which libxml2 takes literally and escapes on output. Passing it as
// the content argument of xmlNewDocNode would not do, because that argument is parsed for entity
// references and a bare "&" would be misread. Empty text adds no node.
void setText(xmlNodePtr node, const QString& text)
{
    const QByteArray bytes = QVEPubFiles::xmlCharacters(text).toUtf8();
    if (!bytes.isEmpty())
        xmlAddChild(node, xmlNewDocTextLen(node->doc, xml(bytes.constData()), int(bytes.size())));
}

// A null namespace leaves the element without one; unlike xmlNewChild, this does not take over the
// namespace of the parent. The parent must already belong to a document, and the new node belongs
// to that tree.
xmlNodePtr addChild(xmlNodePtr parent, xmlNsPtr ns, const char* name, const QString& text = QString())
{
    xmlNodePtr node = xmlNewDocNode(parent->doc, ns, xml(name), nullptr);
    xmlAddChild(parent, node);
    if (!text.isNull())
        setText(node, text);
    return node;
}

// libxml2 copies the value, so the temporary bytes need to last only for the call. xmlNewProp does
// not look for an existing attribute of that name, so set each name once per node.
void setAttribute(xmlNodePtr node, const char* name, const QString& value)
{
    xmlNewProp(node, xml(name), xml(QVEPubFiles::xmlCharacters(value).toUtf8().constData()));
}

// libxml2 allocates the buffer, so the bytes are copied into the QByteArray before xmlFree gives
// it back. The last argument asks for indented output.
QByteArray serialise(xmlDocPtr document)
{
    xmlChar* buffer = nullptr;
    int size = 0;
    xmlDocDumpFormatMemoryEnc(document, &buffer, &size, "UTF-8", 1);
    QByteArray bytes(reinterpret_cast<const char*>(buffer), size);
    xmlFree(buffer);
    return bytes;
}

// An empty answer keeps the file out of the manifest. The text formats are matched in lower case
// only, images in either case: "COVER.PNG" is image/png, while "a.XHTML" has no type.
QString mediaTypeForPath(const QString& path)
{
    const QString extension = QFileInfo(path).suffix();
    if (extension == QLatin1String("xhtml"))
        return QStringLiteral("application/xhtml+xml");
    if (extension == QLatin1String("css"))
        return QStringLiteral("text/css");
    if (extension == QLatin1String("ncx"))
        return QStringLiteral("application/x-dtbncx+xml");
    const QString lower = extension.toLower();
    if (lower == QLatin1String("png"))
        return QStringLiteral("image/png");
    if (lower == QLatin1String("jpg") || lower == QLatin1String("jpeg"))
        return QStringLiteral("image/jpeg");
    return QString();
}

bool isIdentifierCharacter(QChar character)
{
    return character.isLetterOrNumber() || character == QLatin1Char('-') || character == QLatin1Char('_') || character == QLatin1Char('.');
}

} // namespace

QVEPubPackage::QVEPubPackage() = default;

// Only position 0 counts, so a cover entry has to be put in front of the others; the class "cover"
// further down has no effect here. The item is returned as a copy and outlives changes to the
// list.
std::optional<QVEPubTOCItem> QVEPubPackage::coverTOCItem() const
{
    if (!m_tocItems.isEmpty() && m_tocItems.first().cssClass == QLatin1String("cover"))
        return m_tocItems.first();
    return std::nullopt;
}

// Kept after the first call, because the identifier in the package document and "dtb:uid" in the
// NCX must be the same value.
const QString& QVEPubPackage::UUID()
{
    if (m_UUID.isEmpty())
        m_UUID = QVWPAdditions::UUID();
    return m_UUID;
}

// Derives a readable identifier from the decoded path and remembers it under the exact href
// string. "images/my%20pic.png" loses its extension, its slash becomes "-" and the space is
// dropped, which gives "images-mypic". Two spellings of one path count as two hrefs and get two
// identifiers.
QString QVEPubPackage::identifierForHref(const QString& href)
{
    if (href.isNull())
        return QString();
    if (auto known = m_identifiersByHref.constFind(href); known != m_identifiersByHref.constEnd())
        return *known;
    QString path = QUrl::fromPercentEncoding(href.toUtf8());
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    // Cuts only a real extension. In "v1.2/cover" the dot lies before the slash, and in ".hidden"
    // it starts the file name, so both stay whole.
    if (dot > slash + 1)
        path.truncate(dot);
    path.replace(QLatin1Char('/'), QLatin1Char('-'));
    QString base;
    for (QChar character : std::as_const(path)) {
        if (isIdentifierCharacter(character))
            base.append(character);
    }
    // A manifest identifier is an XML name: it starts with a letter or "_".
    if (base.isEmpty() || !(base.at(0).isLetter() || base.at(0) == QLatin1Char('_')))
        base.prepend(QStringLiteral("id-"));
    QString identifier = base;
    // "a.jpg" and "a.png" both reduce to "a"; whichever is asked for second becomes "a-1". The
    // loop goes on until the identifier is free.
    for (qint64 suffix = 1; m_hrefsByIdentifier.contains(identifier); ++suffix)
        identifier = QStringLiteral("%1-%2").arg(base).arg(suffix);
    // The two maps must be filled together: the first answers repeated requests, the second keeps
    // identifiers unique.
    m_identifiersByHref.insert(href, identifier);
    m_hrefsByIdentifier.insert(identifier, href);
    return identifier;
}

QString QVEPubPackage::title() const
{
    const QString title = stringValue(m_documentAttributes, NSTitleDocumentAttribute);
    return title.isEmpty() ? QStringLiteral("Untitled") : title;
}

QString QVEPubPackage::author() const
{
    const QString author = stringValue(m_documentAttributes, NSAuthorDocumentAttribute);
    return author.isEmpty() ? QStringLiteral("Anonymous") : author;
}

// The general comment attribute stands in when there is no description of its own. Both may be
// empty, and encodeOPF then writes no description element.
QString QVEPubPackage::DCDescription() const
{
    const QString description = stringValue(m_documentAttributes, QXDCDescriptionDocumentAttribute);
    return description.isEmpty() ? stringValue(m_documentAttributes, NSCommentDocumentAttribute) : description;
}

// The list is built on the first call and then shared. An attribute needs a row here for the loop
// in encodeOPF to write it.
const QList<std::pair<QString, QString>>& QVEPubPackage::optionalMetadataElements()
{
    static const QList<std::pair<QString, QString>> elements {
        { QXDCSubjectsDocumentAttribute, QStringLiteral("subject") },
        { QXDCPublisherDocumentAttribute, QStringLiteral("publisher") },
        { QXDCTypeDocumentAttribute, QStringLiteral("type") },
        { QXDCFormatDocumentAttribute, QStringLiteral("format") },
        { QXDCSourceDocumentAttribute, QStringLiteral("source") },
        { QXDCLanguagesDocumentAttribute, QStringLiteral("language") },
        { QXDCRelationDocumentAttribute, QStringLiteral("relation") },
        { QXDCRightsDocumentAttribute, QStringLiteral("rights") },
    };
    return elements;
}

// Needs an existing working folder without a "META-INF" in it: mkdir makes one level only and
// fails when the folder is already there, so this runs once per working folder.
bool QVEPubPackage::encodeMetaInf(const QString& workingDirectory, const QString& packagePath, qv::Error* error)
{
    const QString folder = QDir(workingDirectory).filePath(QStringLiteral("META-INF"));
    if (!QDir().mkdir(folder)) {
        qv::setError(error, qv::Error(QVEPubConverterErrorDomain, QVEPubError::WorkingDirectory, QStringLiteral("The file could not be created because a working directory could not be created."), QStringLiteral("Could not create working directory.")));
        return false;
    }
    Document document = newDocument();
    // A namespace declaration needs a node to hang on, so the root is made without one and moved
    // into it afterwards. The null prefix makes it the default namespace, and the children are
    // given the same pointer.
    xmlNodePtr root = xmlNewDocNode(document.get(), nullptr, xml("container"), nullptr);
    xmlDocSetRootElement(document.get(), root);
    xmlSetNs(root, xmlNewNs(root, xml(containerNamespace), nullptr));
    setAttribute(root, "version", QStringLiteral("1.0"));
    xmlNodePtr rootfiles = addChild(root, root->ns, "rootfiles");
    xmlNodePtr rootfile = addChild(rootfiles, root->ns, "rootfile");
    setAttribute(rootfile, "full-path", packagePath);
    setAttribute(rootfile, "media-type", QStringLiteral("application/oebps-package+xml"));
    return QVEPubFiles::writeFile(QDir(folder).filePath(QStringLiteral("container.xml")), serialise(document.get()), error);
}

bool QVEPubPackage::encodeOPF(const QString& path, qv::Error* error)
{
    Document document = newDocument();
    xmlNodePtr root = xmlNewDocNode(document.get(), nullptr, xml("package"), nullptr);
    xmlDocSetRootElement(document.get(), root);
    xmlNsPtr opf = xmlNewNs(root, xml(opfNamespace), nullptr);
    xmlSetNs(root, opf);
    setAttribute(root, "version", QStringLiteral("2.0"));
    // Names the id attribute of the dc:identifier element below; the two strings must stay equal.
    setAttribute(root, "unique-identifier", QStringLiteral("PrimaryID"));

    // Metadata. The cover image's identifier is asked for before the manifest walk.
    xmlNodePtr metadata = addChild(root, opf, "metadata");
    xmlNsPtr dc = xmlNewNs(metadata, xml(dcNamespace), xml("dc"));
    // The same namespace as the default one, declared again with a prefix: a default namespace
    // does not apply to attributes, so opf:scheme and opf:role need it.
    xmlNsPtr opfPrefixed = xmlNewNs(metadata, xml(opfNamespace), xml("opf"));
    addChild(metadata, dc, "title", title());
    xmlNodePtr identifier = addChild(metadata, dc, "identifier", QStringLiteral("urn:uuid:") + UUID());
    setAttribute(identifier, "id", QStringLiteral("PrimaryID"));
    xmlNewNsProp(identifier, opfPrefixed, xml("scheme"), xml("URN"));
    // OPF 2.0 requires a language element, so this one is written whatever the attributes hold;
    // the languages attribute adds its own further down.
    addChild(metadata, dc, "language", QStringLiteral("en"));
    QStringList creators;
    const qv::Value authors = m_documentAttributes.value(QXAuthorsDocumentAttribute);
    if (authors.kind() == qv::Value::Kind::Array) {
        for (const qv::Value& name : authors.toArray())
            creators.append(name.toString());
    }
    // A missing or empty list of authors falls back to the single author, and that to "Anonymous",
    // so there is at least one creator.
    if (creators.isEmpty())
        creators.append(author());
    for (const QString& name : std::as_const(creators))
        xmlNewNsProp(addChild(metadata, dc, "creator", name), opfPrefixed, xml("role"), xml("aut"));
    if (const QString description = DCDescription(); !description.isEmpty())
        addChild(metadata, dc, "description", description);
    // An array gives one element per member, another value gives one element, and null gives none:
    // two subjects become two dc:subject elements.
    for (const auto& [key, element] : optionalMetadataElements()) {
        const qv::Value value = m_documentAttributes.value(key);
        const QByteArray name = element.toUtf8();
        if (value.kind() == qv::Value::Kind::Array) {
            for (const qv::Value& member : value.toArray())
                addChild(metadata, dc, name.constData(), member.toString());
        } else if (!value.isNull()) {
            addChild(metadata, dc, name.constData(), value.toString());
        }
    }
    // The content must equal the manifest identifier of the image. Identifiers are looked up by
    // exact string, so the cover path has to be spelled like the manifest href: relative to the
    // package folder and percent-encoded.
    if (!m_coverImagePath.isEmpty()) {
        xmlNodePtr cover = addChild(metadata, opf, "meta");
        setAttribute(cover, "name", QStringLiteral("cover"));
        setAttribute(cover, "content", identifierForHref(m_coverImagePath));
    }

    // Manifest: what the OPS folder holds now.
    xmlNodePtr manifest = addChild(root, opf, "manifest");
    const QDir folder = QFileInfo(path).absoluteDir();
    QStringList paths;
    QDirIterator walk(folder.absolutePath(), QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (walk.hasNext())
        paths.append(folder.relativeFilePath(walk.next()));
    // A directory walk has no fixed order. Sorting keeps the manifest stable, and with it which of
    // two clashing files gets the suffixed identifier.
    paths.sort();
    for (const QString& relative : std::as_const(paths)) {
        const QString mediaType = mediaTypeForPath(relative);
        // Leaves out files of unknown type, the package document itself among them.
        if (mediaType.isEmpty())
            continue;
        // Slashes and the other listed characters stay as they are: "images/a b.png" becomes
        // "images/a%20b.png". Contents entries need the same spelling in their source, or the
        // spine would name identifiers the manifest does not have.
        const QString href = QString::fromUtf8(QUrl::toPercentEncoding(relative, "/!$&'()*+,;=:@"));
        xmlNodePtr item = addChild(manifest, opf, "item");
        setAttribute(item, "id", identifierForHref(href));
        setAttribute(item, "href", href);
        setAttribute(item, "media-type", mediaType);
    }

    // Spine: one entry per file, in reading order; the cover is outside the linear reading order.
    xmlNodePtr spine = addChild(root, opf, "spine");
    // Must be the manifest identifier of the NCX. A file "toc.ncx" directly in the folder gets it,
    // provided no href asked for earlier has taken "toc".
    setAttribute(spine, "toc", QStringLiteral("toc"));
    const std::optional<QVEPubTOCItem> coverItem = coverTOCItem();
    const QString coverIdentifier = coverItem ? coverItem->identifier : QString();
    QString previous;
    // Entries with a fragment point into a file and add nothing here. Only a repeat of the last
    // identifier is dropped, so the entries of one file must stand together: "a.xhtml",
    // "a.xhtml#s2", "a.xhtml", "b.xhtml" give two itemrefs.
    for (const QVEPubTOCItem& entry : std::as_const(m_tocItems)) {
        if (entry.source.isEmpty() || entry.source.contains(QLatin1Char('#')))
            continue;
        const QString idref = identifierForHref(entry.source);
        if (idref == previous)
            continue;
        previous = idref;
        xmlNodePtr itemref = addChild(spine, opf, "itemref");
        setAttribute(itemref, "idref", idref);
        setAttribute(itemref, "linear", idref == coverIdentifier ? QStringLiteral("no") : QStringLiteral("yes"));
    }

    // A guide holds at least one reference in OPF 2.0: without a cover and a contents page there is none.
    xmlNodePtr guide = coverItem || m_useKindleProfile ? addChild(root, opf, "guide") : nullptr;
    if (coverItem) {
        xmlNodePtr reference = addChild(guide, opf, "reference");
        setAttribute(reference, "type", QStringLiteral("cover"));
        setAttribute(reference, "title", QStringLiteral("Cover Image"));
        setAttribute(reference, "href", coverItem->source);
    }
    if (m_useKindleProfile) {
        xmlNodePtr reference = addChild(guide, opf, "reference");
        setAttribute(reference, "type", QStringLiteral("toc"));
        setAttribute(reference, "title", QStringLiteral("Table of Contents"));
        // The caller has to give encodeTOC this same file name, in the folder of the package
        // document.
        setAttribute(reference, "href", QStringLiteral("toc-content.xhtml"));
    }
    return QVEPubFiles::writeFile(path, serialise(document.get()), error);
}

bool QVEPubPackage::encodeNCX(const QString& path, qv::Error* error)
{
    Document document = newDocument();
    xmlCreateIntSubset(document.get(), xml("ncx"), xml("-//NISO//DTD ncx 2005-1//EN"), xml("http://www.daisy.org/z3986/2005/ncx-2005-1.dtd"));
    xmlNodePtr root = xmlNewDocNode(document.get(), nullptr, xml("ncx"), nullptr);
    xmlDocSetRootElement(document.get(), root);
    setAttribute(root, "version", QStringLiteral("2005-1"));
    setAttribute(root, "xml:lang", QStringLiteral("en"));
    // Written as an ordinary attribute, so the elements can be made with a null namespace and
    // still come out in the NCX one when the file is read.
    setAttribute(root, "xmlns", QString::fromLatin1(ncxNamespace));
    xmlNodePtr head = addChild(root, nullptr, "head");
    // The uid is put together exactly as the dc:identifier text in encodeOPF; change both or
    // neither.
    const std::pair<const char*, QString> metas[] = {
        { "dtb:uid", QStringLiteral("urn:uuid:") + UUID() },
        { "dtb:depth", QStringLiteral("1") },
        { "dtb:totalPageCount", QStringLiteral("0") },
        { "dtb:maxPageNumber", QStringLiteral("0") },
    };
    for (const auto& [name, content] : metas) {
        xmlNodePtr meta = addChild(head, nullptr, "meta");
        setAttribute(meta, "name", QString::fromLatin1(name));
        setAttribute(meta, "content", content);
    }
    addChild(addChild(root, nullptr, "docTitle"), nullptr, "text", title());
    addChild(addChild(root, nullptr, "docAuthor"), nullptr, "text", author());

    // Nav points nest by level under the deepest open entry above them.
    QList<xmlNodePtr> open { addChild(root, nullptr, "navMap") };
    qint64 playOrder = 0;
    QString previousSource;
    for (qsizetype index = 0; index < m_tocItems.size(); ++index) {
        const QVEPubTOCItem& entry = m_tocItems.at(index);
        // Neighbouring entries with the same source share a number: sources a, a, b count 1, 1, 2.
        // The index test is needed because a first entry with an empty source would equal the
        // initial previousSource.
        if (index == 0 || entry.source != previousSource)
            ++playOrder;
        previousSource = entry.source;
        // Levels below 1 count as 1, which also keeps navMap at the bottom of the list from being
        // removed.
        const qint64 level = std::max<qint64>(entry.level, 1);
        // After the loop at most `level` nodes are open, navMap included, and the last is the
        // parent. Levels 1, 2, 1 put the second entry inside the first and the third back in
        // navMap. A jump from 1 to 3 finds only two nodes open and nests directly under the first
        // entry.
        while (open.size() > level)
            open.removeLast();
        xmlNodePtr point = addChild(open.last(), nullptr, "navPoint");
        setAttribute(point, "class", entry.cssClass);
        setAttribute(point, "id", entry.identifier);
        setAttribute(point, "playOrder", QString::number(playOrder));
        addChild(addChild(point, nullptr, "navLabel"), nullptr, "text", entry.title);
        setAttribute(addChild(point, nullptr, "content"), "src", entry.source);
        open.append(point);
    }
    return QVEPubFiles::writeFile(path, serialise(document.get()), error);
}

bool QVEPubPackage::encodeTOC(const QString& path, qv::Error* error)
{
    Document document = newDocument();
    // Puts standalone="yes" into the XML declaration.
    document->standalone = 1;
    xmlCreateIntSubset(document.get(), xml("html"), xml("-//W3C//DTD XHTML 1.1//EN"), xml("http://www.w3.org/TR/xhtml11/DTD/xhtml11.dtd"));
    xmlNodePtr root = xmlNewDocNode(document.get(), nullptr, xml("html"), nullptr);
    xmlDocSetRootElement(document.get(), root);
    setAttribute(root, "xmlns", QString::fromLatin1(xhtmlNamespace));
    xmlNodePtr head = addChild(root, nullptr, "head");
    addChild(head, nullptr, "title", QStringLiteral("Table of Contents"));
    xmlNodePtr link = addChild(head, nullptr, "link");
    setAttribute(link, "rel", QStringLiteral("stylesheet"));
    setAttribute(link, "href", QStringLiteral("css/main.css"));
    setAttribute(link, "type", QStringLiteral("text/css"));
    xmlNodePtr list = addChild(addChild(root, nullptr, "body"), nullptr, "div");
    setAttribute(list, "id", QStringLiteral("toc"));
    setAttribute(addChild(list, nullptr, "p", QStringLiteral("Contents")), "class", QStringLiteral("toc-heading"));
    const bool hasCover = coverTOCItem().has_value();
    // The cover can only be the first entry, so starting at 1 leaves out just that one.
    for (qsizetype index = hasCover ? 1 : 0; index < m_tocItems.size(); ++index) {
        const QVEPubTOCItem& entry = m_tocItems.at(index);
        const qint64 level = entry.level > 0 ? entry.level : 1;
        // The page shows two levels, with the classes "toc-1" and "toc-2"; deeper entries appear
        // only in the NCX. A level of 0 or less is shown as 1.
        if (level > 2)
            continue;
        xmlNodePtr line = addChild(list, nullptr, "p");
        setAttribute(line, "class", QStringLiteral("toc-%1").arg(level));
        setAttribute(addChild(line, nullptr, "a", entry.title), "href", entry.source);
    }
    return QVEPubFiles::writeFile(path, serialise(document.get()), error);
}

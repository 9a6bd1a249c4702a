/*
 * Reads the XML binder of a Scrivener project into a tree of RDF resources, and rebuilds that XML
 * from a tree of export items. For reading, create parses the data and sets the version flags,
 * which decide how items are identified and where their files lie; binderResources then makes the
 * resources and afterwards splits documents that have children of their own. For writing,
 * updateBinderFromBinderItem rearranges the element tree and serializedRepresentation turns it
 * into bytes. Both directions share a map from item identifiers to XML nodes. These are bare
 * pointers into the document, so code that replaces or frees a node has to keep the map in step.
 */
#include "QXScrivenerBinder.h"

#include "QXScrivenerPackageFiles.h"

#include "QVRDF/RDFConstants.h"
#include "QVRDF/RDFModel.h"
#include "QVRDF/RDFResource.h"
#include "platform/text/FileWrapper.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QTimeZone>
#include <QUuid>

#include <libxml/tree.h>

using namespace QXScrivenerXML;

namespace {

// xmlNewTextChild escapes characters such as "&" in the text, whereas xmlNewChild would read them
// as the start of an entity.
xmlNode* appendTextChild(xmlNode* parent, const char* name, const QString& text)
{
    return xmlNewTextChild(parent, nullptr, X(name), X(text.toUtf8().constData()));
}

const QSet<QString>& folderTypes()
{
    static const QSet<QString> types { QXScrivenerBinderItemFolderType, QXScrivenerBinderItemDraftFolderType,
        QXScrivenerBinderItemResearchFolderType, QXScrivenerBinderItemTrashFolderType };
    return types;
}

QString extensionOf(const QString& name)
{
    // Only the part after the last dot counts: "a.b.rtf" gives "rtf", and a name without a dot
    // gives a null string.
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? QString() : name.mid(dot + 1);
}

// The 9 is the length of the suffix. "12_synopsis" becomes "12", so a synopsis file leads to the
// same identifier as its document.
QString stripSynopsis(QString name)
{
    if (name.endsWith(u"_synopsis"))
        name.chop(9);
    return name;
}

// Depth of binder items read; libxml2 stops documents deeper than this already.
constexpr int MaximumItemDepth = 256;

// The "BinderItem" elements directly under an element ("Binder" or "Children"), in order.
template<typename Visit>
void forEachBinderItemElement(xmlNode* parent, Visit visit)
{
    // The next sibling is read after the visit, so a visitor must not unlink or free the element
    // it is given. A null parent is visited as an empty one.
    for (xmlNode* child = parent ? parent->children : nullptr; child; child = child->next) {
        if (isElementNamed(child, "BinderItem"))
            visit(child);
    }
}

} // namespace

// Builds an empty 1.5 project, so that a binder can be written without one having been read. The
// flag is set by hand to agree with the version attribute, as setVersion is not called here.
QXScrivenerBinder::QXScrivenerBinder()
    : m_document(xmlNewDoc(X("1.0")))
{
    m_document->standalone = 0;
    xmlNode* root = xmlNewNode(nullptr, X("ScrivenerProject"));
    xmlDocSetRootElement(m_document.get(), root);
    xmlSetProp(root, X("Version"), X("1.5"));
    xmlSetProp(root, X("Creator"), X("SCRMAC-2.8.1-26322"));
    xmlSetProp(root, X("Modified"), X(""));
    xmlNewChild(root, nullptr, X("Binder"), nullptr);
    m_isV15OrLater = true;
}

QXScrivenerBinder::~QXScrivenerBinder()
{
    // Elements taken out of the tree during an update and not put back are freed by the update itself.
}

// The empty document made by the constructor is replaced by the parsed one, and the flags are set
// again from its own version attribute. The binder keeps only a pointer to the model, which must
// outlive its use in binderResources. Data that cannot be parsed gives null.
std::unique_ptr<QXScrivenerBinder> QXScrivenerBinder::create(const QByteArray& data, RDFModel& model, const QUrl& baseURL)
{
    DocumentPtr document = parse(data, "Example.scrivx");
    if (!document)
        return nullptr;
    std::unique_ptr<QXScrivenerBinder> binder(new QXScrivenerBinder());
    binder->m_document = std::move(document);
    binder->m_baseURL = baseURL;
    binder->m_model = &model;
    binder->setVersion(attributeForName("Version", rootElement(binder->m_document.get())));
    return binder;
}

// Compares the runs of digits as numbers and takes anything else as a separator. "1.10" is
// therefore later than "1.5", and "2" equals "2.0" because a missing run counts as 0.
int QXScrivenerBinder::compareVersions(const QString& a, const QString& b)
{
    const auto runs = [](const QString& text) {
        QList<qint64> numbers;
        qsizetype i = 0;
        while (i < text.size()) {
            if (!text[i].isDigit()) {
                ++i;
                continue;
            }
            qint64 value = 0;
            while (i < text.size() && text[i].isDigit()) {
                // The cap keeps a very long run of digits from overflowing; two runs that both
                // reach it compare as equal.
                value = std::min<qint64>(value * 10 + text[i].digitValue(), qint64(1) << 40);
                ++i;
            }
            numbers.append(value);
        }
        return numbers;
    };
    const QList<qint64> left = runs(a);
    const QList<qint64> right = runs(b);
    for (qsizetype i = 0; i < std::max(left.size(), right.size()); ++i) {
        const qint64 l = left.value(i, 0);
        const qint64 r = right.value(i, 0);
        if (l != r)
            return l < r ? -1 : 1;
    }
    return 0;
}

// A missing version counts as older than 1.5, so both flags are false. "1.5" sets only the second
// flag and "2.0" sets both; files are looked for under "Files/Data" only from 2.0 on.
void QXScrivenerBinder::setVersion(const QString& version)
{
    m_isV2OrLater = !version.isEmpty() && compareVersions(version, QStringLiteral("2.0")) >= 0;
    m_isV15OrLater = !version.isEmpty() && compareVersions(version, QStringLiteral("1.5")) >= 0;
    m_fileDocsPath = m_isV2OrLater ? QStringLiteral("Files/Data") : QStringLiteral("Files/Docs");
}

_xmlNode* QXScrivenerBinder::binderElement() const
{
    return childOfElement(rootElement(m_document.get()), "Binder");
}

// Notes something that was left out of the import, both in the log and in the list of problems.
void QXScrivenerBinder::left(const QString& problem)
{
    qWarning().noquote() << "WARNING:" << problem;
    m_problems.append(problem);
}

const qv::DateFormatter* QXScrivenerBinder::dateFormatter() const
{
    // The formatter is made at first use and then kept. A failure is not remembered, so the next
    // call tries again.
    if (!m_dateFormatter) {
        qv::Result<qv::DateFormatter> formatter = qv::DateFormatter::create(QStringLiteral("yyyy-MM-dd HH:mm:ss ZZZ"),
            qv::DateFormatter::StoredDateLocale, QString::fromUtf8(QTimeZone::systemTimeZoneId()));
        if (!formatter)
            return nullptr;
        m_dateFormatter.emplace(std::move(*formatter));
    }
    return &*m_dateFormatter;
}

std::optional<QDateTime> QXScrivenerBinder::dateFromString(const QString& text) const
{
    const qv::DateFormatter* formatter = dateFormatter();
    if (text.isEmpty() || !formatter)
        return std::nullopt;
    return formatter->dateFromString(text);
}

QString QXScrivenerBinder::stringFromDate(const QDateTime& date) const
{
    const qv::DateFormatter* formatter = dateFormatter();
    // Without a formatter the date is still written, in ISO form.
    return formatter ? formatter->stringFromDate(date) : date.toString(Qt::ISODate);
}

// Import.

QList<qv::Ref<RDFResource>> QXScrivenerBinder::binderResources()
{
    // State from an earlier run is dropped, as it describes that run's items; the set of used
    // numbers is built again from the new map when it is next needed.
    m_binderItemsByIdentifier.clear();
    m_binderItemsToPatch.clear();
    m_binderItemIdsInUse.reset();
    QList<qv::Ref<RDFResource>> resources;
    xmlNode* binder = binderElement();
    if (!binder || !m_model)
        return resources;
    forEachBinderItemElement(binder, [&](xmlNode* child) {
        if (qv::RefPtr<RDFResource> resource = parseBinderItem(child, 0))
            resources.append(*resource);
    });
    // Patching waits until the walk is over. It replaces elements in the sibling lists being
    // walked, and it hands out new identifiers, which must not clash with those of items further
    // down the file.
    const QList<Patch> patches = m_binderItemsToPatch;
    for (const Patch& each : patches)
        patch(each);
    m_binderItemsToPatch.clear();
    return resources;
}

void QXScrivenerBinder::setIdentity(RDFResource& resource, const QString& fileId, const QString& uuid, const QString& type,
    const std::optional<QDateTime>& created, const std::optional<QDateTime>& modified, const QString& extension) const
{
    resource.setValueForKey(qv::Value(fileId), ScrivBinderFileIdKey);
    // Projects before 1.5 get no UUID key at all; from 1.5 on, a missing UUID is stored as an
    // empty value.
    if (m_isV15OrLater)
        resource.setValueForKey(uuid.isNull() ? qv::Value() : qv::Value(uuid), ScrivBinderUUIDKey);
    resource.setValueForKey(qv::Value(type), ScrivBinderTypeKey);
    resource.setValueForKey(created ? qv::Value(*created) : qv::Value(), ScrivBinderCreationDateKey);
    resource.setValueForKey(modified ? qv::Value(*modified) : qv::Value(), ScrivBinderModificationDateKey);
    resource.setValueForKey(qv::Value(extension), ScrivBinderFileExtensionKey);
}

// Makes the resource for one element and, through recursion, for those below it. Null means that
// the item was left out; the reason is usually noted where that was decided, and the caller simply
// goes on with the next item.
qv::RefPtr<RDFResource> QXScrivenerBinder::parseBinderItem(_xmlNode* element, int depth)
{
    const QString identifier = attributeForName("ID", element);
    const QString type = attributeForName("Type", element);
    const QString uuid = attributeForName("UUID", element);
    // From 2.0 on the UUID takes the place of the numeric ID, both as the key of the map and in
    // file paths.
    const QString fileId = m_isV2OrLater ? uuid : identifier;
    const std::optional<QDateTime> created = dateFromString(attributeForName("Created", element));
    const std::optional<QDateTime> modified = dateFromString(attributeForName("Modified", element));
    QString title;
    QString extension;
    xmlNode* children = nullptr;
    for (xmlNode* child = element->children; child; child = child->next) {
        if (isElementNamed(child, "Title"))
            title = stringValueForNode(child);
        else if (isElementNamed(child, "MetaData"))
            extension = stringValueForNode(childOfElement(child, "FileExtension"));
        else if (isElementNamed(child, "Children"))
            children = child;
    }
    // Turns a null extension into an empty one, for items whose metadata names none.
    if (extension.isNull())
        extension = QStringLiteral("");

    qv::RefPtr<RDFResource> resource;
    // Having a "Children" element is enough to make an item a container, even if its type is that
    // of a document.
    if (folderTypes().contains(type) || children) {
        qv::Ref<RDFResource> container = m_model->createResource(QString(), RDFSeqClass);
        container->setTitle(title);
        // At the limit the container itself is kept and only what lies below it is dropped, which
        // bounds the recursion.
        if (children && depth >= MaximumItemDepth) {
            left(QStringLiteral("The items below “%1” are nested too deeply and were left out.").arg(title));
        } else if (children) {
            forEachBinderItemElement(children, [&](xmlNode* child) {
                if (qv::RefPtr<RDFResource> item = parseBinderItem(child, depth + 1)) {
                    // An item that is the container itself, or already holds it, is not added,
                    // since that would make a loop in the tree.
                    if (item.get() != container.ptr() && !item->containsItem(*container))
                        container->addItem(*item);
                }
            });
        }
        // Such an item is a document and a folder at once. It is noted here and split in two by
        // patch once the whole binder is read.
        if (!folderTypes().contains(type))
            m_binderItemsToPatch.append({ element, container });
        resource = container;
    } else {
        resource = parseLeafItem(element, type, title, fileId, extension);
    }
    if (!resource)
        return nullptr;
    setIdentity(*resource, fileId, uuid, type, created, modified, extension);
    // Both resources stay in the result, but the map keeps only the element read last.
    if (m_binderItemsByIdentifier.contains(fileId))
        qWarning().noquote() << "Duplicate id" << fileId;
    m_binderItemsByIdentifier.insert(fileId, element);
    return resource;
}

// Finds the file behind a document, image, PDF or media item and makes a resource for its path.
// Whether the file exists is not a condition, so a resource may point at one that is absent. Null
// is returned for a type that is not read, a package that is not local, or a name or path that is
// refused.
qv::RefPtr<RDFResource> QXScrivenerBinder::parseLeafItem(_xmlNode* element, const QString& type, const QString& title, const QString& fileId, const QString& extension)
{
    QString className;
    if (type == QXScrivenerBinderItemTextType)
        className = QVNoteClass;
    else if (type == QXScrivenerBinderItemImageType)
        className = QVImageClass;
    else if (type == QXScrivenerBinderItemPDFType)
        className = QVPDFClass;
    else if (type == QXScrivenerBinderItemMediaType)
        className = QVMediaClass;
    else {
        qWarning().noquote() << "Didn't parse type" << type;
        m_problems.append(QStringLiteral("“%1” is of a kind that is not read (%2).").arg(title, type));
        return nullptr;
    }
    if (!m_baseURL.isLocalFile())
        return nullptr;
    // Both values come from the XML and become part of a path below, so they are checked before
    // the path is put together.
    if (!QXScrivenerPackageFiles::isSafeIdentifier(fileId) || !QXScrivenerPackageFiles::isSafeExtension(extension)) {
        left(QStringLiteral("“%1” names its file with an identifier or extension that is not a plain name and was left out.").arg(title));
        return nullptr;
    }
    const QString package = m_baseURL.toLocalFile();
    QString relative;
    if (className == QVNoteClass) {
        // An item with ID 12 has its text in "Files/Docs/12.rtf"; from 2.0 on it is "content.rtf"
        // in a folder named after the UUID.
        relative = m_isV2OrLater ? m_fileDocsPath + u'/' + fileId + QStringLiteral("/content.rtf") : m_fileDocsPath + u'/' + fileId + QStringLiteral(".rtf");
    } else {
        relative = m_fileDocsPath + u'/' + fileId + u'.' + extension;
        // Newer packages keep every item's file in a folder of its own, as "content.<extension>": that
        // file is taken when the flat one is not there.
        const QString inFolder = m_fileDocsPath + u'/' + fileId + QStringLiteral("/content.") + extension;
        if (m_isV2OrLater && !QFileInfo::exists(package + u'/' + relative) && QFileInfo::exists(package + u'/' + inFolder))
            relative = inFolder;
    }
    // The path is cleaned first, so that the check below compares it with any ".." steps already
    // resolved.
    const QString path = QDir::cleanPath(package + u'/' + relative);
    if (!QXScrivenerPackageFiles::isInsidePackage(package, path)) {
        left(QStringLiteral("The file of “%1” lies outside the package and was left out.").arg(title));
        return nullptr;
    }
    qv::Ref<RDFResource> resource = m_model->createResource(RDFResource::URIForPath(path), className);
    resource->setTitle(title);
    if (className == QVNoteClass) {
        // Script mode is stored in the XML and not in the text file, so it has to be carried over
        // to the resource here.
        xmlNode* settings = childOfElement(element, "TextSettings");
        if (stringValueForNode(childOfElement(settings, "TextMode")) == u"Script") {
            m_hasScripts = true;
            resource->setValueForKey(qv::Value(true), ScrivBinderScreenplayKey);
        }
    }
    return qv::RefPtr<RDFResource>(resource.ptr());
}

// Splits a document that has children: the container becomes a plain folder under a new
// identifier, and the document becomes its first child under the old one. If 9 is the highest
// number in use, document 7 with children 8 and 9 turns into folder 10 holding 7, 8 and 9.
void QXScrivenerBinder::patch(const Patch& each)
{
    RDFResource& container = *each.container;
    const QString fileId = container.valueForKey(ScrivBinderFileIdKey).toString();
    const QString type = container.valueForKey(ScrivBinderTypeKey).toString();
    const QString extension = container.valueForKey(ScrivBinderFileExtensionKey).toString();
    // The leaf takes over the container's identity, so this has to happen before the container's
    // keys are overwritten below. If the leaf cannot be read, the container still becomes a
    // folder.
    if (qv::RefPtr<RDFResource> leaf = parseLeafItem(each.node, type, container.title(), fileId, extension)) {
        leaf->setValueForKey(qv::Value(fileId), ScrivBinderFileIdKey);
        leaf->setValueForKey(qv::Value(type), ScrivBinderTypeKey);
        leaf->setValueForKey(container.valueForKey(ScrivBinderCreationDateKey), ScrivBinderCreationDateKey);
        leaf->setValueForKey(container.valueForKey(ScrivBinderModificationDateKey), ScrivBinderModificationDateKey);
        leaf->setValueForKey(qv::Value(extension), ScrivBinderFileExtensionKey);
        if (m_isV15OrLater)
            leaf->setValueForKey(container.valueForKey(ScrivBinderUUIDKey), ScrivBinderUUIDKey);
        container.insertItem(*leaf, 0);
    }
    const QString newId = uniqueBinderItemId();
    container.setValueForKey(qv::Value(newId), ScrivBinderFileIdKey);
    container.setValueForKey(qv::Value(QXScrivenerBinderItemFolderType), ScrivBinderTypeKey);
    if (m_isV2OrLater)
        container.setValueForKey(qv::Value(newId), ScrivBinderUUIDKey);

    // The tree follows: a new folder element takes the old one's place and holds its children, the old
    // element (now without children) first among them.
    xmlNode* old = each.node;
    xmlNode* children = childOfElement(old, "Children");
    if (!children)
        return;
    // The children are taken out first, so that the old element can be placed among them without
    // ending up inside itself.
    xmlUnlinkNode(children);
    xmlNode* wrapper = xmlNewNode(nullptr, X("BinderItem"));
    // xmlReplaceNode unlinks the old element without freeing it, which lets it be put back below.
    xmlReplaceNode(old, wrapper);
    // The container already has its new identifier and folder type at this point, and those are
    // what the wrapper is given.
    encodeBinderItem(wrapper, container);
    xmlAddChild(wrapper, children);
    if (children->children)
        xmlAddPrevSibling(children->children, old);
    else
        xmlAddChild(children, old);
    // Only the new identifier needs an entry; the old one still leads to the old element, which
    // has merely moved.
    m_binderItemsByIdentifier.insert(newId, wrapper);
}

void QXScrivenerBinder::walkResources(const QList<qv::Ref<RDFResource>>& resources, const std::function<bool(RDFResource&)>& visit)
{
    // An explicit stack: the depth of a binder read from a file is bounded, but the walk need not rely on it.
    QList<qv::Ref<RDFResource>> pending;
    // Added in reverse, because the stack is emptied from its end: for A holding B and C, followed
    // by D, the visits go A, B, C, D.
    for (qsizetype i = resources.size(); i-- > 0;)
        pending.append(resources[i]);
    QSet<const RDFResource*> visited;
    while (!pending.isEmpty()) {
        const qv::Ref<RDFResource> resource = pending.takeLast();
        // A resource reachable by more than one way is visited once, which also ends the walk if
        // the resources form a loop.
        if (visited.contains(resource.ptr()))
            continue;
        visited.insert(resource.ptr());
        // A visitor that returns false ends the whole walk, not just this branch.
        if (!visit(resource))
            return;
        const RDFResourceList& items = resource->items();
        for (qsizetype i = items.size(); i-- > 0;)
            pending.append(items[i]);
    }
}

qv::RefPtr<RDFResource> QXScrivenerBinder::resourceForBinderItemID(const QString& identifier, const QList<qv::Ref<RDFResource>>& resources) const
{
    // An empty identifier would otherwise match the first resource whose own identifier is empty.
    if (identifier.isEmpty())
        return nullptr;
    return firstResource(resources, [&](const RDFResource& resource) { return binderIDForResource(resource).compare(identifier, Qt::CaseInsensitive) == 0; });
}

qv::RefPtr<RDFResource> QXScrivenerBinder::resourceForBinderItemUUID(const QString& uuid, const QList<qv::Ref<RDFResource>>& resources) const
{
    // Resources without a UUID yield an empty string, so an empty search text would match one of
    // them.
    if (uuid.isEmpty())
        return nullptr;
    return firstResource(resources, [&](const RDFResource& resource) { return binderUUIDForResource(resource).compare(uuid, Qt::CaseInsensitive) == 0; });
}

// Gives the first match in the order of the walk, a parent before its children, or null if there
// is none.
qv::RefPtr<RDFResource> QXScrivenerBinder::firstResource(const QList<qv::Ref<RDFResource>>& resources, const std::function<bool(const RDFResource&)>& matches)
{
    qv::RefPtr<RDFResource> found;
    walkResources(resources, [&](RDFResource& resource) {
        if (!matches(resource))
            return true;
        found = qv::RefPtr<RDFResource>(&resource);
        return false;
    });
    return found;
}

// A resource that did not come from a binder has no stored identifier, so one is derived from its
// address: a file named "12_synopsis.txt" gives "12", and an address that is not a file is used
// whole.
QString QXScrivenerBinder::binderIDForResource(const RDFResource& resource) const
{
    const QString fileId = resource.valueForKey(ScrivBinderFileIdKey).toString();
    if (!fileId.isEmpty())
        return fileId;
    const QString uri = resource.stringValue();
    if (!uri.startsWith(u"file:"))
        return uri;
    return stripSynopsis(QFileInfo(QUrl(uri).path()).completeBaseName());
}

QString QXScrivenerBinder::binderUUIDForResource(const RDFResource& resource) const
{
    return resource.valueForKey(ScrivBinderUUIDKey).toString();
}

// The stored type wins. Otherwise the classes are tried in turn and the first that fits decides;
// if none does, the type is empty.
QString QXScrivenerBinder::binderTypeForResource(const RDFResource& resource) const
{
    const QString type = resource.valueForKey(ScrivBinderTypeKey).toString();
    if (!type.isEmpty())
        return type;
    if (resource.hasResourceType(QVNoteClass))
        return QXScrivenerBinderItemTextType;
    if (resource.hasResourceType(QVImageClass))
        return QXScrivenerBinderItemImageType;
    if (resource.hasResourceType(RDFSeqClass))
        return QXScrivenerBinderItemFolderType;
    if (resource.hasResourceType(QVPDFClass))
        return QXScrivenerBinderItemPDFType;
    if (resource.hasResourceType(QVMediaClass))
        return QXScrivenerBinderItemMediaType;
    qWarning().noquote() << "Unhandled resource type" << resource.resourceType();
    return {};
}

QUrl QXScrivenerBinder::stylesheetURL() const
{
    if (!m_isV2OrLater || !m_baseURL.isLocalFile())
        return {};
    return QUrl::fromLocalFile(QDir::cleanPath(m_baseURL.toLocalFile() + QStringLiteral("/Files/styles.xml")));
}

// The address is worked out from that of the text and the file need not exist. For "12.rtf" it is
// "12_synopsis.txt" beside it in 1.5 projects; from 2.0 on it is "synopsis.txt" in the item's own
// folder. Older projects give an empty address.
QUrl QXScrivenerBinder::synopsisURLForResource(const RDFResource& resource) const
{
    const QUrl url = resource.URL();
    if (!url.isLocalFile() || !m_isV15OrLater)
        return {};
    const QFileInfo info(url.toLocalFile());
    if (m_isV2OrLater)
        return QUrl::fromLocalFile(info.path() + QStringLiteral("/synopsis.txt"));
    return QUrl::fromLocalFile(info.path() + u'/' + info.completeBaseName() + QStringLiteral("_synopsis.txt"));
}

QUrl QXScrivenerBinder::styleURLForResource(const RDFResource& resource) const
{
    const QUrl url = resource.URL();
    if (!url.isLocalFile() || !m_isV2OrLater)
        return {};
    return QUrl::fromLocalFile(QFileInfo(url.toLocalFile()).path() + QStringLiteral("/content.styles"));
}

// Follows the same pattern as the synopsis: "12.comments" beside "12.rtf" in 1.5 projects, and
// "content.comments" in the item's folder from 2.0 on.
QUrl QXScrivenerBinder::commentsURLForResource(const RDFResource& resource) const
{
    const QUrl url = resource.URL();
    if (!url.isLocalFile() || !m_isV15OrLater)
        return {};
    const QFileInfo info(url.toLocalFile());
    if (m_isV2OrLater)
        return QUrl::fromLocalFile(info.path() + QStringLiteral("/content.comments"));
    return QUrl::fromLocalFile(info.path() + u'/' + info.completeBaseName() + QStringLiteral(".comments"));
}

// Gives a random UUID from 2.0 on, and before that the number after the highest one in use. The
// set of used numbers is gathered at the first call and then kept up to date, so the folder is not
// listed again for each new item.
QString QXScrivenerBinder::uniqueBinderItemId()
{
    if (m_isV2OrLater)
        return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    if (!m_binderItemIdsInUse) {
        m_binderItemIdsInUse.emplace();
        for (auto it = m_binderItemsByIdentifier.cbegin(); it != m_binderItemsByIdentifier.cend(); ++it) {
            // Identifiers that are not numbers convert to 0 and are passed over.
            const qint64 value = it.key().toLongLong();
            if (value > 0)
                m_binderItemIdsInUse->insert(value);
        }
        // Files in the package count too, even if no item names them; otherwise a new item could
        // be given the number of a file that is already there.
        if (m_baseURL.isLocalFile()) {
            const QDir docs(m_baseURL.toLocalFile() + u'/' + m_fileDocsPath);
            for (const QString& name : docs.entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
                const qint64 value = stripSynopsis(QFileInfo(name).completeBaseName()).toLongLong();
                if (value > 0)
                    m_binderItemIdsInUse->insert(value);
            }
        }
    }
    qint64 next = 0;
    for (qint64 value : std::as_const(*m_binderItemIdsInUse))
        next = std::max(next, value);
    ++next;
    // The number is recorded at once, or the next call would give it out again.
    m_binderItemIdsInUse->insert(next);
    return QString::number(next);
}

// Export.

void QXScrivenerBinder::updateBinderFromBinderItem(QXScrivenerBinderItem& root)
{
    if (!m_binderItemIdsInUse)
        m_binderItemIdsInUse.emplace();
    // Reserves 0 to 2, so the first number given out in an otherwise empty binder is 3.
    m_binderItemIdsInUse->insert(0);
    m_binderItemIdsInUse->insert(1);
    m_binderItemIdsInUse->insert(2);
    for (const QString& identifier : m_binderItemsByIdentifier.keys()) {
        const qint64 value = identifier.toLongLong();
        if (value > 0)
            m_binderItemIdsInUse->insert(value);
    }
    // All known elements are detached one by one, nested ones included, and start out marked for
    // deletion. appendItem takes back those still in use. Since a parent no longer holds its
    // former children, freeing it later cannot free a child that has been put elsewhere.
    m_binderItemsToDelete = m_binderItemsByIdentifier;
    for (xmlNode* element : std::as_const(m_binderItemsToDelete))
        xmlUnlinkNode(element);

    xmlNode* binder = binderElement();
    if (!binder)
        binder = xmlNewChild(rootElement(m_document.get()), nullptr, X("Binder"), nullptr);
    for (const QXScrivenerBinderItem::Ptr& child : root.children())
        appendItem(binder, *child);

    // What is left belongs to no export item. These nodes are outside the tree, so the document
    // would not free them, and their entries must leave the map before the pointers go stale.
    for (auto it = m_binderItemsToDelete.cbegin(); it != m_binderItemsToDelete.cend(); ++it) {
        m_binderItemsByIdentifier.remove(it.key());
        xmlFreeNode(it.value());
    }
    m_binderItemsToDelete.clear();
}

// Places one export item, and those below it, under the given element. The identifier is settled
// first, because the file's name and the entry in the map both depend on it.
void QXScrivenerBinder::appendItem(_xmlNode* parent, QXScrivenerBinderItem& item)
{
    if (item.identifier().isEmpty())
        item.setIdentifier(uniqueBinderItemId());
    // The file is renamed after its item and keeps its extension: "photo.png" of item 14 becomes
    // "14.png".
    if (const qv::RefPtr<qv::FileWrapper>& wrapper = item.fileWrapper()) {
        const QString extension = extensionOf(wrapper->preferredFilename());
        wrapper->setPreferredFilename(extension.isEmpty() ? item.identifier() : item.identifier() + u'.' + extension);
    }
    xmlNode* element = nullptr;
    auto known = m_binderItemsByIdentifier.find(item.identifier());
    // A known element is reused only while it still waits for deletion, which keeps settings in it
    // that the export does not know about. A second item with the same identifier gets a new
    // element, as reuse would pull the first one out of its place.
    if (known != m_binderItemsByIdentifier.end() && m_binderItemsToDelete.contains(item.identifier())) {
        element = known.value();
        xmlAddChild(parent, element);
        m_binderItemsToDelete.remove(item.identifier());
    } else {
        element = xmlNewChild(parent, nullptr, X("BinderItem"), nullptr);
        m_binderItemsByIdentifier.insert(item.identifier(), element);
    }
    encodeBinderItem(element, item);
    if (!item.hasChildren())
        return;
    // A reused element may still have its "Children" element, emptied when the items were
    // detached; it is filled again rather than doubled.
    xmlNode* children = childOfElement(element, "Children");
    if (!children)
        children = xmlNewChild(element, nullptr, X("Children"), nullptr);
    for (const QXScrivenerBinderItem::Ptr& child : item.children())
        appendItem(children, *child);
}

// What an element of the binder file says of one item, from an export item or an imported resource.
struct QXScrivenerBinder::EncodedItem {
    // The name of the attribute that holds the identifier, "ID" or "UUID"; it points at a string
    // literal and is not freed.
    const char* identifierAttribute;
    QString identifier;
    QString type;
    // Either date may be invalid; encodeBinderItem then falls back on the element's own date or
    // the current time.
    QDateTime created;
    QDateTime modified;
    QString title;
    bool isScreenplay { false };
    QString fileExtension;
    // Elements made while patching an imported binder describe an image in their own, shorter way.
    bool fromResource { false };
};

void QXScrivenerBinder::encodeBinderItem(_xmlNode* element, const QXScrivenerBinderItem& item)
{
    encodeBinderItem(element, EncodedItem { "ID", item.identifier(), item.type(), item.creationTime(), item.modfiedTime(), item.title(), item.isScreenplay(), item.fileWrapper() ? extensionOf(item.fileWrapper()->preferredFilename()) : QString() });
}

// The identifier and type come from the keys stored on the resource, so patch has to set these
// before it calls this.
void QXScrivenerBinder::encodeBinderItem(_xmlNode* element, const RDFResource& resource)
{
    encodeBinderItem(element, EncodedItem { m_isV2OrLater ? "UUID" : "ID", binderIDForResource(resource), binderTypeForResource(resource), resource.valueForKey(ScrivBinderCreationDateKey).toDate(), resource.valueForKey(ScrivBinderModificationDateKey).toDate(), resource.title(), resource.valueForKey(ScrivBinderScreenplayKey).toBool(), extensionOf(resource.URL().path()), true });
}

// Writes the item into a new or a reused element. Identifier, type, title and modification date
// are brought up to date, while the creation date and the settings blocks are added only if
// absent, so those read from a file survive.
void QXScrivenerBinder::encodeBinderItem(_xmlNode* element, const EncodedItem& item)
{
    const QDateTime now = QDateTime::currentDateTime();
    setAttribute(element, item.identifierAttribute, item.identifier);
    setAttribute(element, "Type", item.type);
    if (attributeForName("Created", element).isNull())
        setAttribute(element, "Created", stringFromDate(item.created.isValid() ? item.created : now));
    // An item without a valid date keeps the one already in the element, and the current time is
    // used only if that cannot be read either.
    QDateTime modified = item.modified;
    if (!modified.isValid())
        modified = dateFromString(attributeForName("Modified", element)).value_or(now);
    setAttribute(element, "Modified", stringFromDate(modified));

    xmlNode* title = xmlNewNode(nullptr, X("Title"));
    // The content is added as raw text and escaped when the document is written, so a title may
    // contain "&" or "<".
    xmlNodeAddContent(title, X(item.title.toUtf8().constData()));
    if (xmlNode* existing = childOfElement(element, "Title")) {
        // The replaced title is only unlinked by libxml2, so it has to be freed here.
        xmlReplaceNode(existing, title);
        xmlFreeNode(existing);
    } else {
        xmlAddChild(element, title);
    }

    if (item.type == QXScrivenerBinderItemTextType) {
        if (!childOfElement(element, "MetaData")) {
            xmlNode* metaData = xmlNewChild(element, nullptr, X("MetaData"), nullptr);
            appendTextChild(metaData, "IncludeInCompile", QStringLiteral("Yes"));
            appendTextChild(metaData, "NotesTextSelection", QStringLiteral("0,0"));
        }
        if (!childOfElement(element, "TextSettings")) {
            xmlNode* settings = xmlNewChild(element, nullptr, X("TextSettings"), nullptr);
            // Script mode is written only along with a new settings block; an existing block keeps
            // the mode it has.
            if (item.isScreenplay)
                appendTextChild(settings, "TextMode", QStringLiteral("Script"));
            appendTextChild(settings, "TextSelection", QStringLiteral("0,0"));
        }
    } else if (item.type == QXScrivenerBinderItemImageType && item.fromResource) {
        if (!childOfElement(element, "MetaData")) {
            xmlNode* metaData = xmlNewChild(element, nullptr, X("MetaData"), nullptr);
            appendTextChild(metaData, "IncludeInCompile", QStringLiteral("Yes"));
            appendTextChild(metaData, "FileExtension", item.fileExtension);
            appendTextChild(metaData, "TextSelection", QStringLiteral("0,0"));
            appendTextChild(metaData, "ShowSynopsisImage", QStringLiteral("Yes"));
        }
    } else if (item.type == QXScrivenerBinderItemImageType) {
        if (!childOfElement(element, "MetaData")) {
            xmlNode* metaData = xmlNewChild(element, nullptr, X("MetaData"), nullptr);
            appendTextChild(metaData, "FileExtension", item.fileExtension);
            appendTextChild(metaData, "NotesTextSelection", QStringLiteral("0,0"));
            appendTextChild(metaData, "ShowSynopsisImage", QStringLiteral("Yes"));
        }
        if (!childOfElement(element, "MediaSettings")) {
            xmlNode* settings = xmlNewChild(element, nullptr, X("MediaSettings"), nullptr);
            appendTextChild(settings, "ImageScaleFactor", QStringLiteral("1.0"));
            appendTextChild(settings, "ImageRotation", QStringLiteral("1.0"));
            appendTextChild(settings, "ImageScalesProportionally", QStringLiteral("No"));
        }
    }
}

// Stamps the root with the current time and a new random identifier before writing, so two calls
// give different bytes even if no item has changed. A document without a root gives an empty
// array.
QByteArray QXScrivenerBinder::serializedRepresentation()
{
    m_creationDate = QDateTime::currentDateTime();
    xmlNode* root = rootElement(m_document.get());
    if (!root)
        return {};
    setAttribute(root, "Modified", stringFromDate(m_creationDate));
    setAttribute(root, "ModID", QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper());
    return formattedData(m_document.get(), "    ");
}

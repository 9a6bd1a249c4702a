#include "QVXML/QVXMLCatalog.h"

#include "QVXML/QVXMLBinding.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/tree.h>

namespace QVXMLCatalog {

namespace {

// The bundled catalog. It maps no identifier yet: the documents the program reads need no DTD, and an
// identifier missing here is simply not loaded (its defaults and ID declarations do not apply).
const char bundledCatalog[] = R"(<?xml version="1.0"?>
<catalog xmlns="urn:oasis:names:tc:entity:xmlns:xml:catalog" prefer="public">
</catalog>
)";

struct Entries {
    QHash<QString, QString> publicIds;
    QHash<QString, QString> systemIds;
};

Entries& entries()
{
    static Entries table;
    return table;
}

QString localTarget(const QString& target, const QString& baseDirectory)
{
    if (target.isEmpty())
        return {};
    const QUrl url(target);
    if (url.isLocalFile())
        return url.toLocalFile();
    if (!url.scheme().isEmpty() && url.scheme().size() > 1)
        return {}; // only local files may be the target of an entry
    if (QDir::isAbsolutePath(target))
        return QDir::cleanPath(target);
    return QDir::cleanPath(QDir(baseDirectory).absoluteFilePath(target));
}

void addEntries(xmlNodePtr node, const QString& baseDirectory)
{
    for (xmlNodePtr child = node ? node->children : nullptr; child; child = child->next) {
        if (child->type != XML_ELEMENT_NODE)
            continue;
        const QString name = QVXMLString(child->name);
        if (name == QLatin1String("group")) {
            addEntries(child, baseDirectory);
            continue;
        }
        const QString target = localTarget(QVXMLAdoptString(xmlGetProp(child, BAD_CAST "uri")), baseDirectory);
        if (target.isEmpty())
            continue;
        if (name == QLatin1String("public"))
            entries().publicIds.insert(QVXMLAdoptString(xmlGetProp(child, BAD_CAST "publicId")), target);
        else if (name == QLatin1String("system"))
            entries().systemIds.insert(QVXMLAdoptString(xmlGetProp(child, BAD_CAST "systemId")), target);
        else if (name == QLatin1String("uri"))
            entries().systemIds.insert(QVXMLAdoptString(xmlGetProp(child, BAD_CAST "name")), target);
    }
}

xmlParserInputPtr loadEntity(const char* url, const char* publicId, xmlParserCtxtPtr context)
{
    const QString path = resolve(QString::fromUtf8(publicId), QString::fromUtf8(url));
    if (path.isEmpty())
        return nullptr; // not in the catalog: not loaded, and not worth a diagnostic
    return xmlNewInputFromFile(context, QFile::encodeName(path).constData());
}

} // namespace

bool addCatalogData(const QByteArray& data, const QString& baseDirectory)
{
    // The catalog is our own file, but it is still parsed without network, DTD or entities.
    QVXMLRegistrationSuspender noWrappers;
    QVXMLErrorTrap trap;
    xmlDocPtr document = xmlReadMemory(data.constData(), int(data.size()), nullptr, nullptr, XML_PARSE_NONET | XML_PARSE_NODICT);
    const bool ok = document && !trap.hasError();
    if (ok)
        addEntries(xmlDocGetRootElement(document), baseDirectory);
    if (document)
        xmlFreeDoc(document);
    return ok;
}

bool addCatalogFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    return addCatalogData(file.readAll(), QFileInfo(path).absolutePath());
}

void loadBundledCatalog()
{
    addCatalogData(QByteArray(bundledCatalog), QString());
}

void clear()
{
    entries() = Entries();
}

QString resolve(const QString& publicId, const QString& systemId)
{
    if (!publicId.isEmpty()) {
        if (auto it = entries().publicIds.constFind(publicId); it != entries().publicIds.constEnd())
            return it.value();
    }
    if (!systemId.isEmpty()) {
        if (auto it = entries().systemIds.constFind(systemId); it != entries().systemIds.constEnd())
            return it.value();
    }
    return {};
}

void* entityLoader()
{
    return reinterpret_cast<void*>(&loadEntity);
}

} // namespace QVXMLCatalog

#pragma once

// The XML catalog of the library: the only way a document can reach an external DTD or entity.
//
// Parsers never touch the network and never read a file a document names on its own; a public or system
// identifier is loaded only when a catalog maps it to a local file. The bundled catalog ("catalog.xml" of
// the library) is loaded by QVLibXMLInit; more catalogs (OASIS XML catalog files with `public`, `system`
// and `uri` entries) can be added. libxml2's own catalogs, such as the system-wide one, are not consulted.

#include <QByteArray>
#include <QHash>
#include <QString>

namespace QVXMLCatalog {

// Loads the catalog compiled into the library. Called once by QVLibXMLInit.
void loadBundledCatalog();

// Adds the entries of an XML catalog file; relative targets are taken relative to the file. Returns
// false when the file cannot be read or is not a catalog.
bool addCatalogFile(const QString& path);

// Adds the entries of catalog text; relative targets resolve against `baseDirectory`.
bool addCatalogData(const QByteArray& data, const QString& baseDirectory);

// Removes every entry, the bundled ones included (for tests).
void clear();

// The local file a public identifier (preferred) or a system identifier maps to; empty when none does.
QString resolve(const QString& publicId, const QString& systemId);

// The libxml2 external-entity loader that serves only catalog entries; installed around every parse.
void* entityLoader();

} // namespace QVXMLCatalog

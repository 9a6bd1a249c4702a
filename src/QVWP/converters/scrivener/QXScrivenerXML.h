#pragma once

// The libxml2 work shared by the readers and writers of Scrivener packages: parsing outside XML safely,
// owning a tree, and the four node look-ups every reader uses.
//
// Every file of a package comes from outside. A parse refuses any declared entity (qv::XMLSafety), loads
// nothing from the network or the disk, drops blank text nodes and stays within libxml2's default depth.

#include <QByteArray>
#include <QString>

#include <memory>

struct _xmlDoc;
struct _xmlNode;

namespace QXScrivenerXML {

struct DocumentDeleter {
    void operator()(_xmlDoc* document) const;
};
using DocumentPtr = std::unique_ptr<_xmlDoc, DocumentDeleter>;

// The parsed tree, or none when the data is not well-formed XML or declares an entity. `name` is the
// document name libxml2 reports in its messages.
DocumentPtr parse(const QByteArray& data, const char* name);

// The root element, or none.
_xmlNode* rootElement(_xmlDoc* document);
// The node's whole text content (UTF-8), a null string when it has none.
QString stringValueForNode(const _xmlNode* node);
// The element's local name.
QString localNameForNode(const _xmlNode* node);
// The attribute's value, or a null string.
QString attributeForName(const char* name, const _xmlNode* node);
// The first element child with the local name, or none.
_xmlNode* childOfElement(const _xmlNode* element, const char* name);
// True for an element node with that local name.
bool isElementNamed(const _xmlNode* node, const char* name);
// libxml2's name for UTF-8 text.
inline const unsigned char* X(const char* text) { return reinterpret_cast<const unsigned char*>(text); }
// Sets the element's attribute to the text.
void setAttribute(_xmlNode* element, const char* name, const QString& value);
// The document as UTF-8 with its declaration, indented by `indent` (two or four spaces); empty when
// nothing was produced. The thread's libxml2 output defaults are restored afterwards.
QByteArray formattedData(_xmlDoc* document, const char* indent);

} // namespace QXScrivenerXML

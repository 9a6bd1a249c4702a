/*
 * Parses XML or HTML into a libxml2 tree, owns that tree through m_doc, and creates, queries and
 * serialises its nodes through their wrappers. During a parse, SAX callbacks let libxml2 build
 * each element and then settle its wrapper class, using the class map that initWithData sets
 * before parsing starts. A finished tree goes to bind, which frees the former one and links tree
 * and QVXMLDocument both ways. Diagnostics are collected while libxml2's C code runs and thrown
 * once the results they concern have been freed. XPath queries share one context, refilled with
 * prefixes when the querying document changes.
 */
#include "QVXML/QVXMLDocument.h"

#include "QVXML/QVXMLBinding.h"
#include "QVXML/QVXMLElement.h"
#include "QVXML/QVXMLRange.h"
#include "QVXML/QVXMLText.h"
#include "QVXML/QVXMLWrapperArena.h"
#include "QVXML/QVXMLWriter.h"

#include "platform/foundation/ErrorCases.h"
#include "platform/foundation/Exception.h"
#include "platform/foundation/RegularFile.h"
#include "platform/foundation/XMLSafety.h"

#include <QDebug>
#include <QFile>

#include <array>
#include <utility>

#include <libxml/HTMLparser.h>
#include <libxml/SAX2.h>
#include <libxml/c14n.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/valid.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>

using qv::Ref;
using qv::RefPtr;

namespace {

// SAX callbacks that call libxml2's own and then keep the binding in step.
void startDocument(void* context)
{
    // libxml2 creates myDoc in its own callback, so that runs first. The receiver is then copied
    // to the tree before any element exists, so code that holds only a node can get from its doc
    // to the QVXMLDocument.
    xmlSAX2StartDocument(context);
    auto* parser = static_cast<xmlParserCtxtPtr>(context);
    if (parser->myDoc)
        parser->myDoc->_private = parser->_private;
}

void endDocument(void* context)
{
    xmlSAX2EndDocument(context);
    checkNode();
}

void startElement(void* context, const xmlChar* name, const xmlChar** attributes)
{
    xmlSAX2StartElement(context, name, attributes);
    // The node exists only once libxml2's callback has returned, so its class is settled after
    // that call. No class is picked beforehand on this path, unlike in startElementNs.
    checkNode();
}

// The element classes picked in one parse (runParser), by the names libxml2 hands the callback: names it
// has interned in the parser's dictionary keep their address and text for the whole parse, so an element
// whose names were met before takes the class picked then without reading them again.
struct PickedClasses {
    // Keys are matched by address, not by text. A null uri stands for an element without a
    // namespace.
    struct Entry {
        const xmlChar* uri;
        const xmlChar* localName;
        const QVXMLElementClass* picked;
    };
    // A full table is no error: a seventeenth distinct pair of names is simply looked up in the
    // class map each time it occurs.
    static constexpr size_t Capacity = 16;
    std::array<Entry, Capacity> entries {};
    size_t count = 0;
    QVXMLSettledNamespace settled;
};
// Points into the stack frame of the innermost running runParser on this thread; null when no
// parse is running.
thread_local PickedClasses* tPickedClasses = nullptr;

// Picks the wrapper class for a pair of names, first from the memo and then from the document's
// class map. A null answer is remembered like any other, so names the map does not know are also
// asked for only once while the table has room.
const QVXMLElementClass* elementClassFor(xmlParserCtxtPtr parser, const QVXMLDocument& document, const xmlChar* uri, const xmlChar* localName)
{
    PickedClasses* memo = tPickedClasses;
    if (!memo)
        return document.elementClassFor(uri, localName);
    for (size_t i = 0; i < memo->count; ++i) {
        const PickedClasses::Entry& entry = memo->entries[i];
        if (entry.localName == localName && entry.uri == uri)
            return entry.picked;
    }
    const QVXMLElementClass* picked = document.elementClassFor(uri, localName);
    // Only names owned by the dictionary may become keys. Any other string could be freed during
    // the parse and its address reused for a different name, which would then get the wrong class.
    const auto interned = [&](const xmlChar* name) { return !name || (parser->dict && xmlDictOwns(parser->dict, name) == 1); };
    if (memo->count < PickedClasses::Capacity && interned(uri) && interned(localName))
        memo->entries[memo->count++] = { uri, localName, picked };
    return picked;
}

void startElementNs(void* context, const xmlChar* localName, const xmlChar* prefix, const xmlChar* uri, int namespaceCount,
    const xmlChar** namespaces, int attributeCount, int defaultedCount, const xmlChar** attributes)
{
    {
        auto* parser = static_cast<xmlParserCtxtPtr>(context);
        // This cast relies on runParser having been given a QVXMLDocument as its receiver.
        auto* document = static_cast<QVXMLDocument*>(parser->_private);
        PickedClasses* memo = tPickedClasses;
        if (memo)
            memo->settled.dict = parser->dict;
        // The inner block ends this scope before checkNode runs, so the class picked here cannot
        // reach a later element. The pick has to come before libxml2's callback, because the
        // registration hook wraps the node inside that call; settle comes after it, when the node
        // has its namespace.
        QVXMLElementClassScope picked(document ? elementClassFor(parser, *document, uri, localName) : nullptr, uri, memo ? &memo->settled : nullptr);
        xmlSAX2StartElementNs(context, localName, prefix, uri, namespaceCount, namespaces, attributeCount, defaultedCount, attributes);
        picked.settle();
    }
    checkNode();
}

// Runs a prepared parser context: our SAX handler in, parse, the context's own handler back. Returns the
// document, or none; throws "XML Exception" for the first diagnostic, after libxml2 has returned.
xmlDocPtr runParser(xmlParserCtxtPtr parser, xmlSAXHandler& handler, void* receiver, int (*parse)(xmlParserCtxtPtr))
{
    if (!parser)
        return nullptr;
    xmlSAXHandlerPtr ownHandler = parser->sax;
    parser->sax = &handler;
    parser->_private = receiver;
    parser->dictNames = 0; // nodes own their names, so they can move between documents

    // Declared before the parse starts and kept until the end, so that a diagnostic both stops
    // this parser and can still be thrown after the clean-up.
    QVXMLErrorTrap trap(parser);
    // Classes picked in this parse only: the names they are kept by belong to this parser's dictionary.
    PickedClasses picked;
    // Puts the outer memo back on every way out, the throw at the end included; otherwise
    // tPickedClasses would point into a dead stack frame. Saving the outer one also lets parses
    // nest.
    struct Scope {
        PickedClasses* outer;
        ~Scope() { tPickedClasses = outer; }
    } scope { std::exchange(tPickedClasses, &picked) };
    QVXMLWrapperArenaScope arena;
    // The return value is not needed: the outcome is read from the trap and from wellFormed.
    parse(parser);
    xmlDocPtr document = std::exchange(parser->myDoc, nullptr);
    // HTML need not be well-formed to be accepted, but a recorded diagnostic fails it just as it
    // fails XML.
    const bool failed = trap.hasError() || (!parser->wellFormed && !parser->html);
    // xmlFreeParserCtxt frees the handler the context points to. Ours lives on the caller's stack,
    // so the context's own must be back in place first.
    parser->sax = ownHandler;
    xmlFreeParserCtxt(parser);
    if (failed && document) {
        // Cuts the link to the QVXMLDocument first, so that nothing run while the nodes are freed
        // can reach it through the failed tree.
        document->_private = nullptr;
        xmlFreeDoc(document);
        document = nullptr;
    }
    // Thrown last, when the context and any failed tree are already freed. A failure without a
    // diagnostic does not throw and returns null instead.
    trap.throwIfPending();
    return document;
}

void setDocumentURL(xmlDocPtr document, const QUrl& url)
{
    // The tree owns its URL string, so the old one is freed before it is replaced, and the new one
    // is allocated with libxml2's allocator because xmlFreeDoc will free it. An empty URL is
    // stored as null.
    if (document->URL)
        xmlFree(const_cast<xmlChar*>(document->URL));
    document->URL = url.isEmpty() ? nullptr : xmlStrdup(QVXMLUTF8(url.toString(QUrl::FullyEncoded)));
}

} // namespace

QVXMLDocument::QVXMLDocument()
    : QVXMLNode(nullptr)
{
    // The node hooks must be installed before this document makes or parses its first node, or
    // that node would get no wrapper.
    QVLibXMLInit();
}

QVXMLDocument::~QVXMLDocument()
{
    forgetXPathContext();
    if (!m_doc)
        return;
    // Resolves a pending element while the tree and the class map still exist.
    checkNode();
    QVXMLSetDocumentLive(m_doc, false);
    m_doc->_private = nullptr;
    // m_doc is already null when xmlFreeDoc runs the node hooks, so code they reach finds no
    // half-freed tree here.
    xmlFreeDoc(std::exchange(m_doc, nullptr));
}

// Takes ownership of the tree; null just drops the current one. The tree passed in must not be the
// one already bound, because that one is freed first.
void QVXMLDocument::bind(xmlDocPtr document)
{
    forgetXPathContext();
    if (m_doc) {
        QVXMLSetDocumentLive(m_doc, false);
        m_doc->_private = nullptr;
        xmlFreeDoc(m_doc);
    }
    m_doc = document;
    if (m_doc) {
        m_doc->_private = this;
        QVXMLSetDocumentLive(m_doc, true);
    }
}

void QVXMLDocument::init()
{
    bind(xmlNewDoc(BAD_CAST "1.0"));
}

void QVXMLDocument::setClassMapFrom(const qv::ValueDictionary& arguments)
{
    // An entry that does not hold a QVXMLElementClassMap counts as absent, and the default map is
    // used.
    auto map = arguments.constFind(DefaultElementClassesKey);
    if (map != arguments.constEnd() && map->object<QVXMLElementClassMap>())
        m_elementClasses = qv::RefPtr<QVXMLElementClassMap>(map->object<QVXMLElementClassMap>());
    else
        m_elementClasses = defaultNodeClasses();
}

void QVXMLDocument::initWithArguments(const qv::ValueDictionary& arguments)
{
    // The tree must exist before the base URL is set, since setDocumentURL writes straight into
    // it.
    init();
    setClassMapFrom(arguments);
    auto base = arguments.constFind(QVXMLDocumentBaseURLKey);
    if (base != arguments.constEnd() && base->kind() == qv::Value::Kind::Url)
        setDocumentURL(m_doc, base->toUrl());
}

void QVXMLDocument::initWithDocImpl(xmlDocPtr document)
{
    bind(document);
}

// Failures to reach or read the file are reported through error with a false result; libxml2
// diagnostics from the parse come out of initWithData as exceptions instead.
bool QVXMLDocument::initWithContentsOfURL(const QUrl& url, const qv::ValueDictionary& arguments, qv::Error* error)
{
    qv::clearError(error);
    if (!url.isLocalFile()) {
        qv::setError(error, qv::Error(qv::ErrorDomain::Cocoa, qv::CocoaError::FileReadUnsupportedScheme, QStringLiteral("The file couldn't be opened because the URL type isn't supported."), QStringLiteral("Only files on this computer can be read: %1").arg(url.toString())));
        return false;
    }
    // Opened without blocking: a FIFO or device is refused rather than waited on.
    const qv::Result<QByteArray> data = qv::RegularFile::read(url.toLocalFile());
    if (!data) {
        qv::setError(error, qv::Error(qv::ErrorDomain::Cocoa, data.error().code(), QStringLiteral("The file \"%1\" couldn't be opened.").arg(url.fileName()), data.error().localizedFailureReason()));
        return false;
    }
    return initWithData(*data, url, arguments, error);
}

xmlDocPtr QVXMLDocument::parseXML(const QByteArray& data, bool skipWhitespace)
{
    // Documents never declare entities: one that does is refused before libxml2 parses it. A plain
    // prolog (most sheets and every document this program writes) declares nothing: the check's own
    // parser is spared.
    if (!qv::XMLSafety::prologIsPlain(data)) {
        const qv::XMLSafety::PrologCheck check = qv::XMLSafety::checkDeclarations(data);
        if (check.verdict == qv::XMLSafety::PrologVerdict::Refused)
            throw qv::Exception(QVXMLExceptionName, QStringLiteral("The document was refused: %1.").arg(check.reason));
    }
    xmlSAXHandler handler;
    // Fills every callback with libxml2's defaults, so only those replaced below differ. Version 2
    // makes the parser report elements through startElementNs, with their namespace already
    // resolved.
    xmlSAXVersion(&handler, 2);
    handler.startDocument = startDocument;
    handler.endDocument = endDocument;
    handler.startElement = startElement;
    handler.startElementNs = startElementNs;
    // libxml2's function of this name does nothing, so whitespace the parser judges ignorable is
    // dropped instead of becoming text nodes.
    if (skipWhitespace)
        handler.ignorableWhitespace = xmlSAX2IgnorableWhitespace;

    xmlParserCtxtPtr parser = xmlCreateMemoryParserCtxt(data.constData(), int(data.size()));
    if (!parser)
        return nullptr;
    // Load an external DTD subset only to find ID attributes, and only through the catalog; no network.
    xmlCtxtUseOptions(parser, XML_PARSE_DTDLOAD | XML_PARSE_NONET | XML_PARSE_NODICT);
    return runParser(parser, handler, this, xmlParseDocument);
}

xmlDocPtr QVXMLDocument::parseHTML(const QByteArray& data, bool skipWhitespace)
{
    xmlSAXHandler handler;
    // The handler is an uninitialised stack variable, and the next call returns without filling it
    // when this field is not zero.
    handler.initialized = 0;
    xmlSAX2InitHtmlDefaultSAXHandler(&handler);
    handler.setDocumentLocator = nullptr;
    handler.startDocument = startDocument;
    handler.endDocument = endDocument;
    handler.startElement = startElement;
    if (skipWhitespace)
        handler.ignorableWhitespace = xmlSAX2IgnorableWhitespace;

    htmlParserCtxtPtr parser = htmlCreateMemoryParserCtxt(data.constData(), int(data.size()));
    if (!parser)
        return nullptr;
    htmlCtxtUseOptions(parser, HTML_PARSE_NONET);
    return runParser(parser, handler, this, htmlParseDocument);
}

bool QVXMLDocument::initWithData(const QByteArray& data, const QUrl& baseURL, const qv::ValueDictionary& arguments, qv::Error*)
{
    // Must precede the parse, which asks the class map for each element's wrapper. The map
    // therefore stays changed even when the parse fails.
    setClassMapFrom(arguments);
    const bool skipWhitespace = arguments.value(QVXMLDocumentSkipWhitespaceKey).toBool();
    // The key's presence alone selects HTML, whatever its value; the whitespace key above is read
    // by value.
    const bool asHTML = arguments.contains(QVXMLDocumentParseAsHTMLKey);

    xmlDocPtr document = nullptr;
    {
        // The block puts the previous entity loader back as soon as the parse ends, also when it
        // throws.
        QVXMLParserSettingsScope settings;
        document = asHTML ? parseHTML(data, skipWhitespace) : parseXML(data, skipWhitespace);
    }
    if (!document)
        return false;
    // Reached only after a successful parse, so a failed one leaves the previously bound tree in
    // place.
    bind(document);
    setDocumentURL(m_doc, baseURL);
    return true;
}

quint16 QVXMLDocument::nodeType() const
{
    return m_doc ? quint16(m_doc->type) : DetachedNodeType;
}

Ref<QVXMLNode> QVXMLDocument::copy() const
{
    qv::raiseInternalInconsistency(QStringLiteral("copy not implemented in QVXMLDocument"));
}

void QVXMLDocument::encodeWithWriter(QVXMLWriter& writer)
{
    // A document that cannot be started is given up silently, while a failure to end one raises.
    if (writer.startDocument(QStringLiteral("1.0"), QStringLiteral("utf-8"), QStringLiteral("no")) == -1)
        return;
    for (const Ref<QVXMLNode>& node : childNodes())
        node->encodeWithWriter(writer);
    if (writer.endDocument() == -1)
        qv::raiseInternalInconsistency(QStringLiteral("Could not write document end tag"));
    writer.flush();
}

static QByteArray dumpDocument(xmlDocPtr document, bool format)
{
    if (!document)
        return {};
    xmlChar* memory = nullptr;
    int size = 0;
    // Keeps the encoding the document declares, so the bytes are not UTF-8 in every case.
    const char* encoding = document->encoding ? reinterpret_cast<const char*>(document->encoding) : "UTF-8";
    xmlDocDumpFormatMemoryEnc(document, &memory, &size, encoding, format ? 1 : 0);
    if (!memory)
        return {};
    // Copied by size rather than up to a terminating zero, because encodings such as UTF-16
    // contain zero bytes.
    QByteArray result(reinterpret_cast<const char*>(memory), size);
    xmlFree(memory);
    return result;
}

QByteArray QVXMLDocument::XMLData() const
{
    return dumpDocument(m_doc, false);
}

QByteArray QVXMLDocument::formattedXMLData() const
{
    return dumpDocument(m_doc, true);
}

QString QVXMLDocument::canonicalRepresentation() const
{
    if (!m_doc)
        return {};
    xmlChar* output = nullptr;
    QVXMLErrorTrap trap;
    // A null node set means the whole document, and the 0 leaves comments out. A negative size
    // signals failure; the buffer is freed before the trap may throw.
    const int size = xmlC14NDocDumpMemory(m_doc, nullptr, XML_C14N_1_0, nullptr, 0, &output);
    QString result = size >= 0 && output ? QString::fromUtf8(reinterpret_cast<const char*>(output), size) : QString();
    if (output)
        xmlFree(output);
    trap.throwIfPending();
    return result;
}

RefPtr<QVXMLElement> QVXMLDocument::documentElement() const
{
    if (!m_doc)
        return nullptr;
    // Null when there is no root, when it has no wrapper, or when its wrapper is not a
    // QVXMLElement.
    return RefPtr<QVXMLElement>(dynamic_cast<QVXMLElement*>(QVXMLWrapperOf(xmlDocGetRootElement(m_doc))));
}

void QVXMLDocument::setDocumentElement(QVXMLElement& element)
{
    xmlNodePtr node = element.xmlNode();
    if (!m_doc || !node)
        qv::raiseInternalInconsistency(QStringLiteral("setDocumentElement needs a document and an element with a node"));
    // Removing the element from its old parent may drop the last other reference to it; this one
    // keeps it alive until the new tree holds it.
    Ref<QVXMLElement> keep(element);
    if (RefPtr<QVXMLNode> parent = element.parentNode(); parent && parent.get() != this)
        parent->removeChild(element);
    // Must come before the move, which reads and rewrites the node's document pointers; they may
    // still name a freed document.
    QVXMLForgetDeadDocument(node);
    // Hands back the former root, unlinked but not freed. When the element was already the root,
    // both pointers are equal and nothing may be freed.
    xmlNodePtr previous = xmlDocSetRootElement(m_doc, node);
    // From here on the tree owns the node, so the node holds a reference on its wrapper again;
    // takeNewWrapper gave that up for a newly created element.
    element.retainForNode();
    element.reconcileNamespace();
    if (previous && previous != node) {
        if (QVXMLNode* wrapper = QVXMLWrapperOf(previous); wrapper && !wrapper->isHeldByNode())
            wrapper->retainForNode(); // freeing the node below releases the reference it holds
        xmlFreeNode(previous);
    }
}

// Hands the reference the new node holds on its wrapper to the caller, who now owns the detached node.
template<typename T>
static RefPtr<T> takeNewWrapper(xmlNodePtr node)
{
    auto* wrapper = dynamic_cast<T*>(QVXMLWrapperOf(node));
    if (!wrapper)
        return nullptr;
    // The caller's reference is taken before the node's is given up; in the other order the count
    // could reach zero and destroy the wrapper.
    RefPtr<T> result(wrapper);
    wrapper->releaseFromNode();
    return result;
}

RefPtr<QVXMLElement> QVXMLDocument::createElement(const QString& name)
{
    if (!m_doc || name.isEmpty())
        return nullptr;
    // The name is used whole, with no namespace: a colon in it is not split into prefix and local
    // name as in the overload below.
    xmlNodePtr node = xmlNewDocNode(m_doc, nullptr, QVXMLUTF8(name), nullptr);
    // Settles the wrapper class before the wrapper is handed out; a later swap would leave the
    // caller holding a detached one.
    checkNode();
    return takeNewWrapper<QVXMLElement>(node);
}

RefPtr<QVXMLElement> QVXMLDocument::createElement(const QString& qualifiedName, const QString& uri)
{
    const QString local = localNameForQName(qualifiedName);
    if (!m_doc || local.isEmpty())
        return nullptr;
    // Created without a node to hang on, so the record belongs to no tree. The element's wrapper
    // takes it over below, or it is freed here when there is no wrapper.
    xmlNsPtr ns = xmlNewNs(nullptr, QVXMLUTF8(uri), QVXMLUTF8(prefixForQName(qualifiedName)));
    if (!ns)
        qv::raiseInternalInconsistency(QStringLiteral("Could not create new namespace structure"));
    xmlNodePtr node = xmlNewDocNode(m_doc, ns, QVXMLUTF8(local), nullptr);
    checkNode();
    RefPtr<QVXMLElement> element = takeNewWrapper<QVXMLElement>(node);
    if (element)
        element->setOwnedNs(ns);
    else
        xmlFreeNs(ns);
    return element;
}

Ref<QVXMLText> QVXMLDocument::createTextNode(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    // The new node copies the bytes and is not tied to m_doc, so this works on an unbound document
    // too.
    xmlNodePtr node = xmlNewTextLen(reinterpret_cast<const xmlChar*>(bytes.constData()), int(bytes.size()));
    RefPtr<QVXMLText> wrapper = takeNewWrapper<QVXMLText>(node);
    if (!wrapper) {
        if (node)
            xmlFreeNode(node);
        qv::raiseInternalInconsistency(QStringLiteral("Couldn't create text node"));
    }
    return wrapper.releaseNonNull();
}

void QVXMLDocument::createComment(const QString&) { qv::raiseInternalInconsistency(QStringLiteral("createComment is unimplemented")); }
void QVXMLDocument::createAttribute(const QString&) { qv::raiseInternalInconsistency(QStringLiteral("createAttribute is unimplemented")); }
void QVXMLDocument::createAttribute(const QString&, const QString&) { qv::raiseInternalInconsistency(QStringLiteral("createAttribute is unimplemented")); }
void QVXMLDocument::getElementsByTagName(const QString&) const { qv::raiseInternalInconsistency(QStringLiteral("This function is unimplemented")); }
void QVXMLDocument::getElementsByTagName(const QString&, const QString&) const { qv::raiseInternalInconsistency(QStringLiteral("This function is unimplemented")); }
void QVXMLDocument::importNode(QVXMLNode&, bool) { qv::raiseInternalInconsistency(QStringLiteral("This function is unimplemented")); }

qv::Ref<QVXMLRange> QVXMLDocument::createRange()
{
    // A document without a root element still gets a range, starting at the document itself.
    if (RefPtr<QVXMLElement> root = documentElement())
        return QVXMLRange::rangeWithContainer(*root, 0);
    return QVXMLRange::rangeWithContainer(*this, 0);
}

RefPtr<QVXMLElement> QVXMLDocument::getElementById(const QString& identifier) const
{
    if (!m_doc || identifier.isNull())
        return nullptr;
    // Finds only attributes libxml2 has registered as IDs, such as xml:id or those a loaded DTD
    // declares; a plain attribute named id is not enough in XML. The element is the attribute's
    // parent.
    xmlAttrPtr attribute = xmlGetID(m_doc, QVXMLUTF8(identifier));
    if (!attribute || !attribute->parent)
        return nullptr;
    return RefPtr<QVXMLElement>(dynamic_cast<QVXMLElement*>(QVXMLWrapperOf(attribute->parent)));
}

QString QVXMLDocument::baseURI() const
{
    return m_doc ? QVXMLString(m_doc->URL) : QString();
}

void QVXMLDocument::registerXPathPrefix(const QString& prefix, const QString& uri)
{
    // Keyed by URI, so each URI has one prefix: registering the same URI again replaces its
    // earlier prefix.
    m_xpathPrefixes.insert(uri, prefix);
    forgetXPathContext(); // the next query registers the prefixes as they are now
}

namespace {

// One XPath context serves every document (main thread only): making one registers every XPath function,
// a cost each story sheet paid anew. It holds the namespace prefixes of the document that queried last.
struct SharedXPathContext {
    xmlXPathContextPtr context { nullptr };
    // Only compared with this, not dereferenced. Null makes the next query register its prefixes
    // again.
    const QVXMLDocument* prefixesOf { nullptr };
};
SharedXPathContext gXPath;

} // namespace

xmlXPathContextPtr QVXMLDocument::xpathContext() const
{
    if (!m_doc)
        return nullptr;
    if (!gXPath.context) {
        gXPath.context = xmlXPathNewContext(nullptr);
        if (!gXPath.context)
            return nullptr;
    }
    if (gXPath.prefixesOf != this) {
        // Drops the previous document's prefixes, which could otherwise resolve names in this
        // document's queries.
        xmlXPathRegisteredNsCleanup(gXPath.context);
        // Registered first, so a document that maps the prefix qv itself overrides this one.
        xmlXPathRegisterNs(gXPath.context, BAD_CAST "qv", QVXMLUTF8(QuorvelElementsNamespace));
        for (auto it = m_xpathPrefixes.constBegin(); it != m_xpathPrefixes.constEnd(); ++it)
            xmlXPathRegisterNs(gXPath.context, QVXMLUTF8(it.value()), QVXMLUTF8(it.key()));
        gXPath.prefixesOf = this;
    }
    return gXPath.context;
}

void QVXMLDocument::forgetXPathContext()
{
    // Another document, or this one with other prefixes, may come to live here: register them again.
    if (gXPath.prefixesOf == this)
        gXPath.prefixesOf = nullptr;
}

// Returns no value when there is no context or when the expression yields something other than
// nodes, as count(//a) does; a node query without matches returns an empty list. Diagnostics are
// thrown.
std::optional<std::vector<Ref<QVXMLNode>>> QVXMLDocument::nodesForXPath(const QString& expression, QVXMLNode* contextNode) const
{
    xmlXPathContextPtr context = xpathContext();
    if (!context)
        return std::nullopt;
    // What a query may leave behind in the context is set anew for each.
    context->doc = m_doc;
    // Relative paths start at the context node, or at the document when none is given or it has no
    // tree node.
    context->node = contextNode && contextNode->treeNode() ? contextNode->treeNode() : reinterpret_cast<xmlNodePtr>(m_doc);
    // Both -1 values are those of a newly made context, meaning no position or size is set.
    context->contextSize = -1;
    context->proximityPosition = -1;

    xmlXPathObjectPtr result = nullptr;
    {
        QVXMLErrorTrap trap;
        result = xmlXPathEvalExpression(QVXMLUTF8(expression), context);
        if (trap.hasError() && result) {
            // Freed before the throw below, which would otherwise leak it.
            xmlXPathFreeObject(result);
            result = nullptr;
        }
        trap.throwIfPending();
    }
    if (!result)
        return std::nullopt;
    std::optional<std::vector<Ref<QVXMLNode>>> nodes;
    if (result->type == XPATH_NODESET) {
        nodes.emplace();
        // libxml2 may represent an empty set by a null nodesetval, so it is tested before its
        // count is read.
        for (int i = 0; result->nodesetval && i < result->nodesetval->nodeNr; ++i) {
            xmlNodePtr node = result->nodesetval->nodeTab[i];
            // Namespace results are xmlNs records behind a node pointer, with another layout, so
            // their private pointer must not be read as a node's. The type field is at the same
            // place in both, which makes this test possible.
            if (node && node->type != XML_NAMESPACE_DECL) {
                if (QVXMLNode* wrapper = QVXMLWrapperOf(node))
                    nodes->emplace_back(*wrapper);
            }
        }
    }
    xmlXPathFreeObject(result);
    return nodes;
}

qv::Value QVXMLDocument::valueForUndefinedKey(const QString& key) const
{
    return m_additionalKeys.value(key);
}

void QVXMLDocument::setValueForUndefinedKey(const qv::Value& value, const QString& key)
{
    // A null value removes the key, so the dictionary holds no null entries.
    if (value.isNull())
        m_additionalKeys.remove(key);
    else
        m_additionalKeys.insert(key, value);
}

// Both names are UTF-8; a null namespaceURI means none. A null result leaves the element with the
// wrapper it has.
const QVXMLElementClass* QVXMLDocument::elementClassFor(const xmlChar* namespaceURI, const xmlChar* localName) const
{
    if (!m_elementClasses)
        return nullptr;
    return m_elementClasses->classFor(reinterpret_cast<const char*>(namespaceURI), reinterpret_cast<const char*>(localName));
}

// Swaps an element's wrapper for one of the class the map asks for. Does nothing for other nodes,
// for elements without a wrapper, or when the class already fits.
void QVXMLDocument::fixElementClass(xmlNodePtr node)
{
    if (!node || node->type != XML_ELEMENT_NODE || !m_elementClasses)
        return;
    QVXMLNode* current = QVXMLWrapperOf(node);
    if (!current)
        return;
    const QVXMLElementClass* wanted = elementClassFor(node->ns ? node->ns->href : nullptr, node->name);
    // Compares the exact type, so a wrapper of a subclass of the wanted class is replaced too.
    if (!wanted || typeid(*current) == wanted->type())
        return;
    QVXMLElement* replacement = nullptr;
    try {
        replacement = wanted->wrap(node);
    } catch (...) {
        // Called from libxml2's C frames: nothing may escape. The node keeps its default wrapper.
        qWarning("WARNING: could not make the wrapper the element-class map asks for");
        return;
    }
    if (!replacement)
        return;
    // The new wrapper is stored and takes its reference before the old one is detached, so the
    // node is not left without a wrapper in between.
    node->_private = replacement;
    replacement->adoptForNode();
    // The old wrapper must forget the node before it is released. The release comes last because
    // it may destroy the object; if someone still holds it, it lives on without a node.
    current->setXMLNode(nullptr);
    current->releaseFromNode();
}

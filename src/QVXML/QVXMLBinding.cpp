#include "QVXML/QVXMLBinding.h"

#include "QVXML/QVXMLAttr.h"
#include "QVXML/QVXMLCatalog.h"
#include "QVXML/QVXMLDocument.h"
#include "QVXML/QVXMLElement.h"
#include "QVXML/QVXMLElementClassMap.h"
#include "QVXML/QVXMLText.h"

#include "platform/foundation/Exception.h"

#include <QDebug>
#include <QSet>

#include <libxml/globals.h>
#include <libxml/parser.h>
#include <libxml/xmlerror.h>

namespace {

// The binding's state, in one place: libxml2 calls its node and error hooks without a context of ours, so
// the hooks find it here (main thread only, like libxml2's hooks in Debian's build).
struct BindingState {
    char registerNode = 1;
    xmlNodePtr checkNode = nullptr;
    bool initialized = false;
    QVXMLErrorTrap* innermostTrap = nullptr;
    const QVXMLElementClass* nextElementClass = nullptr;
    bool pickingElementClass = false;
    xmlNodePtr pickedElement = nullptr; // the element wrapped as picked, while its scope lives
    QVXMLElementClassScope* classScope = nullptr;
};
BindingState gBinding;

void retainNewWrapper(xmlNodePtr node, QVXMLNode* wrapper)
{
    node->_private = wrapper;
    wrapper->adoptForNode();
}

// The wrapper of a new element: the class the parser picked for it when it can make one, else the default.
QVXMLElement* newElementWrapper(xmlNodePtr node)
{
    const QVXMLElementClass* picked = std::exchange(gBinding.nextElementClass, nullptr);
    if (std::exchange(gBinding.pickingElementClass, false) && !picked)
        gBinding.pickedElement = node;
    if (picked) {
        try {
            if (QVXMLElement* wrapper = picked->wrap(node)) {
                gBinding.pickedElement = node;
                return wrapper;
            }
        } catch (...) {
            // Inside libxml2's C frames: nothing may escape. The document tries the class again when it checks the node.
        }
    }
    return new QVXMLElement(node);
}

extern "C" void xmlRegisterNode(xmlNodePtr node)
{
    checkNode();
    if (!gBinding.registerNode)
        return;
    switch (node->type) {
    case XML_ELEMENT_NODE:
        retainNewWrapper(node, newElementWrapper(node));
        gBinding.checkNode = node; // its namespace is set after this hook: the class is decided later
        break;
    case XML_ATTRIBUTE_NODE:
        retainNewWrapper(node, new QVXMLAttr(node));
        break;
    case XML_TEXT_NODE:
        retainNewWrapper(node, new QVXMLText(node));
        break;
    case XML_DOCUMENT_NODE:
    case XML_HTML_DOCUMENT_NODE:
        break;
    default:
        retainNewWrapper(node, new QVXMLNode(node));
        break;
    }
}

extern "C" void xmlDeregisterNode(xmlNodePtr node)
{
    checkNode();
    if (node->type == XML_DOCUMENT_NODE || node->type == XML_HTML_DOCUMENT_NODE)
        return;
    if (auto* wrapper = static_cast<QVXMLNode*>(node->_private)) {
        node->_private = nullptr;
        wrapper->setXMLNode(nullptr);
        wrapper->releaseFromNode();
    }
}

// The reason a writer reads when a file cannot be opened: the two failures damaged or crafted files meet
// most are said in plain words, with libxml2's own in the log; every other keeps libxml2's.
QString readableReason(const xmlError& error, const QString& message)
{
    QString plain;
    if (error.code == XML_ERR_INTERNAL_ERROR && message.contains(QStringLiteral("depth")))
        plain = QStringLiteral("The document is nested too deeply to be read.");
    else if ((error.code == XML_ERR_INVALID_CHAR || error.code == XML_ERR_INVALID_ENCODING) && message.contains(QStringLiteral("UTF-8")))
        plain = QStringLiteral("The document is not valid UTF-8.");
    if (plain.isEmpty())
        return message;
    qInfo().noquote() << QStringLiteral("libxml2: %1").arg(message.trimmed());
    return plain;
}

extern "C" void qvStructuredErrorFunc(void*, xmlErrorPtr error)
{
    if (!error)
        return;
    const QString message = QString::fromUtf8(error->message ? error->message : "");
    QVXMLErrorTrap::record(error->ctxt, readableReason(*error, message));
}

} // namespace

extern "C" void QVLibXMLInit()
{
    if (gBinding.initialized)
        return;
    xmlInitParser();
    xmlRegisterNodeDefault(xmlRegisterNode);
    xmlDeregisterNodeDefault(xmlDeregisterNode);
    xmlSetStructuredErrorFunc(nullptr, qvStructuredErrorFunc);
    gBinding.initialized = true;
    QVXMLCatalog::loadBundledCatalog();
}

extern "C" char setRegisterNode(char flag)
{
    char previous = gBinding.registerNode;
    gBinding.registerNode = flag;
    return previous;
}

extern "C" void checkNode()
{
    xmlNodePtr node = std::exchange(gBinding.checkNode, nullptr);
    if (!node || !node->doc || !node->doc->_private)
        return;
    if (node == gBinding.pickedElement && gBinding.classScope && gBinding.classScope->hasPickedNamespace(node))
        return; // wrapped with the class the parser picked for its names
    auto* document = static_cast<QVXMLNode*>(node->doc->_private);
    static_cast<QVXMLDocument*>(document)->fixElementClass(node);
}

QVXMLElementClassScope::QVXMLElementClassScope(const QVXMLElementClass* elementClass, const xmlChar* namespaceURI, QVXMLSettledNamespace* settled)
    : m_namespaceURI(namespaceURI)
    , m_settled(settled)
    , m_outer(gBinding.classScope)
{
    gBinding.nextElementClass = elementClass;
    gBinding.pickingElementClass = true;
    gBinding.pickedElement = nullptr;
    gBinding.classScope = this;
}

QVXMLElementClassScope::~QVXMLElementClassScope()
{
    gBinding.nextElementClass = nullptr;
    gBinding.pickingElementClass = false;
    gBinding.pickedElement = nullptr;
    gBinding.classScope = m_outer;
}

void QVXMLElementClassScope::settle()
{
    xmlNodePtr node = std::exchange(gBinding.pickedElement, nullptr);
    if (node && node == gBinding.checkNode && hasPickedNamespace(node))
        gBinding.checkNode = nullptr;
}

bool QVXMLElementClassScope::hasPickedNamespace(const xmlNode* element) const
{
    const xmlChar* href = element->ns ? element->ns->href : nullptr;
    if (href == m_namespaceURI || (m_settled && href && href == m_settled->href && m_namespaceURI == m_settled->uri))
        return true;
    if (!href || !m_namespaceURI || !xmlStrEqual(href, m_namespaceURI))
        return false;
    if (m_settled && m_settled->dict && xmlDictOwns(m_settled->dict, m_namespaceURI) == 1) {
        m_settled->href = href;
        m_settled->uri = m_namespaceURI;
    }
    return true;
}

QVXMLErrorTrap::QVXMLErrorTrap(void* parser)
    : m_outer(gBinding.innermostTrap)
    , m_parser(parser)
{
    gBinding.innermostTrap = this;
}

QVXMLErrorTrap::~QVXMLErrorTrap()
{
    gBinding.innermostTrap = m_outer;
}

void QVXMLErrorTrap::throwIfPending()
{
    if (!m_hasError)
        return;
    m_hasError = false;
    throw qv::Exception(QVXMLExceptionName, std::exchange(m_message, QString()));
}

void QVXMLErrorTrap::record(void* context, const QString& message)
{
    QVXMLErrorTrap* trap = gBinding.innermostTrap;
    if (!trap) {
        // A diagnostic of libxml2 work that nothing of ours is waiting for: log it rather than lose it.
        qWarning().noquote() << QStringLiteral("WARNING: libxml2: %1").arg(message.trimmed());
        return;
    }
    if (trap->m_hasError)
        return;
    trap->m_hasError = true;
    trap->m_message = message;
    if (trap->m_parser && context == trap->m_parser)
        xmlStopParser(static_cast<xmlParserCtxtPtr>(trap->m_parser));
}

QVXMLParserSettingsScope::QVXMLParserSettingsScope()
    : m_previousLoader(reinterpret_cast<void*>(xmlGetExternalEntityLoader()))
{
    xmlSetExternalEntityLoader(reinterpret_cast<xmlExternalEntityLoader>(QVXMLCatalog::entityLoader()));
}

QVXMLParserSettingsScope::~QVXMLParserSettingsScope()
{
    xmlSetExternalEntityLoader(reinterpret_cast<xmlExternalEntityLoader>(m_previousLoader));
}

QVXMLUTF8::QVXMLUTF8(const QString& text)
    : m_isNull(text.isNull())
{
    m_bytes.resize(text.size() + 1);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c >= 0x80) {
            const QByteArray utf8 = text.toUtf8();
            m_bytes.clear();
            m_bytes.append(utf8.constData(), utf8.size() + 1);
            return;
        }
        m_bytes[i] = char(c);
    }
    m_bytes[text.size()] = '\0';
}

QString QVXMLAdoptString(xmlChar* text)
{
    QString result = QVXMLString(text);
    if (text)
        xmlFree(text);
    return result;
}

namespace {

QSet<xmlDocPtr>& liveDocuments()
{
    static QSet<xmlDocPtr> documents;
    return documents;
}

void clearDocument(xmlNodePtr node)
{
    for (; node; node = node->next) {
        node->doc = nullptr;
        if (node->type == XML_ELEMENT_NODE) {
            for (xmlAttrPtr attribute = node->properties; attribute; attribute = attribute->next) {
                attribute->doc = nullptr;
                attribute->atype = XML_ATTRIBUTE_CDATA; // its ID table died with the document
                clearDocument(attribute->children);
            }
        }
        if (node->type != XML_ENTITY_REF_NODE)
            clearDocument(node->children);
    }
}

} // namespace

void QVXMLSetDocumentLive(xmlDocPtr document, bool live)
{
    if (live)
        liveDocuments().insert(document);
    else
        liveDocuments().remove(document);
}

void QVXMLForgetDeadDocument(xmlNodePtr node)
{
    if (!node || !node->doc || node->parent || liveDocuments().contains(node->doc))
        return;
    const xmlElementType type = node->type;
    if (type == XML_ATTRIBUTE_NODE) {
        node->doc = nullptr;
        reinterpret_cast<xmlAttrPtr>(node)->atype = XML_ATTRIBUTE_CDATA;
        clearDocument(node->children);
        return;
    }
    xmlNodePtr next = node->next;
    node->next = nullptr; // a detached node has no siblings, but clear only this subtree
    clearDocument(node);
    node->next = next;
}

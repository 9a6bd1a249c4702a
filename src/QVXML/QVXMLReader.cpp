#include "QVXML/QVXMLReader.h"

#include "QVXML/QVXMLBinding.h"

#include "platform/foundation/Exception.h"
#include "platform/foundation/RegularFile.h"
#include "platform/foundation/XMLSafety.h"

#include <cstring>
#include <utility>

namespace {

// libxml2's integer narrowed to one byte, as the boolean answers are.
bool narrowed(int value)
{
    return static_cast<signed char>(value) != 0;
}

const int readerOptions = qv::XMLSafety::parserOptions();

} // namespace

QVXMLReader::QVXMLReader(const QUrl& url, int, qv::Error*)
    : m_url(url)
{
    QVLibXMLInit();
    if (!url.isLocalFile())
        return;
    qv::Result<QByteArray> data = qv::RegularFile::read(url.toLocalFile());
    if (!data) {
        // A missing file leaves the reader unmade, as before; anything else that is no readable file says why.
        if (data.error().code() != qv::CocoaError::FileReadNoSuchFile)
            m_refusal = data.error().localizedFailureReason();
        return;
    }
    m_data = std::move(*data);
    open(url);
}

QVXMLReader::QVXMLReader(const QByteArray& data, const QUrl& baseURL, qv::Error*)
    : m_url(baseURL)
    , m_data(data)
{
    QVLibXMLInit();
    open(baseURL);
}

// The declarations are checked on the document's first bytes when its root element starts within them:
// the check stops at the root, so it sees the same bytes either way, and a long document is not copied
// for it. Only when the check cannot tell from them (the prolog runs on) is the whole document checked.
static qv::XMLSafety::PrologCheck checkPrologOf(const QByteArray& data)
{
    constexpr qsizetype PrologWindow = 64 * 1024;
    if (data.size() > PrologWindow) {
        const QByteArray head = QByteArray::fromRawData(data.constData(), PrologWindow);
        qv::XMLSafety::PrologCheck check = qv::XMLSafety::checkDeclarations(head);
        if (check.verdict != qv::XMLSafety::PrologVerdict::Unreadable)
            return check;
    }
    return qv::XMLSafety::checkDeclarations(data);
}

void QVXMLReader::open(const QUrl& baseURL)
{
    // Only a refusal stops the reader here, and a plain prolog (as every file of ours has) is never refused:
    // the check, which costs a parser of its own, runs on the others.
    if (!qv::XMLSafety::prologIsPlain(m_data)) {
        const qv::XMLSafety::PrologCheck check = checkPrologOf(m_data);
        if (check.verdict == qv::XMLSafety::PrologVerdict::Refused) {
            m_refusal = QStringLiteral("The document was refused: %1.").arg(check.reason);
            return;
        }
    }
    const QByteArray base = baseURL.isEmpty() ? QByteArray() : baseURL.toString(QUrl::FullyEncoded).toUtf8();
    QVXMLParserSettingsScope settings;
    QVXMLRegistrationSuspender noWrappers;
    QVXMLErrorTrap trap;
    m_reader = xmlReaderForMemory(m_data.constData(), int(m_data.size()), base.isEmpty() ? nullptr : base.constData(), nullptr, readerOptions);
}

QVXMLReader::~QVXMLReader()
{
    if (m_reader) {
        QVXMLRegistrationSuspender noWrappers;
        QVXMLErrorTrap trap; // nothing leaves a destructor
        xmlFreeTextReader(m_reader);
    }
}

template<typename Call>
auto QVXMLReader::guarded(Call call, decltype(call(nullptr)) failure)
{
    if (!m_reader) {
        if (!m_refusal.isEmpty())
            throw qv::Exception(QVXMLExceptionName, std::exchange(m_refusal, QString()));
        return failure;
    }
    // The reader's own nodes never reach our code: they get no wrappers.
    QVXMLRegistrationSuspender noWrappers;
    QVXMLParserSettingsScope settings;
    QVXMLErrorTrap trap;
    auto result = call(m_reader);
    trap.throwIfPending();
    return result;
}

template<typename Call>
auto QVXMLReader::unparsed(Call call, decltype(call(nullptr)) failure)
{
    return m_reader ? call(m_reader) : guarded(call, failure);
}

#define QV_READER_INT(method, function)                                     \
    int QVXMLReader::method()                                               \
    {                                                                       \
        return guarded([](xmlTextReaderPtr r) { return function(r); }, -1); \
    }
#define QV_READER_BOOL(method, function)                                              \
    bool QVXMLReader::method()                                                        \
    {                                                                                 \
        return narrowed(guarded([](xmlTextReaderPtr r) { return function(r); }, -1)); \
    }
#define QV_READER_UNPARSED_INT(method, function)                             \
    int QVXMLReader::method()                                                \
    {                                                                        \
        return unparsed([](xmlTextReaderPtr r) { return function(r); }, -1); \
    }
#define QV_READER_UNPARSED_BOOL(method, function)                                      \
    bool QVXMLReader::method()                                                         \
    {                                                                                  \
        return narrowed(unparsed([](xmlTextReaderPtr r) { return function(r); }, -1)); \
    }
#define QV_READER_CONST_STRING(method, function)                                                \
    QString QVXMLReader::method()                                                               \
    {                                                                                           \
        return guarded([](xmlTextReaderPtr r) { return QVXMLString(function(r)); }, QString()); \
    }

QV_READER_INT(read, xmlTextReaderRead)
QV_READER_INT(readAttributeValue, xmlTextReaderReadAttributeValue)
QV_READER_INT(attributeCount, xmlTextReaderAttributeCount)
QV_READER_INT(depth, xmlTextReaderDepth)
QV_READER_BOOL(hasAttributes, xmlTextReaderHasAttributes)
QV_READER_BOOL(hasValue, xmlTextReaderHasValue)
QV_READER_BOOL(isDefault, xmlTextReaderIsDefault)
QV_READER_UNPARSED_BOOL(isEmptyElement, xmlTextReaderIsEmptyElement)
QV_READER_UNPARSED_INT(nodeType, xmlTextReaderNodeType)
QV_READER_INT(quoteChar, xmlTextReaderQuoteChar)
QV_READER_INT(readState, xmlTextReaderReadState)
QV_READER_BOOL(isNamespaceDecl, xmlTextReaderIsNamespaceDecl)
QV_READER_CONST_STRING(baseURI, xmlTextReaderConstBaseUri)
QV_READER_CONST_STRING(localName, xmlTextReaderConstLocalName)
QV_READER_CONST_STRING(name, xmlTextReaderConstName)
QV_READER_CONST_STRING(prefix, xmlTextReaderConstPrefix)
QV_READER_CONST_STRING(xmlLang, xmlTextReaderConstXmlLang)
QV_READER_CONST_STRING(value, xmlTextReaderConstValue)
QV_READER_INT(close, xmlTextReaderClose)
QV_READER_INT(moveToFirstAttribute, xmlTextReaderMoveToFirstAttribute)
QV_READER_INT(moveToNextAttribute, xmlTextReaderMoveToNextAttribute)
QV_READER_INT(moveToElement, xmlTextReaderMoveToElement)
QV_READER_CONST_STRING(encoding, xmlTextReaderConstEncoding)
QV_READER_INT(next, xmlTextReaderNext)
QV_READER_INT(nextSibling, xmlTextReaderNextSibling)
QV_READER_BOOL(isValid, xmlTextReaderIsValid)
QV_READER_CONST_STRING(xmlVersion, xmlTextReaderConstXmlVersion)

#undef QV_READER_INT
#undef QV_READER_BOOL
#undef QV_READER_UNPARSED_INT
#undef QV_READER_UNPARSED_BOOL
#undef QV_READER_CONST_STRING

namespace {

// The namespace name of the current node, as xmlTextReaderConstNamespaceUri answers it, read from the
// node itself: that call interns the name in the reader's dictionary each time it is asked.
const xmlChar* currentNamespaceName(xmlTextReaderPtr reader)
{
    const xmlNode* node = xmlTextReaderCurrentNode(reader);
    if (!node)
        return nullptr;
    if (node->type == XML_NAMESPACE_DECL)
        return BAD_CAST "http://www.w3.org/2000/xmlns/";
    if (node->type != XML_ELEMENT_NODE && node->type != XML_ATTRIBUTE_NODE)
        return nullptr;
    return node->ns ? node->ns->href : nullptr;
}

} // namespace

QString QVXMLReader::namespaceURI()
{
    return namespaceName(guarded([](xmlTextReaderPtr r) { return currentNamespaceName(r); }, nullptr));
}

QString QVXMLReader::namespaceName(const xmlChar* name)
{
    if (!name)
        return QString();
    // A document uses a handful of namespaces: each is converted once, and found again by its text
    // (a declaration's storage may be freed with its element and used again for another one).
    const char* text = reinterpret_cast<const char*>(name);
    for (const auto& [bytes, converted] : m_namespaceNames) {
        if (std::strcmp(bytes.constData(), text) == 0)
            return converted;
    }
    const QString converted = QString::fromUtf8(text);
    if (m_namespaceNames.size() < 64)
        m_namespaceNames.emplace_back(QByteArray(text), converted);
    return converted;
}

const char* QVXMLReader::localNameUTF8()
{
    return reinterpret_cast<const char*>(unparsed([](xmlTextReaderPtr r) { return xmlTextReaderConstLocalName(r); }, nullptr));
}

const char* QVXMLReader::namespaceURIUTF8()
{
    return reinterpret_cast<const char*>(unparsed([](xmlTextReaderPtr r) { return currentNamespaceName(r); }, nullptr));
}

QByteArrayView QVXMLReader::valueUTF8()
{
    const xmlChar* value = unparsed([](xmlTextReaderPtr r) { return xmlTextReaderConstValue(r); }, nullptr);
    return value ? QByteArrayView(reinterpret_cast<const char*>(value)) : QByteArrayView();
}

QString QVXMLReader::elementAttribute(const char* localName, const char* namespaceURI)
{
    const auto lookUp = [&] {
        return guarded([&](xmlTextReaderPtr r) { return QVXMLAdoptString(xmlTextReaderGetAttributeNs(r, BAD_CAST localName, BAD_CAST namespaceURI)); }, QString());
    };
    // On an element of a document without a document type, libxml2's look-up finds one of the element's
    // own attributes or none; the value of an attribute held as one piece of text is that text.
    const xmlNode* node = m_reader ? xmlTextReaderCurrentNode(m_reader) : nullptr;
    if (!node || node->type != XML_ELEMENT_NODE || !node->doc || node->doc->intSubset || !localName || !namespaceURI
        || std::strcmp(namespaceURI, "http://www.w3.org/2000/xmlns/") == 0)
        return lookUp();
    for (const xmlAttr* attribute = node->properties; attribute; attribute = attribute->next) {
        // The local name first: namespace names share long beginnings.
        if (!attribute->ns || !attribute->ns->href || std::strcmp(reinterpret_cast<const char*>(attribute->name), localName) != 0
            || (attribute->ns->href != BAD_CAST namespaceURI && std::strcmp(reinterpret_cast<const char*>(attribute->ns->href), namespaceURI) != 0))
            continue;
        const xmlNode* text = attribute->children;
        if (text && !text->next && (text->type == XML_TEXT_NODE || text->type == XML_CDATA_SECTION_NODE))
            return QVXMLString(text->content);
        return lookUp();
    }
    return QString();
}

std::vector<QVXMLReader::AttributeStrings> QVXMLReader::elementAttributes(int* result)
{
    // libxml2's strings of one attribute stay valid until the next move, so they are converted as they
    // are read; the guards around libxml2 are set up once for all of them.
    std::vector<AttributeStrings> attributes;
    *result = guarded([&](xmlTextReaderPtr r) {
        int moved = xmlTextReaderMoveToFirstAttribute(r);
        for (; moved == 1; moved = xmlTextReaderMoveToNextAttribute(r)) {
            attributes.push_back({ QVXMLString(xmlTextReaderConstLocalName(r)), QVXMLString(xmlTextReaderConstPrefix(r)),
                namespaceName(currentNamespaceName(r)), QVXMLString(xmlTextReaderConstValue(r)) });
        }
        if (moved != 0)
            return moved;
        moved = xmlTextReaderMoveToElement(r);
        return moved == 0 || moved == 1 ? 0 : moved;
    },
        -1);
    return attributes;
}

signed char QVXMLReader::standalone()
{
    return static_cast<signed char>(guarded([](xmlTextReaderPtr r) { return xmlTextReaderStandalone(r); }, -1));
}

QString QVXMLReader::getAttributeNo(int index)
{
    return guarded([&](xmlTextReaderPtr r) { return QVXMLAdoptString(xmlTextReaderGetAttributeNo(r, index)); }, QString());
}

QString QVXMLReader::getAttribute(const QString& name)
{
    const QVXMLUTF8 n(name);
    return guarded([&](xmlTextReaderPtr r) { return QVXMLAdoptString(xmlTextReaderGetAttribute(r, n)); }, QString());
}

QString QVXMLReader::getAttribute(const QString& localName, const QString& namespaceURI)
{
    const QVXMLUTF8 l(localName), u(namespaceURI);
    return guarded([&](xmlTextReaderPtr r) { return QVXMLAdoptString(xmlTextReaderGetAttributeNs(r, l, u)); }, QString());
}

QString QVXMLReader::lookupNamespace(const QString& prefix)
{
    const QVXMLUTF8 p(prefix);
    return guarded([&](xmlTextReaderPtr r) { return QVXMLAdoptString(xmlTextReaderLookupNamespace(r, p)); }, QString());
}

int QVXMLReader::moveToAttributeNo(int index)
{
    return guarded([&](xmlTextReaderPtr r) { return xmlTextReaderMoveToAttributeNo(r, index); }, -1);
}

int QVXMLReader::moveToAttribute(const QString& name)
{
    const QVXMLUTF8 n(name);
    return guarded([&](xmlTextReaderPtr r) { return xmlTextReaderMoveToAttribute(r, n); }, -1);
}

int QVXMLReader::moveToAttribute(const QString& localName, const QString& namespaceURI)
{
    const QVXMLUTF8 l(localName), u(namespaceURI);
    return guarded([&](xmlTextReaderPtr r) { return xmlTextReaderMoveToAttributeNs(r, l, u); }, -1);
}

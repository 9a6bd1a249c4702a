// XML property lists read with libxml2's SAX interface into libplist nodes.
//
// The reader keeps its own stack of open containers and refuses a container that would nest deeper than
// `MaximumDepth` before it opens it, so neither reading nor freeing the tree (libplist frees recursively)
// can run out of stack. Entity declarations stop the parse (see XMLSafety.h); a reference to an entity
// nobody declared is an error rather than a silent gap in a string.
//
// What is read is what libplist's own XML reader reads: an optional <plist> around one value; <dict>
// with <key> and value pairs (a repeated key replaces the earlier value), <array>, <string>, <integer>
// (a sign, then decimal, 0x-hexadecimal or 0-octal digits), <real>, <true/>, <false/>, <date> (ISO 8601
// in UTC) and <data> (base64, whitespace ignored).

#include "platform/foundation/PropertyListNodes.h"
#include "platform/foundation/XMLSafety.h"

#include <QTimeZone>

#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/xmlerror.h>

#include <charconv>
#include <cstring>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace qv::plist {

namespace {

enum class Element { Plist,
    Dict,
    Array,
    Key,
    String,
    Integer,
    Real,
    True,
    False,
    Date,
    Data,
    Unknown };

Element elementNamed(const char* name)
{
    static const std::pair<const char*, Element> table[] = {
        { "plist", Element::Plist },
        { "dict", Element::Dict },
        { "array", Element::Array },
        { "key", Element::Key },
        { "string", Element::String },
        { "integer", Element::Integer },
        { "real", Element::Real },
        { "true", Element::True },
        { "false", Element::False },
        { "date", Element::Date },
        { "data", Element::Data },
    };
    for (const auto& [text, element] : table) {
        if (std::strcmp(text, name) == 0)
            return element;
    }
    return Element::Unknown;
}

QByteArray trimmed(const std::string& text)
{
    return QByteArray::fromStdString(text).trimmed();
}

plist_t integerNode(const std::string& text)
{
    QByteArray digits = trimmed(text);
    const bool negative = digits.startsWith('-');
    if (negative || digits.startsWith('+'))
        digits.remove(0, 1);
    uint64_t value = std::strtoull(digits.constData(), nullptr, 0);
    if (negative)
        value = uint64_t(0) - value;
    return plist_new_uint(value);
}

plist_t realNode(const std::string& text)
{
    QByteArray number = trimmed(text);
    if (number.startsWith('+'))
        number.remove(0, 1);
    double value = 0;
    // Locale-free: the program runs in the user's locale, whose decimal separator may be a comma.
    std::from_chars(number.constData(), number.constData() + number.size(), value);
    return plist_new_real(value);
}

Result<plist_t> dateNode(const std::string& text)
{
    const QByteArray stamp = trimmed(text);
    if (stamp.isEmpty())
        return plist_new_date(0, 0);
    QDateTime date = QDateTime::fromString(QString::fromLatin1(stamp), Qt::ISODate);
    if (!date.isValid())
        return failure(readError(QStringLiteral("malformed date \u201C%1\u201D").arg(QString::fromLatin1(stamp.left(40)))));
    return newDate(date.toTimeZone(QTimeZone::utc()));
}

class XMLPlistReader {
public:
    explicit XMLPlistReader(xmlParserCtxtPtr parser)
        : m_parser(parser) { }

    Result<Node> finish(bool wellFormed)
    {
        if (!m_error && !wellFormed)
            m_error = readError(QStringLiteral("malformed XML property list"));
        if (!m_error && !m_root)
            m_error = readError(QStringLiteral("the property list holds no value"));
        if (m_error)
            return failure(*m_error);
        return std::move(m_root);
    }

    void start(const char* name)
    {
        if (m_error)
            return;
        if (m_leaf) {
            fail(QStringLiteral("element <%1> inside a value").arg(QString::fromUtf8(name)));
            return;
        }
        const Element element = elementNamed(name);
        switch (element) {
        case Element::Unknown:
            fail(QStringLiteral("unknown element <%1>").arg(QString::fromUtf8(name)));
            return;
        case Element::Plist:
            if (m_sawPlist || !m_open.empty() || m_root) {
                fail(QStringLiteral("<plist> where a value was expected"));
                return;
            }
            m_sawPlist = true;
            m_open.push_back({ Element::Plist, nullptr, {}, false });
            return;
        case Element::Dict:
        case Element::Array:
            openContainer(element);
            return;
        case Element::Key:
            if (m_open.empty() || m_open.back().element != Element::Dict || m_open.back().hasKey)
                fail(QStringLiteral("<key> where a value was expected"));
            break;
        default:
            if (!m_open.empty() && m_open.back().element == Element::Dict && !m_open.back().hasKey)
                fail(QStringLiteral("a dictionary value without a key"));
            break;
        }
        m_leaf = element;
        m_text.clear();
    }

    void end()
    {
        if (m_error)
            return;
        if (!m_leaf) {
            if (m_open.empty())
                return;
            if (m_open.back().element == Element::Dict && m_open.back().hasKey)
                fail(QStringLiteral("a dictionary key without a value"));
            m_open.pop_back();
            return;
        }
        const Element element = *std::exchange(m_leaf, std::nullopt);
        if (element == Element::Key) {
            m_open.back().key = std::move(m_text);
            m_open.back().hasKey = true;
            return;
        }
        Result<plist_t> node = leafNode(element);
        if (!node) {
            m_error = node.error();
            xmlStopParser(m_parser);
            return;
        }
        attach(Node(*node));
    }

    void characters(const xmlChar* text, int length)
    {
        if (m_error)
            return;
        if (m_leaf) {
            m_text.append(reinterpret_cast<const char*>(text), size_t(length));
            return;
        }
        for (int i = 0; i < length; ++i) {
            if (!xmlIsBlank_ch(text[i])) {
                fail(QStringLiteral("text outside a value"));
                return;
            }
        }
    }

    void fail(const QString& reason)
    {
        if (!m_error)
            m_error = readError(reason);
        xmlStopParser(m_parser);
    }

private:
    struct Open {
        Element element;
        plist_t node; // owned by its parent (or the root)
        std::string key;
        bool hasKey;
    };

    void openContainer(Element element)
    {
        // Checked before the container exists: nothing below this level is ever made.
        if (m_open.size() >= size_t(MaximumDepth)) {
            fail(QStringLiteral("property list nested too deeply"));
            return;
        }
        Node node(element == Element::Dict ? plist_new_dict() : plist_new_array());
        plist_t raw = node.get();
        if (!attach(std::move(node)))
            return;
        m_open.push_back({ element, raw, {}, false });
    }

    bool attach(Node node)
    {
        if (m_open.empty() || m_open.back().element == Element::Plist) {
            if (m_root) {
                fail(QStringLiteral("more than one value at the top of the property list"));
                return false;
            }
            m_root = std::move(node);
            return true;
        }
        Open& parent = m_open.back();
        if (parent.element == Element::Array) {
            plist_array_append_item(parent.node, node.release());
            return true;
        }
        plist_dict_set_item(parent.node, parent.key.c_str(), node.release());
        parent.key.clear();
        parent.hasKey = false;
        return true;
    }

    Result<plist_t> leafNode(Element element)
    {
        switch (element) {
        case Element::String:
            return plist_new_string(m_text.c_str());
        case Element::Integer:
            return integerNode(m_text);
        case Element::Real:
            return realNode(m_text);
        case Element::True:
            return plist_new_bool(1);
        case Element::False:
            return plist_new_bool(0);
        case Element::Date:
            return dateNode(m_text);
        case Element::Data: {
            const QByteArray bytes = QByteArray::fromBase64(QByteArray::fromStdString(m_text));
            return plist_new_data(bytes.constData(), uint64_t(bytes.size()));
        }
        default:
            return failure(readError(QStringLiteral("unexpected element")));
        }
    }

    xmlParserCtxtPtr m_parser;
    std::vector<Open> m_open;
    std::optional<Element> m_leaf;
    std::string m_text;
    Node m_root;
    bool m_sawPlist { false };
    std::optional<Error> m_error;
};

XMLPlistReader& readerOf(void* context)
{
    return *static_cast<XMLPlistReader*>(context);
}

void startElement(void* context, const xmlChar* localName, const xmlChar*, const xmlChar*, int, const xmlChar**, int, int, const xmlChar**)
{
    readerOf(context).start(reinterpret_cast<const char*>(localName));
}

void endElement(void* context, const xmlChar*, const xmlChar*, const xmlChar*)
{
    readerOf(context).end();
}

void characters(void* context, const xmlChar* text, int length)
{
    readerOf(context).characters(text, length);
}

void entityDeclared(void* context, const xmlChar*, int, const xmlChar*, const xmlChar*, xmlChar*)
{
    readerOf(context).fail(QStringLiteral("the property list declares an entity"));
}

void unparsedEntityDeclared(void* context, const xmlChar*, const xmlChar*, const xmlChar*, const xmlChar*)
{
    readerOf(context).fail(QStringLiteral("the property list declares an entity"));
}

void undeclaredReference(void* context, const xmlChar* name)
{
    readerOf(context).fail(QStringLiteral("reference to the undeclared entity \u201C%1\u201D").arg(QString::fromUtf8(reinterpret_cast<const char*>(name))));
}

void parserError(void* context, xmlErrorPtr error)
{
    if (error && error->level >= XML_ERR_ERROR)
        readerOf(context).fail(QString::fromUtf8(error->message ? error->message : "malformed XML").trimmed());
}

} // namespace

Result<Node> parseXML(const QByteArray& data)
{
    XMLSafety::ForeignParseScope scope; // this parse builds no libxml2 tree and loads nothing
    xmlSAXHandler handler {};
    handler.initialized = XML_SAX2_MAGIC;
    handler.startElementNs = startElement;
    handler.endElementNs = endElement;
    handler.characters = characters;
    handler.cdataBlock = characters;
    handler.entityDecl = entityDeclared;
    handler.unparsedEntityDecl = unparsedEntityDeclared;
    handler.reference = undeclaredReference;
    handler.serror = parserError;

    xmlParserCtxtPtr parser = xmlCreateMemoryParserCtxt(data.constData(), int(data.size()));
    if (!parser)
        return failure(readError(QStringLiteral("malformed XML property list")));
    xmlCtxtUseOptions(parser, XMLSafety::parserOptions());
    XMLPlistReader reader(parser);
    xmlSAXHandlerPtr ownHandler = std::exchange(parser->sax, &handler);
    void* ownUserData = std::exchange(parser->userData, &reader);
    parser->dictNames = 0;
    xmlParseDocument(parser);
    const bool wellFormed = parser->wellFormed != 0;
    parser->sax = ownHandler;
    parser->userData = ownUserData;
    if (parser->myDoc)
        xmlFreeDoc(std::exchange(parser->myDoc, nullptr));
    xmlFreeParserCtxt(parser);
    return reader.finish(wellFormed);
}

} // namespace qv::plist

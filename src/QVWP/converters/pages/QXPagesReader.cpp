/*
 * Turns the "index.xml" entry of a ZIP package into a libxml2 tree and walks its section
 * prototypes. A read from a path unpacks the entry into memory and hands the bytes to the same
 * routine that serves callers who already have them. That routine checks the declarations first,
 * parses second and walks the tree last, and a failure at any step ends the read with an error and
 * a null result. The parsed flag and the list of visited names describe the latest read, so both
 * entry points reset them before doing anything else.
 */
#include "QVWP/converters/pages/QXPagesReader.h"

#include "QVWP/stylesheets/QVStylesheet.h"
#include "QVWP/text/QVAttributeNames.h"

#include "platform/foundation/XMLSafety.h"
#include "platform/text/MutableAttributedString.h"

#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <minizip/unzip.h>

#include <limits>
#include <memory>

// Messages below warning level are off by default, so the names logged by parseSectionPrototype()
// appear only when logging rules enable this category.
Q_LOGGING_CATEGORY(pagesReaderLog, "quorvel.converters.pages", QtWarningMsg)

namespace {

const QString readerErrorDomain = QStringLiteral("com.quorvel.converter.pages");
// The codes of the reader's domain.
namespace PagesReadError {
// NotXML covers both an unreadable prolog and a failed parse; IndexNotUnpacked covers an entry
// that cannot be opened, read to its end or closed intact.
enum Code : qint64 {
    NotAZipPackage = 1,
    NoIndex = 2,
    IndexTooLarge = 3,
    IndexNotUnpacked = 4,
    DeclarationsRefused = 5,
    NotXML = 6,
};
}

qv::Error readError(PagesReadError::Code code, const QString& reason)
{
    return qv::Error(readerErrorDomain, code, QStringLiteral("The document could not be read."), reason);
}

// Names are compared without their prefix and namespaces by URI, so the prefix a document chooses
// does not matter. A null node, a text node or an element without a namespace gives false.
bool isElement(xmlNodePtr node, const char* name, const xmlChar* namespaceURI)
{
    return node && node->type == XML_ELEMENT_NODE && xmlStrEqual(node->name, reinterpret_cast<const xmlChar*>(name)) && node->ns
        && xmlStrEqual(node->ns->href, namespaceURI);
}

} // namespace

QXPagesReader::QXPagesReader() = default;
QXPagesReader::~QXPagesReader() = default;

// Finds the entry, compares its declared size with the limit, then unpacks it in pieces. It is
// static and touches no reader state. An entry of zero length gives an empty array, not none, so
// the parser is left to reject it.
std::optional<QByteArray> QXPagesReader::indexDataOfPackage(const QString& path, qv::Error* error)
{
    unzFile zip = unzOpen64(QFile::encodeName(path).constData());
    if (!zip) {
        qv::setError(error, readError(PagesReadError::NotAZipPackage, QStringLiteral("“%1” is not a ZIP package.").arg(QFileInfo(path).fileName())));
        return std::nullopt;
    }
    // Closes the package on every return below.
    const auto closer = std::unique_ptr<void, int (*)(unzFile)>(zip, unzClose);
    unz_file_info64 info {};
    // The argument 1 asks for a case-sensitive match, so "Index.xml" is not found. The null
    // buffers skip the entry's name, extra field and comment; only the sizes are wanted.
    if (unzLocateFile(zip, "index.xml", 1) != UNZ_OK || unzGetCurrentFileInfo64(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) {
        qv::setError(error, readError(PagesReadError::NoIndex, QStringLiteral("The package has no “index.xml”.")));
        return std::nullopt;
    }
    // Refuses an oversized entry before any unpacking. The limit is 256 << 20 = 268435456 bytes,
    // and an entry of exactly that size passes.
    if (info.uncompressed_size > quint64(maximumIndexSize)) {
        qv::setError(error, readError(PagesReadError::IndexTooLarge, QStringLiteral("The package's “index.xml” is too large.")));
        return std::nullopt;
    }
    if (unzOpenCurrentFile(zip) != UNZ_OK) {
        qv::setError(error, readError(PagesReadError::IndexNotUnpacked, QStringLiteral("The package's “index.xml” cannot be unpacked.")));
        return std::nullopt;
    }
    // The declared size is not trusted: reading stops at the limit whatever the entry claims.
    QByteArray data;
    QByteArray buffer(64 * 1024, Qt::Uninitialized);
    int count = 0;
    // The call gives the number of bytes read, 0 at the end and a negative value on failure. Both
    // of the latter end the loop, so `count` is looked at again below.
    while ((count = unzReadCurrentFile(zip, buffer.data(), unsigned(buffer.size()))) > 0) {
        // Tested before appending, so `data` never grows past the limit.
        if (data.size() + count > maximumIndexSize) {
            unzCloseCurrentFile(zip);
            qv::setError(error, readError(PagesReadError::IndexTooLarge, QStringLiteral("The package's “index.xml” is too large.")));
            return std::nullopt;
        }
        data.append(buffer.constData(), count);
    }
    // Closing after a full read also compares the checksum, so damaged content shows up only here.
    // It stands outside the condition below so that the entry is closed after a failed read too.
    const bool intact = unzCloseCurrentFile(zip) == UNZ_OK;
    if (count < 0 || !intact) {
        qv::setError(error, readError(PagesReadError::IndexNotUnpacked, QStringLiteral("The package's “index.xml” cannot be unpacked.")));
        return std::nullopt;
    }
    return data;
}

qv::RefPtr<qv::MutableAttributedString> QXPagesReader::attributedStringWithContentsOfFile(const QString& path, const qv::ValueDictionary& options, qv::ValueDictionary* documentAttributes,
    qv::Error* error)
{
    // Needed here as well as in attributedStringWithData(): when unpacking fails that method is
    // not reached, and parsed() would still describe the previous read.
    m_parsed = false;
    m_visitedPrototypeChildren.clear();
    std::optional<QByteArray> data = indexDataOfPackage(path, error);
    if (!data)
        return nullptr;
    return attributedStringWithData(*data, options, documentAttributes, error);
}

// The options are not used. On failure `documentAttributes` is left as it was. The result is
// whatever `m_attributedString` holds; nothing in this method assigns it.
qv::RefPtr<qv::MutableAttributedString> QXPagesReader::attributedStringWithData(const QByteArray& data, const qv::ValueDictionary&, qv::ValueDictionary* documentAttributes, qv::Error* error)
{
    m_parsed = false;
    m_visitedPrototypeChildren.clear();
    // Runs on the raw bytes, so a document with refused declarations never reaches libxml2.
    const qv::XMLSafety::PrologCheck prolog = qv::XMLSafety::checkDeclarations(data);
    if (prolog.verdict == qv::XMLSafety::PrologVerdict::Unreadable) {
        qv::setError(error, readError(PagesReadError::NotXML, prolog.reason));
        return nullptr;
    }
    if (prolog.verdict == qv::XMLSafety::PrologVerdict::Refused) {
        qv::setError(error, readError(PagesReadError::DeclarationsRefused, prolog.reason));
        return nullptr;
    }
    xmlDocPtr document = nullptr;
    {
        qv::XMLSafety::ForeignParseScope scope; // our XML model's node hooks stay out of this parse
        // The parser takes an int length, and the clamp keeps the cast from overflowing for
        // callers that pass their own bytes. The name only labels messages, and the null encoding
        // lets the parser detect it.
        document = xmlReadMemory(data.constData(), int(std::min<qsizetype>(data.size(), std::numeric_limits<int>::max())), "index.xml", nullptr, qv::XMLSafety::parserOptions());
    }
    if (!document) {
        // libxml2 ends its messages with a line break, hence the trimming.
        const xmlError* failure = xmlGetLastError();
        qv::setError(error, readError(PagesReadError::NotXML, failure && failure->message ? QString::fromUtf8(failure->message).trimmed() : QStringLiteral("The document is not XML.")));
        return nullptr;
    }
    // Frees the tree on every return below. The node and namespace pointers used from here on
    // point into it and must not outlive this method.
    const auto freer = std::unique_ptr<xmlDoc, void (*)(xmlDocPtr)>(document, xmlFreeDoc);
    // Says only that the XML was well formed; a root other than "document" still counts as parsed,
    // with nothing visited.
    m_parsed = true;

    xmlNodePtr root = xmlDocGetRootElement(document);
    // A root without a namespace is passed over, since there would be nothing to match its
    // children against.
    if (root && root->ns && xmlStrEqual(root->name, reinterpret_cast<const xmlChar*>("document"))) {
        const xmlChar* formatNamespace = root->ns->href;
        xmlNodePtr prototypes = nullptr; // the last "section-prototypes" child of the document
        for (xmlNodePtr child = root->children; child; child = child->next) {
            if (isElement(child, "section-prototypes", formatNamespace))
                prototypes = child;
        }
        // The prototypes stand one level down, in the first element inside "section-prototypes".
        xmlNodePtr holder = prototypes ? xmlFirstElementChild(prototypes) : nullptr;
        // The holder's own name is not checked. Without a holder the loop does not run.
        for (xmlNodePtr child = holder ? holder->children : nullptr; child; child = child->next) {
            if (isElement(child, "prototype", formatNamespace))
                parseSectionPrototype(child);
        }
    }
    if (documentAttributes) {
        // Meant for the style sheet, the settings and the master pages; none is read yet.
        qv::ValueDictionary attributes;
        // With no style sheet set the dictionary stays empty, and it still replaces what the
        // caller passed in.
        if (m_stylesheet)
            attributes.insert(QVStylesheetDocumentAttribute, qv::Value(m_stylesheet));
        *documentAttributes = attributes;
    }
    return m_attributedString;
}

// Takes a non-null xmlNodePtr as void*, which keeps libxml2 types out of the header. Names from
// successive prototypes go into one list, in document order.
void QXPagesReader::parseSectionPrototype(void* element)
{
    for (xmlNodePtr child = static_cast<xmlNodePtr>(element)->children; child; child = child->next) {
        if (xmlIsBlankNode(child))
            continue; // layout between elements, not content
        // A CDATA section has no name in libxml2 and is recorded as an empty string; text that is
        // not blank is recorded as "text". The copy into a QString outlives the tree.
        const QString name = child->name ? QString::fromUtf8(reinterpret_cast<const char*>(child->name)) : QString();
        m_visitedPrototypeChildren.append(name);
        qCDebug(pagesReaderLog) << name;
    }
}

/*
 * Turns calls for single pieces of XML into libxml2 text-writer calls. A factory picks where the
 * output goes: a byte array, a new document, an existing element, or nowhere. Each operation then
 * hands its libxml2 call to guarded, which answers -1 without a writer and raises trapped
 * diagnostics once the call is over. Beside libxml2's own state, m_elements follows the open
 * elements, so starting an element or attribute can tell whether a prefix needs declaring; starts
 * and ends must therefore be paired. In file mode the bytes stay in memory until the destructor
 * writes them out.
 */
#include "QVXML/QVXMLWriter.h"

#include "QVXML/QVXMLBinding.h"
#include "QVXML/QVXMLDocument.h"
#include "QVXML/QVXMLElement.h"

#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/Exception.h"

#include <QDebug>
#include <QFileInfo>

using qv::Ref;
using qv::RefPtr;

// An element opened by qualified name alone passes a null uri and so starts without definitions;
// it still takes its place on the stack.
QVXMLWriterElement::QVXMLWriterElement(const QString& localName, const QString& prefix, const QString& uri)
    : m_name(localName)
{
    define(prefix, uri);
}

bool QVXMLWriterElement::isDefined(const QString& prefix, const QString& uri) const
{
    // Qt compares a null string equal to an empty one, so "none" has to be ruled out by isNull
    // before the comparison below.
    if (prefix.isNull() || uri.isNull())
        return false;
    for (const auto& [definedPrefix, definedURI] : m_definitions) {
        // Prefix and URI must both match: with (p, urn:x) recorded, asking for (p, urn:y) answers
        // false and the new binding gets declared.
        if (!definedPrefix.isNull() && definedPrefix == prefix && definedURI == uri)
            return true;
    }
    return false;
}

void QVXMLWriterElement::define(const QString& prefix, const QString& uri)
{
    if (!uri.isNull())
        m_definitions.append({ prefix, uri });
}

namespace {

// libxml2's write callback. The context is the raw array pointer given in writerToMemory;
// answering the full length tells libxml2 that nothing is left to write.
extern "C" int appendToData(void* context, const char* buffer, int length)
{
    static_cast<QByteArray*>(context)->append(buffer, length);
    return length;
}

// The byte array belongs to the writer's m_data, so closing the output has nothing to release; 0
// reports success.
extern "C" int closeNothing(void*)
{
    return 0;
}

// libxml2 takes a missing string as "absent".
const xmlChar* utf8OrNull(const QVXMLUTF8& text)
{
    return text;
}

// libxml2 puts a colon after any prefix that is not null, so an empty one would give a name such
// as ":item".
QString withoutEmptyPrefix(const QString& prefix)
{
    return prefix.isEmpty() ? QString() : prefix;
}

} // namespace

// Leaves m_writer null; a factory has to set it before any operation can do more than answer -1.
QVXMLWriter::QVXMLWriter()
{
    QVLibXMLInit();
}

QVXMLWriter::~QVXMLWriter()
{
    if (m_writer) {
        QVXMLErrorTrap trap; // a destructor reports nothing: a late diagnostic is dropped
        // Flushing and freeing come before the file is written, because they push libxml2's last
        // buffered bytes into m_data.
        xmlTextWriterFlush(m_writer);
        xmlFreeTextWriter(m_writer);
    }
    // Only writerWithURL sets a path, so a plain memory writer skips this. A failed write can only
    // be logged here, as no caller is left to receive an error.
    if (!m_filePath.isEmpty() && m_data) {
        if (qv::Result<void> written = qv::AtomicFile::write(m_filePath, *m_data); !written)
            qWarning().noquote() << QStringLiteral("WARNING: could not write %1: %2").arg(m_filePath, written.error().message());
    }
}

Ref<QVXMLWriter> QVXMLWriter::writerWithURL(const QUrl& url)
{
    // Only the folder is tested: for /a/b/c.xml, /a/b must be an existing directory. Whether the
    // file itself can be written shows in the destructor.
    if (url.isLocalFile() && QFileInfo(QFileInfo(url.toLocalFile()).absolutePath()).isDir()) {
        if (RefPtr<QVXMLWriter> writer = writerToMemory()) {
            writer->m_filePath = url.toLocalFile();
            return writer.releaseNonNull();
        }
    }
    return qv::adoptRef(*new QVXMLWriter()); // no output: every call answers -1
}

RefPtr<QVXMLWriter> QVXMLWriter::writerToMemory()
{
    Ref<QVXMLWriter> writer = qv::adoptRef(*new QVXMLWriter());
    writer->m_data = std::make_shared<QByteArray>();
    // The buffer keeps a raw pointer to the array, so m_data must keep the same array for as long
    // as m_writer lives.
    xmlOutputBufferPtr output = xmlOutputBufferCreateIO(appendToData, closeNothing, writer->m_data.get(), nullptr);
    if (!output)
        return nullptr;
    writer->m_writer = xmlNewTextWriter(output);
    if (!writer->m_writer) {
        // The buffer becomes the text writer's only when xmlNewTextWriter succeeds; until then it
        // has to be closed here.
        xmlOutputBufferClose(output);
        return nullptr;
    }
    return RefPtr<QVXMLWriter>(writer);
}

RefPtr<QVXMLWriter> QVXMLWriter::writerToXMLDocument()
{
    Ref<QVXMLWriter> writer = qv::adoptRef(*new QVXMLWriter());
    xmlDocPtr document = nullptr;
    // libxml2 creates the empty document and fills it by parsing what the later calls write; the 0
    // means no compression.
    writer->m_writer = xmlNewTextWriterDoc(&document, 0);
    if (!writer->m_writer || !document)
        return nullptr;
    writer->m_document = qv::make<QVXMLDocument>();
    writer->m_document->initWithDocImpl(document);
    return RefPtr<QVXMLWriter>(writer);
}

RefPtr<QVXMLWriter> QVXMLWriter::writerToElement(QVXMLElement& element)
{
    // The tree writer needs the document that owns the node, so an element outside any document is
    // refused. The new writer holds no reference to the element: the caller keeps the tree alive
    // while writing.
    xmlNodePtr node = element.xmlNode();
    if (!node || !node->doc)
        return nullptr;
    Ref<QVXMLWriter> writer = qv::adoptRef(*new QVXMLWriter());
    writer->m_writer = xmlNewTextWriterTree(node->doc, node, 0);
    if (!writer->m_writer)
        return nullptr;
    writer->m_hasElementStack = false;
    return RefPtr<QVXMLWriter>(writer);
}

RefPtr<QVXMLDocument> QVXMLWriter::XMLDocument() const
{
    return m_document;
}

// Holds what libxml2 has passed on so far; call flush first to include what it still buffers.
// Document and element writers have no array and give an empty result.
QByteArray QVXMLWriter::XMLData() const
{
    return m_data ? *m_data : QByteArray();
}

// Runs one libxml2 call under the parser settings and an error trap. The exception is raised only
// after the call has returned, since it must not unwind through libxml2's C code; it then takes
// the place of the result, though output may already have been produced.
template<typename Call>
int QVXMLWriter::guarded(Call call)
{
    if (!m_writer)
        return -1;
    QVXMLParserSettingsScope settings;
    QVXMLErrorTrap trap;
    const int result = call(m_writer);
    trap.throwIfPending();
    return result;
}

void QVXMLWriter::pushElement(const QString& localName, const QString& prefix, const QString& uri)
{
    if (m_hasElementStack)
        m_elements.push_back(qv::make<QVXMLWriterElement>(localName, prefix, uri));
}

// An end without a matching start finds the stack empty and changes nothing here; libxml2 judges
// the call itself.
void QVXMLWriter::popElement()
{
    if (m_hasElementStack && !m_elements.empty())
        m_elements.pop_back();
}

// A match in any open element is enough. After starting an element with (p, urn:x), that pair
// answers true until the element is ended. Declarations that libxml2 adds for an attribute are not
// recorded in the stack.
bool QVXMLWriter::isDefined(const QString& prefix, const QString& uri) const
{
    for (auto it = m_elements.rbegin(); it != m_elements.rend(); ++it) {
        if ((*it)->isDefined(prefix, uri))
            return true;
    }
    return false;
}

// For libxml2 a null version means 1.0, and a null encoding or standalone is left out. A given
// encoding also sets the one the output is converted to.
int QVXMLWriter::startDocument(const QString& version, const QString& encoding, const QString& standalone)
{
    const QVXMLUTF8 v(version), e(encoding), s(standalone);
    return guarded([&](xmlTextWriterPtr w) { return xmlTextWriterStartDocument(w, v.chars(), e.chars(), s.chars()); });
}

// libxml2 itself ends whatever is still open; m_elements is not touched.
int QVXMLWriter::endDocument()
{
    return guarded([](xmlTextWriterPtr w) { return xmlTextWriterEndDocument(w); });
}

int QVXMLWriter::startComment()
{
    return guarded([](xmlTextWriterPtr w) { return xmlTextWriterStartComment(w); });
}

int QVXMLWriter::endComment()
{
    return guarded([](xmlTextWriterPtr w) { return xmlTextWriterEndComment(w); });
}

int QVXMLWriter::writeComment(const QString& text)
{
    const QVXMLUTF8 t(text);
    return guarded([&](xmlTextWriterPtr w) { return xmlTextWriterWriteComment(w, t); });
}

// The name goes out as given, for example "p:item", and declares nothing. The entry pushed for it
// keeps m_elements in step with the later endElement.
int QVXMLWriter::startElement(const QString& qualifiedName)
{
    pushElement(qualifiedName, QString(), QString());
    const QVXMLUTF8 name(qualifiedName);
    return guarded([&](xmlTextWriterPtr w) { return xmlTextWriterStartElement(w, name); });
}

int QVXMLWriter::startElement(const QString& localName, const QString& prefixArgument, const QString& uri)
{
    const QString prefix = withoutEmptyPrefix(prefixArgument);
    int result;
    // With (p, urn:x) not yet open, element a is written as p:a together with a declaration of p;
    // a child b with the same pair comes out as plain p:b. A null prefix takes the other branch
    // every time, so a default namespace is declared on each such element.
    if (!prefix.isNull() && isDefined(prefix, uri)) {
        const QVXMLUTF8 name(QStringLiteral("%1:%2").arg(prefix, localName));
        result = guarded([&](xmlTextWriterPtr w) { return xmlTextWriterStartElement(w, name); });
    } else {
        const QVXMLUTF8 p(prefix), l(localName), u(uri);
        result = guarded([&](xmlTextWriterPtr w) { return xmlTextWriterStartElementNS(w, utf8OrNull(p), l, utf8OrNull(u)); });
    }
    // Must follow the isDefined check above: pushed earlier, the element would find its own
    // definition and its namespace would never be declared.
    pushElement(localName, prefix, uri);
    return result;
}

int QVXMLWriter::endElement()
{
    popElement();
    return guarded([](xmlTextWriterPtr w) { return xmlTextWriterEndElement(w); });
}

// Differs from endElement for an element without content: it gets a separate end tag instead of
// the short empty form.
int QVXMLWriter::fullEndElement()
{
    popElement();
    return guarded([](xmlTextWriterPtr w) { return xmlTextWriterFullEndElement(w); });
}

int QVXMLWriter::writeElement(const QString& qualifiedName, const QString& content)
{
    const QVXMLUTF8 name(qualifiedName), text(content);
    return guarded([&](xmlTextWriterPtr w) { return xmlTextWriterWriteElement(w, name, text); });
}

// Opens and closes the element in one libxml2 call, so nothing is pushed. The stack is not asked
// either: a given namespace is declared even when an ancestor has declared it.
int QVXMLWriter::writeElement(const QString& localName, const QString& prefix, const QString& uri, const QString& content)
{
    const QVXMLUTF8 p(withoutEmptyPrefix(prefix)), l(localName), u(uri), text(content);
    return guarded([&](xmlTextWriterPtr w) { return xmlTextWriterWriteElementNS(w, p, l, u, text); });
}

// Nothing is escaped, so the caller supplies text that is already valid markup for this place.
int QVXMLWriter::writeRaw(const QString& text)
{
    const QVXMLUTF8 t(text);
    return guarded([&](xmlTextWriterPtr w) { return xmlTextWriterWriteRaw(w, t); });
}

int QVXMLWriter::writeString(const QString& text)
{
    // Characters XML cannot hold are dropped here, and libxml2 then escapes the markup characters.
    // The other operations, writeElement and writeAttribute among them, pass their text on without
    // cleanString.
    const QVXMLUTF8 t(cleanString(text));
    return guarded([&](xmlTextWriterPtr w) { return xmlTextWriterWriteString(w, t); });
}

int QVXMLWriter::writeBase64(const QByteArray& data)
{
    return guarded([&](xmlTextWriterPtr w) { return xmlTextWriterWriteBase64(w, data.constData(), 0, int(data.size())); });
}

// Writes two hexadecimal digits for each byte: the bytes 0x0F 0xA0 become 0FA0.
int QVXMLWriter::writeBinHex(const QByteArray& data)
{
    return guarded([&](xmlTextWriterPtr w) { return xmlTextWriterWriteBinHex(w, data.constData(), 0, int(data.size())); });
}

int QVXMLWriter::startAttribute(const QString& qualifiedName)
{
    const QVXMLUTF8 name(qualifiedName);
    return guarded([&](xmlTextWriterPtr w) { return xmlTextWriterStartAttribute(w, name); });
}

int QVXMLWriter::startAttribute(const QString& localName, const QString& prefix, const QString& uri)
{
    // A pair declared by an open element needs only the prefixed name; otherwise libxml2 adds the
    // declaration to the element being started.
    if (isDefined(prefix, uri)) {
        const QVXMLUTF8 name(prefix.isNull() ? localName : QStringLiteral("%1:%2").arg(prefix, localName));
        return guarded([&](xmlTextWriterPtr w) { return xmlTextWriterStartAttribute(w, name); });
    }
    const QVXMLUTF8 p(prefix), l(localName), u(uri);
    return guarded([&](xmlTextWriterPtr w) { return xmlTextWriterStartAttributeNS(w, p, l, u); });
}

int QVXMLWriter::endAttribute()
{
    return guarded([](xmlTextWriterPtr w) { return xmlTextWriterEndAttribute(w); });
}

int QVXMLWriter::writeAttribute(const QString& qualifiedName, const QString& content)
{
    // Null content is a caller's mistake and raises before libxml2 is reached, even on a writer
    // without output. Empty content is accepted and gives an empty value.
    if (content.isNull())
        qv::raise(QString::fromLatin1(qv::ExceptionName::InternalInconsistency), QStringLiteral("Invalid parameter not satisfying: content"));
    const QVXMLUTF8 name(qualifiedName), value(content);
    return guarded([&](xmlTextWriterPtr w) { return xmlTextWriterWriteAttribute(w, name, value); });
}

int QVXMLWriter::writeAttribute(const QString& localName, const QString& prefix, const QString& uri, const QString& content)
{
    const QVXMLUTF8 value(content);
    if (isDefined(prefix, uri)) {
        const QVXMLUTF8 name(prefix.isNull() ? localName : QStringLiteral("%1:%2").arg(prefix, localName));
        return guarded([&](xmlTextWriterPtr w) { return xmlTextWriterWriteAttribute(w, name, value); });
    }
    const QVXMLUTF8 p(prefix), l(localName), u(uri);
    return guarded([&](xmlTextWriterPtr w) { return xmlTextWriterWriteAttributeNS(w, p, l, u, value); });
}

// libxml2 refuses the target "xml" in any letter case, because it is reserved, and answers -1.
int QVXMLWriter::startPI(const QString& target)
{
    const QVXMLUTF8 t(target);
    return guarded([&](xmlTextWriterPtr w) { return xmlTextWriterStartPI(w, t); });
}

int QVXMLWriter::endPI()
{
    return guarded([](xmlTextWriterPtr w) { return xmlTextWriterEndPI(w); });
}

int QVXMLWriter::writePI(const QString& target, const QString& content)
{
    const QVXMLUTF8 t(target), c(content);
    return guarded([&](xmlTextWriterPtr w) { return xmlTextWriterWritePI(w, t, c); });
}

int QVXMLWriter::startCDATA()
{
    return guarded([](xmlTextWriterPtr w) { return xmlTextWriterStartCDATA(w); });
}

int QVXMLWriter::endCDATA()
{
    return guarded([](xmlTextWriterPtr w) { return xmlTextWriterEndCDATA(w); });
}

// The text goes out unescaped, so it must not contain the sequence that closes a CDATA section.
int QVXMLWriter::writeCDATA(const QString& text)
{
    const QVXMLUTF8 t(text);
    return guarded([&](xmlTextWriterPtr w) { return xmlTextWriterWriteCDATA(w, t); });
}

// libxml2 demands a system identifier whenever a public one is given and answers -1 without it.
int QVXMLWriter::startDTD(const QString& name, const QString& publicId, const QString& systemId)
{
    const QVXMLUTF8 n(name), p(publicId), s(systemId);
    return guarded([&](xmlTextWriterPtr w) { return xmlTextWriterStartDTD(w, n, p, s); });
}

int QVXMLWriter::endDTD()
{
    return guarded([](xmlTextWriterPtr w) { return xmlTextWriterEndDTD(w); });
}

int QVXMLWriter::writeDTD(const QString& name, const QString& publicId, const QString& systemId, const QString& subset)
{
    const QVXMLUTF8 n(name), p(publicId), s(systemId), sub(subset);
    return guarded([&](xmlTextWriterPtr w) { return xmlTextWriterWriteDTD(w, n, p, s, sub); });
}

// A switch, not a width: 0 turns indentation off and any other value turns it on. The text used
// for each level comes from setIndentString.
int QVXMLWriter::setIndent(int indent)
{
    return guarded([&](xmlTextWriterPtr w) { return xmlTextWriterSetIndent(w, indent); });
}

int QVXMLWriter::setIndentString(const QString& text)
{
    const QVXMLUTF8 t(text);
    return guarded([&](xmlTextWriterPtr w) { return xmlTextWriterSetIndentString(w, t); });
}

// Moves buffered output on to the array or tree. In file mode the file is still written only by
// the destructor.
int QVXMLWriter::flush()
{
    return guarded([](xmlTextWriterPtr w) { return xmlTextWriterFlush(w); });
}

QString QVXMLWriter::cleanString(const QString& text)
{
    const qsizetype size = text.size();
    const char16_t* units = QStringView(text).utf16();
    // One scan: plain ASCII is passed inline, anything else checked by `isIllegalXMLCharacter`; the text
    // is copied only from the first character that must go.
    QString cleaned;
    qsizetype kept = 0; // characters before this one are in `cleaned`, or all clean when it is null
    bool copying = false;
    for (qsizetype i = 0; i < size;) {
        const char16_t unit = units[i];
        if (unit >= 0x20 && unit < 0x7F) {
            ++i;
            continue;
        }
        int length = 1;
        char32_t c = unit;
        // A valid pair is judged as one character: D83D DE00 gives U+1F600, which is kept, and the
        // scan moves on by 2. A surrogate without its partner keeps its own value and is dropped
        // as illegal.
        if (QChar::isHighSurrogate(unit) && i + 1 < size && QChar::isLowSurrogate(units[i + 1])) {
            c = QChar::surrogateToUcs4(unit, units[i + 1]);
            length = 2;
        }
        if (isIllegalXMLCharacter(c)) {
            if (!copying) {
                cleaned.reserve(size);
                copying = true;
            }
            // For "ab", U+0001, "cd" the scan stops at i = 2, appends "ab" and sets kept to 3; the
            // append after the loop adds "cd", giving "abcd".
            cleaned.append(QStringView(units + kept, i - kept));
            kept = i + length;
        }
        i += length;
    }
    if (!copying)
        return text; // the common case: shared, not copied
    cleaned.append(QStringView(units + kept, size - kept));
    return cleaned;
}

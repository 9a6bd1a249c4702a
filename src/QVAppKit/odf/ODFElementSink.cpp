/*
 * Carries out the same element calls in two ways: one sink passes them to an XML writer and turns
 * its error results into exceptions, the other builds nodes under an existing element. The tree
 * sink keeps its open elements on a stack whose top receives attributes, text and children, so
 * starts and ends must balance.
 */
#include "QVAppKit/odf/ODFElementSink.h"

#include "QVAppKit/odf/ODFNamespaces.h"
#include "QVXML/QVXMLDocument.h"
#include "QVXML/QVXMLElement.h"
#include "QVXML/QVXMLText.h"
#include "QVXML/QVXMLWriter.h"

namespace {

QString qualifiedName(const QString& prefix, const QString& localName)
{
    return prefix + u':' + localName;
}

} // namespace

void ODFElementSink::emptyElement(const QString& prefix, const QString& localName, std::initializer_list<std::pair<QString, QString>> attributes)
{
    startElement(prefix, localName);
    // Each name needs a colon, at which it is split into prefix and local name.
    for (const auto& [name, value] : attributes) {
        const qsizetype colon = name.indexOf(u':');
        attribute(name.left(colon), name.mid(colon + 1), value);
    }
    endElement();
}

void ODFStreamSink::check(int result, const char* operation)
{
    // Negative results count as failure; zero and above pass.
    if (result < 0)
        throw ODFWriteFailure(QStringLiteral("The XML writer could not %1.").arg(QLatin1String(operation)));
}

void ODFStreamSink::startElement(const QString& prefix, const QString& localName)
{
    // Qualified names only: the root declares every prefix, so the writer must declare none.
    check(m_writer.startElement(qualifiedName(prefix, localName)), "start an element");
}

void ODFStreamSink::attribute(const QString& prefix, const QString& localName, const QString& value)
{
    // An empty prefix gives a bare name here, without a leading colon.
    check(m_writer.writeAttribute(prefix.isEmpty() ? localName : qualifiedName(prefix, localName), value), "write an attribute");
}

void ODFStreamSink::text(const QString& text)
{
    check(m_writer.writeString(text), "write text");
}

void ODFStreamSink::endElement()
{
    check(m_writer.endElement(), "end an element");
}

ODFTreeSink::ODFTreeSink(QVXMLDocument& document, QVXMLElement& parent)
    : m_document(document)
{
    // The given parent stays at the bottom of the stack, so the first element started has
    // something to be attached to.
    m_elements.push_back(parent);
}

ODFTreeSink::~ODFTreeSink() = default;

void ODFTreeSink::startElement(const QString& prefix, const QString& localName)
{
    qv::RefPtr<QVXMLElement> element = m_document.createElement(qualifiedName(prefix, localName), ODFNamespaceForPrefix(prefix));
    if (!element)
        throw ODFWriteFailure(QStringLiteral("The element %1 could not be made.").arg(qualifiedName(prefix, localName)));
    // Attached before it is filled, and before releaseNonNull hands the reference over to the
    // stack and leaves the local pointer empty.
    m_elements.back()->appendChild(*element);
    m_elements.push_back(element.releaseNonNull());
}

void ODFTreeSink::attribute(const QString& prefix, const QString& localName, const QString& value)
{
    m_elements.back()->setAttribute(qualifiedName(prefix, localName), ODFNamespaceForPrefix(prefix), value);
}

void ODFTreeSink::text(const QString& text)
{
    // Text is cleaned here, before the node is made, since it does not pass through the stream
    // sink's writer call.
    m_elements.back()->appendChild(m_document.createTextNode(QVXMLWriter::cleanString(text)));
}

void ODFTreeSink::endElement()
{
    // One end too many would remove the parent itself, and the next call would then read the top
    // of an empty stack.
    m_elements.pop_back();
}

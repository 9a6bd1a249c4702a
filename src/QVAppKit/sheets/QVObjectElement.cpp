/*
 * Loads an "object" element by reading its "param" children into a map from name to value, and
 * keeps those children out of the element's inner text. doLoad runs the parse; paramWithName reads
 * what it left.
 */
#include "QVAppKit/sheets/QVObjectElement.h"

#include "QVAppKit/sheets/QVXMLStorageDocument.h"

#include <QtDebug>

QVObjectElement::QVObjectElement(xmlNodePtr node)
    : QVXMLStorageElement(node)
{
}

QVObjectElement::QVObjectElement(const QString& qualifiedName, const QString& uri)
    : QVXMLStorageElement(qualifiedName, uri)
{
}

// Tests the namespace as well as the name, so a "param" of another vocabulary counts as ordinary
// content.
static bool isParam(const QVXMLNode& node)
{
    const auto* element = dynamic_cast<const QVXMLElement*>(&node);
    return element && element->localName() == QLatin1String("param") && element->namespaceURI() == XHTMLNamespace;
}

void QVObjectElement::doLoad()
{
    QVXMLStorageElement::doLoad();
    // The element counts as not loaded until its params are read.
    setLoaded(false);
    // className is virtual: a subclass that returns its own name loads without the warning.
    if (className() == QLatin1String("QVObjectElement"))
        qWarning().noquote() << QStringLiteral("Couldn't load object of type %1 with classid %2").arg(getAttribute(QStringLiteral("type")), getAttribute(QStringLiteral("classid")));
    parseParams();
    setLoaded(true);
}

void QVObjectElement::parseParams()
{
    // A new parse starts empty, which also drops what setParams stored.
    m_params.clear();
    for (const qv::Ref<QVXMLNode>& child : childNodes()) {
        if (!isParam(*child))
            continue;
        const auto& param = dynamic_cast<const QVXMLElement&>(*child);
        if (!param.hasAttribute(QStringLiteral("name")))
            continue;
        const QString name = param.getAttribute(QStringLiteral("name"));
        if (param.hasAttribute(QStringLiteral("value")))
            m_params.insert(name, param.getAttribute(QStringLiteral("value")));
        else
            m_params.remove(name);
    }
}

// An absent name gives nullopt, which differs from a param whose value is an empty string.
std::optional<QString> QVObjectElement::paramWithName(const QString& name) const
{
    const auto found = m_params.constFind(name);
    if (found == m_params.constEnd())
        return std::nullopt;
    return *found;
}

bool QVObjectElement::contributesToInnerText(const QVXMLNode& child) const
{
    return !isParam(child);
}

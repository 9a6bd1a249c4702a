/*
 * Reads an object's parameters when it loads and, where showsContent() holds, flows one prepared
 * text in place of its children. showContent() stores a new text and has the element inserted
 * again; reflow() inserts a text not yet in the flow and records its range, which removeFromFlow()
 * later relies on. Without showsContent() the flow methods leave the work to the base class.
 */
#include "QVAppKit/editors/sheets/QVObjectElement.h"

#include "QVAppKit/editors/sheets/QVXMLStorageDocument.h"

#include "platform/foundation/Exception.h"
#include "platform/text/MutableAttributedString.h"

#include <QtDebug>

QVObjectElement::QVObjectElement(xmlNodePtr node)
    : QVXMLStorageElement(node)
{
}

QVObjectElement::QVObjectElement(const QString& qualifiedName, const QString& uri)
    : QVXMLStorageElement(qualifiedName, uri)
{
}

static bool isParam(const QVXMLNode& node)
{
    const auto* element = dynamic_cast<const QVXMLElement*>(&node);
    return element && element->localName() == QLatin1String("param") && element->namespaceURI() == XHTMLNamespace;
}

void QVObjectElement::doLoad()
{
    QVXMLStorageElement::doLoad();
    setLoaded(false);
    // The name is virtual: a subclass that answers one of its own gets no warning.
    if (className() == QLatin1String("QVObjectElement"))
        qWarning().noquote() << QStringLiteral("Couldn't load object of type %1 with classid %2").arg(getAttribute(QStringLiteral("type")), getAttribute(QStringLiteral("classid")));
    parseParams();
    setLoaded(true);
}

void QVObjectElement::parseParams()
{
    // Reading again starts from nothing, so a "param" since removed leaves no old value. Values
    // "a" and then "b" under one name give "b"; a third "param" without a value leaves the name
    // undefined.
    m_params.clear();
    for (const qv::Ref<QVXMLNode>& child : childNodes()) {
        if (!isParam(*child))
            continue;
        const auto& param = dynamic_cast<const QVXMLElement&>(*child);
        if (!param.hasAttribute(QStringLiteral("name")))
            continue;
        const QString name = param.getAttribute(QStringLiteral("name"));
        // An empty "value" is still a value and is kept; only a missing one removes the name.
        if (param.hasAttribute(QStringLiteral("value")))
            m_params.insert(name, param.getAttribute(QStringLiteral("value")));
        else
            m_params.remove(name);
    }
}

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

void QVObjectElement::showContent(const qv::Ref<qv::AttributedString>& content)
{
    // Stored first, since insertIntoFlow() reads it.
    m_content = content;
    reinsertIntoFlow();
}

qint64 QVObjectElement::insertIntoFlow(qv::MutableAttributedString& storage, qint64 location)
{
    if (!showsContent())
        return QVXMLStorageElement::insertIntoFlow(storage, location);
    if (isInserted())
        return location;
    // Inserted even without text, so that the text made later replaces nothing and still shows.
    setInserted(true);
    if (!m_content || m_content->length() == 0)
        return location;
    storage.replaceCharactersInRange({ location, 0 }, *m_content);
    return location + m_content->length();
}

void QVObjectElement::removeFromFlow(qv::MutableAttributedString& storage, qint64 location)
{
    if (!showsContent()) {
        QVXMLStorageElement::removeFromFlow(storage, location);
        return;
    }
    if (!isInserted())
        return;
    // The length comes from the range, as m_content may already be the new text: replacing 5
    // characters by 8 must delete 5.
    if (const qint64 length = range().length)
        storage.deleteCharactersInRange({ location, length });
    setInserted(false);
}

qint64 QVObjectElement::reflow(qv::MutableAttributedString& storage, qint64 location)
{
    if (!showsContent())
        return QVXMLStorageElement::reflow(storage, location);
    QV_ASSERT(isLoaded(), QStringLiteral("%1 is not loaded in reflow").arg(className()));
    // Text already in the flow only has its range moved: with length 6 and `location` 40 it
    // becomes { 40, 6 }, and 46 is returned as the end.
    if (isInserted()) {
        const qint64 length = rangeInParent().length;
        setRange({ location, length });
        return location + length;
    }
    const qint64 end = insertIntoFlow(storage, location);
    setRange({ location, end - location });
    return end;
}

/*
 * Works out the link attribute once, at the first request for the style attributes, and stores it
 * among the base class's attributes for later requests and "href" changes to build on.
 */
#include "QVAppKit/editors/sheets/QVLinkElement.h"

#include "platform/text/AttributeNames.h"

qv::ValueDictionary QVLinkElement::styleAttributes()
{
    if (!m_hasLinkAttributes) {
        qv::ValueDictionary attributes = QVXMLStorageElement::styleAttributes();
        const QString href = getAttribute(QStringLiteral("href"));
        const QUrl url = resolvedURL(href);
        if (url.isValid() && !url.isEmpty())
            attributes.insert(qv::LinkAttributeName, url);
        else
            attributes.insert(qv::LinkAttributeName, href);
        setStyleAttributes(attributes);
        m_hasLinkAttributes = true;
    }
    return QVXMLStorageElement::styleAttributes();
}

void QVLinkElement::setAttribute(const QString& name, const QString& value)
{
    QVXMLStorageElement::setAttribute(name, value);
    // Before the first styleAttributes() call nothing is stored yet, and that call will read the
    // new "href" by itself.
    if (name != QStringLiteral("href") || !m_hasLinkAttributes)
        return;
    qv::ValueDictionary attributes = QVXMLStorageElement::styleAttributes();
    attributes.insert(qv::LinkAttributeName, value);
    setStyleAttributes(attributes);
}

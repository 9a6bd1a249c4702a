/*
 * Collects the style sheets of an XHTML document into one resolver and resolves the styles of its
 * elements with it. styleManagerForXMLDocument feeds the rules in; resolveStyleForElement then
 * works from the top of the tree down, because each style is resolved against that of the parent.
 * Styles found for ancestors are kept in m_styleMap, which setStyle also fills for callers, so a
 * style set for a parent is used instead of a new one.
 */
#include "QVAppKit/sheets/QVCSSStyleManager.h"

#include "QVAppKit/sheets/QVXMLStorageDocument.h"

#include "QVCSS/QVCSSStyle.h"
#include "QVCSS/QVCSSStyleResolver.h"
#include "QVXML/QVXMLDocument.h"

QVCSSStyleManager::QVCSSStyleManager() = default;
QVCSSStyleManager::~QVCSSStyleManager() = default;

qv::Ref<QVCSSStyleManager> QVCSSStyleManager::styleManagerForXMLDocument(QVXMLDocument& document, const QVCSSStyleSheet::URLResolver& resolver)
{
    auto manager = qv::make<QVCSSStyleManager>();
    auto styleResolver = qv::make<QVCSSStyleResolver>();
    // XPath takes an unprefixed name as one without a namespace, so the queries below need this
    // prefix to be registered first.
    document.registerXPathPrefix(QStringLiteral("xhtml"), XHTMLNamespace);
    const QUrl base(document.baseURI());
    // Rules of linked sheets are processed before those of "style" elements, whatever their order
    // in the head.
    if (auto links = document.nodesForXPath(QStringLiteral("/xhtml:html/xhtml:head/xhtml:link"))) {
        for (const qv::Ref<QVXMLNode>& node : *links) {
            auto* link = dynamic_cast<QVXMLElement*>(node.ptr());
            if (!link)
                continue;
            // A relative href is taken from the document's place: with a base ending in a/b.html,
            // c.css becomes a/c.css.
            const QUrl url = base.resolved(QUrl(link->getAttribute(QStringLiteral("href"))));
            if (auto sheet = QVCSSStyleSheet::styleSheetWithContentsOfURL(url, nullptr, resolver))
                styleResolver->processRulesFromStyleSheet(*sheet);
        }
    }
    if (auto styles = document.nodesForXPath(QStringLiteral("/xhtml:html/xhtml:head/xhtml:style"))) {
        for (const qv::Ref<QVXMLNode>& node : *styles) {
            auto* style = dynamic_cast<QVXMLElement*>(node.ptr());
            if (!style)
                continue;
            if (auto sheet = QVCSSStyleSheet::styleSheetWithString(style->innerText()))
                styleResolver->processRulesFromStyleSheet(*sheet);
        }
    }
    manager->setStyleResolver(styleResolver);
    return manager;
}

qv::RefPtr<QVCSSStyle> QVCSSStyleManager::resolveStyleForElement(const QVXMLNode& element)
{
    if (!m_styleResolver)
        return nullptr;
    qv::RefPtr<QVCSSStyle> parentStyle;
    qv::RefPtr<QVXMLNode> parent = element.parentNode();
    // The climb stops below the document node, so the root element is resolved without a parent
    // style.
    if (parent && !dynamic_cast<QVXMLDocument*>(parent.get())) {
        parentStyle = styleForElement(*parent);
        if (!parentStyle) {
            // Recurses until an ancestor has a stored style or the root is reached. Each
            // ancestor's result is stored for its other descendants; the style of the element
            // first asked for is returned without being stored.
            parentStyle = resolveStyleForElement(*parent);
            if (parentStyle)
                setStyle(qv::Ref<QVCSSStyle>(*parentStyle), *parent);
        }
    }
    return m_styleResolver->resolveStyle(element, parentStyle.get());
}

qv::RefPtr<QVCSSStyle> QVCSSStyleManager::resolveStyleForElement(const QVXMLNode& element, const QVCSSStyle* parentStyle) const
{
    return m_styleResolver ? m_styleResolver->resolveStyle(element, parentStyle) : nullptr;
}

qv::RefPtr<QVCSSStyle> QVCSSStyleManager::styleForElement(const QVXMLNode& element) const
{
    // The key is the node's address, so two elements with equal content have separate entries.
    auto found = m_styleMap.constFind(&element);
    if (found == m_styleMap.constEnd())
        return nullptr;
    return qv::RefPtr<QVCSSStyle>(*found);
}

void QVCSSStyleManager::setStyle(const qv::Ref<QVCSSStyle>& style, const QVXMLNode& element)
{
    m_styleMap.insert(&element, style);
}

qv::ValueDictionary QVCSSStyleManager::resolveStyle(const QVXMLElement& element)
{
    qv::RefPtr<QVCSSStyle> style = resolveStyleForElement(element);
    return style ? style->attributes() : qv::ValueDictionary();
}

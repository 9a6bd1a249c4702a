/*
 * Collects the style rules of an XHTML document's head into one resolver and computes element
 * styles from them. There are two ways to a style: one finds the parent's style itself, climbing
 * the tree and caching ancestors in m_styleMap; the other takes the parent's style from the caller
 * and shares results through m_sharedStyles. The two tables are independent, and neither path
 * stores the requested element in m_styleMap. A caller that wants it there calls setStyle.
 */
#include "QVAppKit/editors/sheets/QVCSSStyleManager.h"

#include "QVAppKit/editors/sheets/QVXMLStorageDocument.h"
#include "QVAppKit/editors/sheets/QVXMLStorageSupport.h"

#include "QVCSS/QVCSSStyle.h"
#include "QVCSS/QVCSSStyleResolver.h"
#include "QVCSS/Style.h"
#include "QVXML/QVXMLDocument.h"

#include <libxml/tree.h>

QVCSSStyleManager::QVCSSStyleManager() = default;
QVCSSStyleManager::~QVCSSStyleManager() = default;

qv::Ref<QVCSSStyleManager> QVCSSStyleManager::styleManagerForXMLDocument(QVXMLDocument& document, const QVCSSStyleSheet::URLResolver& resolver)
{
    auto manager = qv::make<QVCSSStyleManager>();
    auto styleResolver = qv::make<QVCSSStyleResolver>();
    document.registerXPathPrefix(QStringLiteral("xhtml"), XHTMLNamespace);
    const QUrl base(document.baseURI());
    // The head's links and then its styles, each in document order ("/xhtml:html/xhtml:head/xhtml:link",
    // then ".../xhtml:style"), found along the tree.
    const auto visitHeadChildren = [&](const char* name, const auto& visit) {
        QVXMLStorageSupport::visitXHTMLChildren(document.xmlDoc(), "html", [&](const xmlNode& html) {
            QVXMLStorageSupport::visitXHTMLChildren(&html, "head", [&](const xmlNode& head) {
                QVXMLStorageSupport::visitXHTMLChildren(&head, name, [&](const xmlNode& child) {
                    // Nodes whose wrapper isn't a QVXMLElement are passed over.
                    if (auto* element = dynamic_cast<QVXMLElement*>(QVXMLWrapperOf(&child)))
                        visit(*element);
                    return true;
                });
                return true;
            });
            return true;
        });
    };
    // Links must be processed before styles: in CSS the later of two rules with equal specificity
    // wins, so rule order decides which one applies.
    visitHeadChildren("link", [&](QVXMLElement& link) {
        // A relative href such as "a/b.css" is taken from the directory of the document's base
        // URI; an absolute one stays as it is.
        const QUrl url = base.resolved(QUrl(link.getAttribute(QStringLiteral("href"))));
        if (auto sheet = QVCSSStyleSheet::styleSheetWithContentsOfURL(url, nullptr, resolver))
            styleResolver->processRulesFromStyleSheet(*sheet);
    });
    visitHeadChildren("style", [&](QVXMLElement& style) {
        if (auto sheet = QVCSSStyleSheet::styleSheetWithString(style.innerText()))
            styleResolver->processRulesFromStyleSheet(*sheet);
    });
    manager->setStyleResolver(styleResolver);
    return manager;
}

qv::RefPtr<QVCSSStyle> QVCSSStyleManager::resolveStyleForElement(const QVXMLNode& element)
{
    if (!m_styleResolver)
        return nullptr;
    qv::RefPtr<QVCSSStyle> parentStyle;
    qv::RefPtr<QVXMLNode> parent = element.parentNode();
    // The climb stops below the document node, so the top element is resolved without a parent
    // style. For a paragraph in body in html, with nothing cached, the call recurses to html, then
    // stores html and body on the way back. The paragraph's own style is returned but not stored.
    if (parent && !dynamic_cast<QVXMLDocument*>(parent.get())) {
        parentStyle = styleForElement(*parent);
        if (!parentStyle) {
            parentStyle = resolveStyleForElement(*parent);
            if (parentStyle)
                setStyle(qv::Ref<QVCSSStyle>(*parentStyle), *parent);
        }
    }
    return m_styleResolver->resolveStyle(element, parentStyle.get());
}

size_t qHash(const QVCSSStyleManager::SharingKey& key, size_t seed)
{
    // Equal keys have to hash alike, so the hash draws on nothing but parts of the key. Keys that
    // collide are told apart by the key's operator==, which compares all its members.
    size_t hash = qHashMulti(seed, key.parent, key.matched.size());
    for (const CSS::MatchedRule& rule : key.matched)
        hash = qHashMulti(hash, rule.index, rule.specificity);
    return hash;
}

qv::RefPtr<QVCSSStyle> QVCSSStyleManager::resolveStyleForElement(const QVXMLNode& element, const QVCSSStyle* parentStyle)
{
    if (!m_styleResolver)
        return nullptr;
    xmlNodePtr node = element.xmlNode();
    // A style attribute makes the element's style its own.
    if (!node || node->type != XML_ELEMENT_NODE || xmlHasProp(node, reinterpret_cast<const xmlChar*>("style")))
        return m_styleResolver->resolveStyle(element, parentStyle);
    const CSS::StyleResolver& cascade = *m_styleResolver->cssStyleResolver();
    // The parent counts by address, not by content: two equal parent styles held in different
    // objects give different keys. Ten list items under one parent style that match the same rules
    // cascade once, and the other nine take the stored style. An item that matches one more rule
    // gets a key of its own.
    SharingKey key { parentStyle, cascade.MatchRules(node) };
    if (auto found = m_sharedStyles.constFind(key); found != m_sharedStyles.constEnd())
        return qv::RefPtr<QVCSSStyle>(found->style);
    const CSS::SharedPtr<CSS::Style> parent(parentStyle ? parentStyle->cssStyle() : nullptr);
    // The cascade reuses the rules matched for the key, so matching runs once per element. It has
    // to read them before the key is moved into the table below.
    const CSS::SharedPtr<CSS::Style> computed = cascade.Cascade(node, key.matched, parent);
    qv::Ref<QVCSSStyle> style = qv::make<QVCSSStyle>(computed.Get());
    // The cast away from const lets the entry hold a counted reference to the parent; the style
    // isn't changed here.
    m_sharedStyles.insert(std::move(key), SharedStyle { qv::RefPtr<QVCSSStyle>(const_cast<QVCSSStyle*>(parentStyle)), style });
    return qv::RefPtr<QVCSSStyle>(style);
}

qv::RefPtr<QVCSSStyle> QVCSSStyleManager::styleForElement(const QVXMLNode& element) const
{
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
    // The element's style is computed anew on each call, while its ancestors' styles come from
    // m_styleMap after the first. Without a resolver the result is an empty dictionary.
    qv::RefPtr<QVCSSStyle> style = resolveStyleForElement(element);
    return style ? style->attributes() : qv::ValueDictionary();
}

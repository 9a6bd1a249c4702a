/*
 * Feeds style sheets to a `CSS::StyleResolver` and wraps the styles it computes. A parent has to
 * be resolved before its children, because its style is an argument of theirs.
 */
#include "QVCSS/QVCSSStyleResolver.h"

#include "QVCSS/QVCSSStyle.h"
#include "QVCSS/QVCSSStyleSheet.h"
#include "QVCSS/Style.h"
#include "QVCSS/StyleResolver.h"

#include "QVXML/QVXMLNode.h"

QVCSSStyleResolver::QVCSSStyleResolver()
    : m_styleResolver(CSS::make<CSS::StyleResolver>())
{
}

QVCSSStyleResolver::~QVCSSStyleResolver() = default;

void QVCSSStyleResolver::processRulesFromStyleSheet(const QVCSSStyleSheet& sheet)
{
    m_styleResolver->ProcessRules(CSS::SharedPtr<CSS::Stylesheet>(sheet.cssStyleSheet()));
}

qv::RefPtr<QVCSSStyle> QVCSSStyleResolver::resolveStyle(const QVXMLNode& element, const QVCSSStyle* parentStyle) const
{
    xmlNodePtr node = element.xmlNode();
    // Comments, processing instructions and other libxml2 node types get no style.
    if (!node || (node->type != XML_ELEMENT_NODE && node->type != XML_TEXT_NODE))
        return nullptr;
    CSS::SharedPtr<CSS::Style> parent(parentStyle ? parentStyle->cssStyle() : nullptr);
    CSS::SharedPtr<CSS::Style> style = m_styleResolver->ResolveStyle(node, parent);
    if (!style)
        return nullptr;
    // The wrapper retains the style itself, so it survives the release of the local `style`
    // pointer.
    return qv::make<QVCSSStyle>(style.Get());
}

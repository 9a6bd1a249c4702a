#pragma once

// Collects the rules of style sheets, in the order given, and computes the style of an XML element.

#include "QVCSS/Shared.h"
#include "platform/foundation/Object.h"

namespace CSS {
class StyleResolver;
}
class QVCSSStyle;
class QVCSSStyleSheet;
class QVXMLNode;

class QVCSSStyleResolver : public qv::Object {
public:
    QVCSSStyleResolver();
    ~QVCSSStyleResolver() override;
    QString className() const override { return QStringLiteral("QVCSSStyleResolver"); }

    void processRulesFromStyleSheet(const QVCSSStyleSheet& sheet);
    // The style of an element (or text node) given its parent element's style (none for the top element);
    // none when the node has no libxml2 node.
    qv::RefPtr<QVCSSStyle> resolveStyle(const QVXMLNode& element, const QVCSSStyle* parentStyle) const;

    CSS::StyleResolver* cssStyleResolver() const { return m_styleResolver.Get(); }

private:
    CSS::SharedPtr<CSS::StyleResolver> m_styleResolver;
};

#pragma once

// The style manager of a story sheet: one CSS resolver over the style sheets the sheet's XHTML head names
// (every "link" first, then every "style" element, each group in document order), resolving element
// styles top-down. Ancestors' styles are cached for the manager's life and never invalidated.

#include "QVAppKit/editors/sheets/QVStyleManager.h"

#include "QVCSS/QVCSSStyle.h"
#include "QVCSS/QVCSSStyleResolver.h"
#include "QVCSS/QVCSSStyleSheet.h"
#include "QVCSS/StyleResolver.h"

#include <QHash>

#include <vector>

class QVXMLDocument;
class QVXMLNode;

class QVCSSStyleManager final : public QVStyleManager {
public:
    QVCSSStyleManager();
    ~QVCSSStyleManager() override;
    QString className() const override { return QStringLiteral("QVCSSStyleManager"); }

    // A manager over the sheets of `document`'s head. Link hrefs resolve against the document's base URI;
    // URLs other than file URLs go through `resolver` (chrome: links). A sheet that cannot be read or
    // parsed adds no rules.
    static qv::Ref<QVCSSStyleManager> styleManagerForXMLDocument(QVXMLDocument& document, const QVCSSStyleSheet::URLResolver& resolver = {});

    const qv::RefPtr<QVCSSStyleResolver>& styleResolver() const { return m_styleResolver; }
    void setStyleResolver(const qv::RefPtr<QVCSSStyleResolver>& resolver) { m_styleResolver = resolver; }

    // The element's computed style from its parent's (cached) style; none without a resolver.
    qv::RefPtr<QVCSSStyle> resolveStyleForElement(const QVXMLNode& element);
    // The element's computed style from the parent style given (none for the top element). Elements whose
    // styles are bound to be equal (the same parent style, the same matching rules, no style attribute)
    // share one, so a sheet of many alike elements cascades a handful of times.
    qv::RefPtr<QVCSSStyle> resolveStyleForElement(const QVXMLNode& element, const QVCSSStyle* parentStyle);
    qv::RefPtr<QVCSSStyle> styleForElement(const QVXMLNode& element) const;
    void setStyle(const qv::Ref<QVCSSStyle>& style, const QVXMLNode& element);

    qv::ValueDictionary resolveStyle(const QVXMLElement& element) override;

private:
    struct SharingKey {
        const QVCSSStyle* parent;
        std::vector<CSS::MatchedRule> matched;
        bool operator==(const SharingKey&) const = default;
    };
    struct SharedStyle {
        qv::RefPtr<QVCSSStyle> parent; // keeps the key's parent alive: its address is not reused
        qv::Ref<QVCSSStyle> style;
    };
    friend size_t qHash(const SharingKey& key, size_t seed);

    qv::RefPtr<QVCSSStyleResolver> m_styleResolver;
    QHash<const QVXMLNode*, qv::Ref<QVCSSStyle>> m_styleMap;
    QHash<SharingKey, SharedStyle> m_sharedStyles;
};

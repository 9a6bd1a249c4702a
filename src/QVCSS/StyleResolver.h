#pragma once

// The cascade: the style rules of the style sheets given to a resolver, each with its sheet's origin,
// ranked per property by origin and importance, specificity and order, and applied to a new computed style
// that starts from the inherited part of the parent's style.

#include "QVCSS/Shared.h"
#include "QVCSS/Stylesheet.h"

#include <cstdint>
#include <vector>

struct _xmlNode;

namespace CSS {

class Property;
class Style;
class StyleDeclaration;

class ProcessedRule : public SharedObject {
public:
    ProcessedRule(StyleRule* rule, Stylesheet::Origin origin)
        : rule(rule), origin(origin) { }
    SharedPtr<StyleRule> rule;
    Stylesheet::Origin origin;
};

class SortedProperty : public SharedObject {
public:
    SortedProperty(SharedPtr<Property> property, uint32_t priority, int32_t order)
        : property(property), priority(priority), order(order) { }
    SharedPtr<Property> property;
    uint32_t priority;
    int32_t order;
};

// The current winner of every property during one resolution, in the order the winners entered.
class SortedPropertyList {
public:
    void AddProp(Property* property, Stylesheet::Origin origin, uint16_t specificity);
    void AddPropsFromStyle(const StyleDeclaration& block, Stylesheet::Origin origin, uint16_t specificity);
    void AddSortedProp(SharedPtr<SortedProperty> candidate);
    const std::vector<SharedPtr<SortedProperty>>& Winners() const { return m_list; }

    // The weight of an origin and importance (high 16 bits of a priority).
    static uint32_t Weight(Stylesheet::Origin origin, bool important);

private:
    std::vector<SharedPtr<SortedProperty>> m_list;
};

// A rule whose selectors match a node: its place among the resolver's rules and the specificity of its
// first matching selector.
struct MatchedRule {
    uint32_t index;
    uint16_t specificity;
    bool operator==(const MatchedRule&) const = default;
};

class StyleResolver : public SharedObject {
public:
    // Appends the sheet's top-level style rules with its origin; none does nothing.
    void ProcessRules(const SharedPtr<Stylesheet>& sheet);
    // A new style with a new platform font and every default.
    static SharedPtr<Style> DefaultStyle();
    // The computed style of an element or text node; the parent's style may be none.
    SharedPtr<Style> ResolveStyle(_xmlNode* node, const SharedPtr<Style>& parentStyle) const;
    // The rules matching an element, in the resolver's order. With the parent's style and the element's
    // own style attribute they are all its computed style depends on.
    std::vector<MatchedRule> MatchRules(_xmlNode* node) const;
    // The computed style of an element whose matching rules are `matched`; the parent's style may be none.
    SharedPtr<Style> Cascade(_xmlNode* node, const std::vector<MatchedRule>& matched, const SharedPtr<Style>& parentStyle) const;

    const std::vector<SharedPtr<ProcessedRule>>& ProcessedRules() const { return m_rules; }

private:
    std::vector<SharedPtr<ProcessedRule>> m_rules;
};

} // namespace CSS

/*
 * Computes a node's style from the collected rules. ProcessRules must have run first, since
 * MatchRules tests the node against that list and returns indexes into it. Cascade turns the
 * indexes back into declarations, adds those of the style attribute, lets SortedPropertyList keep
 * one winner per property, and applies the winners over the inherited values. A text node with a
 * parent style skips all this and just inherits.
 */
#include "QVCSS/StyleResolver.h"

#include "QVCSS/PlatformStyle.h"
#include "QVCSS/Property.h"
#include "QVCSS/Style.h"
#include "QVCSS/StyleDeclaration.h"

#include "platform/foundation/Exception.h"

#include <libxml/tree.h>

#include <algorithm>

namespace CSS {

// Importance swaps the order of user and author: a normal author declaration (3) beats a user one
// (2), but an important user declaration (5) beats an important author one (4). A user agent
// declaration weighs 1 either way.
uint32_t SortedPropertyList::Weight(Stylesheet::Origin origin, bool important)
{
    switch (origin) {
    case Stylesheet::UserAgent: return 1;
    case Stylesheet::User: return important ? 5 : 2;
    case Stylesheet::Author: return important ? 4 : 3;
    }
    return 0;
}

void SortedPropertyList::AddProp(Property* property, Stylesheet::Origin origin, uint16_t specificity)
{
    // The weight sits above the 16 bits of specificity, so specificity decides only between equal
    // weights. A normal author declaration reaches at most 3 * 65536 + 65535 = 262143, just below
    // an important one with specificity 0, 262144.
    const uint32_t priority = (Weight(origin, property->IsImportant()) << 16) | specificity;
    AddSortedProp(make<SortedProperty>(SharedPtr<Property>(property), priority, property->Order()));
}

void SortedPropertyList::AddPropsFromStyle(const StyleDeclaration& block, Stylesheet::Origin origin, uint16_t specificity)
{
    // The first entry of a name is the one that competes: offering it again for a later entry of the same
    // name ties with itself and changes nothing, so each name is offered once, which keeps a long block
    // linear rather than quadratic.
    bool offered[PropertyWidth + 1] = {};
    for (size_t index = 0; index < block.length(); ++index) {
        SharedPtr<Property> property = block.propertyAtIndex(index);
        const PropertyID id = property->ID();
        // The array has PropertyWidth + 1 slots, so this check must come before the index is used.
        if (id < 0 || id > PropertyWidth || offered[id])
            continue;
        offered[id] = true;
        if (SharedPtr<Property> first = block.property(block.item(index)))
            AddProp(first.Get(), origin, specificity);
    }
}

// Keeps at most one entry per property ID, which lets the search stop at the first hit.
void SortedPropertyList::AddSortedProp(SharedPtr<SortedProperty> candidate)
{
    SharedPtr<SortedProperty> held = candidate;
    const auto found = std::find_if(m_list.begin(), m_list.end(),
        [&](const SharedPtr<SortedProperty>& entry) { return entry->property->ID() == candidate->property->ID(); });
    if (found != m_list.end()) {
        const SortedProperty& entry = **found;
        // On equal priority the larger order wins. If that is equal too, the entry already held
        // stays.
        const bool replaces = entry.priority < candidate->priority || (entry.priority == candidate->priority && entry.order < candidate->order);
        if (!replaces)
            return;
        m_list.erase(found);
    }
    // A replacing winner goes to the end and does not take the old place, so winners are applied
    // in the order they entered.
    m_list.push_back(held);
}

void StyleResolver::ProcessRules(const SharedPtr<Stylesheet>& sheet)
{
    if (!sheet)
        return;
    // The origin is stored with each rule because rules of several sheets end up in one list.
    for (const SharedPtr<StyleRule>& rule : sheet->styleRules)
        m_rules.push_back(make<ProcessedRule>(rule.Get(), sheet->origin));
}

SharedPtr<Style> StyleResolver::DefaultStyle()
{
    SharedPtr<Style> style = CreateStyle();
    style->SetFont(CreateCSSFont());
    return style;
}

SharedPtr<Style> StyleResolver::ResolveStyle(xmlNodePtr node, const SharedPtr<Style>& parentStyle) const
{
    QV_ASSERT(node && (node->type == XML_ELEMENT_NODE || node->type == XML_TEXT_NODE),
        QStringLiteral("node->type == XML_ELEMENT_NODE || node->type == XML_TEXT_NODE"));
    // A text node without a parent style falls through to the cascade, which then starts from the
    // default style.
    if (parentStyle && node->type == XML_TEXT_NODE) {
        SharedPtr<Style> style = CreateStyle();
        style->InheritPropertiesFrom(*parentStyle);
        style->SetDisplay(QVCSSDisplayInline);
        return style;
    }
    return Cascade(node, MatchRules(node), parentStyle);
}

std::vector<MatchedRule> StyleResolver::MatchRules(xmlNodePtr node) const
{
    std::vector<MatchedRule> matched;
    for (size_t index = 0; index < m_rules.size(); ++index) {
        for (const SharedPtr<Selector>& selector : m_rules[index]->rule->Selectors()) {
            if (selector->Match(node)) {
                matched.push_back({ uint32_t(index), selector->Specificity() });
                break;
            }
        }
    }
    return matched;
}

SharedPtr<Style> StyleResolver::Cascade(xmlNodePtr node, const std::vector<MatchedRule>& matched, const SharedPtr<Style>& parentStyle) const
{
    SharedPtr<Style> style = CreateStyle();
    // The temporary default style lives until the end of this statement, long enough to be
    // inherited from.
    style->InheritPropertiesFrom(parentStyle ? *parentStyle : *DefaultStyle());
    SortedPropertyList candidates;
    for (const MatchedRule& match : matched) {
        const ProcessedRule& processed = *m_rules[match.index];
        candidates.AddPropsFromStyle(*processed.rule->Declaration(), processed.origin, match.specificity);
    }
    if (node->type == XML_ELEMENT_NODE) {
        // libxml2 returns a newly allocated copy, which must be freed here, or null when the
        // attribute is absent.
        if (xmlChar* text = xmlGetProp(node, reinterpret_cast<const xmlChar*>("style"))) {
            SharedPtr<MutableStyleDeclaration> block = make<MutableStyleDeclaration>();
            block->setCssText(reinterpret_cast<const char*>(text));
            xmlFree(text);
            // These compete as author declarations, so an important author rule in a sheet (weight
            // 4) still beats a normal declaration here (weight 3).
            for (size_t index = 0; index < block->length(); ++index)
                candidates.AddProp(block->propertyAtIndex(index).Get(), Stylesheet::Author, SimpleSelector::StyleAttributeSpecificity());
        }
    }
    for (const SharedPtr<SortedProperty>& winner : candidates.Winners())
        winner->property->applyToStyle(*style);
    return style;
}

} // namespace CSS

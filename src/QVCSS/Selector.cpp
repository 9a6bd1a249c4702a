/*
 * Matches selectors against libxml2 nodes from right to left: Selector::Match tests the head
 * compound on the node itself, then follows Left() and moves through the tree as the combinator
 * stored on the right-hand compound demands. A compound checks its element name, then its attached
 * list. Ownership follows the same chains: a Selector deletes its head, the head deletes the
 * compounds to its left, and each compound frees its attached list.
 */
#include "QVCSS/Selector.h"

#include <libxml/tree.h>

#include <cstring>

namespace CSS {

namespace {

const char* chars(const xmlChar* text)
{
    return reinterpret_cast<const char*>(text);
}

const xmlChar* xml(const std::string& text)
{
    return reinterpret_cast<const xmlChar*>(text.c_str());
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

bool isElement(xmlNodePtr node)
{
    return node && node->type == XML_ELEMENT_NODE;
}

// Frees a list of simple selectors linked by their next pointers, iteratively.
void freeList(SimpleSelector* first)
{
    while (first) {
        SimpleSelector* next = first->Next();
        // Detach the rest so that the destructor of `first` does not walk it again.
        first->Append(nullptr);
        // The list owns its entries outright and deletes them without Release, so no other
        // reference may be held: ~SharedObject stops the program when the count is above 1.
        delete first;
        first = next;
    }
}

} // namespace

SimpleSelector::~SimpleSelector()
{
    SimpleSelector* rest = m_next;
    m_next = nullptr;
    m_tail = nullptr;
    freeList(rest);
}

void SimpleSelector::Append(SimpleSelector* selector)
{
    if (!selector) {
        // Used by the list freeing only: forget the rest without freeing it.
        m_next = nullptr;
        m_tail = nullptr;
        return;
    }
    if (m_tail)
        m_tail->m_next = selector;
    else
        m_next = selector;
    m_tail = selector;
    // `selector` may bring a list of its own, so the tail moves on to its last entry. Only the
    // entry Append is called on has its m_tail updated, so call it on the first.
    while (m_tail->m_next)
        m_tail = m_tail->m_next;
}

TypeSelector::TypeSelector(std::string elementName, Combinator combinator)
    : m_elementName(std::move(elementName)), m_combinator(combinator)
{
}

TypeSelector::~TypeSelector()
{
    // The compounds to the left are freed one by one rather than recursively.
    TypeSelector* left = m_left;
    m_left = nullptr;
    while (left) {
        TypeSelector* further = left->m_left;
        left->m_left = nullptr;
        delete left;
        left = further;
    }
}

bool TypeSelector::Match(xmlNodePtr node) const
{
    if (!node)
        return false;
    if (m_elementName != "*") {
        if (!node->name)
            return false;
        // HTML names compare without regard to case; in XML, or for a node without a document, "P"
        // and "p" are different names.
        const bool html = node->doc && node->doc->type == XML_HTML_DOCUMENT_NODE;
        const bool same = html ? xmlStrcasecmp(node->name, xml(m_elementName)) == 0
                               : std::strcmp(chars(node->name), m_elementName.c_str()) == 0;
        if (!same)
            return false;
    }
    for (SimpleSelector* attached = Next(); attached; attached = attached->Next()) {
        if (!attached->Match(node))
            return false;
    }
    return true;
}

uint16_t TypeSelector::Specificity() const
{
    // An element name counts 1, an attribute selector 32 and an ID 1024, so a compound with one of
    // each gives 1 + 32 + 1024 = 1057; "*" adds nothing.
    uint16_t sum = m_elementName != "*" ? 1 : 0;
    for (SimpleSelector* attached = Next(); attached; attached = attached->Next())
        sum = static_cast<uint16_t>(sum + attached->Specificity());
    return sum;
}

Selector::~Selector()
{
    delete m_head;
}

void Selector::Prepend(TypeSelector* compound)
{
    // Call it in reading order: for "a > b", a goes in first, then b, which carries Child and
    // takes a as its left neighbour. The chain owns the compound from here on.
    compound->SetLeft(m_head);
    m_head = compound;
}

bool Selector::Match(xmlNodePtr node) const
{
    if (!m_head || !m_head->Match(node))
        return false;
    xmlNodePtr current = node;
    for (const TypeSelector* compound = m_head; compound->Left(); compound = compound->Left()) {
        const TypeSelector* left = compound->Left();
        switch (compound->GetCombinator()) {
        case TypeSelector::Descendant: {
            // Greedy: only the nearest matching ancestor is taken.
            xmlNodePtr parent = current->parent;
            while (isElement(parent) && !left->Match(parent))
                parent = parent->parent;
            if (!isElement(parent))
                return false;
            current = parent;
            break;
        }
        case TypeSelector::Child: {
            xmlNodePtr parent = current->parent;
            if (!isElement(parent) || !left->Match(parent))
                return false;
            current = parent;
            break;
        }
        case TypeSelector::AdjacentSibling: {
            xmlNodePtr sibling = current->prev;
            // Text and comment nodes are skipped, so line breaks in the markup do not part two
            // adjacent elements.
            while (sibling && sibling->type != XML_ELEMENT_NODE)
                sibling = sibling->prev;
            if (!sibling || !left->Match(sibling))
                return false;
            current = sibling;
            break;
        }
        case TypeSelector::None:
            return false;
        }
    }
    return true;
}

uint16_t Selector::Specificity() const
{
    uint16_t sum = 0;
    for (const TypeSelector* compound = m_head; compound; compound = compound->Left())
        sum = static_cast<uint16_t>(sum + compound->Specificity());
    return sum;
}

bool AttributeSelector::AttributeValue(xmlNodePtr node, std::string* value) const
{
    if (!isElement(node))
        return false;
    xmlChar* found = xmlGetProp(node, xml(m_name));
    if (!found)
        return false;
    // xmlGetProp returns a copy that must be freed, here once `value` has its text; on false,
    // `value` stays unchanged.
    value->assign(chars(found));
    xmlFree(found);
    return true;
}

bool AttributeNameSelector::Match(xmlNodePtr node) const
{
    return isElement(node) && xmlHasProp(node, xml(m_name)) != nullptr;
}

bool AttributeValueSelector::Match(xmlNodePtr node) const
{
    std::string value;
    return AttributeValue(node, &value) && value == m_value;
}

bool AttributeListSelector::Match(xmlNodePtr node) const
{
    std::string value;
    if (!AttributeValue(node, &value))
        return false;
    // Words are separated by spaces and tabs only.
    size_t at = 0;
    while (at < value.size()) {
        while (at < value.size() && isBlank(value[at]))
            ++at;
        size_t end = at;
        while (end < value.size() && !isBlank(value[end]))
            ++end;
        // For "note  big" and "big", the words at 0 to 4 and 6 to 9 are compared in turn. `end >
        // at` drops the empty word after trailing blanks.
        if (end > at && value.compare(at, end - at, m_value) == 0)
            return true;
        at = end;
    }
    return false;
}

bool AttributeHyphenSelector::Match(xmlNodePtr node) const
{
    std::string value;
    if (!AttributeValue(node, &value))
        return false;
    size_t at = 0;
    while (at < value.size() && isBlank(value[at]))
        ++at;
    if (at == value.size())
        return false;
    const size_t hyphen = value.find('-', at);
    // Compares the part before the first hyphen, or the whole value without one: "en-US" yields
    // "en".
    const size_t end = hyphen == std::string::npos ? value.size() : hyphen;
    return value.compare(at, end - at, m_value) == 0;
}

bool AttributePrefixSelector::Match(xmlNodePtr node) const
{
    std::string value;
    // An empty string is a prefix, suffix and part of every string; this check keeps an empty
    // m_value from matching, as in the two selectors below.
    return !m_value.empty() && AttributeValue(node, &value) && value.starts_with(m_value);
}

bool AttributeSuffixSelector::Match(xmlNodePtr node) const
{
    std::string value;
    return !m_value.empty() && AttributeValue(node, &value) && value.ends_with(m_value);
}

bool AttributeSubstringSelector::Match(xmlNodePtr node) const
{
    std::string value;
    return !m_value.empty() && AttributeValue(node, &value) && value.find(m_value) != std::string::npos;
}

bool IDSelector::Match(xmlNodePtr node) const
{
    if (!isElement(node))
        return false;
    xmlChar* id = xmlGetProp(node, reinterpret_cast<const xmlChar*>("id"));
    if (!id)
        return false;
    // The name holds its "#", so the comparison starts one character in; the size test first keeps
    // that step inside the string.
    const bool same = m_name.size() > 0 && std::strcmp(chars(id), m_name.c_str() + 1) == 0;
    xmlFree(id);
    return same;
}

} // namespace CSS

#pragma once

// Selectors: a complex selector is a chain of compound selectors from the rightmost to the leftmost, each
// with its list of attached simple selectors. Matching reads the libxml2 tree directly; a pseudo-class or
// pseudo-element never matches.

#include "QVCSS/Shared.h"

#include <cstdint>
#include <string>

struct _xmlNode;

namespace CSS {

class SimpleSelector : public SharedObject {
public:
    SimpleSelector() = default;
    // Frees the rest of the list without recursing along it.
    ~SimpleSelector() override;

    virtual bool Match(_xmlNode* node) const = 0;
    virtual uint16_t Specificity() const = 0;

    // Appends `selector` (owned from then on) at the end of this list.
    void Append(SimpleSelector* selector);
    SimpleSelector* Next() const { return m_next; }

    // The specificity of an element's "style" attribute, above any ordinary selector.
    static uint16_t StyleAttributeSpecificity() { return 0x8000; }

private:
    SimpleSelector* m_next { nullptr };
    SimpleSelector* m_tail { nullptr };
};

// One compound selector: an element name ("*" for any) with its attached simple selectors.
class TypeSelector : public SimpleSelector {
public:
    enum Combinator : int32_t { None = 0,
        Descendant = 1,
        Child = 2,
        AdjacentSibling = 3 };

    TypeSelector(std::string elementName, Combinator combinator);
    ~TypeSelector() override;

    bool Match(_xmlNode* node) const override;
    uint16_t Specificity() const override;

    const std::string& ElementName() const { return m_elementName; }
    void SetElementName(std::string name) { m_elementName = std::move(name); }
    Combinator GetCombinator() const { return m_combinator; }
    TypeSelector* Left() const { return m_left; }
    void SetLeft(TypeSelector* left) { m_left = left; }

private:
    std::string m_elementName;
    TypeSelector* m_left { nullptr };
    Combinator m_combinator;
};

// One complex selector of a style rule.
class Selector : public SimpleSelector {
public:
    ~Selector() override;

    bool Match(_xmlNode* node) const override;
    uint16_t Specificity() const override;

    // Puts a compound at the head (the right end) of the chain.
    void Prepend(TypeSelector* compound);
    TypeSelector* Head() const { return m_head; }

private:
    TypeSelector* m_head { nullptr };
};

class AttributeSelector : public SimpleSelector {
public:
    AttributeSelector(std::string name, std::string value)
        : m_name(std::move(name)), m_value(std::move(value)) { }
    uint16_t Specificity() const override { return 32; }
    const std::string& Name() const { return m_name; }
    const std::string& Value() const { return m_value; }

protected:
    // The attribute's value through libxml2's lookup by name (DTD defaults included), or false.
    bool AttributeValue(_xmlNode* node, std::string* value) const;

    std::string m_name;
    std::string m_value;
};

class AttributeNameSelector : public AttributeSelector {
public:
    using AttributeSelector::AttributeSelector;
    bool Match(_xmlNode* node) const override;
};

class AttributeValueSelector : public AttributeSelector {
public:
    using AttributeSelector::AttributeSelector;
    bool Match(_xmlNode* node) const override;
};

class AttributeListSelector : public AttributeSelector {
public:
    AttributeListSelector(std::string name, std::string value, bool isClass)
        : AttributeSelector(std::move(name), std::move(value)), m_isClass(isClass) { }
    bool Match(_xmlNode* node) const override;
    bool IsClass() const { return m_isClass; }

private:
    bool m_isClass;
};

class AttributeHyphenSelector : public AttributeSelector {
public:
    using AttributeSelector::AttributeSelector;
    bool Match(_xmlNode* node) const override;
};

class AttributePrefixSelector : public AttributeSelector {
public:
    using AttributeSelector::AttributeSelector;
    bool Match(_xmlNode* node) const override;
};

class AttributeSuffixSelector : public AttributeSelector {
public:
    using AttributeSelector::AttributeSelector;
    bool Match(_xmlNode* node) const override;
};

class AttributeSubstringSelector : public AttributeSelector {
public:
    using AttributeSelector::AttributeSelector;
    bool Match(_xmlNode* node) const override;
};

// The name is the token text, "#" included.
class IDSelector : public SimpleSelector {
public:
    explicit IDSelector(std::string name)
        : m_name(std::move(name)) { }
    bool Match(_xmlNode* node) const override;
    uint16_t Specificity() const override { return 1024; }
    const std::string& Name() const { return m_name; }

private:
    std::string m_name;
};

// Every pseudo-class and pseudo-element; it never matches.
class PseudoElement : public SimpleSelector {
public:
    explicit PseudoElement(std::string name)
        : m_name(std::move(name)) { }
    bool Match(_xmlNode*) const override { return false; }
    uint16_t Specificity() const override { return 1; }
    const std::string& Name() const { return m_name; }

private:
    std::string m_name;
};

} // namespace CSS

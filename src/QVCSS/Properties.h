/*
 * Declares the concrete property classes that the factory creates. Longhands whose value is a
 * single term share one template, and classes with parsing of their own override one or both
 * validate overloads. The two shorthands keep their result as longhand objects in members and pass
 * applyToStyle on to those.
 */
#pragma once

// The 25 supported properties and the placeholder for every other name.

#include "QVCSS/Property.h"

namespace CSS {

// Stands in for a declaration with an unsupported name. Both validate overloads refuse, and
// applying it changes nothing. Its id is PropertyUnknown, for which the base class's name() is
// empty, so the name as written is kept here.
class PropGeneric : public Property {
public:
    explicit PropGeneric(std::string name)
        : Property(PropertyUnknown), m_name(std::move(name)) { }
    void applyToStyle(Style&) override { }
    bool validate(AST*) override { return false; }
    bool validate(AST* term, AST** next) override;
    const std::string& WrittenName() const { return m_name; }

private:
    std::string m_name;
};

// A longhand that follows the generic rules and applies through `Apply`.
template<PropertyID Id>
class Longhand : public Property {
public:
    Longhand()
        : Property(Id) { }
    void applyToStyle(Style& style) override;
};

using PropDisplay = Longhand<PropertyDisplay>;
using PropFontSize = Longhand<PropertyFontSize>;
using PropFontStyle = Longhand<PropertyFontStyle>;
using PropFontVariant = Longhand<PropertyFontVariant>;
using PropLineHeight = Longhand<PropertyLineHeight>;
using PropListStyleType = Longhand<PropertyListStyleType>;
using PropMarginBottom = Longhand<PropertyMarginBottom>;
using PropMarginLeft = Longhand<PropertyMarginLeft>;
using PropMarginRight = Longhand<PropertyMarginRight>;
using PropMarginTop = Longhand<PropertyMarginTop>;
using PropPageBreakAfter = Longhand<PropertyPageBreakAfter>;
using PropPageBreakBefore = Longhand<PropertyPageBreakBefore>;
using PropPosition = Longhand<PropertyPosition>;
using PropTextAlign = Longhand<PropertyTextAlign>;
using PropTextDecoration = Longhand<PropertyTextDecoration>;
using PropTextIndent = Longhand<PropertyTextIndent>;
using PropVerticalAlign = Longhand<PropertyVerticalAlign>;
using PropWidth = Longhand<PropertyWidth>;

// Checks a colour but writes nothing to the style; the value stays readable through GetValue. The
// using-declaration is needed because overriding one validate overload hides the other, and the
// inherited one-argument version leads to the override below.
class PropBackgroundColor : public Property {
public:
    PropBackgroundColor()
        : Property(PropertyBackgroundColor) { }
    void applyToStyle(Style&) override { }
    using Property::validate;
    bool validate(AST* term, AST** next) override;
};

class PropColor : public Property {
public:
    PropColor()
        : Property(PropertyColor) { }
    void applyToStyle(Style& style) override;
    using Property::validate;
    bool validate(AST* term, AST** next) override;
};

// Its value is a list of strings and counters. It overrides the validate that takes the whole
// tree, since content may have several terms, and applying it leaves the style unchanged.
class PropContent : public Property {
public:
    PropContent()
        : Property(PropertyContent) { }
    void applyToStyle(Style&) override { }
    bool validate(AST* expression) override;
    using Property::validate;
    // A counter of a "counter" or "counters" function term, or none. Count 0.
    static SharedPtr<Counter> parseCounter(const AST* term);
};

// Overrides both overloads: one for a declaration's root node, and one that PropFont calls with
// the first node after the size or line height.
class PropFontFamily : public Property {
public:
    PropFontFamily()
        : Property(PropertyFontFamily) { }
    void applyToStyle(Style& style) override;
    bool validate(AST* expression) override;
    bool validate(AST* term, AST** next) override;
};

class PropFontWeight : public Property {
public:
    PropFontWeight()
        : Property(PropertyFontWeight) { }
    void applyToStyle(Style& style) override;
    using Property::validate;
    bool validate(AST* term, AST** next) override;
};

class PropFont : public ShorthandProperty {
public:
    PropFont()
        : ShorthandProperty(PropertyFont) { }
    void applyToStyle(Style& style) override;
    bool validate(AST* expression) override;
    using Property::validate;
    std::vector<SharedPtr<Property>> propertyList() const override;

private:
    // A null part was not written in the value. validate fills these members and leaves the
    // shorthand's own value unset, so read the result through propertyList and not through
    // GetValue.
    SharedPtr<Property> m_style;
    SharedPtr<Property> m_variant;
    SharedPtr<Property> m_weight;
    SharedPtr<Property> m_size;
    SharedPtr<Property> m_lineHeight;
    SharedPtr<Property> m_family;
};

class PropMargin : public ShorthandProperty {
public:
    PropMargin()
        : ShorthandProperty(PropertyMargin) { }
    void applyToStyle(Style& style) override;
    bool validate(AST* expression) override;
    using Property::validate;
    std::vector<SharedPtr<Property>> propertyList() const override;

private:
    // All four are set together by a successful validate, and all are null after a failed one.
    SharedPtr<Property> m_top;
    SharedPtr<Property> m_left;
    SharedPtr<Property> m_bottom;
    SharedPtr<Property> m_right;
};

} // namespace CSS

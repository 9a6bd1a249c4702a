#pragma once

// The model of one declaration: which values a property accepts, the value it took from the parsed value
// tree, its priority and creation order, and how it writes itself into a computed style. The engine
// supports 25 properties; any other name gives a placeholder that never validates.

#include "QVCSS/Shared.h"
#include "QVCSS/Value.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace CSS {

class AST;
class Style;

enum PropertyID : int32_t {
    PropertyUnknown = 0,
    PropertyBackgroundColor = 1,
    PropertyColor,
    PropertyContent,
    PropertyDisplay,
    PropertyFont,
    PropertyFontFamily,
    PropertyFontSize,
    PropertyFontStyle,
    PropertyFontVariant,
    PropertyFontWeight,
    PropertyLineHeight,
    PropertyListStyleType,
    PropertyMargin,
    PropertyMarginBottom,
    PropertyMarginLeft,
    PropertyMarginRight,
    PropertyMarginTop,
    PropertyPageBreakAfter,
    PropertyPageBreakBefore,
    PropertyPosition,
    PropertyTextAlign,
    PropertyTextDecoration,
    PropertyTextIndent,
    PropertyVerticalAlign,
    PropertyWidth = 25,
};

// Value kinds of the valid-value lists; the keywords follow from 36 ("always") to 82 ("upper-roman").
enum ValueKind : ValueID {
    ValueColor = 28,
    ValueString = 29,
    ValueFamilyName = 30,
    ValueGenericFamily = 31,
    ValueLength = 32,
    ValueNumber = 33,
    ValuePercentage = 34,
    ValueCounter = 35,
};

enum Keyword : ValueID {
    KeywordAlways = 36,
    KeywordAuto,
    KeywordBlock,
    KeywordBold,
    KeywordBottom,
    KeywordBox,
    KeywordCaption,
    KeywordCenter,
    KeywordCheck,
    KeywordCircle,
    KeywordCloseQuote,
    KeywordDecimal,
    KeywordDiamond,
    KeywordDisc,
    KeywordHyphen,
    KeywordIcon,
    KeywordInherit,
    KeywordInline,
    KeywordItalic,
    KeywordJustify,
    KeywordLeft,
    KeywordLowerAlpha,
    KeywordLowerHexadecimal,
    KeywordLowerLatin,
    KeywordLowerRoman,
    KeywordMenu,
    KeywordMessageBox,
    KeywordMiddle,
    KeywordNoCloseQuote,
    KeywordNoOpenQuote,
    KeywordNone,
    KeywordNormal,
    KeywordOctal,
    KeywordOpenQuote,
    KeywordRight,
    KeywordSmallCaps,
    KeywordSmallCaption,
    KeywordSquare,
    KeywordStatic,
    KeywordStatusBar,
    KeywordTop,
    KeywordTransparent,
    KeywordUnderline,
    KeywordUpperAlpha,
    KeywordUpperHexadecimal,
    KeywordUpperLatin,
    KeywordUpperRoman = 82,
};

struct ValidValues {
    PropertyID id;
    const ValueID* values; // zero-terminated
};
// Indexed by property id; entry 0 is the empty list.
extern const ValidValues validValues[26];

class Counter : public SharedObject {
public:
    Counter(std::string identifier, std::string listStyle, std::string separator)
        : identifier(std::move(identifier)), listStyle(std::move(listStyle)), separator(std::move(separator)) { }
    std::string identifier;
    std::string listStyle;
    std::string separator;
};

class Property : public SharedObject {
public:
    explicit Property(PropertyID id);

    PropertyID ID() const { return m_id; }
    std::string name() const;
    Value* GetValue() const { return m_value.Get(); }
    PrimitiveValue* GetPrimitiveValue() const;
    void setValue(SharedPtr<Value> value) { m_value = std::move(value); }
    bool IsImportant() const { return m_important; }
    void SetImportant(bool important) { m_important = important; }
    // Its place among the declarations of its parse, given by the parser that made it.
    int32_t Order() const { return m_order; }
    void SetOrder(int32_t order) { m_order = order; }

    virtual void applyToStyle(Style& style) = 0;
    // The whole value tree of a declaration (its root node).
    virtual bool validate(AST* expression);
    // One term; `next` receives the following node on success and the term itself on failure.
    virtual bool validate(AST* term, AST** next);
    virtual bool isShorthandProperty() const { return false; }

    static bool isValidValue(PropertyID property, ValueID value);
    // The generic one-term rule for a property's list: the value, or none.
    static SharedPtr<Value> ValueForTerm(PropertyID property, const AST* term);

private:
    PropertyID m_id;
    SharedPtr<Value> m_value;
    bool m_important { false };
    int32_t m_order { 0 };
};

class ShorthandProperty : public Property {
public:
    using Property::Property;
    bool isShorthandProperty() const override { return true; }
    virtual std::vector<SharedPtr<Property>> propertyList() const = 0;
};

class PropertyFactory {
public:
    // A new property of the class the name gives (exact, case-sensitive), or a placeholder. Count 0.
    static SharedPtr<Property> MakeProperty(std::string_view name);
    static SharedPtr<Property> MakeUnknownProperty(std::string_view name);
    // The name of an id, or null.
    static const char* NameForID(PropertyID id);
};

} // namespace CSS

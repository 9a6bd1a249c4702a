/*
 * Holds the table of values each property accepts and the generic validation built on it. The
 * whole-tree validate unwraps a single term and passes it to the one-term validate, which asks
 * ValueForTerm for a value and stores it. ValueForTerm maps the token type to a value kind or
 * keyword and checks it with isValidValue. Both validate overloads are virtual, so a subclass can
 * replace either step and keep the other.
 */
#include "QVCSS/Property.h"

#include "QVCSS/AST.h"
#include "QVCSS/Scanner.h"

namespace CSS {

namespace {

// Value kinds and keywords share one number space in these lists: property ids run from 1 to 25,
// kinds from 28 to 35 and keywords from 36 to 82. The ranges must not overlap, or isValidValue
// would mistake one for another.
const ValueID propInvalidValues[] = { 0 };
const ValueID propBackgroundColorValues[] = { ValueColor, KeywordTransparent, KeywordInherit, 0 };
const ValueID propColorValues[] = { ValueColor, KeywordInherit, 0 };
const ValueID propContentValues[] = { ValueCounter, ValueString, KeywordOpenQuote, KeywordCloseQuote, KeywordNoOpenQuote, KeywordNoCloseQuote, 0 };
const ValueID propDisplayValues[] = { KeywordBlock, KeywordInline, KeywordNone, 0 };
const ValueID propFontValues[] = { KeywordCaption, KeywordIcon, KeywordMenu, KeywordMessageBox, KeywordSmallCaption, KeywordStatusBar, KeywordInherit, 0 };
const ValueID propFontFamilyValues[] = { ValueFamilyName, ValueGenericFamily, 0 };
const ValueID propFontSizeValues[] = { ValueLength, 0 };
const ValueID propFontStyleValues[] = { KeywordNormal, KeywordItalic, 0 };
const ValueID propFontVariantValues[] = { KeywordNormal, KeywordSmallCaps, KeywordInherit, 0 };
const ValueID propFontWeightValues[] = { KeywordNormal, KeywordBold, 0 };
const ValueID propLineHeightValues[] = { ValueNumber, 0 };
const ValueID propListStyleTypeValues[] = { KeywordBox, KeywordCheck, KeywordCircle, KeywordDiamond, KeywordDisc, KeywordHyphen,
    KeywordSquare, KeywordLowerHexadecimal, KeywordUpperHexadecimal, KeywordOctal, KeywordLowerAlpha, KeywordLowerLatin,
    KeywordUpperAlpha, KeywordUpperLatin, KeywordLowerRoman, KeywordUpperRoman, KeywordDecimal, 0 };
// Shared by the margin shorthand, its four sides and width, so a change here affects all six.
const ValueID propMarginValues[] = { ValueLength, ValuePercentage, KeywordAuto, KeywordInherit, 0 };
const ValueID propPageBreakValues[] = { KeywordAuto, KeywordAlways, KeywordInherit, 0 };
const ValueID propPositionValues[] = { KeywordStatic, 0 };
const ValueID propTextAlignValues[] = { KeywordLeft, KeywordRight, KeywordCenter, KeywordJustify, 0 };
const ValueID propTextDecorationValues[] = { KeywordNone, KeywordUnderline, 0 };
const ValueID propTextIndentValues[] = { ValueLength, 0 };
const ValueID propVerticalAlignValues[] = { KeywordTop, KeywordMiddle, KeywordBottom, 0 };

} // namespace

// isValidValue indexes this array by property id without looking at the id field, so the rows must
// stay in the order of the enum, with none left out.
const ValidValues validValues[26] = {
    { PropertyUnknown, propInvalidValues },
    { PropertyBackgroundColor, propBackgroundColorValues },
    { PropertyColor, propColorValues },
    { PropertyContent, propContentValues },
    { PropertyDisplay, propDisplayValues },
    { PropertyFont, propFontValues },
    { PropertyFontFamily, propFontFamilyValues },
    { PropertyFontSize, propFontSizeValues },
    { PropertyFontStyle, propFontStyleValues },
    { PropertyFontVariant, propFontVariantValues },
    { PropertyFontWeight, propFontWeightValues },
    { PropertyLineHeight, propLineHeightValues },
    { PropertyListStyleType, propListStyleTypeValues },
    { PropertyMargin, propMarginValues },
    { PropertyMarginBottom, propMarginValues },
    { PropertyMarginLeft, propMarginValues },
    { PropertyMarginRight, propMarginValues },
    { PropertyMarginTop, propMarginValues },
    { PropertyPageBreakAfter, propPageBreakValues },
    { PropertyPageBreakBefore, propPageBreakValues },
    { PropertyPosition, propPositionValues },
    { PropertyTextAlign, propTextAlignValues },
    { PropertyTextDecoration, propTextDecorationValues },
    { PropertyTextIndent, propTextIndentValues },
    { PropertyVerticalAlign, propVerticalAlignValues },
    { PropertyWidth, propMarginValues },
};

Property::Property(PropertyID id)
    : m_id(id) { }

// Goes through a check because constructing a string from a null pointer is undefined. An id
// without a name, such as PropertyUnknown, gives an empty string.
std::string Property::name() const
{
    const char* found = PropertyFactory::NameForID(m_id);
    return found ? std::string(found) : std::string();
}

// Returns null for a missing value and for a list, so that the cast below is made just on a value
// that is not a list.
PrimitiveValue* Property::GetPrimitiveValue() const
{
    if (!m_value || m_value->IsList())
        return nullptr;
    return static_cast<PrimitiveValue*>(m_value.Get());
}

bool Property::isValidValue(PropertyID property, ValueID value)
{
    // Guards the array index, which may run from 0 to 25. Id 0 has an empty list, so nothing is
    // valid for it.
    if (property < 0 || property > PropertyWidth)
        return false;
    for (const ValueID* entry = validValues[property].values; *entry; ++entry) {
        if (*entry == value)
            return true;
        // A reference to another property's list (the lists hold none, so this cannot loop).
        if (*entry >= PropertyBackgroundColor && *entry <= PropertyWidth && *entry != property
            && isValidValue(static_cast<PropertyID>(*entry), value))
            return true;
    }
    return false;
}

// Returns null for a term that the property does not accept, and for any term with children, such
// as a function with arguments.
SharedPtr<Value> Property::ValueForTerm(PropertyID property, const AST* term)
{
    if (!term || term->HasChildren())
        return nullptr;
    switch (term->type) {
    case IDENT: {
        const ValueID ident = PrimitiveValue::IdentForString(term->text);
        // An ident of 0 stands for an unknown word. It is also the terminator of the lists, so it
        // could not match there either.
        if (ident && isValidValue(property, ident))
            return make<PrimitiveValue>(ident);
        return {};
    }
    case LENGTH:
        return isValidValue(property, ValueLength) ? PrimitiveValue::ParseNumFromString(term->text) : SharedPtr<PrimitiveValue>();
    case PERCENTAGE:
        return isValidValue(property, ValuePercentage) ? PrimitiveValue::ParseNumFromString(term->text) : SharedPtr<PrimitiveValue>();
    case NUMBER:
        // A bare "0" counts as a length and becomes 0pt, so margin accepts it without a unit. The
        // test is on the exact text: "0.0" is treated as a plain number, which margin does not
        // list.
        if (term->text == "0")
            return isValidValue(property, ValueLength) ? make<PrimitiveValue>(0.0f, CSS_PT) : SharedPtr<PrimitiveValue>();
        return isValidValue(property, ValueNumber) ? PrimitiveValue::ParseNumFromString(term->text) : SharedPtr<PrimitiveValue>();
    default:
        return nullptr;
    }
}

// Requires exactly one child under the root. The call below is virtual, so for PropColor it runs
// that class's own term check.
bool Property::validate(AST* expression)
{
    AST* term = expression ? expression->FirstChild() : nullptr;
    if (!term || term->NextSibling())
        return false;
    return validate(term, nullptr);
}

bool Property::validate(AST* term, AST** next)
{
    // Drops an earlier value first, because acceptance is judged by whether a value is present
    // afterwards.
    setValue(nullptr);
    if (term && !term->HasChildren())
        setValue(ValueForTerm(m_id, term));
    const bool accepted = GetValue() != nullptr;
    if (next)
        *next = accepted ? term->NextSibling() : term;
    return accepted;
}

} // namespace CSS

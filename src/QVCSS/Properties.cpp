/*
 * Turns parsed value trees into typed property values and writes those values into a Style. The
 * order of use is to get a property object from the factory by name, run validate on the value
 * tree, and call applyToStyle once validate has returned true. Single-term longhands share one
 * generic validate and one applyToStyle that picks its branch by property id; colours, font
 * weight, font family and content parse their own terms. The font and margin shorthands build
 * longhand objects from their terms and pass applyToStyle on to them. Keywords that validate lets
 * through need a matching branch in applyToStyle, because several branches end in an assertion
 * failure otherwise.
 */
#include "QVCSS/Properties.h"

#include "QVCSS/AST.h"
#include "QVCSS/Scanner.h"
#include "QVCSS/Style.h"

#include "platform/foundation/Exception.h"

#include <algorithm>
#include <cstdio>

namespace CSS {

namespace {

[[noreturn]] void unexpectedKeyword()
{
    qv::failAssertion(QStringLiteral("keyword outside the property's values"), __FILE__, __LINE__);
}

// Resolves a margin or width value. The keyword auto has no number to resolve, so it is caught
// first and becomes a zero length with the auto unit; other values are resolved against the style.
QVCSSLength lengthOf(const PrimitiveValue& value, Style& style)
{
    if (value.identValue() == KeywordAuto)
        return { 0, QVCSSLengthAuto };
    return value.lengthValueForStyle(&style);
}

// Returns the first node at or after the given one that is not a space operator, or null at the
// end of the siblings. A null argument gives null, so calls can be chained on NextSibling or
// FirstChild without a check between them.
AST* skipSpaces(AST* node)
{
    while (node && node->type == AST::SpaceOperator)
        node = node->NextSibling();
    return node;
}

} // namespace

// Longhands with the generic rules.

template<PropertyID Id>
void Longhand<Id>::applyToStyle(Style& style)
{
    // Null when no value was stored or when the value is a list; the style then keeps what it had.
    PrimitiveValue* value = GetPrimitiveValue();
    if (!value)
        return;
    const ValueID keyword = value->identValue();
    // The id is a template argument, so each instantiation compiles just its own branch. An id
    // that matches no branch compiles to a method that changes nothing, without any error to point
    // it out.
    if constexpr (Id == PropertyDisplay) {
        // The unit is checked before the keyword, so a value that is not an identifier leaves the
        // style alone instead of falling through to the assertion.
        if (value->UnitType() != CSS_IDENT)
            return;
        switch (keyword) {
        case KeywordBlock: style.SetDisplay(QVCSSDisplayBlock); break;
        case KeywordInline: style.SetDisplay(QVCSSDisplayInline); break;
        case KeywordNone: style.SetDisplay(QVCSSDisplayNone); break;
        default: unexpectedKeyword();
        }
    } else if constexpr (Id == PropertyFontSize) {
        // Just the number of the resolved length is passed on; the rest of the QVCSSLength is
        // dropped, unlike for text-indent, which hands over the whole struct.
        style.SetFontSize(value->lengthValueForStyle(&style).value);
    } else if constexpr (Id == PropertyFontStyle) {
        if (value->UnitType() != CSS_IDENT)
            return;
        if (keyword == KeywordNormal)
            style.SetFontStyle(QVCSSFontStyleNormal);
        else if (keyword == KeywordItalic)
            style.SetFontStyle(QVCSSFontStyleItalic);
        else
            unexpectedKeyword();
    } else if constexpr (Id == PropertyFontVariant || Id == PropertyPosition) {
        // Only checked, never shown.
    } else if constexpr (Id == PropertyLineHeight) {
        style.SetLineHeight(value->FloatValue());
    } else if constexpr (Id == PropertyListStyleType) {
        // One row for each of the 17 keywords in propListStyleTypeValues. The two lists have to
        // grow together: a keyword that is missing here validates and then reaches the assertion
        // below the loop.
        static constexpr std::pair<ValueID, QVCSSListStyleType> kTypes[] = {
            { KeywordBox, QVCSSListStyleBox },
            { KeywordCheck, QVCSSListStyleCheck },
            { KeywordCircle, QVCSSListStyleCircle },
            { KeywordDiamond, QVCSSListStyleDiamond },
            { KeywordDisc, QVCSSListStyleDisc },
            { KeywordHyphen, QVCSSListStyleHyphen },
            { KeywordSquare, QVCSSListStyleSquare },
            { KeywordLowerHexadecimal, QVCSSListStyleLowerHexadecimal },
            { KeywordUpperHexadecimal, QVCSSListStyleUpperHexadecimal },
            { KeywordOctal, QVCSSListStyleOctal },
            { KeywordLowerAlpha, QVCSSListStyleLowerAlpha },
            { KeywordLowerLatin, QVCSSListStyleLowerLatin },
            { KeywordUpperAlpha, QVCSSListStyleUpperAlpha },
            { KeywordUpperLatin, QVCSSListStyleUpperLatin },
            { KeywordLowerRoman, QVCSSListStyleLowerRoman },
            { KeywordUpperRoman, QVCSSListStyleUpperRoman },
            { KeywordDecimal, QVCSSListStyleDecimal },
        };
        for (const auto& [word, type] : kTypes) {
            if (word == keyword) {
                style.SetListStyleType(type);
                return;
            }
        }
        unexpectedKeyword();
    } else if constexpr (Id == PropertyMarginTop) {
        style.SetMarginTop(lengthOf(*value, style));
    } else if constexpr (Id == PropertyMarginLeft) {
        style.SetMarginLeft(lengthOf(*value, style));
    } else if constexpr (Id == PropertyMarginBottom) {
        style.SetMarginBottom(lengthOf(*value, style));
    } else if constexpr (Id == PropertyMarginRight) {
        style.SetMarginRight(lengthOf(*value, style));
    } else if constexpr (Id == PropertyWidth) {
        style.SetWidth(lengthOf(*value, style));
    } else if constexpr (Id == PropertyPageBreakAfter || Id == PropertyPageBreakBefore) {
        if (value->UnitType() != CSS_IDENT)
            return;
        // Both page-break properties share these numbers and cast them to their own enum, so
        // QVCSSPageBreakAfter and QVCSSPageBreakBefore must number auto, always and inherit alike
        // as 0, 1 and 2. For example, "always" gives 1, which is then cast to the enum of the
        // property at hand.
        int32_t page = 0;
        switch (keyword) {
        case KeywordAuto: page = 0; break;
        case KeywordAlways: page = 1; break;
        case KeywordInherit: page = 2; break;
        default: unexpectedKeyword();
        }
        if constexpr (Id == PropertyPageBreakAfter)
            style.SetPageBreakAfter(static_cast<QVCSSPageBreakAfter>(page));
        else
            style.SetPageBreakBefore(static_cast<QVCSSPageBreakBefore>(page));
    } else if constexpr (Id == PropertyTextAlign) {
        switch (keyword) {
        case KeywordLeft: style.SetTextAlign(QVCSSTextAlignLeft); break;
        case KeywordRight: style.SetTextAlign(QVCSSTextAlignRight); break;
        case KeywordCenter: style.SetTextAlign(QVCSSTextAlignCenter); break;
        case KeywordJustify: style.SetTextAlign(QVCSSTextAlignJustify); break;
        default: unexpectedKeyword();
        }
    } else if constexpr (Id == PropertyTextDecoration) {
        if (value->UnitType() != CSS_IDENT)
            return;
        if (keyword == KeywordNone)
            style.SetTextDecoration(QVCSSTextDecorationNone);
        else if (keyword == KeywordUnderline)
            style.SetTextDecoration(QVCSSTextDecorationUnderline);
        else
            unexpectedKeyword();
    } else if constexpr (Id == PropertyTextIndent) {
        style.SetTextIndent(value->lengthValueForStyle(&style));
    } else if constexpr (Id == PropertyVerticalAlign) {
        switch (keyword) {
        case KeywordTop: style.SetVerticalAlign(QVCSSVerticalAlignTop); break;
        case KeywordMiddle: style.SetVerticalAlign(QVCSSVerticalAlignMiddle); break;
        case KeywordBottom: style.SetVerticalAlign(QVCSSVerticalAlignBottom); break;
        default: unexpectedKeyword();
        }
    }
}

// The body of applyToStyle is visible in this file alone, so these explicit instantiations emit it
// for other files that use the aliases from the header. A new Longhand alias needs a line here.
template class Longhand<PropertyDisplay>;
template class Longhand<PropertyFontSize>;
template class Longhand<PropertyFontStyle>;
template class Longhand<PropertyFontVariant>;
template class Longhand<PropertyLineHeight>;
template class Longhand<PropertyListStyleType>;
template class Longhand<PropertyMarginBottom>;
template class Longhand<PropertyMarginLeft>;
template class Longhand<PropertyMarginRight>;
template class Longhand<PropertyMarginTop>;
template class Longhand<PropertyPageBreakAfter>;
template class Longhand<PropertyPageBreakBefore>;
template class Longhand<PropertyPosition>;
template class Longhand<PropertyTextAlign>;
template class Longhand<PropertyTextDecoration>;
template class Longhand<PropertyTextIndent>;
template class Longhand<PropertyVerticalAlign>;
template class Longhand<PropertyWidth>;

// Accepts nothing. It still follows the contract for a refused term and hands the same term back
// through next, so a caller does not skip it.
bool PropGeneric::validate(AST* term, AST** next)
{
    if (next)
        *next = term;
    return false;
}

// Colours.

bool PropBackgroundColor::validate(AST* term, AST** next)
{
    // Cleared first, so that a refused term cannot leave the value of an earlier call behind. The
    // result is later read from whether a value is present.
    setValue(nullptr);
    if (term && !term->HasChildren()) {
        if (term->type == HASH) {
            if (const CSSColor color = CSSColorFromText(term->text))
                setValue(PrimitiveValue::FromColor(color));
        } else if (term->type == IDENT) {
            // Words in the property's own list, transparent and inherit, are kept as keywords.
            // Other words are tried as colour names, and a word that fails both tests leaves the
            // value null, which refuses the term.
            const ValueID ident = PrimitiveValue::IdentForString(term->text);
            if (ident && isValidValue(PropertyBackgroundColor, ident))
                setValue(make<PrimitiveValue>(ident));
            else if (const CSSColor color = CSSColorFromText(term->text))
                setValue(PrimitiveValue::FromColor(color));
        }
    }
    const bool accepted = GetValue() != nullptr;
    // Acceptance implies a non-null term, since a value is set just inside the check above, so
    // NextSibling can be called here. On failure next gets the term back, which may be null.
    if (next)
        *next = accepted ? term->NextSibling() : term;
    return accepted;
}

// Takes a hash or an identifier and passes its text straight to the colour parser, without a
// lookup in the keyword list as the background colour does. Terms with children are refused
// without a message, other token types with one.
bool PropColor::validate(AST* term, AST** next)
{
    setValue(nullptr);
    if (term && !term->HasChildren()) {
        if (term->type == IDENT || term->type == HASH) {
            if (const CSSColor color = CSSColorFromText(term->text))
                setValue(PrimitiveValue::FromColor(color));
        } else {
            std::printf("Unhandled color token %d\n", term->type);
        }
    }
    const bool accepted = GetValue() != nullptr;
    if (next)
        *next = accepted ? term->NextSibling() : term;
    return accepted;
}

void PropColor::applyToStyle(Style& style)
{
    // Forces the top byte to 0xFF, so the text colour is written fully opaque whatever that byte
    // held: 0x00112233 becomes 0xFF112233.
    if (const PrimitiveValue* value = GetPrimitiveValue())
        style.SetColor(value->ColorValue() | 0xFF000000u);
}

// Fonts.

bool PropFontWeight::validate(AST* term, AST** next)
{
    setValue(nullptr);
    if (term && !term->HasChildren()) {
        // Numbers are matched as text, so "400" passes while "450" and "400.0" are refused. This
        // needs its own branch because the font-weight list holds just keywords, and the generic
        // ValueForTerm would refuse every number.
        static constexpr std::string_view kWeights[] = { "100", "200", "300", "400", "500", "600", "700", "800", "900" };
        if (term->type == NUMBER && std::find(std::begin(kWeights), std::end(kWeights), term->text) != std::end(kWeights))
            setValue(PrimitiveValue::ParseNumFromString(term->text));
        else if (term->type == IDENT)
            setValue(ValueForTerm(PropertyFontWeight, term));
    }
    const bool accepted = GetValue() != nullptr;
    if (next)
        *next = accepted ? term->NextSibling() : term;
    return accepted;
}

void PropFontWeight::applyToStyle(Style& style)
{
    // Only the two keywords reach the style. The unit check has to come before the comparison, or
    // a numeric weight that validate accepted would end in the assertion.
    const PrimitiveValue* value = GetPrimitiveValue();
    if (!value || value->UnitType() != CSS_IDENT)
        return; // a numeric weight changes nothing
    if (value->identValue() == KeywordNormal)
        style.SetFontWeight(QVCSSFontWeightNormal);
    else if (value->identValue() == KeywordBold)
        style.SetFontWeight(QVCSSFontWeightBold);
    else
        unexpectedKeyword();
}

// Replaces the inherited version, which refuses more than one child. A family value may span many
// sibling nodes, so the whole chain is handed on from the first child. A root that has siblings of
// its own is refused.
bool PropFontFamily::validate(AST* expression)
{
    if (!expression || expression->NextSibling())
        return false;
    return validate(expression->FirstChild(), nullptr);
}

// Reads the term and all its following siblings as a list of family names. Identifiers and numbers
// joined by a space operator form one name, while a comma starts the next: Times, space, New,
// comma, Arial gives "Times New" and "Arial". One node of another kind, or one with children,
// refuses the whole list, and then no value is stored.
bool PropFontFamily::validate(AST* term, AST** next)
{
    setValue(nullptr);
    std::vector<std::string> names;
    bool afterSpace = false;
    for (AST* node = term; node; node = node->NextSibling()) {
        if (node->HasChildren())
            return next ? (*next = term, false) : false;
        if (node->type == AST::SpaceOperator || (node->type == AST::CommaOperator && node->text.empty())) {
            // Remembers just the latest separator. A space lets the next word join the name before
            // it, and a comma clears the flag so that the next word opens a new name.
            afterSpace = node->type == AST::SpaceOperator;
            continue;
        }
        // A quoted string opens a name of its own, even after a space.
        if (node->type == QUOTED) {
            names.push_back(node->text);
        } else if (node->type == IDENT || node->type == NUMBER) {
            if (afterSpace && !names.empty())
                names.back() += " " + node->text;
            else
                names.push_back(node->text);
        } else {
            return next ? (*next = term, false) : false;
        }
        afterSpace = false;
    }
    if (names.empty()) {
        if (next)
            *next = term;
        return false;
    }
    SharedPtr<ValueList> list = make<ValueList>();
    for (const std::string& name : names)
        list->Append(make<PrimitiveValue>(name, CSS_STRING));
    setValue(list);
    // The loop has consumed the chain to its end, so no node is left to hand back.
    if (next)
        *next = nullptr;
    return true;
}

// Tries the names in the order written and stops at the first one that SetFontFamily reports as
// taken. The order of the list is therefore the order of preference, and later names serve as
// fallbacks.
void PropFontFamily::applyToStyle(Style& style)
{
    Value* value = GetValue();
    if (!value || !value->IsList())
        return;
    for (const SharedPtr<Value>& name : static_cast<ValueList*>(value)->Values()) {
        if (name->IsList())
            continue;
        if (style.SetFontFamily(static_cast<PrimitiveValue*>(name.Get())->StringValue()))
            return;
    }
}

// Parses style, variant and weight in any order, then a required size, an optional slash with line
// height, and a required family. "italic bold 12pt/1.5 Arial" fills style, weight, size 12pt, line
// height 1.5 and family Arial. Parts matched before a failure stay in the members, so only a true
// result means that they form a whole font value.
bool PropFont::validate(AST* expression)
{
    m_style = m_variant = m_weight = m_size = m_lineHeight = m_family = nullptr;
    AST* first = expression ? expression->FirstChild() : nullptr;
    // A value that opens with a keyword of the font list, such as caption, menu or inherit, is
    // refused as a whole, since no longhands are derived from it.
    if (first && first->type == IDENT && isValidValue(PropertyFont, PrimitiveValue::IdentForString(first->text)))
        return false;

    // Style, variant and weight, each at most once, in any order.
    AST* current = skipSpaces(first);
    for (;;) {
        if (!current)
            return false;
        SharedPtr<Property> candidate;
        // A slot that is filled is skipped, so a repeated word moves on to the next slot that
        // takes it. In "normal normal bold" the first normal becomes the style, the second the
        // variant, and bold the weight. The first term that no free slot accepts ends the loop and
        // has to be the size.
        if (!m_style && (candidate = make<PropFontStyle>())->validate(current, nullptr)) {
            m_style = candidate;
        } else if (!m_variant && (candidate = make<PropFontVariant>())->validate(current, nullptr)) {
            m_variant = candidate;
        } else if (!m_weight && (candidate = make<PropFontWeight>())->validate(current, nullptr)) {
            m_weight = candidate;
        } else {
            break;
        }
        current = skipSpaces(current->NextSibling());
    }

    SharedPtr<Property> size = make<PropFontSize>();
    if (!size->validate(current, nullptr))
        return false;
    m_size = size;

    AST* following = skipSpaces(current->NextSibling());
    // Line height accepts plain numbers, so "12pt/1.5" passes, while "12pt/14pt" makes the whole
    // font fail. On success current moves to the height, because the family is looked for after
    // it.
    if (following && following->type == AST::SlashOperator && following->text.empty()) {
        AST* height = skipSpaces(following->NextSibling());
        SharedPtr<Property> lineHeight = make<PropLineHeight>();
        if (!height || !lineHeight->validate(height, nullptr))
            return false;
        m_lineHeight = lineHeight;
        current = height;
    }

    // The family comes last because its validate consumes every remaining sibling; nothing could
    // be parsed after it.
    AST* family = skipSpaces(current->NextSibling());
    SharedPtr<Property> familyProperty = make<PropFontFamily>();
    if (!family || !familyProperty->validate(family, nullptr))
        return false;
    m_family = familyProperty;
    return true;
}

// Lists the parts that are present, in the order style, variant, weight, size, line height,
// family. Omitted parts are left out and not given default values.
std::vector<SharedPtr<Property>> PropFont::propertyList() const
{
    std::vector<SharedPtr<Property>> parts;
    for (const SharedPtr<Property>& part : { m_style, m_variant, m_weight, m_size, m_lineHeight, m_family }) {
        if (part)
            parts.push_back(part);
    }
    return parts;
}

// Applies the parts that are present; an omitted part leaves the matching style setting as it was.
// Line height is applied just together with a size.
void PropFont::applyToStyle(Style& style)
{
    for (const SharedPtr<Property>& part : { m_style, m_variant, m_weight, m_size }) {
        if (part)
            part->applyToStyle(style);
    }
    if (m_size && m_lineHeight)
        m_lineHeight->applyToStyle(style);
    if (m_family)
        m_family->applyToStyle(style);
}

// Margins.

bool PropMargin::validate(AST* expression)
{
    m_top = m_left = m_bottom = m_right = nullptr;
    std::vector<SharedPtr<Value>> values;
    for (AST* node = skipSpaces(expression ? expression->FirstChild() : nullptr); node; node = skipSpaces(node->NextSibling())) {
        // Checked against the margin shorthand's list, which is the same array the four sides use.
        // The values can therefore be stored in the longhands directly, without validating them
        // again.
        SharedPtr<Value> value = ValueForTerm(PropertyMargin, node);
        if (!value)
            return false;
        values.push_back(value);
    }
    if (values.empty() || values.size() > 4)
        return false;
    SharedPtr<Property> top = make<PropMarginTop>();
    SharedPtr<Property> left = make<PropMarginLeft>();
    SharedPtr<Property> right = make<PropMarginRight>();
    SharedPtr<Property> bottom = make<PropMarginBottom>();
    const size_t count = values.size();
    // Missing sides copy from the ones given. One value sets all four; two set top and bottom,
    // then left and right; three set top, both sides, bottom. With "1pt 2pt 3pt 4pt" top is 1pt,
    // right 2pt and bottom 3pt, and left first gets 2pt and is then overwritten with 4pt.
    top->setValue(values[0]);
    left->setValue(values[count >= 2 ? 1 : 0]);
    right->setValue(values[count >= 2 ? 1 : 0]);
    bottom->setValue(values[count >= 3 ? 2 : 0]);
    if (count == 4)
        left->setValue(values[3]);
    m_top = top;
    m_left = left;
    m_bottom = bottom;
    m_right = right;
    return true;
}

std::vector<SharedPtr<Property>> PropMargin::propertyList() const
{
    std::vector<SharedPtr<Property>> parts;
    for (const SharedPtr<Property>& part : { m_top, m_left, m_bottom, m_right }) {
        if (part)
            parts.push_back(part);
    }
    return parts;
}

// Does nothing before a successful validate, since the part list is then empty.
void PropMargin::applyToStyle(Style& style)
{
    for (const SharedPtr<Property>& part : propertyList())
        part->applyToStyle(style);
}

// Content.

SharedPtr<Counter> PropContent::parseCounter(const AST* term)
{
    if (!term || term->type != FUNCTION || (term->text != "counter" && term->text != "counters"))
        return nullptr;
    std::vector<std::string> identifiers;
    for (const AST* argument = term->FirstChild(); argument; argument = argument->NextSibling()) {
        if (argument->type == IDENT)
            identifiers.push_back(argument->text);
    }
    const bool counters = term->text == "counters";
    switch (identifiers.size()) {
    case 1:
        return make<Counter>(identifiers[0], "decimal", "");
    case 2:
        return make<Counter>(identifiers[0], identifiers[1], "");
    case 3:
        if (!counters)
            return {};
        return make<Counter>(identifiers[0], identifiers[1], identifiers[2]);
    default:
        return nullptr;
    }
}

// Builds a list of strings and counters in source order. Any other node, including a keyword such
// as open-quote, refuses the whole value, and so does an empty list. The list is stored at the
// end, so a failure leaves no value.
bool PropContent::validate(AST* expression)
{
    setValue(nullptr);
    SharedPtr<ValueList> list = make<ValueList>();
    for (AST* node = expression ? expression->FirstChild() : nullptr; node; node = node->NextSibling()) {
        if (node->type == AST::SpaceOperator)
            continue;
        if (node->type == QUOTED && !node->HasChildren()) {
            const std::string& text = node->text;
            // Cuts off the first and last character, which are the quotes: a text of 5 characters,
            // "abc" with its quotes, gives substr(1, 3).
            list->Append(make<PrimitiveValue>(std::string_view(text).substr(1, text.size() >= 2 ? text.size() - 2 : 0), CSS_STRING));
        } else if (node->type == FUNCTION) {
            SharedPtr<Counter> counter = parseCounter(node);
            if (!counter)
                return false;
            list->Append(make<PrimitiveValue>(counter));
        } else {
            return false;
        }
    }
    if (list->Length() == 0)
        return false;
    setValue(list);
    return true;
}

// The factory.

namespace {

// Gives every class a plain function of one signature, which is what lets the constexpr table hold
// a pointer to each.
template<typename T>
SharedPtr<Property> makeProperty()
{
    return make<T>();
}

struct NameEntry {
    // Must view a string literal, because NameForID returns its data() as a zero-terminated
    // string.
    std::string_view name;
    SharedPtr<Property> (*make)();
    PropertyID id;
};

// Alphabetical, so that an id indexes it at id - 1.
constexpr NameEntry kNames[] = {
    { "background-color", makeProperty<PropBackgroundColor>, PropertyBackgroundColor },
    { "color", makeProperty<PropColor>, PropertyColor },
    { "content", makeProperty<PropContent>, PropertyContent },
    { "display", makeProperty<PropDisplay>, PropertyDisplay },
    { "font", makeProperty<PropFont>, PropertyFont },
    { "font-family", makeProperty<PropFontFamily>, PropertyFontFamily },
    { "font-size", makeProperty<PropFontSize>, PropertyFontSize },
    { "font-style", makeProperty<PropFontStyle>, PropertyFontStyle },
    { "font-variant", makeProperty<PropFontVariant>, PropertyFontVariant },
    { "font-weight", makeProperty<PropFontWeight>, PropertyFontWeight },
    { "line-height", makeProperty<PropLineHeight>, PropertyLineHeight },
    { "list-style-type", makeProperty<PropListStyleType>, PropertyListStyleType },
    { "margin", makeProperty<PropMargin>, PropertyMargin },
    { "margin-bottom", makeProperty<PropMarginBottom>, PropertyMarginBottom },
    { "margin-left", makeProperty<PropMarginLeft>, PropertyMarginLeft },
    { "margin-right", makeProperty<PropMarginRight>, PropertyMarginRight },
    { "margin-top", makeProperty<PropMarginTop>, PropertyMarginTop },
    { "page-break-after", makeProperty<PropPageBreakAfter>, PropertyPageBreakAfter },
    { "page-break-before", makeProperty<PropPageBreakBefore>, PropertyPageBreakBefore },
    { "position", makeProperty<PropPosition>, PropertyPosition },
    { "text-align", makeProperty<PropTextAlign>, PropertyTextAlign },
    { "text-decoration", makeProperty<PropTextDecoration>, PropertyTextDecoration },
    { "text-indent", makeProperty<PropTextIndent>, PropertyTextIndent },
    { "vertical-align", makeProperty<PropVerticalAlign>, PropertyVerticalAlign },
    { "width", makeProperty<PropWidth>, PropertyWidth },
};

} // namespace

SharedPtr<Property> PropertyFactory::MakeProperty(std::string_view name)
{
    // The shortest known name, "font", has 4 characters and the longest, "page-break-before", has
    // 17, so other lengths skip the search. A new name outside this range needs the bounds
    // widened.
    if (name.size() >= 4 && name.size() <= 17) {
        const auto* end = std::end(kNames);
        const auto* found = std::lower_bound(std::begin(kNames), end, name,
            [](const NameEntry& entry, std::string_view key) { return entry.name < key; });
        // lower_bound gives the first entry not less than the name, which need not be equal:
        // "font-w" lands on "font-weight" and is turned down here.
        if (found != end && found->name == name)
            return found->make();
    }
    return MakeUnknownProperty(name);
}

// Copies the name into a string, so the placeholder does not depend on the caller's buffer.
SharedPtr<Property> PropertyFactory::MakeUnknownProperty(std::string_view name)
{
    return make<PropGeneric>(std::string(name));
}

// Searches by the stored id, so it does not depend on the table's order. PropertyUnknown has no
// entry and gives null.
const char* PropertyFactory::NameForID(PropertyID id)
{
    for (const NameEntry& entry : kNames) {
        if (entry.id == id)
            return entry.name.data();
    }
    return nullptr;
}

} // namespace CSS

/*
 * Builds tagged values and converts them. The unit type set at construction says which field holds
 * the content, so readers check it first. Keywords are translated both ways through one sorted
 * table, in which position plus a fixed base gives the identifier. Numbers are split from their
 * unit when parsed, and become style lengths later, in lengthValueForStyle.
 */
#include "QVCSS/Value.h"

#include "QVCSS/Property.h"
#include "QVCSS/Style.h"

#include <algorithm>
#include <charconv>

namespace CSS {

namespace {

// The keywords, alphabetical: "always" is 36, "upper-roman" 82.
constexpr std::string_view kKeywords[] = {
    "always",
    "auto",
    "block",
    "bold",
    "bottom",
    "box",
    "caption",
    "center",
    "check",
    "circle",
    "close-quote",
    "decimal",
    "diamond",
    "disc",
    "hyphen",
    "icon",
    "inherit",
    "inline",
    "italic",
    "justify",
    "left",
    "lower-alpha",
    "lower-hexadecimal",
    "lower-latin",
    "lower-roman",
    "menu",
    "message-box",
    "middle",
    "no-close-quote",
    "no-open-quote",
    "none",
    "normal",
    "octal",
    "open-quote",
    "right",
    "small-caps",
    "small-caption",
    "square",
    "static",
    "status-bar",
    "top",
    "transparent",
    "underline",
    "upper-alpha",
    "upper-hexadecimal",
    "upper-latin",
    "upper-roman",
};
// Identifiers follow from position, so 36 + 46 = 82 for the last keyword. Inserting a word shifts
// all later identifiers, and the numbering in Property.h has to shift with them. The table must
// also stay sorted for the binary search.
static_assert(std::size(kKeywords) == 47);
constexpr ValueID kFirstKeyword = 36;

} // namespace

PrimitiveValue::PrimitiveValue(ValueID ident)
    : m_unitType(CSS_IDENT), m_ident(ident) { }

PrimitiveValue::PrimitiveValue(float number, uint16_t unitType)
    : m_unitType(unitType), m_number(number) { }

PrimitiveValue::PrimitiveValue(std::string_view text, uint16_t unitType)
    : m_unitType(unitType), m_string(text) { }

PrimitiveValue::PrimitiveValue(SharedPtr<Counter> counter)
    : m_unitType(CSS_COUNTER), m_counter(std::move(counter)) { }

SharedPtr<PrimitiveValue> PrimitiveValue::FromColor(CSSColor color)
{
    // The constructor is private: the colour is the only value made without a unit or text.
    SharedPtr<PrimitiveValue> value = adopt(new PrimitiveValue());
    // The default constructor leaves the unit type at 0, which is no member of UnitType, so the
    // tag has to be set here.
    value->m_unitType = CSS_RGBCOLOR;
    value->m_color = color;
    return value;
}

PrimitiveValue::~PrimitiveValue() = default;

ValueID PrimitiveValue::identValue() const
{
    // 0 can stand for "no keyword" because the table's identifiers start at 36.
    return m_unitType == CSS_IDENT ? m_ident : 0;
}

QVCSSLength PrimitiveValue::lengthValueForStyle(Style*) const
{
    switch (m_unitType) {
    case CSS_PERCENTAGE:
        // A percentage stays unresolved: 50% gives the value 50 with the percentage type, not a
        // number of points.
        return { m_number, QVCSSLengthPercentage };
    case CSS_PX:
        return Style::ConvertValueToLength(m_number, QVCSSPixels);
    case CSS_CM:
        return Style::ConvertValueToLength(m_number, QVCSSCentimeters);
    case CSS_MM:
        return Style::ConvertValueToLength(m_number, QVCSSMillimeters);
    case CSS_IN:
        return Style::ConvertValueToLength(m_number, QVCSSInches);
    case CSS_PT:
        return Style::ConvertValueToLength(m_number, QVCSSPoints);
    case CSS_PC:
        return Style::ConvertValueToLength(m_number, QVCSSPicas);
    default:
        // "inherit" of a margin or the width: there is no parent box to copy, so the initial length.
        return { 0, QVCSSLengthPoints };
    }
}

ValueID PrimitiveValue::IdentForString(std::string_view text)
{
    // The shortest keywords, such as "box", have 3 letters and the longest, "lower-hexadecimal",
    // has 17. A new keyword outside this range needs new bounds.
    if (text.size() < 3 || text.size() > 17)
        return 0;
    const auto* end = std::end(kKeywords);
    const auto* found = std::lower_bound(std::begin(kKeywords), end, text);
    // The search returns the first keyword not less than the text, which need not be equal:
    // "blocks" lands on "bold" and must be rejected.
    if (found == end || *found != text)
        return 0;
    return kFirstKeyword + static_cast<ValueID>(found - std::begin(kKeywords));
}

std::string_view PrimitiveValue::StringForIdent(ValueID ident)
{
    // Accepts 36 to 82; anything else would index outside the table.
    if (ident < kFirstKeyword || ident >= kFirstKeyword + static_cast<ValueID>(std::size(kKeywords)))
        return {};
    return kKeywords[ident - kFirstKeyword];
}

SharedPtr<PrimitiveValue> PrimitiveValue::ParseNumFromString(std::string_view text)
{
    // Splits at the first character that cannot belong to a number: "12pt" gives "12" and "pt".
    // Exponents are not read, so "1e3" leaves "e3", which is no unit, and yields null.
    const size_t unitStart = text.find_first_not_of("0123456789.-");
    uint16_t unit = CSS_NUMBER;
    std::string_view number = text;
    if (unitStart != std::string_view::npos) {
        number = text.substr(0, unitStart);
        const std::string_view rest = text.substr(unitStart);
        const std::string_view two = rest.substr(0, 2);
        static constexpr std::pair<std::string_view, uint16_t> kUnits[] = {
            { "pt", CSS_PT },
            { "in", CSS_IN },
            { "px", CSS_PX },
            { "cm", CSS_CM },
            { "mm", CSS_MM },
            { "pc", CSS_PC },
            { "em", CSS_EMS },
            { "ex", CSS_EXS },
        };
        unit = 0;
        for (const auto& [letters, type] : kUnits) {
            if (two == letters) {
                unit = type;
                break;
            }
        }
        // The percent sign is a single character, so it cannot match the two-letter table and is
        // tested apart.
        if (unit == 0 && rest == "%")
            unit = CSS_PERCENTAGE;
        if (unit == 0)
            return nullptr;
    }
    float value = 0;
    // from_chars ignores the locale, so the decimal separator is a point on any system.
    const auto result = std::from_chars(number.data(), number.data() + number.size(), value);
    // On failure from_chars leaves the value at 0. "px" has no digits and gives null, while "0px"
    // parses without an error and is kept.
    if (result.ec != std::errc() && value == 0)
        return nullptr;
    return make<PrimitiveValue>(value, unit);
}

} // namespace CSS

#pragma once

// The values that properties keep: numbers with units, keywords, strings, counters, colours and lists of
// values, with the keyword table and the reader of a number with a unit.

#include "QVCSS/CSSColor.h"
#include "QVCSS/Shared.h"
#include "QVCSS/StyleTypes.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace CSS {

class Counter;
class Style;

// Keyword and value-kind identifiers (the whole numbering is in Property.h).
using ValueID = int32_t;

// The unit types of a primitive value (the numbering of the DOM's primitive values).
enum UnitType : uint16_t {
    CSS_NUMBER = 1,
    CSS_PERCENTAGE = 2,
    CSS_EMS = 3,
    CSS_EXS = 4,
    CSS_PX = 5,
    CSS_CM = 6,
    CSS_MM = 7,
    CSS_IN = 8,
    CSS_PT = 9,
    CSS_PC = 10,
    CSS_STRING = 19,
    CSS_IDENT = 21,
    CSS_COUNTER = 23,
    CSS_RGBCOLOR = 25,
};

class Value : public SharedObject {
public:
    virtual bool IsList() const { return false; }
};

class PrimitiveValue : public Value {
public:
    explicit PrimitiveValue(ValueID ident);
    PrimitiveValue(float number, uint16_t unitType);
    PrimitiveValue(std::string_view text, uint16_t unitType);
    explicit PrimitiveValue(SharedPtr<Counter> counter);
    static SharedPtr<PrimitiveValue> FromColor(CSSColor color);
    ~PrimitiveValue() override;

    uint16_t UnitType() const { return m_unitType; }
    float FloatValue() const { return m_number; }
    CSSColor ColorValue() const { return m_color; }
    const std::string& StringValue() const { return m_string; }
    Counter* CounterValue() const { return m_counter.Get(); }

    // The keyword of a keyword value; 0 for any other value.
    ValueID identValue() const;
    // Percentages and absolute units as a length; any other value gives the initial length, 0 points.
    QVCSSLength lengthValueForStyle(Style* style) const;

    // The keyword's identifier (exact, case-sensitive), or 0.
    static ValueID IdentForString(std::string_view text);
    // The keyword text of an identifier, or empty.
    static std::string_view StringForIdent(ValueID ident);
    // A number with a lower-case unit ("12pt", "5%", "7"); none for anything else. Count 0.
    static SharedPtr<PrimitiveValue> ParseNumFromString(std::string_view text);

private:
    PrimitiveValue() = default;

    uint16_t m_unitType { 0 };
    float m_number { 0 };
    ValueID m_ident { 0 };
    CSSColor m_color { 0 };
    std::string m_string;
    SharedPtr<Counter> m_counter;
};

class ValueList : public Value {
public:
    bool IsList() const override { return true; }
    void Append(SharedPtr<Value> value) { m_values.push_back(std::move(value)); }
    const std::vector<SharedPtr<Value>>& Values() const { return m_values; }
    size_t Length() const { return m_values.size(); }

private:
    std::vector<SharedPtr<Value>> m_values;
};

} // namespace CSS
